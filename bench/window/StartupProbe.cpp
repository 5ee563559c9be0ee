// The program's own start-up, probed: the same look and the same window with
// the system's serial control and clocks as the application object makes
// them, run modally, on the source the dashboard's own options name (by
// default the gateway's port). When the window's first paint has been
// delivered and flushed it prints "first_paint_ns T"; with --first-value,
// when the engine speed readout is first given a value from the bus, it
// prints "first_value_ns T" instead. T is the wall-clock time
// (CLOCK_REALTIME, nanoseconds); then the run ends. bench/run takes the time
// before exec and subtracts.
//   bench_startup [--first-value] [DASHVELL OPTION...]
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CDashDlg.h"
#include "app/CommandLine.h"
#include "app/ProgramLook.h"
#include "bus/QtCanAdapter.h"
#include "dash/ResourceIds.h"
#include "platform/instruments/AnalogDisplay.h"

namespace dashvell {
namespace {

// Prints what happened now, and ends the run once every event of the pass
// in progress is done.
void Report(CDashDlg& dlg, const char* what) {
  QTimer::singleShot(0, &dlg, [&dlg, what] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    dlg.done(0);
  });
}

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(CDashDlg& dlg) : dlg_(dlg) { dlg.installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // The children paint in the same pass and the backing store is flushed
      // after it; a zero timer runs once all of that is done.
      Report(dlg_, "first_paint_ns");
    }
    return false;
  }

 private:
  CDashDlg& dlg_;
  bool seen_ = false;
};

// Sees the readout's value at the first event after the refresh pass wrote
// it, as the latency bench does.
class FirstValue : public QObject {
 public:
  explicit FirstValue(CDashDlg& dlg) : dlg_(dlg) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    if (seen_) return false;
    const auto* rpm = dynamic_cast<const AnalogDisplay*>(dlg_.item(kIdcRpmReadout));
    if (rpm && rpm->shownValue() != 0) {
      seen_ = true;
      Report(dlg_, "first_value_ns");
    }
    return false;
  }

 private:
  CDashDlg& dlg_;
  bool seen_ = false;
};

}  // namespace
}  // namespace dashvell

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  dashvell::QuietCanPluginChatter();
  std::vector<std::string> args;
  bool firstValue = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--first-value") {
      firstValue = true;
    } else {
      args.emplace_back(argv[i]);
    }
  }
  std::string error;
  const auto line = dashvell::ParseCommandLine(args, error);
  if (!line) {
    std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
    return 2;
  }
  // What the application object does before its window, then the window.
  dashvell::ApplyProgramLook();
  dashvell::DashServices services;
  services.commandLine = *line;
  dashvell::CDashDlg dialog(std::move(services));
  std::unique_ptr<QObject> probe;
  if (firstValue) {
    probe = std::make_unique<dashvell::FirstValue>(dialog);
  } else {
    probe = std::make_unique<dashvell::FirstPaint>(dialog);
  }
  dialog.exec();
  return 0;
}
