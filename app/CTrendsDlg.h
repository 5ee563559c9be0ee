// The Trends window: the plot, the traces shown with their colours and the
// figures of the visible span, and the list of everything plottable to add
// from. Non-modal: the dashboard runs on behind it. It knows the values only
// through a TrendSource (the plottables and the samples kept for each) and
// the time through a TrendClock; while shown, a timer of its own moves a
// live view as often as it moves by a pixel. While a recording plays it is
// given the recording's trends instead, with the play position to draw.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instruments/TrendPlot.h"
#include "trends/Plottable.h"
#include "trends/TrendTime.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace dashvell {

// What the window reads; both live as long as the window shows them.
struct TrendSources {
  trends::TrendSource& source;
  trends::TrendClock& clock;
  // A recording shown in place of the live trends: its play position on the
  // clock's time (the plot draws it and keeps it in view), and what the
  // status line says of the recording's trends (that they are being read).
  // Both empty for the live trends.
  std::function<trends::TrendMs()> playPosition = {};
  std::function<std::string()> note = {};
};

inline constexpr const char* kTrendsTitle = "Trends - Dashvell";

class CTrendsDlg : public QDialog {
 public:
  CTrendsDlg(const TrendSources& sources, QWidget* parent = nullptr);
  ~CTrendsDlg() override;

  // Plots `id` (the panel's "Plot", a Live Data row, the list's Add). False
  // for an id the source does not know or when eight traces are shown; an
  // id already shown stays as it is and is selected.
  bool AddTrace(std::string_view id);
  // Shows other trends (a recording's, or the live ones again): the same
  // traces by id, each read from the new source; one it does not know waits
  // there as a restored one does. The span and the layout stay.
  void SetSources(const TrendSources& sources);
  void RemoveTrace(int index);
  std::vector<std::string> TraceIds() const;
  // Reads the source's plottables again (new signals appeared), and plots
  // those of the traces waiting for them that are there now.
  void RefreshPlottables();

  // What the settings keep across runs, and putting it back. A trace whose
  // plottable the source does not know yet (a Live Data signal before its
  // DBC file is loaded) waits: it is plotted when the plottable appears,
  // and the view kept meanwhile still names it, after the traces shown.
  trends::TrendViewState ViewState() const;
  void RestoreViewState(const trends::TrendViewState& state);
  const std::vector<std::string>& waitingIds() const { return waiting_; }
  // Keeps `id` waiting as a restored trace does, when it is neither shown
  // nor waiting yet: a value plotted that these trends do not have (a Live
  // Data signal plotted while a recording is shown).
  void KeepWaiting(std::string_view id);

  // Reads the clock, moves a live view, reads the list again when the
  // source's changed, and updates the figures: the timer's work, callable
  // by tests.
  void Tick();

  // The visible span as CSV; the plot as PNG. False, with the reason, when
  // the file cannot be written.
  bool ExportCsv(const QString& path, QString* error = nullptr);
  bool ExportPng(const QString& path);

  // For the tests and the benchmarks.
  TrendPlot* plot() const { return plot_; }
  QListWidget* plottableList() const { return plottables_; }
  QTableWidget* traceTable() const { return table_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* removeButton() const { return remove_; }
  QPushButton* pauseButton() const { return pause_; }
  QPushButton* spanButton(trends::TrendMs span) const;
  QComboBox* layoutBox() const { return layout_; }
  QLabel* statusLabel() const { return status_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Shown {
    trends::Plottable what;
    const trends::TraceBuffer* samples;
    QColor colour;
  };

  QWidget* BuildSide();
  QLayout* BuildToolbar();
  void PushTraces();
  void FillTable();
  void UpdateFigures();
  void UpdateControls();
  void UpdateListStates();
  void AddSelected();
  bool Known(std::string_view id) const;
  // Plots the waiting traces whose plottables are known now.
  void PlotWaiting();
  void ExportCsvAsked();
  void ExportPngAsked();
  QColor FreeColour() const;
  QString TraceTitle(const trends::Plottable& p) const;

  std::optional<TrendSources> src_;  // always set
  std::vector<trends::Plottable> catalogue_;
  std::vector<Shown> shown_;
  trends::WallClockBase wall_;        // as the plot has it
  std::vector<std::string> waiting_;  // restored ids not plottable yet
  uint64_t listRevision_ = 0;         // the source's, when the list was read
  TrendPlot* plot_;
  QTableWidget* table_ = nullptr;
  QListWidget* plottables_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* pause_ = nullptr;
  QButtonGroup* spans_ = nullptr;
  QComboBox* layout_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer* timer_;
};

}  // namespace dashvell
