// What the window benchmarks share: a paint counter, and the window with the
// real serial control and clocks. The isolated window, the data folder and
// the program's look come from the test support and the application.
#pragma once

#include <QObject>
#include <memory>

#include "app/CDashDlg.h"
#include "app/CommandLine.h"

namespace dashvell::bench {

// Counts the paint events delivered to widgets inside one window.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window);
  long paints() const { return paints_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  long paints_ = 0;
};

// The window with the real serial control on the ports of the data folder
// and the system's clocks, on the source `line` names (by default the
// gateway's port). Warnings are dropped.
std::unique_ptr<CDashDlg> MakeRealWindow(const CommandLine& line = {});

}  // namespace dashvell::bench
