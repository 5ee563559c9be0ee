// The gateway's pty published through a link: a link that dangles or names
// a pseudo-terminal (a stale one of an earlier run) is replaced; anything
// else, such as a user's COM1 bound to a real adapter, is refused with a
// message naming what it points to, and left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/NamedRows.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"
#include "tools/gateway/PtyLink.h"

namespace dashvell {
namespace {

namespace fs = std::filesystem;

enum class Target { kNothing, kPseudoTerminal, kCharacterDevice, kPlainFile, kFolder, kNoLink };

struct LinkRow : NamedRow {
  Target target;
  bool replaced;
};

class PtyLinks : public ::testing::TestWithParam<LinkRow> {};

TEST_P(PtyLinks, OnlyADanglingOrPseudoTerminalLinkIsReplaced) {
  const LinkRow& row = GetParam();
  testing::TempDir dir("pty-link");
  const fs::path link = dir / "ports" / "COM1";
  fs::create_directories(link.parent_path());
  testing::PtyPair other(dir / "other");
  ASSERT_TRUE(other.ok()) << other.error();
  fs::path target;
  switch (row.target) {
    case Target::kNothing:
      target = dir / "unplugged";
      break;
    case Target::kPseudoTerminal:
      target = other.device();
      break;
    case Target::kCharacterDevice:
      target = "/dev/null";  // as /dev/ttyUSB0 would be: a device, no pty
      break;
    case Target::kPlainFile:
      target = dir / "plain";
      std::ofstream(target) << "x";
      break;
    case Target::kFolder:
      target = dir.path();
      break;
    case Target::kNoLink:
      std::ofstream(link) << "x";
      break;
  }
  if (row.target != Target::kNoLink) fs::create_symlink(target, link);

  SerialEnd end;
  std::string error;
  EXPECT_EQ(end.OpenPty(link.string(), error), row.replaced) << error;
  if (row.replaced) {
    EXPECT_EQ(fs::read_symlink(link), end.deviceName());
    return;
  }
  if (row.target == Target::kNoLink) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    return;
  }
  EXPECT_NE(error.find(target.string()), std::string::npos) << error;
  EXPECT_EQ(fs::read_symlink(link), target) << "left as it was";
  end.RemoveLink();
  EXPECT_EQ(fs::read_symlink(link), target) << "and never removed";
}

INSTANTIATE_TEST_SUITE_P(Table, PtyLinks,
                         ::testing::Values(LinkRow{"Dangling", Target::kNothing, true},
                                           LinkRow{"ToAPseudoTerminal", Target::kPseudoTerminal,
                                                   true},
                                           LinkRow{"ToADevice", Target::kCharacterDevice, false},
                                           LinkRow{"ToAPlainFile", Target::kPlainFile, false},
                                           LinkRow{"ToAFolder", Target::kFolder, false},
                                           LinkRow{"NoLinkAtAll", Target::kNoLink, false}),
                         RowName());

}  // namespace
}  // namespace dashvell
