// Plays an open recording into the frame dispatch, as a live source would
// feed it, on the recording's own time: each frame goes in with its
// recording time as the millisecond counter (so transfers time out and
// controllers fall silent on recording time, whatever the speed), and
// between frames the dispatch is moved on to the play position. The pace
// comes from the caller's millisecond counter, given to Tick, times the
// speed; Seek restores the index's nearest checkpoint before the target and
// plays from it at once. Plain C++: the window drives it from a timer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/FrameDispatch.h"
#include "playback/RecordingCursor.h"
#include "playback/RecordingIndex.h"

namespace dashvell {

class Player {
 public:
  static constexpr double kMinSpeed = 0.25;
  static constexpr double kMaxSpeed = 20;

  Player(const RecordingInfo& info, FrameDispatch& dispatch, const RecordingIndex& index);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Opens the file and plays what lies at its start (recording time 0);
  // false with one sentence in error. Paused until Play.
  bool Open(std::string& error);

  // The caller's millisecond counter now: while playing, the position moves
  // on by the time since the last call times the speed, and every frame up
  // to it goes to the dispatch. At the end the recording starts again when
  // looping, else playback pauses there.
  void Tick(uint32_t wallMs);
  void Play(uint32_t wallMs);
  void Pause();
  bool Playing() const { return playing_; }
  // Clamped to kMinSpeed to kMaxSpeed.
  void SetSpeed(double speed);
  double Speed() const { return speed_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Loop() const { return loop_; }

  // The dispatch as it would be at `timeUs` had the recording played from
  // its start (clamped to the length known): the nearest checkpoint before
  // it, then the frames from there up to it. Before the index has made its
  // first checkpoint, only a seek forward is done (by playing up to it).
  void Seek(uint64_t timeUs);

  // Plays every frame up to `timeUs` at once and moves the position there;
  // forward only (Seek goes anywhere).
  void PlayTo(uint64_t timeUs);

  uint64_t PositionUs() const { return positionUs_; }
  // The position as the dispatch's millisecond counter.
  uint32_t NowMs() const { return uint32_t(positionUs_ / 1000); }
  // The recording's length as far as it is known: the index's, or further
  // where playback has read beyond it.
  uint64_t LengthUs() const;
  // The whole recording has been played (and playback paused there).
  bool AtEnd() const { return ended_ && !pending_; }
  // Frames handed to the dispatch since Open, the seeks' included.
  uint64_t FramesPlayed() const { return played_; }

 private:
  FrameDispatch& dispatch_;
  const RecordingIndex& index_;
  RecordingCursor cursor_;
  std::optional<RecordedFrame> pending_;  // read, not yet due
  uint64_t positionUs_ = 0;
  uint64_t furthestUs_ = 0;
  uint64_t played_ = 0;
  uint32_t lastWallMs_ = 0;
  double speed_ = 1;
  bool playing_ = false;
  bool loop_ = false;
  bool ended_ = false;  // the cursor found the file's end
};

}  // namespace dashvell
