// Everything a window can show of the frame dispatch and the vehicle state it
// writes, read through their public accessors into plain values that compare
// with ==: the received fields, the lamp path's trackers, the transfers under
// way, every reporting controller's lamps and codes with their times, the
// history (as a set: it keeps no order), the counters. Two dispatches that
// read alike show alike, whatever path brought each there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <tuple>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "core/VehicleStateFields.h"

namespace dashvell::testing {

struct ShownState {
  std::vector<std::pair<const char*, double>> fields;
  std::vector<std::pair<uint8_t, uint16_t>> lampTrackers;
  size_t transfers = 0;
  // address, lamp, flash, last message; then its codes as (spn, fmi, oc,
  // first seen, earlier spells)
  std::vector<std::tuple<int, int, int, uint32_t>> controllers;
  std::vector<std::tuple<int, uint32_t, int, int, uint32_t, uint32_t>> codes;
  std::vector<std::tuple<int, uint32_t, int, int, uint32_t, uint32_t, uint32_t>> history;
  uint64_t framesDecoded = 0;
  uint32_t lastFrameMs = 0;

  bool operator==(const ShownState&) const = default;
};

inline ShownState Shown(const FrameDispatch& dispatch, const VehicleState& state) {
  ShownState s;
  for (const StateField& f : StateFields()) {
    if (f.received) s.fields.emplace_back(f.name, f.Get(state));
  }
  for (SourceGroup g : {SourceGroup::engine, SourceGroup::transmission, SourceGroup::brakes}) {
    s.lampTrackers.emplace_back(dispatch.LampTracker(g).packetCount, dispatch.LampTracker(g).pgn);
  }
  s.transfers = dispatch.Transport().TransfersUnderWay();
  const TroubleCodeTracker& t = dispatch.Codes();
  for (int a = 0; a < TroubleCodeTracker::kAddressCount; ++a) {
    if (!t.Reporting(uint8_t(a))) continue;
    s.controllers.emplace_back(a, t.LampStatus(uint8_t(a)), t.FlashStatus(uint8_t(a)),
                               t.LastMessageMs(uint8_t(a)));
    for (const auto& c : t.Codes(uint8_t(a))) {
      s.codes.emplace_back(a, c.dtc.spn, c.dtc.fmi, c.dtc.oc, c.firstSeenMs, c.earlierSpells);
    }
  }
  for (const auto& p : t.History()) {
    s.history.emplace_back(p.source, p.dtc.spn, p.dtc.fmi, p.dtc.oc, p.firstSeenMs, p.lastSeenMs,
                           p.spells);
  }
  std::sort(s.history.begin(), s.history.end());
  s.framesDecoded = dispatch.FramesDecoded();
  s.lastFrameMs = dispatch.LastFrameMs();
  return s;
}

// One expectation per part, so that a failure says which part differs.
inline void ExpectSameShown(const ShownState& a, const ShownState& b) {
  EXPECT_EQ(a.fields, b.fields);
  EXPECT_EQ(a.lampTrackers, b.lampTrackers);
  EXPECT_EQ(a.transfers, b.transfers);
  EXPECT_EQ(a.controllers, b.controllers);
  EXPECT_EQ(a.codes, b.codes);
  EXPECT_EQ(a.history, b.history);
  EXPECT_EQ(a.framesDecoded, b.framesDecoded);
  EXPECT_EQ(a.lastFrameMs, b.lastFrameMs);
}

inline void PrintTo(const ShownState& s, std::ostream* os) {
  *os << s.framesDecoded << " frames to " << s.lastFrameMs << " ms; " << s.transfers
      << " transfers; " << s.controllers.size() << " controllers with " << s.codes.size()
      << " codes; " << s.history.size() << " in history; engine speed " << s.fields.front().second
      << " krpm";
}

}  // namespace dashvell::testing
