/*
 * Counts paint events by filtering the window and the child widgets it has when the counter is
 * made, and builds the dashboard window with real services but an empty warning handler.
 */
#include "bench/window/BenchWindow.h"

#include <QEvent>
#include <QWidget>

namespace dashvell::bench {

PaintCounter::PaintCounter(QWidget* window) {
  window->installEventFilter(this);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Paint) ++paints_;
  // Returning false lets every event, paints included, go on to its widget; the counter only
  // watches.
  return false;
}

std::unique_ptr<CDashDlg> MakeRealWindow(const CommandLine& line) {
  DashServices services;
  services.commandLine = line;
  services.showWarning = [](QWidget*, const QString&, const QString&) {};
  return std::make_unique<CDashDlg>(std::move(services));
}

}  // namespace dashvell::bench
