// The Live Data window: every message on the bus, a row per PGN and source
// (PGN in decimal and hexadecimal, name, source and its controller, count,
// rate, age, last data), each opening to its signals (value, unit, raw,
// SPN, value text, comment), decoded by the user's DBC files or the J1939
// catalogue. A search box narrows the rows as one types; the columns sort;
// Pause holds the view while the live data goes on counting; Copy puts the
// selection on the clipboard as text. Its menu loads DBC files and shows
// their warnings. Non-modal; it looks at the live data at most five times a
// second while shown and not paused, and redraws only what it shows.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "app/DbcFiles.h"
#include "app/LiveTrends.h"
#include "core/live/LiveData.h"
#include "platform/clocks/MillisecondCounter.h"

class QLabel;
class QMenu;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace dashvell {

class LiveDataModel;

// What the window reads and how it speaks up; all of it lives as long as
// the main window.
struct LiveDataSources {
  live::LiveData& live;
  MillisecondCounter& counter;
  // A modal warning: the one message for DBC files that cannot be read.
  std::function<void(QWidget* parent, const QString& caption, const QString& text)> showWarning;
  // Plots a signal in the Trends window; none: the window offers no Plot.
  std::function<void(const LiveSignalKey& signal)> plot = {};
};

inline constexpr const char* kLiveDataTitle = "Live Data - Dashvell";
// How often the window looks at the live data: five times a second at most.
inline constexpr int kLiveRefreshMs = 200;

class CLiveDataDlg : public QDialog {
 public:
  explicit CLiveDataDlg(const LiveDataSources& sources, QWidget* parent = nullptr);
  ~CLiveDataDlg() override;

  // Takes what changed now, paused or not.
  void Refresh();
  bool Paused() const { return paused_; }

  // The DBC menu's commands, without their file dialog: the files chosen
  // are added after those loaded; then the list is remembered.
  void AddDbcFiles(const DbcPaths& paths);
  void RemoveDbcFiles();
  // Opens the list of the files and their warnings.
  void ShowDbcWarnings();

  // What Copy puts on the clipboard: the column titles, then each selected
  // row (each shown row when none is) as its cells, a tab apart, the data
  // whole.
  std::string SelectionText() const;

  // The menu a right click on `index` shows: "Plot" for a signal row; null
  // for a message row (or with nowhere to plot).
  QMenu* BuildContextMenu(const QModelIndex& index);

  // For the tests and the benchmarks.
  QTreeView* tree() const { return tree_; }
  LiveDataModel* model() const { return model_; }
  QLineEdit* searchBox() const { return search_; }
  QPushButton* pauseButton() const { return pause_; }
  QPushButton* copyButton() const { return copy_; }
  QMenuBar* menuBar() const { return menuBar_; }
  QLabel* statusLine() const { return status_; }
  QPlainTextEdit* dbcWarnings() const { return warnings_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildMenu();
  void OnSearch(const QString& text);
  void LoadDbc(const DbcPaths& paths);
  void OpenAgain();
  void UpdateStatus();

  LiveDataSources src_;
  QMenuBar* menuBar_;
  QLineEdit* search_;
  QPushButton* pause_;
  QPushButton* copy_;
  QTreeView* tree_;
  LiveDataModel* model_;
  QLabel* status_;
  QTimer* timer_;
  QDialog* warningsDlg_ = nullptr;
  QPlainTextEdit* warnings_ = nullptr;
  bool paused_ = false;
  std::set<uint32_t> expanded_;  // the records whose signals are open, by index
};

}  // namespace dashvell
