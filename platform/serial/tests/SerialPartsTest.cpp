// The serial control's pure parts: line-settings parsing, which device a port
// number names, and the sentences an operator reads when a port fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/LineSettings.h"
#include "platform/serial/SerialDevicePath.h"
#include "platform/serial/SerialErrors.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

// One case of the parse table: the text to parse and the settings it must give, or nullopt where
// the text has to be refused; the name inherited from NamedRow labels the case.
struct ParseRow : NamedRow {
  const char* text;
  std::optional<LineSettings> expected;
};

class LineSettingsParse : public ::testing::TestWithParam<ParseRow> {};

// The optional is compared whole, so an accepted text must equal the expected settings and a
// refused one must give nullopt rather than partial settings.
TEST_P(LineSettingsParse, GivesThePartsOrNothing) {
  EXPECT_EQ(ParseLineSettings(GetParam().text), GetParam().expected);
}

// Accepted texts are exactly four comma-separated fields: baud, a parity letter in either case (n,
// e, o, m, s), data bits 5 to 8, and stop bits 1, 1.5 or 2. Refused are a wrong field count, a
// trailing comma, a parity word, a zero, negative, lettered or too large baud, data bits 4 or 9,
// stop bits 3, a blank inside a field and any other separator.
const ParseRow kParseRows[] = {
    {"GatewayDefault", "115200,n,8,1", LineSettings{115200, Parity::None, 8, StopBits::One}},
    {"EvenSevenTwo", "9600,e,7,2", LineSettings{9600, Parity::Even, 7, StopBits::Two}},
    {"UpperCaseOddFive", "300,O,5,1.5", LineSettings{300, Parity::Odd, 5, StopBits::OneAndHalf}},
    {"Mark", "19200,m,6,1", LineSettings{19200, Parity::Mark, 6, StopBits::One}},
    {"Space", "19200,S,8,2", LineSettings{19200, Parity::Space, 8, StopBits::Two}},
    {"Empty", "", std::nullopt},
    {"ThreeFields", "115200,n,8", std::nullopt},
    {"FiveFields", "115200,n,8,1,1", std::nullopt},
    {"TrailingComma", "115200,n,8,1,", std::nullopt},
    {"UnknownParity", "115200,x,8,1", std::nullopt},
    {"ParityWord", "115200,none,8,1", std::nullopt},
    {"ZeroBaud", "0,n,8,1", std::nullopt},
    {"NegativeBaud", "-9600,n,8,1", std::nullopt},
    {"BaudTooLarge", "99999999999,n,8,1", std::nullopt},
    {"BaudWithLetters", "115k,n,8,1", std::nullopt},
    {"FourDataBits", "115200,n,4,1", std::nullopt},
    {"NineDataBits", "115200,n,9,1", std::nullopt},
    {"ThreeStopBits", "115200,n,8,3", std::nullopt},
    {"BlankInside", "115200, n,8,1", std::nullopt},
    {"Semicolons", "115200;n;8;1", std::nullopt},
};

// RowName() is passed as gtest's name generator, so each instance is named from its row rather
// than by index.
INSTANTIATE_TEST_SUITE_P(Rows, LineSettingsParse, ::testing::ValuesIn(kParseRows), RowName());

class SerialDevicePathTest : public ::testing::Test {
 protected:
  // Each test starts with an empty "ports" directory under its own temporary directory, which the
  // tests pass as the root.
  void SetUp() override { std::filesystem::create_directories(dir_ / "ports"); }
  testing::TempDir dir_{"device-path"};
};

// Any entry named COMn under ports wins, whatever it is: a link to an existing device, a dangling
// link or a plain file. Only with no entry does the port fall back to /dev/ttyS(n-1), so COM4 is
// ttyS3 and COM30 is ttyS29; a dangling link is still returned, so the failure is reported at that
// path and not on another port.
TEST_F(SerialDevicePathTest, PrefersAnyPortsEntryOverTheStandardPort) {
  std::filesystem::create_symlink("/dev/null", dir_ / "ports" / "COM1");
  std::filesystem::create_symlink(dir_ / "nowhere", dir_ / "ports" / "COM2");
  std::ofstream(dir_ / "ports" / "COM3") << "";
  struct Row : NamedRow {
    int port;
    std::filesystem::path expected;
  } rows[] = {
      {"link", 1, dir_ / "ports" / "COM1"},
      {"dangling link: the device is unplugged, not elsewhere", 2, dir_ / "ports" / "COM2"},
      {"plain file", 3, dir_ / "ports" / "COM3"},
      {"nothing there: COM4 is ttyS3", 4, "/dev/ttyS3"},
      {"nothing there: COM30 is ttyS29", 30, "/dev/ttyS29"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SerialDevicePath(dir_.path(), row.port), row.expected) << row.name;
  }
  // The entry path is built whether or not it exists: COM12 was never created here.
  EXPECT_EQ(PortLinkPath(dir_.path(), 12), dir_ / "ports" / "COM12");
}

// The Qt error alone is not trusted. A device that does not exist is DeviceMissing, whatever Qt
// reported. A PermissionError on an existing device is PermissionDenied only if its rights refuse
// access; if they allow it, someone else holds the port, so it is DeviceBusy. OpenError is also
// busy, and every other error is Other.
TEST(ClassifyOpenFailure, TellsPermissionFromBusyByTheDeviceRights) {
  struct Row : NamedRow {
    QSerialPort::SerialPortError error;
    bool exists;
    bool accessible;
    SerialFailure expected;
  } rows[] = {
      {"not found", QSerialPort::DeviceNotFoundError, false, false, SerialFailure::DeviceMissing},
      {"gone though Qt says otherwise", QSerialPort::PermissionError, false, false,
       SerialFailure::DeviceMissing},
      {"rights refuse us", QSerialPort::PermissionError, true, false,
       SerialFailure::PermissionDenied},
      {"rights allow us: someone holds it", QSerialPort::PermissionError, true, true,
       SerialFailure::DeviceBusy},
      {"already open", QSerialPort::OpenError, true, true, SerialFailure::DeviceBusy},
      {"not a terminal", QSerialPort::UnsupportedOperationError, true, true, SerialFailure::Other},
      {"resource", QSerialPort::ResourceError, true, true, SerialFailure::Other},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ClassifyOpenFailure(row.error, row.exists, row.accessible), row.expected) << row.name;
  }
}

TEST(SerialFailureText, NamesPortDeviceAndWhatToDoInOneSentence) {
  // The context gives port 7, the device, the ports entry, the line settings text, and the error
  // string passed through from Qt.
  const SerialFailureContext context{7, "/dev/ttyUSB0", "/opt/dash/ports/COM7", "115200,n,8,1.5",
                                     "Unsupported operation"};
  struct Row : NamedRow {
    SerialFailure failure;
    std::vector<std::string> mentions;
  } rows[] = {
      {"missing",
       SerialFailure::DeviceMissing,
       {"COM7", "/dev/ttyUSB0", "does not exist", "cable", "/opt/dash/ports/COM7"}},
      {"permission", SerialFailure::PermissionDenied, {"COM7", "/dev/ttyUSB0", "dialout"}},
      {"busy", SerialFailure::DeviceBusy, {"COM7", "/dev/ttyUSB0", "another program", "close"}},
      {"settings",
       SerialFailure::SettingsRejected,
       {"COM7", "/dev/ttyUSB0", "\"115200,n,8,1.5\"", "Unsupported operation"}},
      {"other", SerialFailure::Other, {"COM7", "/dev/ttyUSB0", "Unsupported operation"}},
  };
  // Each failure's text must contain every fragment listed for its row. It must end with a period
  // and hold no line break, so an operator reads it as one sentence.
  for (const auto& row : rows) {
    const std::string text = SerialFailureText(row.failure, context);
    for (const auto& word : row.mentions) {
      EXPECT_NE(text.find(word), std::string::npos) << row.name << ": " << text;
    }
    EXPECT_EQ(text.back(), '.') << row.name;
    EXPECT_EQ(text.find('\n'), std::string::npos) << row.name;
  }
  // Malformed settings are quoted in the text exactly as given.
  EXPECT_NE(MalformedLineSettingsText("115200,x,8,1").find("\"115200,x,8,1\""), std::string::npos);
}

TEST(SerialFailureText, AMissingDeviceIsNamedWithTheWayToBindOne) {
  struct Row : NamedRow {
    bool linked;
    std::vector<std::string> mentions;
  } rows[] = {
      {"bound: the link's target is named",
       true,
       {"COM3", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "/opt/dash/ports/COM3", "links to",
        "Change", "serial devices present"}},
      {"unbound: the standard port is named",
       false,
       {"COM3", "/dev/ttyS2", "/opt/dash/ports/COM3", "Change", "serial devices present"}},
  };
  for (const auto& row : rows) {
    // linked selects the wording. A bound port names the link's target and says the entry "links
    // to" it. An unbound port names its standard device (COM3 is ttyS2). Both name the entry and
    // how to change it.
    SerialFailureContext context;
    context.port = 3;
    context.device = row.linked ? "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0" : "/dev/ttyS2";
    context.link = "/opt/dash/ports/COM3";
    context.linked = row.linked;
    const std::string text = SerialFailureText(SerialFailure::DeviceMissing, context);
    for (const auto& word : row.mentions) {
      EXPECT_NE(text.find(word), std::string::npos) << row.name << ": " << text;
    }
    EXPECT_EQ(text.back(), '.') << row.name;
    EXPECT_EQ(text.find('\n'), std::string::npos) << row.name;
  }
}

}  // namespace
}  // namespace dashvell
