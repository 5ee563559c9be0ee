/*
 * Turns a table of parameter groups, each with a period and a first offset, into one frame stream
 * in due order. pending_ holds one entry per table row plus BAM packets queued with entry -1;
 * PopNext takes the earliest, advances a row by its period, builds its frames from the vehicle at
 * the caller's time and queues any frames after the first 50 ms apart.
 */
#include "tools/gateway/BroadcastSchedule.h"

#include <iterator>

#include "core/j1939/Addresses.h"
#include "tools/gateway/ParameterEncoders.h"

namespace dashvell {
namespace {

enum class Group {
  kEec1,
  kEec2,
  kCcvs,
  kLfe,
  kEt1,
  kEflP1,
  kIc1,
  kDd,
  kVep1,
  kOi,
  kVd,
  kTrf1,
  kDm1Engine,
  kDm1Transmission,
  kDm1Brakes,
  kDm1ExhaustEmission,
  kDm1Cab
};

struct Broadcast {
  Group group;
  double period;  // seconds
  double offset;  // first transmission, so that the groups do not bunch up
  // Sends only while it has trouble codes to report.
  bool onlyWithCodes = false;
};

// Example: EEC1 falls due at 0, 0.020, 0.040 s, and ET1 at 0.110, 1.110 s.
constexpr Broadcast kBroadcasts[] = {
    {Group::kEec1, 0.020, 0.000},
    {Group::kEec2, 0.100, 0.005},
    {Group::kCcvs, 0.100, 0.025},
    {Group::kLfe, 0.100, 0.045},
    {Group::kEt1, 1.0, 0.110},
    {Group::kEflP1, 1.0, 0.210},
    {Group::kIc1, 1.0, 0.310},
    {Group::kDd, 1.0, 0.410},
    {Group::kVep1, 1.0, 0.510},
    {Group::kOi, 1.0, 0.610},
    {Group::kVd, 1.0, 0.710},
    {Group::kTrf1, 1.0, 0.810},
    {Group::kDm1Engine, 1.0, 0.150},
    {Group::kDm1Transmission, 1.0, 0.450},
    {Group::kDm1Brakes, 1.0, 0.750},
    // Half a packet gap apart, so that the two BAMs' packets alternate.
    {Group::kDm1ExhaustEmission, 1.0, 0.300, true},
    {Group::kDm1Cab, 1.0, 0.325, true},
};

constexpr double kBamPacketGap = 0.050;  // J1939-21 allows 50 to 200 ms

std::vector<CanFrame> Build(Group g, const VehicleValues& v) {
  switch (g) {
    case Group::kEec1:
      return {EncodeEec1(v)};
    case Group::kEec2:
      return {EncodeEec2(v)};
    case Group::kCcvs:
      return {EncodeCcvs(v)};
    case Group::kLfe:
      return {EncodeLfe(v)};
    case Group::kEt1:
      return {EncodeEt1(v)};
    case Group::kEflP1:
      return {EncodeEflP1(v)};
    case Group::kIc1:
      return {EncodeIc1(v)};
    case Group::kDd:
      return {EncodeDd(v)};
    case Group::kVep1:
      return {EncodeVep1(v)};
    case Group::kOi:
      return {EncodeOi(v)};
    case Group::kVd:
      return {EncodeVd(v)};
    case Group::kTrf1:
      return {EncodeTrf1(v)};
    case Group::kDm1Engine:
      return Dm1Frames(v.engine, j1939::kEngineAddress);
    case Group::kDm1Transmission:
      return Dm1Frames(v.transmission, j1939::kTransmissionAddress);
    case Group::kDm1Brakes:
      return Dm1Frames(v.brakes, j1939::kBrakesAddress);
    case Group::kDm1ExhaustEmission:
      return Dm1Frames(v.exhaustEmission, j1939::kExhaustEmissionAddress);
    case Group::kDm1Cab:
      return Dm1Frames(v.cab, j1939::kCabControllerAddress);
  }
  return {};
}

// Only the two codes-only groups are checked; every other group counts as having something to
// send.
bool HasCodes(Group g, const VehicleValues& v) {
  switch (g) {
    case Group::kDm1ExhaustEmission:
      return !v.exhaustEmission.codes.empty();
    case Group::kDm1Cab:
      return !v.cab.codes.empty();
    default:
      return true;
  }
}

}  // namespace

BroadcastSchedule::BroadcastSchedule(ValuesAt values) : values_(std::move(values)) {
  for (size_t i = 0; i < std::size(kBroadcasts); ++i) {
    pending_.push_back({kBroadcasts[i].offset, int(i)});
  }
}

// Sums 1/period over rows not limited to codes: 50 for EEC1, 30 for the three 100 ms groups and 11
// for the one-second rows, 91 in all; BAM packets are not counted.
double BroadcastSchedule::NaturalRate() {
  double rate = 0;
  for (const Broadcast& b : kBroadcasts) {
    if (!b.onlyWithCodes) rate += 1 / b.period;
  }
  return rate;
}

size_t BroadcastSchedule::Earliest() const {
  size_t best = 0;
  for (size_t i = 1; i < pending_.size(); ++i) {
    // Queued BAM packets go before a periodic group due at the same moment.
    const Pending& a = pending_[i];
    const Pending& b = pending_[best];
    // Queued packets carry entry -1 and so win ties; among rows the lower table index wins, and
    // the strict comparisons keep the earlier of two equal packets.
    if (a.due < b.due || (a.due == b.due && a.entry < b.entry)) best = i;
  }
  return best;
}

double BroadcastSchedule::NextDue() const {
  return pending_[Earliest()].due;
}

TimedFrame BroadcastSchedule::PopNext(double valuesTime) {
  for (;;) {
    const size_t i = Earliest();
    Pending p = pending_[i];
    // A packet goes out as it was queued, built from the values at the time its group was popped.
    if (p.entry < 0) {
      pending_.erase(pending_.begin() + long(i));
      return {p.due, p.frame};
    }
    const Broadcast& b = kBroadcasts[p.entry];
    // Counting periods from the offset keeps the schedule free of drift.
    pending_[i].due += b.period;
    const VehicleValues v = values_(valuesTime);
    // A skipped row has still been advanced, so it is checked again a period later, and the loop
    // moves on to the next earliest entry.
    if (b.onlyWithCodes && !HasCodes(b.group, v)) continue;
    std::vector<CanFrame> frames = Build(b.group, v);
    for (size_t k = 1; k < frames.size(); ++k) {
      // Example: exhaust emission popped at 0.300 with three frames queues packets at 0.350 and
      // 0.400, and cab at 0.325 queues 0.375 and 0.425.
      pending_.push_back({p.due + double(k) * kBamPacketGap, -1, frames[k]});
    }
    // p is a copy taken before the advance, so the frame carries the time it fell due, not the
    // next one.
    return {p.due, frames.front()};
  }
}

}  // namespace dashvell
