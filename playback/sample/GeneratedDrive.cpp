/*
 * Generates the drive one millisecond slot at a time. Each slot emits the frames its rules call
 * for in a fixed order, then the filler due by the slot's end, each frame 10 us after the one
 * before it in that slot. The Drive*At functions derive the same values straight from a time, so
 * tests can check any moment without playing. WriteDriveLog formats each frame as a candump line
 * and writes the text in chunks of about 1 MiB.
 */
#include "playback/sample/GeneratedDrive.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <vector>

#include "bus/CandumpLines.h"
#include "core/j1939/Addresses.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Diagnostics.h"
#include "core/j1939/Identifier.h"
#include "core/j1939/Parameters.h"
#include "core/j1939/Transport.h"

namespace dashvell {
namespace {

namespace j = j1939;

constexpr uint64_t kUsPerSecond = 1'000'000;
// About how many frames a second the named streams take.
constexpr int kNamedPerSecond = 50 + 10 + 1 + 3 + 5;
constexpr uint8_t kExhaust = j::kExhaustEmissionAddress;
constexpr j::ParameterGroup kProprietaryB{65280, "PropB", 6};

std::vector<uint8_t> Dm1(bool red, bool amber, std::initializer_list<j::Dtc> codes) {
  // The lamp byte and a 0xFF byte come first, then kDtcBytes per code, each written by PutDtc into
  // the space just added.
  std::vector<uint8_t> m{j::LampStatusByte(red, amber), 0xFF};
  for (const j::Dtc& c : codes) {
    m.resize(m.size() + j::kDtcBytes);
    j::PutDtc(m.data() + m.size() - j::kDtcBytes, c);
  }
  return m;
}

CanFrame Frame(uint32_t id, const std::array<uint8_t, 8>& data) {
  CanFrame f;
  f.id = id;
  f.data = data;
  return f;
}

}  // namespace

double DriveRpmAt(uint64_t timeUs) {
  // At 125.4 s: 125 mod 120 is 5, giving 850 rpm.
  return 800.0 + 10.0 * double(timeUs / kUsPerSecond % 120);
}

double DriveKmhAt(uint64_t timeUs) {
  return double(timeUs / kUsPerSecond % 90);
}

namespace {

// What the engine's DM1 of this second says.
bool EngineAmberIn(uint64_t second) {
  // Seconds 30 to 59 and 90 to 119 give 1, which is amber.
  return second / 30 % 2 == 1;
}

// The DM1 goes out in the millisecond .500, after that millisecond's EEC1.
constexpr uint64_t kEngineDm1AtUs = 500'010;

}  // namespace

bool DriveEngineAmberAt(uint64_t timeUs) {
  const uint64_t second = timeUs / kUsPerSecond;
  // Before .500010 the last DM1 was the previous second's; in second 0 there was none yet. So 30.2
  // s gives false (second 29) and 30.6 s gives true.
  if (timeUs % kUsPerSecond >= kEngineDm1AtUs) return EngineAmberIn(second);
  return second > 0 && EngineAmberIn(second - 1);
}

bool DriveExhaustSendsIn(uint64_t second) {
  return second % 80 < 40;
}

void GenerateDrive(const DriveShape& shape,
                   const std::function<void(uint64_t timeUs, const CanFrame& frame)>& out) {
  // A second's transfers; their codes' occurrence counts move on every
  // second, so that no two seconds' messages are alike.
  auto transmissionOf = [](uint64_t second) {
    // Occurrence counts run from 1 to 126 and then start again.
    const auto oc = uint8_t(1 + second % 126);
    return j::BamFrames(Dm1(true, false, {{177, 0, 0, oc}, {524, 2, 0, 3}, {161, 4, 0, 1}}),
                        j::kDm1, j::kTransmissionAddress);
  };
  auto exhaustOf = [](uint64_t second) {
    const auto oc = uint8_t(1 + second % 126);
    return j::BamFrames(Dm1(false, true,
                            {{3226, 2, 0, oc},
                             {3251, 0, 0, 2},
                             {4364, 18, 0, 1},
                             {5246, 0, 0, 1},
                             {3719, 16, 0, oc}}),
                        j::kDm1, kExhaust);
  };
  std::vector<CanFrame> transmission = transmissionOf(0), exhaust = exhaustOf(0);
  // Clamped so that a rate below the named streams simply means no filler.
  const int fillerPerSecond = std::max(0, shape.framesPerSecond - kNamedPerSecond);
  const auto milliseconds = uint64_t(std::llround(shape.seconds * 1000));
  uint64_t filler = 0;
  for (uint64_t ms = 0; ms < milliseconds; ++ms) {
    const uint64_t second = ms / 1000, within = ms % 1000;
    const uint64_t slotUs = ms * 1000;
    uint64_t inSlot = 0;
    auto emit = [&](CanFrame f) {
      // inSlot numbers the slot's frames in emit order, so each frame's time is unique and rising.
      const uint64_t t = slotUs + 10 * inSlot++;
      f.timestampUs = shape.firstStampUs + t;
      out(t, f);
    };
    if (ms % 20 == 0) {
      emit(Frame(j::IdentifierOf(j::kEec1, j::kEngineAddress),
                 j::DataOf({{j::kEngineSpeed, DriveRpmAt(slotUs)}})));
    }
    if (ms % 100 == 5) {
      emit(Frame(j::IdentifierOf(j::kCcvs, j::kEngineAddress),
                 j::DataOf({{j::kWheelBasedVehicleSpeed, DriveKmhAt(slotUs)}})));
    }
    if (within == 500) {
      const bool amber = EngineAmberIn(second);
      const std::vector<uint8_t> m =
          amber ? Dm1(false, true, {{110, 16, 0, 1}}) : Dm1(false, false, {{0, 0, 0, 0}});
      std::array<uint8_t, 8> d = NotAvailableData();
      std::copy_n(m.begin(), std::min<size_t>(8, m.size()), d.begin());
      emit(Frame(j::IdentifierOf(j::kDm1, j::kEngineAddress), d));
    }
    // The transmission's transfer: announced at .950, packets at .000, .050.
    if (within == 950) {
      transmission = transmissionOf(second);
      emit(transmission[0]);
    }
    // Packets in second n belong to the announcement at n-1 .950; transmission keeps that transfer
    // until the next .950.
    if (second > 0 && within == 0) emit(transmission[1]);
    if (second > 0 && within == 50) emit(transmission[2]);
    // The exhaust controller's: announced at .970, packets at .990, .010,
    // .030, .050.
    if (within == 970 && DriveExhaustSendsIn(second)) {
      exhaust = exhaustOf(second);
      emit(exhaust[0]);
    }
    if (within == 990 && DriveExhaustSendsIn(second)) emit(exhaust[1]);
    // The packets follow the previous second's announcement. At second 40, when nothing new is
    // announced, the packets of second 39's transfer still go out.
    if (second > 0 && DriveExhaustSendsIn(second - 1)) {
      if (within == 10) emit(exhaust[2]);
      if (within == 30) emit(exhaust[3]);
      if (within == 50) emit(exhaust[4]);
    }
    // due is the running total of filler by the end of this millisecond. At 1931 a second, ms 0
    // gives 1 and ms 1 gives 3, which spreads the frames evenly.
    const uint64_t due = (ms + 1) * uint64_t(fillerPerSecond) / 1000;
    for (; filler < due; ++filler) {
      std::array<uint8_t, 8> d{};
      // The filler counter's low four bytes, lowest first, fill the data twice.
      for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(filler >> (8 * (i % 4)));
      // The source address cycles through 128 to 143.
      emit(Frame(j::IdentifierOf(kProprietaryB, uint8_t(128 + filler % 16)), d));
    }
  }
}

bool WriteDriveLog(const DriveShape& shape, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string text;
  text.reserve(1 << 20);
  bool ok = true;
  auto flush = [&] {
    size_t done = 0;
    while (ok && done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      // A failed or zero-byte write stops all further writes; the text is still cleared, and the
      // function reports false.
      ok = n > 0;
      if (ok) done += size_t(n);
    }
    text.clear();
  };
  GenerateDrive(shape, [&](uint64_t, const CanFrame& f) {
    AppendCandumpLine(text, f);
    text += '\n';
    // Writing out as the text nears 1 MiB keeps memory at one chunk however long the drive is.
    if (text.size() >= (1 << 20) - 64) flush();
  });
  flush();
  // close runs even after a failed write, so the descriptor is always released.
  return ::close(fd) == 0 && ok;
}

}  // namespace dashvell
