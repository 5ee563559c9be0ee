// What the DBC tests share: a snippet loaded into a database of its own, and
// a message or signal found by name (a test fails, rather than crashes, when
// it is missing).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/dbc/Database.h"
#include "core/dbc/DbcReader.h"

namespace dashvell::dbc::testing {

inline Database Loaded(std::string_view text, std::string_view file = "test.dbc") {
  Database db;
  LoadDbcText(db, text, file);
  return db;
}

inline const Message* MessageNamed(const Database& db, std::string_view name) {
  for (const Message& m : db.Messages()) {
    if (m.name == name) return &m;
  }
  ADD_FAILURE() << "no message " << name;
  return nullptr;
}

inline const Signal* SignalNamed(const Message* m, std::string_view name) {
  if (m == nullptr) return nullptr;
  for (const Signal& s : m->signals) {
    if (s.name == name) return &s;
  }
  ADD_FAILURE() << "no signal " << name << " in " << m->name;
  return nullptr;
}

// Every warning, one a line, for a failure's message.
inline std::string WarningsText(const Database& db) {
  std::string text;
  for (const Warning& w : db.Warnings()) text += w.ToString() + '\n';
  return text;
}

}  // namespace dashvell::dbc::testing
