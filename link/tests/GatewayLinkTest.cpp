// Opening the gateway port, Connect, Disconnect, Change and the receive path,
// against the recording serial control and a recording window.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "link/GatewayLink.h"
#include "link/tests/LinkFakes.h"
#include "tests/support/CommandsRig.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StateFields.h"

namespace dashvell {
namespace {

using testing::FollowOpenState;
using testing::RecordingLinkWindow;
using testing::RecordingSink;
using testing::TransmittedText;
using Access = RecordingControl::Access;

// The link opens the port itself: it starts closed, and the control's open
// state follows what it is told.
struct LinkFixture : testing::CommandsRig {
  // Starting closed with FollowOpenState means reads of the open state report whatever was last
  // put, so OpenGatewayPort sees a closed port and proceeds; COM1 makes the expected port number
  // 1.
  LinkFixture() : CommandsRig({.portOpen = false}) {
    FollowOpenState(serial);
    state.portName = "COM1";
  }
  // The control's log as "put 4 = 7", "get 20", ... without transmitted bytes.
  std::vector<std::string> PortOperations() const {
    std::vector<std::string> out;
    for (const auto& e : serial.log()) {
      // Transmitted bytes are left out here and checked on their own through TransmittedText, so
      // this list shows only the port's setup and teardown.
      if (e.id == CMSComm::kTransmitData) continue;
      std::string s = (e.access == Access::Put ? "put " : "get ") + std::to_string(e.id);
      if (e.access == Access::Put) {
        // Types not listed print as ?, so a put of another type still appears, with its value
        // hidden.
        switch (e.value.type()) {
          case VarType::I2:
            s += " = " + std::to_string(e.value.i2());
            break;
          case VarType::I4:
            s += " = " + std::to_string(e.value.i4());
            break;
          case VarType::Bool:
            s += e.value.boolValue() ? " = true" : " = false";
            break;
          case VarType::BStr:
            s += " = " + e.value.bstr();
            break;
          default:
            s += " = ?";
        }
      }
      out.push_back(s);
    }
    return out;
  }

  RecordingLinkWindow window;
  RecordingSink sink;
  GatewayLink link{state, comm, commands, window, sink};
};

// What OpenGatewayPort does once the port is free, in order: open (id 20), line settings (23),
// receive format (29), threshold (21), read length (14), and the read of received data (26) that
// discards stale bytes.
const std::vector<std::string> kOpenAndConfigure{
    "put 20 = true", "put 23 = 115200,n,8,1", "put 29 = 1", "put 21 = 1", "put 14 = 0", "get 26"};

TEST(OpenGatewayPort, ConfiguresAfterOpeningThenStartsTheStream) {
  LinkFixture f;
  f.link.OpenGatewayPort();

  // A closed control: the first open-state read finds nothing to close, port 1 is set, and the
  // second read confirms it is still closed before the configuration.
  std::vector<std::string> expected{"get 20", "put 4 = 1", "get 20"};
  expected.insert(expected.end(), kOpenAndConfigure.begin(), kOpenAndConfigure.end());
  EXPECT_EQ(f.PortOperations(), expected);
  EXPECT_EQ(TransmittedText(f.serial), "AT ST1\r\nAT EH\r\n");
  EXPECT_EQ(f.state.portOpen, 1);
  // Buttons flip only after the configuration succeeded.
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"disconnect on", "connect off"}));
}

TEST(OpenGatewayPort, ClosesAnOpenPortFirst) {
  LinkFixture f;
  // An already open control must be closed (put 20 = false) before the port number changes.
  FollowOpenState(f.serial, /*initiallyOpen=*/true);
  f.link.OpenGatewayPort();
  const auto ops = f.PortOperations();
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + 4),
            (std::vector<std::string>{"get 20", "put 20 = false", "put 4 = 1", "get 20"}));
  EXPECT_EQ(f.state.portOpen, 1);
}

TEST(OpenGatewayPort, BytesWaitingBeforeTheConfigurationNeverReachTheStream) {
  LinkFixture f;
  // The queued bytes are what the discarding read in OpenGatewayPort returns, so none reach the
  // sink.
  f.serial.QueueGetResult(CMSComm::kReceivedData, Variant::Bytes({1, 2, 3}));
  f.link.OpenGatewayPort();
  EXPECT_TRUE(f.sink.received.empty());
}

struct PortNameCase : NamedRow {
  std::string portName;
  int16_t port;
};

class PortNames : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(PortNames, NameTheOpenedPortWithoutChangingTheName) {
  LinkFixture f;
  f.state.portName = GetParam().portName;
  f.link.OpenGatewayPort();
  const auto puts = f.serial.Puts(CMSComm::kPortNumber);
  ASSERT_EQ(puts.size(), 1u);
  // The port number goes to the control as a 16-bit integer variant.
  EXPECT_EQ(puts[0].value, Variant::I2(GetParam().port));
  EXPECT_EQ(f.state.portName, GetParam().portName);
  EXPECT_EQ(f.state.portOpen, 1);
}

// Only the exact texts COM1 to COM30 map to their number; out of range, lower case, a leading
// zero, a trailing space or empty all fall back to port 1, and the open still succeeds.
INSTANTIATE_TEST_SUITE_P(
    Lookup, PortNames,
    ::testing::Values(PortNameCase{"Com1", "COM1", 1}, PortNameCase{"Com7", "COM7", 7},
                      PortNameCase{"Com30", "COM30", 30}, PortNameCase{"Com31", "COM31", 1},
                      PortNameCase{"Com0", "COM0", 1}, PortNameCase{"LowerCase", "com7", 1},
                      PortNameCase{"NoNumber", "COMX", 1}, PortNameCase{"LeadingZero", "COM07", 1},
                      PortNameCase{"TrailingSpace", "COM7 ", 1}, PortNameCase{"Empty", "", 1}),
    RowName());

TEST(OpenGatewayPort, PortThatWillNotCloseShowsTheBoxAndSendsNothing) {
  LinkFixture f;
  f.serial.OnPut(nullptr);  // the control keeps reporting open whatever it is told
  // The second open-state read then reports the port still held, which is the case that shows the
  // box and returns before any configuration.
  f.serial.SetGetResult(CMSComm::kOpenState, Variant::Bool(true));
  // portOpen starts at 1 to show the early clear takes effect even when the open gives up.
  f.state.portOpen = 1;
  f.state.settingsDirty = 0;

  f.link.OpenGatewayPort();

  EXPECT_EQ(f.PortOperations(),
            (std::vector<std::string>{"get 20", "put 20 = false", "put 4 = 1", "get 20"}));
  EXPECT_EQ(f.window.calls, std::vector<std::string>{"box: cannot open serial port"});
  EXPECT_TRUE(f.serial.Puts(CMSComm::kTransmitData).empty());
  EXPECT_EQ(f.state.portOpen, 0);
  EXPECT_EQ(f.state.portName, "COM1");
  // Failing to open marks no settings change and keeps the name.
  EXPECT_EQ(f.state.settingsDirty, 0);
}

TEST(OpenGatewayPort, CommandsFromPassesDuringTheBoxAreDropped) {
  LinkFixture f;
  f.serial.OnPut(nullptr);
  f.serial.SetGetResult(CMSComm::kOpenState, Variant::Bool(true));
  struct NestingWindow : RecordingLinkWindow {
    GatewayCommands* commands = nullptr;
    void ShowWarningBox(const std::string& text) override {
      RecordingLinkWindow::ShowWarningBox(text);
      commands->SendStreamStart();  // a housekeeping pass inside the modal box
    }
  } window;
  // The box reenters the commands while OpenGatewayPort is still inside it; since portOpen was
  // cleared before the box, that SendStreamStart must write nothing.
  window.commands = &f.commands;
  GatewayLink link{f.state, f.comm, f.commands, window, f.sink};
  f.state.portOpen = 1;
  link.OpenGatewayPort();
  EXPECT_TRUE(f.serial.Puts(CMSComm::kTransmitData).empty());
}

struct FailureCase : NamedRow {
  DispId failingPut;
};

class ControlFailure : public ::testing::TestWithParam<FailureCase> {};

// The control's own failure (no such device, permission denied, busy) passes
// through to the window, which shows it; the link is left closed, the buttons
// as they were, and the next Connect tries again.
TEST_P(ControlFailure, LeavesPortClosedButtonsAloneAndNextConnectRetries) {
  LinkFixture f;
  bool failed = false;
  // The hook fails the chosen put once, making the open state read closed as a vanished device
  // would, and otherwise lets open-state reads follow what was put.
  f.serial.OnPut([&](DispId id, const Variant& v) {
    if (id == GetParam().failingPut && !failed) {
      failed = true;
      f.serial.SetGetResult(CMSComm::kOpenState, Variant::Bool(false));
      throw ControlError("COM1 (/dev/ttyS0) does not exist.");
    }
    if (id == CMSComm::kOpenState) f.serial.SetGetResult(CMSComm::kOpenState, v);
  });
  f.state.portOpen = 1;

  EXPECT_THROW(f.link.OnConnect(), ControlError);
  EXPECT_EQ(f.state.portOpen, 0);
  // No window calls: the throw leaves before EnableDisconnect and EnableConnect, so the buttons
  // keep their state.
  EXPECT_TRUE(f.window.calls.empty());
  EXPECT_TRUE(f.serial.Puts(CMSComm::kTransmitData).empty());

  // failed is now true, so the hook lets every put through and the retry opens normally.
  f.link.OnConnect();
  EXPECT_EQ(f.state.portOpen, 1);
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"disconnect on", "connect off"}));
  EXPECT_EQ(TransmittedText(f.serial), "AT ST1\r\nAT EH\r\n");
}

// ReadLength is the last put before portOpen becomes 1, so even a failure that late must leave it
// 0.
INSTANTIATE_TEST_SUITE_P(Open, ControlFailure,
                         ::testing::Values(FailureCase{"PortNumber", CMSComm::kPortNumber},
                                           FailureCase{"OpenState", CMSComm::kOpenState},
                                           FailureCase{"LineSettings", CMSComm::kLineSettings},
                                           FailureCase{"ReadLength", CMSComm::kReadLength}),
                         RowName());

TEST(OnDisconnect, ClearsValuesAndRepliesButKeepsTripAndVoltmeter) {
  LinkFixture f;
  f.link.OpenGatewayPort();
  f.window.calls.clear();
  f.serial.ClearLog();
  // Values from frames and the voltage replies are set alongside the trip distance and voltmeter
  // reading so the test can tell which ones Disconnect clears.
  testing::SetFields(f.state, {{"vehicleSpeedMph", 55},
                               {"coolantTempF", 190},
                               {"engineRedLamp", 1},
                               {"frameSeen", 1},
                               {"adcVolts", 13.5},
                               {"adcReplySeen", 1},
                               {"adcReplyCount", 2},
                               {"tripMiles", 12.5},
                               {"voltmeterVolts", 13.5}});

  f.link.OnDisconnect();

  // Disconnect only reads the open state and closes; it sends no command.
  EXPECT_EQ(f.PortOperations(), (std::vector<std::string>{"get 20", "put 20 = false"}));
  // Cleared means each field's resting value, which for coolant temperature is -40 rather than 0.
  testing::ExpectFields(f.state, {{"portOpen", 0},
                                  {"vehicleSpeedMph", 0},
                                  {"coolantTempF", -40},
                                  {"engineRedLamp", 0},
                                  {"frameSeen", 0},
                                  {"adcVolts", 0},
                                  {"adcReplySeen", 0},
                                  {"adcReplyCount", 0},
                                  {"tripMiles", 12.5},
                                  {"voltmeterVolts", 13.5}});
  EXPECT_EQ(f.window.calls, (std::vector<std::string>{"disconnect off", "connect on"}));
  // Nothing goes out afterwards.
  f.commands.SendStreamStart();
  // portOpen is 0 after Disconnect, so a later command writes nothing.
  EXPECT_TRUE(f.serial.Puts(CMSComm::kTransmitData).empty());
}

TEST(OnDisconnect, LeavesAClosedControlAlone) {
  LinkFixture f;
  f.link.OnDisconnect();
  // With the control already closed, the open-state read is the only operation.
  EXPECT_EQ(f.PortOperations(), std::vector<std::string>{"get 20"});
}

TEST(OnChangePort, CancelChangesNothing) {
  LinkFixture f;
  f.link.OpenGatewayPort();
  f.serial.ClearLog();
  f.window.calls.clear();

  // The recording window, given no dialogAnswer, reports the dialog as cancelled, so OnChangePort
  // returns right after showing it.
  f.link.OnChangePort();

  EXPECT_EQ(f.window.calls, std::vector<std::string>{"dialog: COM1"});
  EXPECT_TRUE(f.serial.log().empty());
  EXPECT_EQ(f.state.portName, "COM1");
  EXPECT_EQ(f.state.settingsDirty, 0);
  EXPECT_EQ(f.state.portOpen, 1);
}

struct ChangeCase : NamedRow {
  std::string answer;
  int16_t port;
};

class ChangeOk : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeOk, ReopensResendsAndMarksTheSettings) {
  LinkFixture f;
  // The first open happens before the logs are cleared, so only the change's own operations are
  // compared.
  f.link.OpenGatewayPort();
  f.serial.ClearLog();
  f.window.calls.clear();
  f.state.vehicleSpeedMph = 40;
  f.state.adcVolts = 12;
  // The dialog is shown with the current name and returns this answer.
  f.window.dialogAnswer = GetParam().answer;

  f.link.OnChangePort();

  EXPECT_EQ(f.state.portName, GetParam().answer);
  EXPECT_EQ(f.state.settingsDirty, 1);
  std::vector<std::string> expected{"get 20", "put 20 = false",
                                    "put 4 = " + std::to_string(GetParam().port), "get 20"};
  expected.insert(expected.end(), kOpenAndConfigure.begin(), kOpenAndConfigure.end());
  EXPECT_EQ(f.PortOperations(), expected);
  EXPECT_EQ(TransmittedText(f.serial), "AT ST1\r\nAT EH\r\n");
  // ChangePortTo's own button flip comes first, then the successful open flips them back.
  EXPECT_EQ(f.window.calls,
            (std::vector<std::string>{"dialog: COM1", "disconnect off", "connect on",
                                      "disconnect on", "connect off"}));
  // Change, unlike Disconnect, keeps the values.
  EXPECT_EQ(f.state.vehicleSpeedMph, 40);
  EXPECT_EQ(f.state.adcVolts, 12);
}

// A typed com5 is stored as typed but opens port 1, since the lookup is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Dialog, ChangeOk,
                         ::testing::Values(ChangeCase{"SamePort", "COM1", 1},
                                           ChangeCase{"OtherPort", "COM12", 12},
                                           ChangeCase{"TypedLowerCase", "com5", 1}),
                         RowName());

TEST(OnChangePort, FailedReopenEndsClosed) {
  LinkFixture f;
  f.link.OpenGatewayPort();
  f.window.calls.clear();
  f.window.dialogAnswer = "COM2";
  // Closing succeeds and is followed; opening COM2 throws.
  f.serial.OnPut([&f](DispId id, const Variant& v) {
    if (id != CMSComm::kOpenState) return;
    if (v.boolValue()) throw ControlError("COM2 is busy.");
    f.serial.SetGetResult(CMSComm::kOpenState, v);
  });
  EXPECT_THROW(f.link.OnChangePort(), ControlError);
  EXPECT_EQ(f.state.portOpen, 0);
  // The buttons stay as ChangePortTo left them, disconnect off and connect on, matching the closed
  // port.
  EXPECT_EQ(f.window.calls,
            (std::vector<std::string>{"dialog: COM1", "disconnect off", "connect on"}));
}

struct EventCase : NamedRow {
  int16_t eventCode;
  Variant received;
  std::size_t handedOn;
};

class SerialEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(SerialEvent, HandsOnReceivedBytesAndAlwaysPushesTheWindowData) {
  LinkFixture f;
  // Both results are fixed, so each row decides only by the event code and the data's type.
  f.serial.SetGetResult(CMSComm::kEventCode, Variant::I2(GetParam().eventCode));
  f.serial.SetGetResult(CMSComm::kReceivedData, GetParam().received);

  f.link.OnSerialEvent();

  EXPECT_EQ(f.sink.received.size(), GetParam().handedOn);
  EXPECT_EQ(f.window.calls, std::vector<std::string>{"push"});
  // For any other event code the received data must not be read at all.
  if (GetParam().eventCode != CMSComm::kEventReceive) {
    for (const auto& e : f.serial.log()) EXPECT_NE(e.id, CMSComm::kReceivedData);
  }
}

// Code 2 is the receive event; EmptyArray is still a byte array but the chunk loop runs zero
// times, so nothing reaches the sink, and every row still pushes the window data.
INSTANTIATE_TEST_SUITE_P(
    Events, SerialEvent,
    ::testing::Values(EventCase{"Received", 2, Variant::Bytes({7, 8, 9}), 3},
                      EventCase{"OtherCodeReadsNothing", 1, Variant::Bytes({7, 8, 9}), 0},
                      EventCase{"LostDeviceCode", 1008, Variant::Bytes({7}), 0},
                      EventCase{"NoArray", 2, Variant(), 0},
                      EventCase{"WrongType", 2, Variant::BStr("AT"), 0},
                      EventCase{"EmptyArray", 2, Variant::Bytes({}), 0}),
    RowName());

std::vector<uint8_t> Sequence(std::size_t n) {
  std::vector<uint8_t> bytes(n);
  // Adding i / 256 shifts each 256-byte block by one, so blocks differ: byte 0 is 0 but byte 256
  // is 1793 mod 256 = 1; a chunk repeated or out of place would fail the comparison.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + i / 256);
  return bytes;
}

struct ReadCase : NamedRow {
  std::size_t bytes;
};

class ReadSize : public ::testing::TestWithParam<ReadCase> {};

// Checks both that the chunks rejoin into the read exactly and that none exceeds the buffer.
TEST_P(ReadSize, EveryByteReachesTheStreamInOrder) {
  LinkFixture f;
  const auto bytes = Sequence(GetParam().bytes);
  f.serial.SetGetResult(CMSComm::kEventCode, Variant::I2(2));
  f.serial.SetGetResult(CMSComm::kReceivedData, Variant::Bytes(bytes));
  f.link.OnSerialEvent();
  EXPECT_EQ(f.sink.received, bytes);
  for (std::size_t chunk : f.sink.chunks) EXPECT_LE(chunk, kReceiveBufferSize);
}

// Chunks expected: 25 in one, 4096 in one, 4097 as 4096 + 1, 10000 as 4096 + 4096 + 1808.
INSTANTIATE_TEST_SUITE_P(Reads, ReadSize,
                         ::testing::Values(ReadCase{"RecordAndAHalf", 25},
                                           ReadCase{"ExactlyOneBuffer", 4096},
                                           ReadCase{"OneMoreThanBuffer", 4097},
                                           ReadCase{"TenThousand", 10000}),
                         RowName());

}  // namespace
}  // namespace dashvell
