/*
 * Turns the panel's decoded values into trend samples. The constructor resolves each kPanelTrends
 * row to its display or odometer, its sender group, its group number and where its raw value lies,
 * and adds the row to the feed. OnFrame runs after the panel's decoder and pushes the value now
 * shown, or a gap. AfterPass turns the start of a stopped link or of self-test into gaps, and at
 * housekeeping it samples the gateway's own voltage.
 */
#include "dash/PanelTrends.h"

#include <cassert>
#include <optional>

#include "core/ParameterDecoding.h"
#include "core/SourceGroup.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "dash/DashTimers.h"

namespace dashvell {
namespace {

// Linear search of the panel map's displays; returns null when no display has that id, as for an
// odometer's id.
const DisplayRow* DisplayOf(int id) {
  for (const DisplayRow& row : kPanelDisplays)
    if (row.id == id) return &row;
  return nullptr;
}

const OdometerRow* OdometerOf(int id) {
  for (const OdometerRow& row : kPanelOdometers)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

// Matches either the plotted instrument or its gauge, so the tachometer (1004) and the readout on
// its dial (1021) both give the engine-speed row; the kNoGauge check keeps an id of 0 from
// matching the rows that have no gauge.
const PanelTrendRow* PanelTrendOf(int instrumentId) {
  for (const PanelTrendRow& row : kPanelTrends) {
    if (row.shown == instrumentId || (row.gauge != kNoGauge && row.gauge == instrumentId))
      return &row;
  }
  return nullptr;
}

PanelTrends::PanelTrends(trends::TrendFeed& feed, const VehicleState& state)
    : feed_(feed), state_(state) {
  for (size_t i = 0; i < kPanelTrends.size(); ++i) {
    const PanelTrendRow& row = kPanelTrends[i];
    Trace& t = traces_[i];
    t.display = DisplayOf(row.shown);
    t.odometer = OdometerOf(row.shown);
    assert((t.display || t.odometer) && "a trend row on no display or odometer of the panel map");
    const std::optional<SourceGroup> sender = PanelSenderOf(*row.parameter);
    assert(sender && "a trend row on a parameter the panel does not decode");
    // Engine is only a fallback for builds with the asserts compiled out; with them on, a row
    // whose parameter has no decoded sender stops at the assert above.
    t.sender = sender.value_or(SourceGroup::engine);
    t.pgn = row.parameter->pgn;
    t.at = row.parameter->at;
    t.sampling = row.sampling;

    // The feed's index is kept so that each sample is pushed by index, with no lookup per frame.
    t.index = feed_.Add({row.id, row.name, row.unit, {}, {}});
  }
}

double PanelTrends::ValueOf(const Trace& trace) const {
  // A display's value is worked out from the state the same way the panel shows it; otherwise the
  // odometer's field is read through its member pointer.
  if (trace.display) return DisplayValue(*trace.display, state_);
  return double(state_.*trace.odometer->field);
}

void PanelTrends::Sample(const Trace& trace, DataBytes data, uint32_t nowMs) {
  std::optional<double> value;
  // The voltmeter ignores the frame's raw bytes: its value is the decoder's canVolts, and 0 there
  // means no usable potential, so a gap.
  if (trace.sampling == PanelSampling::kVoltmeter) {
    // The gateway's own input is sampled at the passes instead.
    if (!state_.voltFromCan) return;
    // The decoder keeps the lower usable potential, and 0 when neither is.
    if (state_.canVolts > 0) value = double(state_.canVolts);
  } else if (IsAvailable(j1939::RawOf(data, trace.at), trace.at.width)) {
    value = ValueOf(trace);
  }
  // A missing value still pushes a gap, so the trace breaks wherever the panel showed a fallback.
  if (value) {
    feed_.Push(trace.index, nowMs, *value);
  } else {
    feed_.PushGap(trace.index, nowMs);
  }
}

void PanelTrends::OnFrame(const CanFrame& frame, uint32_t nowMs) {
  const j1939::IdentifierFields id = j1939::ParseIdentifier(frame.id);
  // The panel's values come in broadcasts (PDU2) on data page 0 only.
  if (id.edp || id.dp || id.Pdu1()) return;
  const std::optional<SourceGroup> sender = Pdu2SourceGroup(id.sa);
  // A source address that maps to no sender group can match no trace.
  if (!sender) return;
  const DataBytes data = frame.Data();
  // Every trace on this group and sender is sampled, so one frame can feed several traces.
  for (const Trace& t : traces_) {
    if (t.pgn == id.pgn && t.sender == *sender) Sample(t, data, nowMs);
  }
}

void PanelTrends::AfterPass(int timerId, uint32_t nowMs) {
  const bool stopped = state_.linkLost || !state_.portOpen;
  // Only the edge into stopped pushes gaps. stopped_ starts true, so a feed that begins with the
  // port closed gets no gap at the first pass.
  if (stopped && !stopped_) feed_.PushGapAll(nowMs);
  stopped_ = stopped;

  const bool selfTest = state_.selfTest != 0;
  // Only entering self-test gaps the panel's own traces, and other traces of the feed are left
  // alone; leaving self-test adds nothing here.
  if (selfTest && !selfTest_) {
    for (const Trace& t : traces_) feed_.PushGap(t.index, nowMs);
  }
  selfTest_ = selfTest;

  // The gateway measures its input when asked, once a second; no value yet
  // or a stale one is 0.
  if (timerId != kHousekeepingTimerId || state_.voltFromCan || selfTest || !state_.portOpen) return;
  for (const Trace& t : traces_) {
    if (t.sampling != PanelSampling::kVoltmeter) continue;
    // A reading of 0, meaning none yet or stale, becomes a gap rather than a zero sample.
    if (state_.adcVolts > 0) {
      feed_.Push(t.index, nowMs, double(state_.adcVolts));
    } else {
      feed_.PushGap(t.index, nowMs);
    }
  }
}

}  // namespace dashvell
