// A component's state as plain bytes, for the checkpoints of a recording's
// playback: what the frame dispatch and the trackers it owns have built from
// the frames so far, written by the component itself and read back only by
// the same program. Only what is in use is written (the transfers under way,
// the controllers that report, the history), so a snapshot of a normal bus
// takes a few kilobytes. The reader checks every count against the room it is
// given and stops at the first value that does not fit: a snapshot that does
// not read whole is refused, never half applied by a careful caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace dashvell {

// What the frame dispatch saves (FrameDispatch::Save) and restores.
struct DispatchSnapshot {
  std::vector<uint8_t> bytes;
};

class SnapshotWriter {
 public:
  explicit SnapshotWriter(std::vector<uint8_t>& out) : out_(out) {}

  template <typename T>
  void Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out_.insert(out_.end(), p, p + sizeof(T));
  }
  // A count, then that many values.
  template <typename T>
  void PutList(std::span<const T> values) {
    static_assert(std::is_trivially_copyable_v<T>);
    Put(uint32_t(values.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(values.data());
    out_.insert(out_.end(), p, p + values.size_bytes());
  }

 private:
  std::vector<uint8_t>& out_;
};

class SnapshotReader {
 public:
  explicit SnapshotReader(std::span<const uint8_t> in) : in_(in) {}

  template <typename T>
  bool Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!ok_ || in_.size() - at_ < sizeof(T)) return ok_ = false;
    std::memcpy(&value, in_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  // A list PutList wrote, into at most `room` values at `to`; its length in
  // `count`.
  template <typename T>
  bool GetList(T* to, size_t room, size_t& count) {
    static_assert(std::is_trivially_copyable_v<T>);
    uint32_t n = 0;
    if (!Get(n) || n > room || (in_.size() - at_) / sizeof(T) < n) return ok_ = false;
    if (n > 0) std::memcpy(to, in_.data() + at_, size_t(n) * sizeof(T));
    at_ += size_t(n) * sizeof(T);
    count = n;
    return true;
  }

  bool ok() const { return ok_; }
  // Everything read, and nothing left over.
  bool Done() const { return ok_ && at_ == in_.size(); }

 private:
  std::span<const uint8_t> in_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace dashvell
