// Fuzz target: arbitrary serial bytes into the receive stream, with a
// trouble-code tracker attached and the time moving 3 ms a byte, so that BAM
// and silence timeouts happen too. After every byte the state must still hold
// what the panel relies on: flags 0 or 1, the voltage-reply counter saturated
// at 2, the reply line within its 30 bytes, the tracker's history within its
// capacity; after every decoded frame and at the end, every source's codes
// are real codes (no SPN 0 or 524287) and at most what a 1785-byte DM1 holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <variant>
#include <vector>

#include "core/FrameDispatch.h"
#include "core/ReceiveStream.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"
#include "core/VehicleStateFields.h"

namespace {

using dashvell::VehicleState;

struct NamedFlag {
  const char* name;
  int32_t VehicleState::*field;
};

// Every 0-or-1 field of the state, taken once from its field table.
const std::vector<NamedFlag>& Flags() {
  static const std::vector<NamedFlag> flags = [] {
    std::vector<NamedFlag> found;
    for (const dashvell::StateField& f : dashvell::StateFields()) {
      if (const auto* m = std::get_if<int32_t VehicleState::*>(&f.member)) {
        found.push_back({f.name, *m});
      }
    }
    return found;
  }();
  return flags;
}

[[noreturn]] void Fail(size_t at, const char* what, long value) {
  std::fprintf(stderr, "fuzz_receive: after byte %zu: %s = %ld\n", at, what, value);
  std::abort();
}

void Check(const VehicleState& state, const dashvell::ReceiveStream& stream, size_t at) {
  for (const NamedFlag& flag : Flags()) {
    int32_t v = state.*flag.field;
    if (v != 0 && v != 1) Fail(at, flag.name, v);
  }
  if (state.adcReplyCount > 2) Fail(at, "adcReplyCount", state.adcReplyCount);
  if (stream.ReplyLineCount() > 30) Fail(at, "ReplyLineCount()", stream.ReplyLineCount());
}

using dashvell::TroubleCodeTracker;

// The most codes one DM1 can carry: (1785 - 2) / 4.
constexpr size_t kMostCodes = 445;

void CheckCode(const dashvell::j1939::Dtc& dtc, size_t at) {
  if (dtc.spn == 0 || dtc.spn == 524287) Fail(at, "filler SPN as a code", long(dtc.spn));
  if (dtc.spn > 524287) Fail(at, "SPN", long(dtc.spn));
  if (dtc.fmi > 31) Fail(at, "FMI", dtc.fmi);
  if (dtc.cm > 1) Fail(at, "CM", dtc.cm);
  if (dtc.oc > 127) Fail(at, "OC", dtc.oc);
}

void CheckSource(const TroubleCodeTracker& codes, uint8_t sa, size_t at) {
  const auto active = codes.Codes(sa);
  if (active.size() > kMostCodes) Fail(at, "codes of one source", long(active.size()));
  if (!codes.Reporting(sa) && !active.empty()) Fail(at, "codes of a silent source", sa);
  for (const auto& c : active) CheckCode(c.dtc, at);
}

void CheckTracker(const TroubleCodeTracker& codes, size_t at) {
  for (int sa = 0; sa < TroubleCodeTracker::kAddressCount; ++sa)
    CheckSource(codes, uint8_t(sa), at);
  for (const auto& p : codes.History()) CheckCode(p.dtc, at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two dispatches for the whole run: their storage is made once, as the
  // dashboard makes it once, and each input starts them afresh.
  static VehicleState state, whole;
  static dashvell::FrameDispatch dispatch(state), untimedDispatch(whole);
  state = VehicleState{};
  whole = VehicleState{};
  dispatch.Restart();
  untimedDispatch.Restart();
  const TroubleCodeTracker& codes = dispatch.Codes();
  const TroubleCodeTracker& untimed = untimedDispatch.Codes();
  dashvell::ReceiveStream stream(state, dispatch);
  uint64_t frames = 0;
  for (size_t i = 0; i < size; ++i) {
    // As the dashboard does: the time once a read, here a read of 512 bytes.
    if (i % 512 == 0) stream.SetTime(uint32_t(i) * 3);
    stream.ReceiveByte(data[i]);
    Check(state, stream, i);
    if (codes.History().size() > TroubleCodeTracker::kHistoryCapacity)
      Fail(i, "History().size()", long(codes.History().size()));
    // A decoded frame came from the source in the window's byte 8.
    if (dispatch.FramesDecoded() != frames && i >= 19) CheckSource(codes, data[i - 11], i);
    // One byte completes at most one window.
    if (dispatch.FramesDecoded() < frames || dispatch.FramesDecoded() > frames + 1)
      Fail(i, "FramesDecoded() step", long(dispatch.FramesDecoded() - frames));
    frames = dispatch.FramesDecoded();
  }
  CheckTracker(codes, size);

  // The same bytes in one read must leave the same traces: a record split
  // between receive events is found as if it had come in one.
  // Without a time nothing times out; the frames found are the same.
  dashvell::ReceiveStream once(whole, untimedDispatch);
  once.ReceiveBytes(data, size);
  if (untimedDispatch.FramesDecoded() != dispatch.FramesDecoded())
    Fail(size, "FramesDecoded() of one read", long(untimedDispatch.FramesDecoded()));
  if (once.ReplyLineCount() != stream.ReplyLineCount())
    Fail(size, "ReplyLineCount() of one read", once.ReplyLineCount());
  if (whole.adcReplyCount != state.adcReplyCount)
    Fail(size, "adcReplyCount of one read", whole.adcReplyCount);
  CheckTracker(untimed, size);
  return 0;
}
