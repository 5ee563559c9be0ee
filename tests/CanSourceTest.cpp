// The dashboard on CAN sources it opens itself, end to end: the simulated
// gateway's drive on Qt's virtual CAN bus (dashvell-gateway --can-out) into
// the window, with values, lamps and trouble codes, nothing sent unless
// allowed and the claim before the first request when it is; the link
// watchdog on frames; a bus that vanishes and returns. An slcan adapter
// played on a pseudo-terminal: the bit rate found by listening, the channel
// opened listen-only and never a frame written, the address claim, the
// request 250 ms later and the answer to a request for address claimed; an
// adapter unplugged and plugged in again. A source that cannot be opened:
// one line, which says whether it is tried again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/CTroubleDlg.h"
#include "core/J1939Node.h"
#include "core/j1939/Identifier.h"
#include "dash/ResourceIds.h"
#include "tests/E2eHarness.h"
#include "tests/support/CanFrames.h"
#include "tests/support/FakeSlcanAdapter.h"
#include "tests/support/NamedRows.h"
#include "tests/support/VirtualCanBus.h"

namespace dashvell::e2e {
namespace {

using testing::FakeSlcanAdapter;
using testing::FrameOf;

// Frames a truck's engine and cab send, with values worked out by hand:
// EEC1 (PGN 61444) engine speed, SPN 190 in bytes 4 and 5 at 0.125 rpm a
// bit: 12000 = 0x2EE0 is 1500 rpm; CCVS (PGN 65265) wheel-based speed, SPN
// 84 in bytes 2 and 3 at 1/256 km/h a bit: 0x5000 is 80 km/h, 49.71 mph.
const std::vector<CanFrame> kTruck = {
    FrameOf(0x0CF00400, {0xF0, 0x7D, 0x7D, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF}),
    FrameOf(0x18FEF100, {0xFF, 0x00, 0x50, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
};
constexpr double kTruckRpm = 1500;
constexpr double kTruckMph = 80 / 1.609344;
// A truck's broadcast rate, in frames a second, for the fake adapter.
constexpr double kTruckRate = 100;

// The link tab's value of a counter by its caption, read now.
std::string LinkValue(CDashDlg& dlg, const char* caption) {
  if (!dlg.troubleCodes()) dlg.OpenTroubleCodes();
  dlg.troubleCodes()->Refresh();
  return dlg.troubleCodes()->LinkValue(QString::fromLatin1(caption)).toStdString();
}

std::string LinkStatusLine(CDashDlg& dlg) {
  if (!dlg.troubleCodes()) dlg.OpenTroubleCodes();
  dlg.troubleCodes()->Refresh();
  return dlg.troubleCodes()->linkStatusLine()->text().toStdString();
}

// The frames of the dashboard's own J1939 node (address claims and
// requests) among everything a bus carried.
std::vector<QCanBusFrame> NodeFrames(const std::vector<QCanBusFrame>& frames) {
  std::vector<QCanBusFrame> node;
  for (const QCanBusFrame& f : frames) {
    const uint32_t pgn = j1939::PgnOf(f.frameId());
    if (pgn == j1939::kRequest.pgn || pgn == j1939::kAddressClaimed.pgn) node.push_back(f);
  }
  return node;
}

TEST(CanSource, TheDriveOnAVirtualBusReachesTheWindowAndNothingIsSent) {
  Rig rig;
  testing::VirtualCanBus bus;  // hosts the bus and hears everything on it
  ASSERT_TRUE(bus.ok()) << bus.error();
  BusGateway gateway(rig.dir(), With({"--can-out", bus.Address()}, kCruise));
  ASSERT_TRUE(gateway.Start()) << gateway.Stderr();
  CDashDlg& dlg = rig.OpenWindow(SourceLine({"--can", bus.Address()}));

  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Display(kIdcRpmReadout) > 0; }, 5000))
      << gateway.Stderr();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return rig.Display(kIdcSpeedReadout) > 0 && rig.Display(kIdcCoolantReadout) > 100; },
      3000));
  EXPECT_NEAR(rig.Display(kIdcRpmReadout), 1460, 1);
  EXPECT_NEAR(rig.Display(kIdcSpeedReadout), 62, 1);
  EXPECT_NEAR(rig.Display(kIdcCoolantReadout), 214, 2);
  // Cruise is steady; the engine's active amber lamp blinks.
  EXPECT_TRUE(rig.Lit(kIdcCruiseLamp));
  int toggles = 0;
  bool last = rig.Lit(kIdcEngineAmberLamp);
  (void)QTest::qWaitFor(
      [&] {
        if (rig.Lit(kIdcEngineAmberLamp) != last) {
          last = !last;
          ++toggles;
        }
        return toggles >= 3;
      },
      3000);
  EXPECT_GE(toggles, 3);

  // The engine's single-frame DM1 and the two interleaved BAM transfers,
  // whole, in the Trouble Codes window.
  dlg.OpenTroubleCodes();
  CTroubleDlg& codes = *dlg.troubleCodes();
  const char* const expected[] = {"Engine #1 (SA 0): 1 active code",
                                  "SPN 110 FMI 16 OC 1",
                                  "Cab Controller - Primary (SA 49): 2 active codes",
                                  "SPN 639 FMI 9 OC 5",
                                  "Exhaust Emission Controller (SA 61): 4 active codes",
                                  "SPN 1761 FMI 17 OC 3"};
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        codes.Refresh();
        const std::string text = codes.PlainText();
        return std::all_of(std::begin(expected), std::end(expected),
                           [&](const char* part) { return text.find(part) != std::string::npos; });
      },
      4000))
      << codes.PlainText();

  EXPECT_EQ(LinkValue(dlg, "Source"), "Qt SerialBus (virtualcan)");
  EXPECT_EQ(LinkValue(dlg, "Link"), "open");
  EXPECT_EQ(LinkValue(dlg, "Requests"), "not allowed: nothing is sent");
  EXPECT_EQ(LinkValue(dlg, "Frames sent"), "0");
  // A CAN adapter has no voltage input: only the J1939 voltmeter.
  EXPECT_FALSE(rig.Enabled(kIdcVoltFromAdc));
  // Listen-only: in all this time not one claim or request on the bus, and
  // so no engine hours, which come only when asked for.
  EXPECT_TRUE(NodeFrames(bus.Received()).empty());
  EXPECT_EQ(rig.Odometer(kIdcHoursOdometer), 0);
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();
}

TEST(CanSource, AllowedRequestsClaimAnAddressFirstAndTheEngineAnswers) {
  Rig rig;
  testing::VirtualCanBus bus;
  ASSERT_TRUE(bus.ok()) << bus.error();
  BusGateway gateway(rig.dir(), With({"--can-out", bus.Address()}, kCruise));
  ASSERT_TRUE(gateway.Start()) << gateway.Stderr();
  CDashDlg& dlg = rig.OpenWindow(SourceLine({"--can", bus.Address(), "--allow-requests"}));

  // The engine answers the request for HOURS: the drive's hours show.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Odometer(kIdcHoursOdometer) > 0; }, 6000))
      << gateway.Stderr();
  const std::vector<QCanBusFrame> node = NodeFrames(bus.Received());
  ASSERT_GE(node.size(), 2u);
  // Qt's virtual bus connects after it opened: the claim waits for it and
  // goes out first, from 249 to everyone, with eight bytes of NAME.
  EXPECT_EQ(node[0].frameId(), 0x18EEFFF9u);
  EXPECT_EQ(node[0].payload().size(), 8);
  // Then the request for HOURS (65253 = 0x00FEE5) to the engine.
  EXPECT_EQ(node[1].frameId(), 0x18EA00F9u);
  EXPECT_EQ(node[1].payload(), QByteArray("\xE5\xFE\x00", 3));
  EXPECT_EQ(LinkValue(dlg, "Address"), "address 249");
  EXPECT_EQ(LinkValue(dlg, "Requests"), "allowed");
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();
}

TEST(CanSource, FramesThatStopClearTheValuesAndLampsAndTheirReturnBringsThemBack) {
  Rig rig;
  const std::string address = testing::VirtualCanAddress(testing::FreeLocalPort());
  BusGateway gateway(
      rig.dir(),
      With({"--can-out", address, "--silent-after", "3", "--silence-for", "3"}, kCruise));
  ASSERT_TRUE(gateway.Start()) << gateway.Stderr();
  CDashDlg& dlg = rig.OpenWindow(SourceLine({"--can", address}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return rig.Display(kIdcRpmReadout) > 0 && rig.Lit(kIdcCruiseLamp); }, 5000))
      << gateway.Stderr();

  ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.Said("link lost"); }, 6000));
  const auto lost = Clock::now();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return rig.Display(kIdcRpmReadout) == 0 && rig.Display(kIdcSpeedReadout) == 0; },
      4000));
  const double cleared = SecondsSince(lost);
  std::printf("values cleared %.2f s after the frames stopped\n", cleared);
  // As on a gateway's lost link: the once-a-second watchdog, one to two
  // seconds, and the next refresh pass.
  EXPECT_LT(cleared, 2.4);
  EXPECT_EQ(dlg.state().linkLost, 1);
  EXPECT_FALSE(rig.Lit(kIdcCruiseLamp));
  EXPECT_FALSE(rig.Lit(kIdcEngineAmberLamp));
  EXPECT_EQ(LinkValue(dlg, "Link"), "open, no frames");

  ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.Said("link back"); }, 6000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Display(kIdcRpmReadout) > 0; }, 3000));
  EXPECT_NEAR(rig.Display(kIdcRpmReadout), 1460, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.state().linkLost == 0; }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Lit(kIdcCruiseLamp); }, 2000));
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();
}

TEST(CanSource, AVirtualBusThatVanishesIsOneLineAndThePanelGoesOnWhenItReturns) {
  Rig rig;
  const std::string address = testing::VirtualCanAddress(testing::FreeLocalPort());
  // The gateway is the first on the bus and hosts it: the bus goes with it.
  BusGateway gateway(rig.dir(), With({"--can-out", address}, kCruise));
  ASSERT_TRUE(gateway.Start()) << gateway.Stderr();
  CDashDlg& dlg = rig.OpenWindow(SourceLine({"--can", address}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Display(kIdcRpmReadout) > 0; }, 5000))
      << gateway.Stderr();

  gateway.Stop();
  std::string line;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        line = LinkStatusLine(dlg);
        return line.find("went away; trying again every second") != std::string::npos;
      },
      3000))
      << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Display(kIdcRpmReadout) == 0; }, 3000));

  ASSERT_TRUE(gateway.Start()) << gateway.Stderr();
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Display(kIdcRpmReadout) > 0; }, 8000))
      << gateway.Stderr();
  EXPECT_NEAR(rig.Display(kIdcRpmReadout), 1460, 1);
  EXPECT_EQ(dlg.state().portOpen, 1);
  EXPECT_EQ(LinkStatusLine(dlg), "Receiving frames.");
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();
}

struct UnopenedRow : NamedRow {
  std::vector<std::string> args;  // "DIR" stands for the case's folder
  const char* says;
  bool triedAgain;
};

class UnopenedSource : public ::testing::TestWithParam<UnopenedRow> {};

TEST_P(UnopenedSource, IsOneLineThatSaysWhetherItIsTriedAgain) {
  Rig rig;
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a.starts_with("DIR")) a.replace(0, 3, rig.dir().string());
  }
  CDashDlg& dlg = rig.OpenWindow(SourceLine(args));
  // Past the first retry of one that is tried again.
  QTest::qWait(1300);
  const std::string line = LinkStatusLine(dlg);
  EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
  EXPECT_EQ(line.find("trying again every second") != std::string::npos, GetParam().triedAgain)
      << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_EQ(LinkValue(dlg, "Link"), "open, adapter away");
  EXPECT_TRUE(rig.boxes().empty()) << rig.boxes().front();
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnopenedSource,
    ::testing::Values(
        // Never, as given: not tried again.
        UnopenedRow{"NoSuchPlugin", {"--can", "nosuchplugin:can0"}, "no CAN plugin", false},
        UnopenedRow{"CandumpFolder", {"--candump", "DIR"}, "it is a folder", false},
        // Not now: plugged in later, it opens.
        UnopenedRow{"SlcanNotPluggedIn", {"--slcan", "DIR/ttyACM9"}, "ttyACM9", true}),
    RowName());

// The fake adapter's lines, without the moments they came.
std::vector<std::string> Texts(const std::vector<FakeSlcanAdapter::Heard>& heard) {
  std::vector<std::string> texts;
  for (const FakeSlcanAdapter::Heard& h : heard) texts.push_back(h.line);
  return texts;
}

bool IsFrameLine(const std::string& line) {
  return !line.empty() && (line[0] == 'T' || line[0] == 't');
}

class SlcanSource : public ::testing::Test {
 protected:
  // The dashboard's window on the fake adapter, which streams the truck.
  CDashDlg& OpenOn(const SlcanBitrate& busRate, std::vector<std::string> args) {
    adapter_ = std::make_unique<FakeSlcanAdapter>(link_, busRate);
    EXPECT_TRUE(adapter_->ok()) << adapter_->error();
    adapter_->Stream(kTruck, kTruckRate, true);
    args.insert(args.begin(), {"--slcan", link_.string()});
    return rig_.OpenWindow(SourceLine(args));
  }
  bool ShowsTheTruck(int ms) {
    return QTest::qWaitFor(
        [&] {
          return std::abs(rig_.Display(kIdcRpmReadout) - kTruckRpm) < 1 &&
                 std::abs(rig_.Display(kIdcSpeedReadout) - kTruckMph) < 0.5;
        },
        ms);
  }

  Rig rig_;
  fs::path link_ = rig_.dir() / "ttyACM0";
  std::unique_ptr<FakeSlcanAdapter> adapter_;
};

TEST_F(SlcanSource, AutoFindsTheBitRateByListeningAndNeverWritesAFrame) {
  // Frames only at 500k: 250k, tried first, hears nothing.
  CDashDlg& dlg = OpenOn(kSlcanBitrates[2], {});
  ASSERT_TRUE(ShowsTheTruck(6000)) << ::testing::PrintToString(Texts(adapter_->Lines()));
  EXPECT_EQ(LinkValue(dlg, "Bit rate"), "500 kbit/s (found)");
  // The once-a-second housekeeping asks for engine hours: not here.
  QTest::qWait(2200);
  const std::vector<std::string> lines = Texts(adapter_->Lines());
  const std::vector<std::string> opening = {"C", "S5", "L", "C", "S6", "L"};
  ASSERT_GE(lines.size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), opening)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.size(), opening.size()) << ::testing::PrintToString(lines);
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), IsFrameLine));
  EXPECT_EQ(LinkValue(dlg, "Frames sent"), "0");
  EXPECT_TRUE(rig_.boxes().empty()) << rig_.boxes().front();
}

struct ClaimRow : NamedRow {
  const char* bitrate;     // --bitrate, or none: auto
  int busRate;             // index into kSlcanBitrates
  const char* opening[9];  // the commands before the claim, up to an empty one
};

class SlcanClaim : public SlcanSource, public ::testing::WithParamInterface<ClaimRow> {};

TEST_P(SlcanClaim, AllowedRequestsClaimTheAddressThenAskAndAnswerForTheirClaim) {
  // The NAME's identity number, kept from an earlier run.
  std::ofstream(rig_.dir() / "dashvell.conf") << "[j1939]\nidentity=74565\n";  // 0x12345
  std::vector<std::string> args = {"--allow-requests"};
  if (GetParam().bitrate[0] != '\0') args.insert(args.end(), {"--bitrate", GetParam().bitrate});
  CDashDlg& dlg = OpenOn(kSlcanBitrates[GetParam().busRate], args);
  ASSERT_TRUE(ShowsTheTruck(6000)) << ::testing::PrintToString(Texts(adapter_->Lines()));

  // The claim from 249 to everyone, PGN 60928; its NAME, least significant
  // byte first: identity 0x12345, manufacturer 0, function 129 (an
  // off-board service tool) in bits 40 to 47, arbitrary address capable in
  // bit 63.
  const std::string claim = "T18EEFFF984523010000810080";
  // The request for HOURS (PGN 65253, 0x00FEE5) to the engine, PGN 59904.
  const std::string request = "T18EA00F93E5FE00";
  std::vector<FakeSlcanAdapter::Heard> heard;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        heard = adapter_->Lines();
        return std::any_of(heard.begin(), heard.end(), [&](auto& h) { return h.line == request; });
      },
      3000))
      << ::testing::PrintToString(Texts(heard));
  std::vector<std::string> opening;
  for (const char* command : GetParam().opening) {
    if (command && command[0]) opening.push_back(command);
  }
  const std::vector<std::string> lines = Texts(heard);
  ASSERT_GT(lines.size(), opening.size() + 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(opening.size())), opening)
      << ::testing::PrintToString(lines);
  // Nothing on the bus before the claim, and only the claim before the
  // request, which waits the claim's 250 ms.
  const size_t claimAt = opening.size();
  EXPECT_EQ(lines[claimAt], claim) << ::testing::PrintToString(lines);
  const auto requestAt = size_t(std::find(lines.begin(), lines.end(), request) - lines.begin());
  for (size_t i = claimAt + 1; i < requestAt; ++i) EXPECT_FALSE(IsFrameLine(lines[i])) << lines[i];
  // Measured where the lines arrive, give or take the fake's own reading.
  const auto settled = heard[requestAt].at - heard[claimAt].at;
  EXPECT_GE(settled, std::chrono::milliseconds(J1939Node::kClaimSettleMs - 20));
  EXPECT_EQ(LinkValue(dlg, "Address"), "address 249");

  // A request for address claimed (PGN 60928, 0x00EE00) from the engine to
  // everyone is answered with the claim.
  const auto claims = [&] {
    const std::vector<std::string> now = Texts(adapter_->Lines());
    return std::count(now.begin(), now.end(), claim);
  };
  const long before = claims();
  adapter_->Inject("T18EAFF00300EE00");
  EXPECT_TRUE(QTest::qWaitFor([&] { return claims() == before + 1; }, 2000));
  // The engine's answer to the request: HOURS, SPN 247 at 0.05 h a bit:
  // 20000 = 0x4E20 is 1000 h.
  adapter_->Inject("T18FEE5008204E0000FFFFFFFF");
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.Odometer(kIdcHoursOdometer) == 1000; }, 3000))
      << rig_.Odometer(kIdcHoursOdometer);
  EXPECT_TRUE(rig_.boxes().empty()) << rig_.boxes().front();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlcanClaim,
    ::testing::Values(ClaimRow{"GivenRate", "250k", 1, {"C", "S5", "O"}},
                      // Found listening first; opened to send only then.
                      ClaimRow{
                          "FoundRate", "", 2, {"C", "S5", "L", "C", "S6", "L", "C", "S6", "O"}}),
    RowName());

TEST_F(SlcanSource, AnUnpluggedAdapterIsOneLineTriedEverySecondAndThePanelGoesOn) {
  CDashDlg& dlg = OpenOn(kJ1939Bitrate, {"--bitrate", "250k"});
  ASSERT_TRUE(ShowsTheTruck(5000));

  adapter_->Vanish();
  std::string line;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        line = LinkStatusLine(dlg);
        return line.find("trying again every second") != std::string::npos;
      },
      3000))
      << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig_.Display(kIdcRpmReadout) == 0; }, 3000));
  // Still away two seconds later: still one line, and no box.
  QTest::qWait(2000);
  line = LinkStatusLine(dlg);
  EXPECT_NE(line.find("trying again every second"), std::string::npos) << line;
  EXPECT_EQ(LinkValue(dlg, "Link"), "open, adapter away");

  adapter_->Return();
  ASSERT_TRUE(ShowsTheTruck(4000)) << LinkStatusLine(dlg);
  EXPECT_EQ(Texts(adapter_->Lines()), (std::vector<std::string>{"C", "S5", "L"}));
  EXPECT_EQ(dlg.state().portOpen, 1);
  EXPECT_TRUE(rig_.boxes().empty()) << rig_.boxes().front();
}

}  // namespace
}  // namespace dashvell::e2e
