// Fuzz target: any bytes as a DBC file through the reader, then every
// message decoded from the input's own bytes and written as the JSON line
// dashvell-decode will print, and frames matched by identifiers taken from
// the input. Whatever the bytes: no crash and no read outside them (ASan);
// every warning on a line the file has; every text valid UTF-8; every
// decodable signal within its message; and the same bytes loaded again
// replace every message, so that the count stays.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "core/dbc/DbcReader.h"
#include "core/dbc/TextEncoding.h"
#include "tools/decode/SignalJson.h"

namespace {

using namespace dashvell;

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz_dbc: %s [%.*s]\n", what, int(detail.size()), detail.data());
  std::abort();
}

void CheckText(std::string_view text) {
  if (!dbc::IsUtf8(text)) Fail("text that is not UTF-8", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  dbc::Database db;
  const dbc::LoadResult first = dbc::LoadDbcText(db, text, "fuzz.dbc");
  if (!first.read) Fail("bytes in memory not read", first.error);

  const auto lines = uint32_t(std::count(text.begin(), text.end(), '\n') + 1);
  for (const dbc::Warning& w : db.Warnings()) {
    if (w.line < 1 || w.line > lines) Fail("a warning beyond the file's lines", w.ToString());
    CheckText(w.text);
  }
  for (const dbc::Message& m : db.Messages()) {
    CheckText(m.name);
    CheckText(m.comment);
    for (const dbc::Signal& s : m.signals) {
      CheckText(s.name);
      CheckText(s.unit);
      CheckText(s.comment);
      if (s.decodable && (s.length < 1 || s.length > 64 || s.bytesNeeded > m.size))
        Fail("a decodable signal outside its message", s.name);
    }
    // The input itself as the data, whole and as one frame's eight bytes.
    const std::span<const uint8_t> bytes(data, size);
    SignalJson(1, m.id, m, bytes);
    SignalJson(2, m.id, m, bytes.first(std::min<size_t>(size, 8)));
  }
  for (size_t at = 0; at + 4 <= size; at += 4) {
    uint32_t id = 0;
    std::memcpy(&id, data + at, 4);
    const dbc::Match match = db.Find(id);
    if (match && match.message < db.Messages().data()) Fail("a match outside the database", "");
  }

  const size_t messages = db.Messages().size();
  dbc::LoadDbcText(db, text, "fuzz.dbc");
  if (db.Messages().size() != messages) Fail("loading again added messages", "");
  return 0;
}
