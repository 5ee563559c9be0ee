// Where the streamed frames come from: the built-in drive, a candump log or a
// bridge from a real CAN adapter (Bridge.h). A source runs on its own clock,
// the seconds since streaming first started.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/CandumpReplay.h"
#include "core/j1939/Frame.h"
#include "tools/gateway/BroadcastSchedule.h"

namespace dashvell {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Appends the frames due up to time, in order; false once the source has
  // nothing more to send.
  virtual bool Collect(double time, std::vector<CanFrame>& out) = 0;
  // Answers an engine-hours request ("AT EH"): the engine's HOURS frame to
  // send at once, or nothing (a bridge puts a request on the bus instead,
  // and the answer comes back as one of the frames it collects).
  virtual std::optional<CanFrame> AnswerHoursRequest(double time) = 0;
  // What the gateway's own voltage input reads; nothing where there is no
  // such input (a bridge), and then "AT RV" gets no answer.
  virtual std::optional<double> InputVolts(double time) = 0;
};

struct ScenarioOptions {
  double recordsPerSecond = 0;   // 0: the natural broadcast rates
  std::optional<double> holdAt;  // freeze the drive at this time of its timeline
};
std::unique_ptr<FrameSource> MakeScenarioSource(const ScenarioOptions& options);

// Replays with the log's timing; answers engine-hours requests with the last
// HOURS frame and voltage requests with the last VEP1 battery potential the
// log carried (12.6 V before any).
std::unique_ptr<FrameSource> MakeReplaySource(std::unique_ptr<CandumpReplay> replay);

}  // namespace dashvell
