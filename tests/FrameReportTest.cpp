// The frame report the benchmarks read from the dashboard program
// (DASHVELL_FRAME_REPORT=FILE): after a SIGTERM the window closes as its
// close box does, the file gets how many frames the dispatch took (and, while
// recording, how many were recorded), and the program then dies of the
// signal it was sent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QTest>
#include <fstream>

#include "app/CDashApp.h"
#include "bus/CandumpLines.h"
#include "tests/E2eHarness.h"
#include "tests/support/CanFrames.h"
#include "tests/support/NamedRows.h"

namespace dashvell::e2e {
namespace {

using testing::FrameOf;

struct ReportRow : NamedRow {
  bool record;
  const char* expected;
};

class FrameReport : public ::testing::TestWithParam<ReportRow> {};

TEST_P(FrameReport, HoldsEveryFrameTheDispatchTookOnceASigtermClosedTheWindow) {
  Rig rig;
  // 20 frames: EEC1 and CCVS in turn, stamped 10 ms apart, and one 11-bit
  // frame, which is no J1939 frame and reaches neither the dispatch nor
  // the recording.
  std::string log;
  for (int i = 0; i < 20; ++i) {
    CanFrame f = i % 2 ? FrameOf(0x18FEF100, {0xFF, 0x00, 0x50})
                       : FrameOf(0x0CF00400, {0xF0, 0x7D, 0x7D, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF});
    f.timestampUs = 1700000000'000000 + uint64_t(i) * 10000;
    AppendCandumpLine(log, f, "can0");
    log += '\n';
    if (i == 9) log += "(1700000000.095000) can0 7E8#0102\n";
  }
  const fs::path input = rig.dir() / "truck.log";
  std::ofstream(input) << log;
  const fs::path report = rig.dir() / "report.txt";
  std::vector<std::string> args = {"/usr/bin/env",
                                   std::string(kFrameReportVariable) + "=" + report.string(),
                                   ProgramIn(rig.dir()).string(), "--candump", input.string()};
  if (GetParam().record) args.insert(args.end(), {"--record", (rig.dir() / "rec.log").string()});
  const pid_t dashboard = Spawn(args, rig.dir() / "dashvell.txt");
  ASSERT_GT(dashboard, 0);
  // The log is read as the window opens.
  QTest::qWait(3000);
  int status = 0;
  const bool ended = Terminate(dashboard, status);
  ASSERT_TRUE(ended) << "the dashboard did not end on SIGTERM";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadFile(report), GetParam().expected) << ReadFile(rig.dir() / "dashvell.txt");
}

INSTANTIATE_TEST_SUITE_P(Table, FrameReport,
                         ::testing::Values(ReportRow{"Panel", false, "frames_decoded 20\n"},
                                           ReportRow{"Recording", true,
                                                     "frames_decoded 20\nframes_recorded 20\n"}),
                         RowName());

}  // namespace
}  // namespace dashvell::e2e
