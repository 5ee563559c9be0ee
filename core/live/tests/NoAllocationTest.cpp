// Once a record exists, a frame or transfer of it allocates nothing: every
// allocation of this test program is counted while the frames go in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/FrameDispatch.h"
#include "core/VehicleState.h"
#include "core/live/LiveData.h"
#include "tests/support/CanFrames.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<size_t> allocations{0};

}  // namespace

// The replacements hand malloc's memory back to free, which GCC, seeing
// operator new's pointer reach free, would take for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Every form that takes or returns plain memory is replaced, so that all of
// it comes from malloc and goes back to free: a form left to the runtime
// (the nothrow new std::stable_sort's buffer comes from) would hand its
// memory to these deletes, which AddressSanitizer rightly calls a mismatch.
namespace {
void* Counted(size_t size) noexcept {
  if (counting) ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Counted(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return Counted(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace dashvell::live {
namespace {

TEST(LiveData, SeenMessagesAllocateNothing) {
  VehicleState state;
  FrameDispatch dispatch(state);
  LiveData live(dispatch);
  const CanFrame ccvs = dashvell::testing::FrameOf(0x18FEF100, {0xFF, 0x40, 0x38, 0xFD});
  // A 10-byte DM1 broadcast by the transmission (BAM: control 32, size 10, 2
  // packets, PGN 0xFECA).
  const CanFrame bam[] = {
      dashvell::testing::FrameOf(0x1CECFF03, {32, 10, 0, 2, 0xFF, 0xCA, 0xFE, 0x00}),
      dashvell::testing::FrameOf(0x1CEBFF03, {1, 0x04, 0xFF, 0x6E, 0x00, 0x10, 0x01, 0xB3}),
      dashvell::testing::FrameOf(0x1CEBFF03, {2, 0x0C, 0x00, 0x84, 0xFF, 0xFF, 0xFF, 0xFF})};
  auto feedAll = [&](uint32_t ms) {
    dispatch.OnFrame(ccvs, ms);
    for (const CanFrame& f : bam) dispatch.OnFrame(f, ms);
  };
  feedAll(0);
  ASSERT_EQ(live.Records().size(), 4u);  // CCVS, TP.CM, TP.DT, DM1

  counting = true;
  for (uint32_t ms = 10; ms < 5000; ms += 10) feedAll(ms);
  counting = false;
  EXPECT_EQ(allocations.load(), 0u);
  EXPECT_EQ(live.Find(65226, 3)->count, 500u);
}

}  // namespace
}  // namespace dashvell::live
