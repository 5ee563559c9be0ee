/*
 * Provides two frame sources behind FrameSource. The scenario source draws the built-in drive from
 * a BroadcastSchedule whose values come from ScenarioValuesAt. The replay source pulls frames one
 * ahead from a CandumpReplay and keeps the last HOURS frame and battery potential it passed on, to
 * answer requests. Both are built only through the two factory functions.
 */
#include "tools/gateway/FrameSource.h"

#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "tools/gateway/ParameterEncoders.h"
#include "tools/gateway/Scenario.h"

namespace dashvell {
namespace {

class ScenarioSource : public FrameSource {
 public:
  explicit ScenarioSource(const ScenarioOptions& o)
      : options_(o), schedule_([](double t) { return ScenarioValuesAt(t); }) {}

  bool Collect(double time, std::vector<CanFrame>& out) override {
    // The scenario never runs out, so both branches return true.
    if (options_.recordsPerSecond > 0) {
      // One record per slot, the mix's next one, whatever its own due time.
      for (; double(slot_) / options_.recordsPerSecond <= time; ++slot_) {
        out.push_back(
            schedule_.PopNext(ValuesTime(double(slot_) / options_.recordsPerSecond)).frame);
      }
      return true;
    }
    while (schedule_.NextDue() <= time) {
      out.push_back(schedule_.PopNext(ValuesTime(schedule_.NextDue())).frame);
    }
    return true;
  }

  std::optional<CanFrame> AnswerHoursRequest(double time) override {
    return EncodeHours(ScenarioValuesAt(ValuesTime(time)));
  }

  std::optional<double> InputVolts(double time) override {
    return ScenarioValuesAt(ValuesTime(time)).batteryVolts;
  }

 private:
  // With holdAt set, every value lookup uses the held time while frames still fall due on the live
  // clock.
  double ValuesTime(double t) const { return options_.holdAt ? *options_.holdAt : t; }
  ScenarioOptions options_;
  BroadcastSchedule schedule_;
  uint64_t slot_ = 0;
};

class ReplaySource : public FrameSource {
 public:
  explicit ReplaySource(std::unique_ptr<CandumpReplay> r) : replay_(std::move(r)) {
    // Reading one frame ahead lets Collect compare its time against the clock and tell when the
    // log has ended.
    next_ = replay_->Next();
  }

  bool Collect(double time, std::vector<CanFrame>& out) override {
    while (next_ && next_->time <= time) {
      Remember(next_->frame);
      out.push_back(next_->frame);
      next_ = replay_->Next();
    }
    // Returns false once the replay has no frame left, even if frames were just appended.
    return next_.has_value();
  }

  std::optional<CanFrame> AnswerHoursRequest(double) override { return hours_; }
  std::optional<double> InputVolts(double) override { return volts_; }

 private:
  void Remember(const CanFrame& f) {
    const uint32_t pgn = j1939::PgnOf(f.id);
    // The whole frame is kept so the answer can be sent as it was received.
    if (pgn == j1939::kHours.pgn) hours_ = f;
    if (pgn == j1939::kVep1.pgn) {
      const j1939::Parameter& battery = j1939::kBatteryPotential;
      const uint32_t raw = j1939::RawOf(f.data, battery.at);
      // An unavailable raw value leaves the previous reading, or 12.6 before any, in place.
      if (IsAvailable(raw, battery.at.width)) volts_ = raw * battery.resolution;
    }
  }
  std::unique_ptr<CandumpReplay> replay_;
  std::optional<ReplayFrame> next_;
  std::optional<CanFrame> hours_;
  double volts_ = 12.6;
};

}  // namespace

std::unique_ptr<FrameSource> MakeScenarioSource(const ScenarioOptions& options) {
  return std::make_unique<ScenarioSource>(options);
}

std::unique_ptr<FrameSource> MakeReplaySource(std::unique_ptr<CandumpReplay> replay) {
  return std::make_unique<ReplaySource>(std::move(replay));
}

}  // namespace dashvell
