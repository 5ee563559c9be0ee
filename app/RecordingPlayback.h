// A recording open in place of the live source: its index built on a thread
// of its own, its player fed to the frame dispatch by a timer of the event
// loop at the recording's pace (only while it plays), and what the timeline
// shows and asks. Opening plays at once, at 1x. Owned by the dashboard while
// the recording is open; destroying it stops and joins the index's thread.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "core/FrameDispatch.h"
#include "platform/clocks/MillisecondCounter.h"
#include "playback/Player.h"
#include "playback/RecordingFile.h"
#include "playback/RecordingIndex.h"

class QTimer;

namespace dashvell {

class RecordingPlayback final : public QObject {
 public:
  // How often the player is moved on while it plays: the frames between two
  // passes go in together, each with its own recording time.
  static constexpr int kTickMs = 40;

  // The recording InspectRecording found; nothing, with one sentence in
  // error, when its file cannot be read (any more).
  static std::unique_ptr<RecordingPlayback> Open(const RecordingInfo& info, FrameDispatch& dispatch,
                                                 MillisecondCounter& counter, std::string& error);
  ~RecordingPlayback() override;

  // Called after the position jumped: a seek, or the loop's return to the
  // start.
  void SetOnJump(std::function<void()> onJump) { onJump_ = std::move(onJump); }

  void Play();
  void Pause();
  void SetSpeed(double speed) { player_.SetSpeed(speed); }
  void SetLoop(bool loop) { player_.SetLoop(loop); }
  void Seek(uint64_t timeUs);
  void CancelIndex() { index_.Cancel(); }
  // The timer's pass: moves the player on to the counter's time.
  void Tick();

  const Player& player() const { return player_; }
  RecordingIndex::Status IndexStatus() const { return index_.Read(); }
  const RecordingInfo& info() const { return info_; }
  // The recording had a frame in the last `ms` of recording time before the
  // play position (the link watchdog's question, asked of the recording).
  bool HeardWithin(uint32_t ms) const;

 private:
  RecordingPlayback(const RecordingInfo& info, FrameDispatch& dispatch,
                    MillisecondCounter& counter);

  const RecordingInfo info_;
  FrameDispatch& dispatch_;
  MillisecondCounter& counter_;
  RecordingIndex index_;
  Player player_;
  QTimer* timer_;
  std::function<void()> onJump_;
};

}  // namespace dashvell
