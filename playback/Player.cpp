/*
 * Drives the dispatch from a RecordingCursor. PlayTo reads frames one ahead, dispatches those due
 * with their millisecond time, and keeps the first not-yet-due frame in pending_. Tick turns wall
 * time and speed into a position step. Seek restores a checkpoint's dispatch state and cursor
 * position before playing forward.
 */
#include "playback/Player.h"

#include <algorithm>
#include <cmath>

namespace dashvell {

Player::Player(const RecordingInfo& info, FrameDispatch& dispatch, const RecordingIndex& index)
    : dispatch_(dispatch), index_(index), cursor_(info) {}

bool Player::Open(std::string& error) {
  if (!cursor_.Open(error)) return false;
  // Frames stamped at time 0 reach the dispatch before Play is ever called.
  PlayTo(0);
  return true;
}

void Player::PlayTo(uint64_t timeUs) {
  for (;;) {
    if (!pending_) {
      pending_ = cursor_.Next();
      if (!pending_) {
        ended_ = true;
        break;
      }
      // Records the latest frame time read, so LengthUs can exceed an index that has not reached
      // it yet.
      furthestUs_ = std::max(furthestUs_, pending_->timeUs);
    }
    if (pending_->timeUs > timeUs) break;
    dispatch_.OnFrame(pending_->frame, uint32_t(pending_->timeUs / 1000));
    ++played_;
    pending_.reset();
  }
  positionUs_ = timeUs;
  dispatch_.AdvanceTo(NowMs());
}

void Player::Tick(uint32_t wallMs) {
  if (!playing_) return;
  // Unsigned subtraction stays right across counter wrap. For example, 40 ms at speed 2.5 gives a
  // step of 100000 µs.
  const uint32_t elapsedMs = wallMs - lastWallMs_;
  lastWallMs_ = wallMs;
  const auto step = uint64_t(std::llround(double(elapsedMs) * 1000.0 * speed_));
  PlayTo(positionUs_ + step);
  if (!AtEnd()) return;
  // Past the last frame: the end is the last frame's moment.
  positionUs_ = std::min(positionUs_, LengthUs());
  if (loop_) {
    Seek(0);
  } else {
    playing_ = false;
  }
}

void Player::Play(uint32_t wallMs) {
  if (AtEnd()) Seek(0);
  playing_ = true;
  lastWallMs_ = wallMs;
}

void Player::Pause() {
  playing_ = false;
}

void Player::SetSpeed(double speed) {
  speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed);
}

uint64_t Player::LengthUs() const {
  return std::max(index_.Read().lengthUs, furthestUs_);
}

void Player::Seek(uint64_t timeUs) {
  timeUs = std::min(timeUs, LengthUs());
  const std::shared_ptr<const Checkpoint> from = index_.CheckpointAt(timeUs);
  if (!from) {
    // PlayTo only goes forward, so with no checkpoint a backward seek leaves the position
    // unchanged.
    if (timeUs >= positionUs_) PlayTo(timeUs);
    return;
  }
  dispatch_.Restore(from->state);
  cursor_.MoveTo(from->position);
  pending_.reset();
  ended_ = false;
  PlayTo(timeUs);
}

}  // namespace dashvell
