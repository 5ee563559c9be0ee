/*
 * Ties a recording's index, its player and a 40 ms event-loop timer together: Open starts the
 * index, opens the player and plays; each Tick moves the player to the counter's time, and onJump_
 * is called when the position is set or moves backward.
 */
#include "app/RecordingPlayback.h"

#include <QTimer>

namespace dashvell {

std::unique_ptr<RecordingPlayback> RecordingPlayback::Open(const RecordingInfo& info,
                                                           FrameDispatch& dispatch,
                                                           MillisecondCounter& counter,
                                                           std::string& error) {
  std::unique_ptr<RecordingPlayback> p(new RecordingPlayback(info, dispatch, counter));
  // The index starts first: the player's first frames go in meanwhile.
  p->index_.Start();
  // Returning null destroys the object, whose destructor cancels the index already started.
  if (!p->player_.Open(error)) return nullptr;
  p->Play();
  return p;
}

RecordingPlayback::RecordingPlayback(const RecordingInfo& info, FrameDispatch& dispatch,
                                     MillisecondCounter& counter)
    : info_(info),
      dispatch_(dispatch),
      counter_(counter),
      index_(info_),
      player_(info_, dispatch, index_),
      timer_(new QTimer(this)) {
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

RecordingPlayback::~RecordingPlayback() {
  index_.Cancel();
}

void RecordingPlayback::Play() {
  player_.Play(counter_.Now());
  // Play at the end starts again from the start.
  if (player_.PositionUs() == 0 && onJump_) onJump_();
  timer_->start();
}

void RecordingPlayback::Pause() {
  player_.Pause();
  timer_->stop();
}

void RecordingPlayback::Seek(uint64_t timeUs) {
  player_.Seek(timeUs);
  if (onJump_) onJump_();
}

void RecordingPlayback::Tick() {
  const uint64_t before = player_.PositionUs();
  player_.Tick(counter_.Now());
  // A position lower than before means the loop went back to the start.
  if (player_.PositionUs() < before && onJump_) onJump_();
  // The timer stops itself once the player reports it is not playing.
  if (!player_.Playing()) timer_->stop();
}

bool RecordingPlayback::HeardWithin(uint32_t ms) const {
  // With no decoded frame yet the answer is false, whatever the position.
  return dispatch_.FramesDecoded() > 0 && player_.NowMs() - dispatch_.LastFrameMs() <= ms;
}

}  // namespace dashvell
