// Binding a device to a COM number, on a data folder and a by-id folder of
// the test's own: what each COMn stands for, which COM number a device gets,
// which path its link names, and the link itself, never made over another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/serial/PortBinding.h"
#include "tests/support/NamedRows.h"
#include "tests/support/StandInDevices.h"
#include "tests/support/TempDir.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;

class PortBindingTest : public ::testing::Test {
 protected:
  // Each test gets its own ports/ and dev/by-id/ folders; of the three devices only ttyUSB0 gets a
  // by-id entry, a relative link "../ttyUSB0", so ttyUSB1 and ttyACM0 have no stable path.
  void SetUp() override {
    fs::create_directories(dir_ / "ports");
    fs::create_directories(dir_ / "dev" / "by-id");
    size_t device = 0;
    for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0"})
      testing::MakeStandInDevice(Dev(name), device++);
    fs::create_symlink("../ttyUSB0", dir_ / "dev" / "by-id" / "usb-FTDI_FT232R_A1B2-if00-port0");
  }
  // Makes ports/COMn a link to target without checking that the target exists, so rows can bind
  // unplugged devices.
  void Link(int port, const fs::path& target) {
    fs::create_symlink(target, dir_ / "ports" / ("COM" + std::to_string(port)));
  }
  fs::path Dev(const char* name) const { return dir_ / "dev" / name; }

  testing::TempDir dir_{"port-binding"};
};

// COM2 is a dangling link: still linked and naming its target, only not present; COM3 is a regular
// file and stands for itself; COM4 has no entry, so whether it is present depends on this
// machine's /dev/ttyS3.
TEST_F(PortBindingTest, EachComNumberStandsForItsLinkElseTheStandardPort) {
  Link(1, Dev("ttyUSB0"));
  Link(2, Dev("gone"));
  std::ofstream(dir_ / "ports" / "COM3");
  struct Row : NamedRow {
    int port;
    fs::path device;
    bool linked;
    bool present;
  } rows[] = {
      {"linked to a device present", 1, Dev("ttyUSB0"), true, true},
      {"linked to a device unplugged", 2, Dev("gone"), true, false},
      {"a plain file stands for itself", 3, dir_ / "ports" / "COM3", true, true},
      {"unlinked: the standard port", 4, "/dev/ttyS3", false, fs::exists("/dev/ttyS3")},
  };
  for (const Row& row : rows) {
    const PortMapping m = DescribePort(dir_.path(), row.port);
    EXPECT_EQ(m.port, row.port) << row.name;
    EXPECT_EQ(m.device, row.device) << row.name;
    EXPECT_EQ(m.linked, row.linked) << row.name;
    EXPECT_EQ(m.present, row.present) << row.name;
  }
  // Every bindable port gets an entry; the last one, unlinked, is /dev/ttyS29, which by the n-1
  // numbering is port 30.
  EXPECT_EQ(DescribePorts(dir_.path()).size(), size_t(kBindablePorts));
  EXPECT_EQ(DescribePorts(dir_.path()).back().device, "/dev/ttyS29");
}

// The expected result is the by-id entry's own path, not its target; a device without an entry, a
// missing device and a missing folder each give an empty string.
TEST_F(PortBindingTest, AStablePathIsTheByIdEntryThatLeadsToTheDevice) {
  EXPECT_EQ(StablePathOf(Dev("ttyUSB0").string(), dir_ / "dev" / "by-id"),
            (dir_ / "dev" / "by-id" / "usb-FTDI_FT232R_A1B2-if00-port0").string());
  EXPECT_EQ(StablePathOf(Dev("ttyUSB1").string(), dir_ / "dev" / "by-id"), "");
  EXPECT_EQ(StablePathOf(Dev("missing").string(), dir_ / "dev" / "by-id"), "");
  EXPECT_EQ(StablePathOf(Dev("ttyUSB0").string(), dir_ / "no-by-id"), "");
}

TEST_F(PortBindingTest, TheLinkNamesTheStablePathWhenThereIsOne) {
  // Fields in declaration order: device, description, manufacturer, serial number, vendor id,
  // product id, stable path.
  SerialDeviceInfo ftdi{"/dev/ttyUSB0",
                        "FT232R USB UART",
                        "FTDI",
                        "A1B2",
                        0x0403,
                        0x6001,
                        "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0"};
  EXPECT_EQ(LinkTargetFor(ftdi), "/dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0");
  // With no stable path the link falls back to the plain device file.
  ftdi.stablePath.clear();
  EXPECT_EQ(LinkTargetFor(ftdi), "/dev/ttyUSB0");
}

// COM2 names the by-id entry, yet ttyUSB0 is found there, so a binding is matched through the path
// it resolves to; COM3 is the first port with no link, and the dangling COM4 still belongs to the
// device it names.
TEST_F(PortBindingTest, ADeviceKeepsItsComNumberElseGetsTheFirstWithoutALink) {
  Link(1, Dev("ttyACM0"));
  Link(2, dir_ / "dev" / "by-id" / "usb-FTDI_FT232R_A1B2-if00-port0");
  Link(4, Dev("gone"));
  const auto ports = DescribePorts(dir_.path());
  struct Row : NamedRow {
    fs::path target;
    std::optional<int> port;
  } rows[] = {
      {"already bound by this name", Dev("ttyACM0"), 1},
      {"already bound under its stable name", Dev("ttyUSB0"), 2},
      {"new: the first port without a link", Dev("ttyUSB1"), 3},
      {"unplugged but named: its own port", Dev("gone"), 4},
  };
  for (const Row& row : rows) EXPECT_EQ(PortForBinding(ports, row.target), row.port) << row.name;

  std::vector<PortMapping> full;
  // Every bindable port is linked to ttyACM0, so a new device finds no free number and gets
  // nullopt.
  for (int n = 1; n <= kBindablePorts; ++n) full.push_back({n, Dev("ttyACM0"), true, true});
  EXPECT_EQ(PortForBinding(full, Dev("ttyUSB1")), std::nullopt) << "every port bound elsewhere";
}

TEST_F(PortBindingTest, BindingReplacesTheLinkInOneStep) {
  std::string error;
  // The first binding makes COM5; the second must ask for kReplace, and a single entry left in
  // ports/ shows the replacement leaves nothing else behind.
  ASSERT_TRUE(BindPort(dir_.path(), 5, Dev("ttyUSB1"), error)) << error;
  EXPECT_EQ(fs::read_symlink(dir_ / "ports" / "COM5"), Dev("ttyUSB1"));
  const fs::path byId = dir_ / "dev" / "by-id" / "usb-FTDI_FT232R_A1B2-if00-port0";
  ASSERT_TRUE(BindPort(dir_.path(), 5, byId, error, ExistingLink::kReplace)) << error;
  EXPECT_EQ(fs::read_symlink(dir_ / "ports" / "COM5"), byId);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "ports"), fs::directory_iterator()), 1)
      << "nothing left beside it";

  // With ports/ removed, BindPort makes the folder itself before linking.
  fs::remove_all(dir_ / "ports");
  ASSERT_TRUE(BindPort(dir_.path(), 7, Dev("ttyUSB1"), error)) << "the folder is made: " << error;
  EXPECT_EQ(DescribePort(dir_.path(), 7).device, Dev("ttyUSB1"));

  // A regular file used as the data folder makes the ports folder impossible to create, and the
  // error starts "Cannot make".
  std::ofstream(dir_ / "blocker") << "x";
  EXPECT_FALSE(BindPort(dir_ / "blocker", 1, Dev("ttyUSB1"), error));
  EXPECT_NE(error.find("Cannot make"), std::string::npos) << error;
}

// Two dashboards that saw COM3 free at the same moment: the one that links
// second leaves the first one's link alone.
TEST_F(PortBindingTest, ALinkMadeMeanwhileIsNeverReplacedUnasked) {
  // COM3 is already linked when the default BindPort runs: it fails, the old link stays, and the
  // error names the existing binding.
  Link(3, Dev("ttyACM0"));
  std::string error;
  EXPECT_FALSE(BindPort(dir_.path(), 3, Dev("ttyUSB1"), error));
  EXPECT_EQ(fs::read_symlink(dir_ / "ports" / "COM3"), Dev("ttyACM0"));
  EXPECT_NE(error.find("COM3 was bound to"), std::string::npos) << error;
}

}  // namespace
}  // namespace dashvell
