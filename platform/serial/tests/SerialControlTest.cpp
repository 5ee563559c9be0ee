// The serial control over real pseudo-terminals: the slave is linked as
// ports/COM1 in a folder of the test's own, the test plays the gateway at the
// master.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial/SerialControl.h"
#include "tests/support/NamedRows.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

using testing::PtyPair;

// How long a test waits for bytes or events before it fails.
constexpr int kPatienceMs = 5000;

// Turns text into the byte type the control hands over, so expectations can be written as strings.
ByteArray Bytes(const std::string& s) {
  return ByteArray(s.begin(), s.end());
}

class SerialControlTest : public ::testing::Test {
 protected:
  // The sink runs inside the control's notification: it checks the single dispatch id, records
  // every event code in order, and on a receive event reads the data at once, so received_ grows
  // only through notifications.
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "ports");
    control_.SetEventSink([this](DispId id) {
      ++eventCount_;
      ASSERT_EQ(id, SerialControl::kNotifyEvent);
      const int16_t code = control_.GetProperty(SerialControl::kEventCode).i2();
      codes_.push_back(code);
      if (code == SerialControl::kEventReceive) {
        ++receiveEvents_;
        const ByteArray got = control_.GetProperty(SerialControl::kReceivedData).bytes();
        received_.insert(received_.end(), got.begin(), got.end());
      }
    });
  }
  std::filesystem::path Link() const { return dir_ / "ports" / "COM1"; }
  // remove comes first because create_symlink fails when the link already exists.
  void LinkTo(const std::string& device) {
    std::filesystem::remove(Link());
    std::filesystem::create_symlink(device, Link());
  }

  void Put(DispId id, const Variant& v) { control_.PutProperty(id, v); }
  Variant Get(DispId id) { return control_.GetProperty(id); }
  // After a device loss this still reads true; only a put of false closes.
  bool IsOpen() { return Get(SerialControl::kOpenState).boolValue(); }

  // The order the link uses: open, then line settings and modes, then one
  // read thrown away.
  static void OpenLikeTheLink(SerialControl& control,
                              const std::string& settings = "115200,n,8,1") {
    // The port number goes first because it is refused while open; threshold 1 asks for a
    // notification as soon as any byte waits, read length 0 takes everything, and the closing read
    // throws away what was already waiting.
    control.PutProperty(SerialControl::kPortNumber, Variant::I2(1));
    control.PutProperty(SerialControl::kOpenState, Variant::Bool(true));
    control.PutProperty(SerialControl::kLineSettings, Variant::BStr(settings));
    control.PutProperty(SerialControl::kReceiveFormat, Variant::I4(1));
    control.PutProperty(SerialControl::kReceiveThreshold, Variant::I2(1));
    control.PutProperty(SerialControl::kReadLength, Variant::I2(0));
    control.GetProperty(SerialControl::kReceivedData);
  }
  void OpenLikeTheLink(const std::string& settings = "115200,n,8,1") {
    OpenLikeTheLink(control_, settings);
  }

  testing::TempDataDirectory dir_{"serial"};
  SerialControl control_;
  int eventCount_ = 0;
  int receiveEvents_ = 0;
  std::vector<int16_t> codes_;
  ByteArray received_;
};

TEST_F(SerialControlTest, PutsTheParsedLineSettingsOnTheDevice) {
  // A pseudo-terminal keeps eight data bits without parity whatever it is
  // told (the refusal is tested below); speed and stop bits it takes.
  struct Row {
    const char* text;
    speed_t speed;
    bool twoStops;
  } rows[] = {
      {"115200,n,8,1", B115200, false},
      {"9600,n,8,2", B9600, true},
      {"57600,N,8,1", B57600, false},
      {"19200,n,8,2", B19200, true},
  };
  // The terminal's slave is linked at ports/COM1; tcgetattr below reads the line settings through
  // the test's end of the pair.
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  for (const auto& row : rows) {
    OpenLikeTheLink(row.text);
    ASSERT_TRUE(IsOpen()) << row.text;
    EXPECT_EQ(Get(SerialControl::kLineSettings).bstr(), row.text);
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.fd(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), row.speed) << row.text;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, row.twoStops) << row.text;
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8)) << row.text;
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u) << row.text;
    // Closing between rows lets the next row put the port number again, which is refused while
    // open.
    Put(SerialControl::kOpenState, Variant::Bool(false));
    EXPECT_FALSE(IsOpen());
  }
}

TEST_F(SerialControlTest, HandsOnReceivedBytesInOrderAndNeverTwice) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();

  // One gateway record and the start of the next, in one go.
  std::string burst;
  // char(0xF0 + i) wraps past 0xFF to 0x00 from i = 16, so the burst holds high bytes and NULs
  // alike.
  for (int i = 0; i < 25; ++i) burst.push_back(char(0xF0 + i));
  ASSERT_TRUE(pty.Write(burst));
  // qWaitFor runs the event loop, which is what delivers the control's notifications.
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= burst.size(); }, kPatienceMs));
  EXPECT_EQ(received_, Bytes(burst));
  EXPECT_GE(receiveEvents_, 1);

  // Then in pieces, each on its own notification.
  const std::vector<std::string> pieces = {"AT", " RV", "\r\n", std::string(1, '\0'), "12.6V\r\n"};
  std::string all = burst;
  for (const auto& piece : pieces) {
    const int before = receiveEvents_;
    ASSERT_TRUE(pty.Write(piece));
    all += piece;
    ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= all.size(); }, kPatienceMs))
        << piece;
    // Each piece comes after a quiet spell, so each brings at least one new notification.
    EXPECT_GT(receiveEvents_, before);
  }
  EXPECT_EQ(received_, Bytes(all));
  // Every notification already took its bytes, so a further read finds nothing: no byte is handed
  // on twice.
  EXPECT_TRUE(Get(SerialControl::kReceivedData).bytes().empty());
}

TEST_F(SerialControlTest, BytesThatKeepComingWaitOutTheHoldOffAndComeInOneNotification) {
  // A hold-off far longer than the pauses below, so that they all fall in it.
  SerialControl control(nullptr, 1000);
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  std::vector<std::string> notified;
  control.SetEventSink([&](DispId) {
    if (control.GetProperty(SerialControl::kEventCode).i2() != SerialControl::kEventReceive) return;
    const ByteArray got = control.GetProperty(SerialControl::kReceivedData).bytes();
    notified.emplace_back(got.begin(), got.end());
    // Only the first notification writes, so "b", "c" and "d", sent while the hold-off runs, must
    // come together as the second.
    if (notified.size() > 1) return;
    // The first bytes after a quiet spell came at once; what follows while
    // the hold-off runs is not read, however long the event loop runs.
    for (const char* piece : {"b", "c", "d"}) {
      ASSERT_TRUE(pty.Write(piece));
      QTest::qWait(20);
    }
  });
  OpenLikeTheLink(control);
  ASSERT_TRUE(pty.Write("a"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return notified.size() >= 2; }, kPatienceMs));
  EXPECT_EQ(notified, (std::vector<std::string>{"a", "bcd"}));
}

TEST_F(SerialControlTest, QtsOwnReadNotifierNeverReadsThePort) {
  // It would wake the thread for every chunk the line delivers.
  auto* port = control_.findChild<QSerialPort*>();
  ASSERT_NE(port, nullptr);
  int qtReads = 0;
  // Counting Qt's readyRead shows whether Qt's own read path woke up; zero means only the control
  // read the descriptor, also after the reopen.
  QObject::connect(port, &QSerialPort::readyRead, [&] { ++qtReads; });
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  ASSERT_TRUE(pty.Write("first"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= 5; }, kPatienceMs));
  // Not after the control reopened a device that came back, either.
  pty.Vanish();
  // Waits for the loss event before the device comes back, so the bytes after it travel through a
  // reopened port.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !codes_.empty(); }, kPatienceMs));
  PtyPair back(Link());
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_TRUE(back.Write("second"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= 11; }, kPatienceMs));
  EXPECT_EQ(received_, Bytes("firstsecond"));
  EXPECT_EQ(qtReads, 0);
}

TEST_F(SerialControlTest, ReadLengthBoundsOneReadAndTextFormatGivesAString) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  // Threshold 0 stops notifications; eventCount_ still at 0 after 100 ms shows that nothing was
  // raised for "abcdefgh".
  Put(SerialControl::kReceiveThreshold, Variant::I2(0));  // no notifications: we read ourselves
  ASSERT_TRUE(pty.Write("abcdefgh"));
  QTest::qWait(100);
  EXPECT_EQ(eventCount_, 0);
  // Read length 3 takes "abc"; format 0 turns the next three into the string "def"; read length 0
  // takes the rest, "gh".
  Put(SerialControl::kReadLength, Variant::I2(3));
  EXPECT_EQ(Get(SerialControl::kReceivedData).bytes(), Bytes("abc"));
  Put(SerialControl::kReceiveFormat, Variant::I4(0));
  EXPECT_EQ(Get(SerialControl::kReceivedData).bstr(), "def");
  Put(SerialControl::kReadLength, Variant::I2(0));
  EXPECT_EQ(Get(SerialControl::kReceivedData).bstr(), "gh");
}

TEST_F(SerialControlTest, BytesWaitingBeforeTheOpenAreNotHandedOn) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  // These bytes wait in the terminal before the open; only "fresh" may reach the sink.
  ASSERT_TRUE(pty.Write("stale bytes from before"));
  OpenLikeTheLink();
  ASSERT_TRUE(pty.Write("fresh"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= 5; }, kPatienceMs));
  // The extra 50 ms gives any stale bytes time to show up behind "fresh".
  QTest::qWait(50);
  EXPECT_EQ(received_, Bytes("fresh"));
}

TEST_F(SerialControlTest, TransmitsBytesInOrderWithoutWaitingForTheEventLoop) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  // The paced command writer: one byte per write and no event loop between.
  const std::string command = "AT ST1\r\n";
  // One put per byte with no event loop between; reading all eight back in order at the terminal
  // shows each write reached the device at once.
  for (char c : command) {
    Put(SerialControl::kTransmitData, Variant::Bytes({uint8_t(c)}));
  }
  EXPECT_EQ(pty.Read(command.size()), command);
  ByteArray block(300);
  // i * 7 wraps modulo 256 in uint8_t, so the 300 bytes span every value; the empty write after it
  // adds nothing.
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7);
  Put(SerialControl::kTransmitData, Variant::Bytes(block));
  Put(SerialControl::kTransmitData, Variant::Bytes({}));
  EXPECT_EQ(Bytes(pty.Read(block.size())), block);
}

// setUp returns the port to open, or 0 to skip the row.
struct FailureRow : NamedRow {
  // Prepares ports/ (and perhaps the device) and returns the port to open.
  std::function<int(const std::filesystem::path& ports, PtyPair&)> setUp;
  std::vector<std::string> mentions;
};

class SerialControlFailure : public SerialControlTest,
                             public ::testing::WithParamInterface<FailureRow> {};

TEST_P(SerialControlFailure, ThrowsOneSentenceAndStaysClosed) {
  // A terminal at hand, linked outside ports/ until a row links it there.
  PtyPair pty(dir_ / "tty");
  ASSERT_TRUE(pty.ok()) << pty.error();
  const int port = GetParam().setUp(dir_ / "ports", pty);
  if (port == 0) GTEST_SKIP() << "running as root: the device's rights do not apply";
  std::vector<std::string> mentions = GetParam().mentions;
  for (auto& m : mentions) {
    // The temp folder is not known when the rows are written, so the 5 characters of "<dir>" are
    // replaced by its path.
    if (m.starts_with("<dir>")) m = dir_.path().string() + m.substr(5);
  }
  Put(SerialControl::kPortNumber, Variant::I2(int16_t(port)));
  try {
    Put(SerialControl::kOpenState, Variant::Bool(true));
    ADD_FAILURE() << "opened";
  } catch (const ControlError& e) {
    const std::string text = e.what();
    for (const auto& word : mentions) EXPECT_NE(text.find(word), std::string::npos) << text;
  }
  // A failed open leaves the control closed and sends no event, not even a lost-device one.
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(eventCount_, 0);
}

const FailureRow kFailureRows[] = {
    {"DanglingLink",
     [](const std::filesystem::path& ports, PtyPair&) {
       // A link to a name that does not exist: the sentence must name the link and say the device
       // is missing.
       std::filesystem::create_symlink(ports / "unplugged", ports / "COM1");
       return 1;
     },
     {"COM1", "<dir>/ports/COM1", "does not exist", "cable"}},
    {"NoLinkAndNoStandardPort",
     [](const std::filesystem::path&, PtyPair&) { return 200; },
     {"COM200", "/dev/ttyS199", "does not exist"}},
    {"DeviceRightsRefuse",
     [](const std::filesystem::path& ports, PtyPair& pty) {
       // Root ignores file modes, so chmod 0 would not refuse it and the row is skipped.
       if (::geteuid() == 0) return 0;
       ::chmod(pty.device().c_str(), 0);
       std::filesystem::create_symlink(pty.device(), ports / "COM1");
       return 1;
     },
     {"COM1", "permission", "dialout"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, SerialControlFailure, ::testing::ValuesIn(kFailureRows), RowName());

TEST_F(SerialControlTest, ASecondControlOnTheSamePortIsTurnedAwayAsBusy) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  // A second control on the same COM1 while the first holds it: it is refused as busy and the
  // first stays open.
  SerialControl other;
  other.PutProperty(SerialControl::kPortNumber, Variant::I2(1));
  try {
    other.PutProperty(SerialControl::kOpenState, Variant::Bool(true));
    ADD_FAILURE() << "opened twice";
  } catch (const ControlError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("COM1"), std::string::npos) << text;
    EXPECT_NE(text.find("another program"), std::string::npos) << text;
  }
  EXPECT_FALSE(other.GetProperty(SerialControl::kOpenState).boolValue());
  EXPECT_TRUE(IsOpen());
}

TEST_F(SerialControlTest, MalformedLineSettingsAreRefusedAndTheOldOnesKept) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  // A bad parity letter, a missing stop-bits field and a text without commas: each is refused with
  // its own text quoted, and the port stays open on the old settings.
  for (const char* bad : {"115200,x,8,1", "115200,n,8", "fast"}) {
    try {
      Put(SerialControl::kLineSettings, Variant::BStr(bad));
      ADD_FAILURE() << bad;
    } catch (const ControlError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + bad + "\""), std::string::npos)
          << e.what();
    }
    EXPECT_TRUE(IsOpen()) << bad;
    EXPECT_EQ(Get(SerialControl::kLineSettings).bstr(), "115200,n,8,1");
  }
}

TEST_F(SerialControlTest, SettingsTheDeviceRefusesCloseThePort) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  // A pseudo-terminal carries eight data bits without parity, nothing else.
  try {
    // Seven data bits with even parity are more than a pseudo-terminal carries, so the device
    // refuses them: the port closes and the old settings text remains.
    Put(SerialControl::kLineSettings, Variant::BStr("9600,e,7,1"));
    ADD_FAILURE() << "accepted";
  } catch (const ControlError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("COM1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"9600,e,7,1\""), std::string::npos) << text;
  }
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Get(SerialControl::kLineSettings).bstr(), "115200,n,8,1");
}

TEST_F(SerialControlTest, MisuseIsAnErrorNotASilentSuccess) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  struct Row : NamedRow {
    bool open;
    DispId id;
    Variant value;
  } rows[] = {
      {"send while closed", false, SerialControl::kTransmitData, Variant::Bytes({1})},
      {"send a number", true, SerialControl::kTransmitData, Variant::I2(1)},
      {"port number 0", false, SerialControl::kPortNumber, Variant::I2(0)},
      {"port number while open", true, SerialControl::kPortNumber, Variant::I2(2)},
      {"line settings as a number", false, SerialControl::kLineSettings, Variant::I4(115200)},
      {"receive format 2", false, SerialControl::kReceiveFormat, Variant::I4(2)},
      {"negative threshold", false, SerialControl::kReceiveThreshold, Variant::I2(-1)},
      {"unknown property", false, 99, Variant::I2(0)},
  };
  for (const auto& row : rows) {
    // Each row first puts the open state it needs, closed or open, before the misuse it tries.
    Put(SerialControl::kOpenState, Variant::Bool(row.open));
    EXPECT_THROW(Put(row.id, row.value), ControlError) << row.name;
  }
  // Transmit data can only be put, never read.
  EXPECT_THROW(Get(SerialControl::kTransmitData), ControlError);
  // Port number 0 and a change while open were both refused, so the number is still 1.
  EXPECT_EQ(Get(SerialControl::kPortNumber).i2(), 1);
}

TEST_F(SerialControlTest, AVanishedDeviceIsReopenedWhenItReturns) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  ASSERT_TRUE(pty.Write("before"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= 6; }, kPatienceMs));

  // Unplugged: one lost-device event, still reported open, writes swallowed.
  pty.Vanish();
  // Waits for the lost-device code as the latest event, not merely for any event.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !codes_.empty() && codes_.back() == SerialControl::kEventDeviceLost; },
      kPatienceMs));
  const int eventsAtLoss = eventCount_;
  EXPECT_TRUE(IsOpen());
  // While the device is gone the control still reports open and drops the write without throwing.
  EXPECT_NO_THROW(Put(SerialControl::kTransmitData, Variant::Bytes(Bytes("AT EH\r\n"))));
  // Several reopen attempts' worth of absence raise nothing more.
  QTest::qWait(3 * SerialControl::kReopenIntervalMs);
  EXPECT_EQ(eventCount_, eventsAtLoss);
  EXPECT_TRUE(IsOpen());

  // Plugged back in at the same name.
  PtyPair back(Link());
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_TRUE(back.Write("after"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= 11; }, kPatienceMs));
  QTest::qWait(50);
  EXPECT_EQ(received_, Bytes("beforeafter"));
  // One lost-device event over the whole loss and return; coming back raises none.
  EXPECT_EQ(std::count(codes_.begin(), codes_.end(), SerialControl::kEventDeviceLost), 1);

  // And it talks both ways as before, with the same line settings.
  Put(SerialControl::kTransmitData, Variant::Bytes(Bytes("AT ST1\r\n")));
  EXPECT_EQ(back.Read(8), "AT ST1\r\n");
  termios t{};
  ASSERT_EQ(::tcgetattr(back.fd(), &t), 0);
  // The reopened device got the same 115200 baud that was put before the loss.
  EXPECT_EQ(::cfgetospeed(&t), speed_t(B115200));
  ASSERT_TRUE(back.Write("more"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= 15; }, kPatienceMs));
  EXPECT_EQ(received_, Bytes("beforeaftermore"));
}

TEST_F(SerialControlTest, BytesTakenInBeforeTheLossAreStillHandedOnOnce) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  // No notifications: the bytes sit in the control when the device goes.
  Put(SerialControl::kReceiveThreshold, Variant::I2(0));
  ASSERT_TRUE(pty.Write("owed"));
  QTest::qWait(100);
  pty.Vanish();
  ASSERT_TRUE(QTest::qWaitFor([&] { return eventCount_ > 0; }, kPatienceMs));
  // With notifications off, the loss is the only event.
  EXPECT_EQ(codes_, std::vector<int16_t>{SerialControl::kEventDeviceLost});
  PtyPair back(Link());
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_TRUE(back.Write("new"));
  ByteArray got;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Without notifications the test reads in a loop; "owed" from before the loss must come
        // once, ahead of "new".
        const ByteArray more = Get(SerialControl::kReceivedData).bytes();
        got.insert(got.end(), more.begin(), more.end());
        return got.size() >= 7;
      },
      kPatienceMs));
  EXPECT_EQ(got, Bytes("owednew"));
}

TEST_F(SerialControlTest, AReusedTerminalNumberIsNotTakenForTheGatewayReturning) {
  // ports/COM1 -> <dir>/tty -> /dev/pts/N, so that the terminal behind the
  // unchanged COM1 link can be swapped, as the kernel does by reusing N.
  const auto alias = dir_ / "tty";
  // ports/COM1 links to <dir>/tty, which links to the terminal, so the terminal can change while
  // COM1 stays as it is.
  PtyPair pty(alias);
  ASSERT_TRUE(pty.ok()) << pty.error();
  LinkTo(alias.string());
  OpenLikeTheLink();
  pty.Vanish();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !codes_.empty(); }, kPatienceMs));

  // The alias now leads to another terminal while COM1 is untouched, so its stamp is unchanged and
  // the control must not take this for the gateway.
  PtyPair stranger(alias);  // the vanished terminal's alias now names another
  ASSERT_TRUE(stranger.ok()) << stranger.error();
  ASSERT_TRUE(stranger.Write("someone's shell"));
  QTest::qWait(3 * SerialControl::kReopenIntervalMs);
  Put(SerialControl::kTransmitData, Variant::Bytes(Bytes("AT ST1\r\n")));
  EXPECT_TRUE(received_.empty());
  // Nothing may arrive at the stranger's master within 50 ms: the write after the loss went
  // nowhere.
  pollfd p{stranger.fd(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 50), 0) << "wrote into a stranger's terminal";

  // The gateway coming back makes the link anew.
  PtyPair back(Link());
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_TRUE(back.Write("gateway"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= 7; }, kPatienceMs));
  EXPECT_EQ(received_, Bytes("gateway"));
}

TEST_F(SerialControlTest, ClosingWhileTheDeviceIsGoneStopsTheSearch) {
  PtyPair pty(Link());
  ASSERT_TRUE(pty.ok()) << pty.error();
  OpenLikeTheLink();
  pty.Vanish();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !codes_.empty(); }, kPatienceMs));
  // Closing during a loss stops the search: the device coming back afterwards is not reopened, and
  // its bytes are not read.
  Put(SerialControl::kOpenState, Variant::Bool(false));
  EXPECT_FALSE(IsOpen());
  PtyPair back(Link());
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_TRUE(back.Write("unwanted"));
  // Two reopen intervals plus a margin give the search two chances to wrongly reopen.
  QTest::qWait(2 * SerialControl::kReopenIntervalMs + 100);
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(received_.empty());
  // The operator's next open finds it as usual.
  OpenLikeTheLink();
  ASSERT_TRUE(back.Write("wanted"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received_.size() >= 6; }, kPatienceMs));
  EXPECT_EQ(received_, Bytes("wanted"));
}

}  // namespace
}  // namespace dashvell
