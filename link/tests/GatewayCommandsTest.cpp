// The gateway commands on the wire: exact bytes, one byte per write, the pacing
// on the millisecond counter (wrap included) and nothing while the port is shut.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/GatewayCommands.h"
#include "tests/support/CommandsRig.h"
#include "tests/support/NamedRows.h"

namespace dashvell {
namespace {

using testing::CommandsRig;
using testing::TransmittedBytes;
using testing::TransmittedText;

// One row per command: the call that sends it and the exact bytes it must put on the wire.
struct CommandCase : NamedRow {
  std::function<void(GatewayCommands&)> send;
  std::vector<int> wire;
};

class CommandBytes : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandBytes, GoOutByteByByteAndPacedByTwoTicks) {
  CommandsRig f;
  std::vector<uint32_t> writtenAt;
  // Each transmit put records the counter reading at that moment, which is how the test sees the
  // pacing between bytes.
  f.serial.OnPut([&](DispId, const Variant&) { writtenAt.push_back(f.counter.Now()); });

  GetParam().send(f.commands);

  EXPECT_EQ(TransmittedBytes(f.serial), GetParam().wire);
  ASSERT_EQ(writtenAt.size(), GetParam().wire.size());
  // The first write happens at 1000, so for a 7-byte command the writes must land at 1000, 1002, …
  // 1012 and the call returns at 1014.
  for (std::size_t i = 0; i < writtenAt.size(); ++i)
    EXPECT_EQ(writtenAt[i], 1000u + 2 * i) << "byte " << i;
  // The final LF is paced too before the call returns.
  EXPECT_EQ(f.counter.Now(), 1000u + 2 * writtenAt.size());
}

TEST_P(CommandBytes, SendNothingWhilePortIsClosed) {
  CommandsRig f;
  f.state.portOpen = 0;
  GetParam().send(f.commands);
  EXPECT_TRUE(f.serial.log().empty());
  // No pauses either: a closed port costs no pacing time, not just no bytes.
  EXPECT_EQ(f.counter.pauses(), 0);
}

// The link's health counts the lines that went out whole.
TEST_P(CommandBytes, CountedWhenSentWhole) {
  // The count rises only for a line whose every byte was accepted, on an open port.
  CommandsRig f;
  GetParam().send(f.commands);
  EXPECT_EQ(f.commands.CommandsSent(), 1u);
  f.state.portOpen = 0;
  GetParam().send(f.commands);
  EXPECT_EQ(f.commands.CommandsSent(), 1u) << "nothing sent on a closed port";
  f.state.portOpen = 1;
  // From here every put throws; the send must swallow it, since an escaping ControlError would end
  // the test as a failure.
  f.serial.OnPut([](DispId, const Variant&) { throw ControlError("gone"); });
  GetParam().send(f.commands);
  EXPECT_EQ(f.commands.CommandsSent(), 1u) << "a refused line is not counted";
}

INSTANTIATE_TEST_SUITE_P(
    Gateway, CommandBytes,
    ::testing::Values(CommandCase{"EngineHoursRequest",
                                  [](GatewayCommands& c) { c.SendEngineHoursRequest(); },
                                  {0x41, 0x54, 0x20, 0x45, 0x48, 0x0D, 0x0A}},
                      CommandCase{"StreamStart",
                                  [](GatewayCommands& c) { c.SendStreamStart(); },
                                  {0x41, 0x54, 0x20, 0x53, 0x54, 0x31, 0x0D, 0x0A}},
                      CommandCase{"VoltageRequest",
                                  [](GatewayCommands& c) { c.SendVoltageRequest(); },
                                  {0x41, 0x54, 0x20, 0x52, 0x56, 0x0D, 0x0A}}),
    RowName());

// counterAtWrite is the reading when the single LF is written, ticksPerPause how far each pause
// advances the fake counter, and counterAfter the reading when the call returns.
struct PacingCase : NamedRow {
  uint32_t counterAtWrite;
  uint32_t ticksPerPause;
  int pauses;  // how often the wait gave the processor away
  uint32_t counterAfter;
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, WaitsUntilTheCounterMovedOnByTwo) {
  const PacingCase& c = GetParam();
  CommandsRig f({.counterStart = c.counterAtWrite, .ticksPerPause = c.ticksPerPause});
  // A one-byte line isolates a single pacing wait.
  f.commands.SendGatewayCommand("\n");
  EXPECT_EQ(TransmittedBytes(f.serial), std::vector<int>{0x0A});
  EXPECT_EQ(f.counter.pauses(), c.pauses);
  EXPECT_EQ(f.counter.Now(), c.counterAfter);
  // Every pause asks for the reading that ends the wait, not just a while.
  for (uint32_t asked : f.counter.asked()) EXPECT_EQ(asked, c.counterAtWrite + 2u);
}

// With 1 tick per pause from 5000, two pauses reach 5002; with 16, one pause overshoots to 5016
// and still ends the wait. From 0xFFFFFFFE or 0xFFFFFFFF, where the target would pass the
// counter's top, no wait is expected at all, and from 0xFFFFFFFD a 3-tick pause that wraps to 0
// ends the wait after one pause.
INSTANTIATE_TEST_SUITE_P(
    Counter, Pacing,
    ::testing::Values(PacingCase{"FineCounter", 5000, 1, 2, 5002},
                      PacingCase{"CoarseCounterOvershoots", 5000, 16, 1, 5016},
                      PacingCase{"LastNonOverflowingStart", 0xFFFFFFFDu, 1, 2, 0xFFFFFFFFu},
                      PacingCase{"SecondLastValueNoWait", 0xFFFFFFFEu, 1, 0, 0xFFFFFFFEu},
                      PacingCase{"LastValueNoWait", 0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu},
                      PacingCase{"WrapDuringWaitEndsIt", 0xFFFFFFFDu, 3, 1, 0u}),
    RowName());

struct LineCase : NamedRow {
  std::string line;
  std::string wire;
};

class LineEnd : public ::testing::TestWithParam<LineCase> {};

// SendGatewayCommand ignores portOpen, so the rig's port state plays no part here.
TEST_P(LineEnd, SendsUpToAndIncludingTheFirstLineFeed) {
  CommandsRig f;
  f.commands.SendGatewayCommand(GetParam().line);
  EXPECT_EQ(TransmittedText(f.serial), GetParam().wire);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineEnd,
                         ::testing::Values(LineCase{"StopsAtFirstLf", "AT Z\r\nAT X\r\n",
                                                    "AT Z\r\n"},
                                           // A line with no LF must not run past its end.
                                           LineCase{"NoLfSendsWholeLineOnly", "AT Z", "AT Z"},
                                           LineCase{"Empty", "", ""}),
                         RowName());

// The third transmit put throws; the send returns quietly with three transmit puts logged, the
// refused one included, so nothing after it was attempted.
TEST(GatewayCommandsFailure, RejectedWriteDropsTheRestOfTheLineQuietly) {
  CommandsRig f;
  int writes = 0;
  f.serial.OnPut([&](DispId id, const Variant&) {
    if (id == CMSComm::kTransmitData && ++writes == 3) throw ControlError("COM1 is gone");
  });
  EXPECT_NO_THROW(f.commands.SendStreamStart());
  EXPECT_EQ(f.serial.Puts(CMSComm::kTransmitData).size(), 3u);
  // The next command goes out whole once the port takes writes again.
  f.serial.OnPut(nullptr);
  f.serial.ClearLog();
  f.commands.SendEngineHoursRequest();
  EXPECT_EQ(TransmittedText(f.serial), "AT EH\r\n");
}

}  // namespace
}  // namespace dashvell
