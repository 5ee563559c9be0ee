/*
 * Runs the non-modal Trends dialog: a TrendPlot beside a side panel of shown traces and the list
 * of plottables, under a toolbar and above a status line. All data comes through `src_`: the
 * TrendSource gives the catalogue and sample buffers, opened with Open when a trace is added and
 * released with Close on removal, source swap and destruction; the TrendClock gives the time.
 * Every change to the shown set goes through PushTraces, which hands the plot its traces and
 * rebuilds the table, list flags and button states, while the plot's viewChanged and cursorMoved
 * signals drive the figures back. Ids not yet in the catalogue wait in `waiting_` until
 * RefreshPlottables sees them. Tick, run by a timer while shown, rereads the clock, list revision
 * and play position.
 */
#include "app/CTrendsDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>

#include "trends/TrendCsv.h"
#include "trends/TrendScales.h"

namespace dashvell {
namespace {

using trends::Plottable;
using trends::TrendMs;

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// The trace table's columns, in order.
enum TraceColumn { kName, kAtCursor, kMin, kMax, kMean, kColumns };
// Indexed by TraceColumn; kColumns sizes the array, so a new column also needs a heading here.
const char* const kTraceHeadings[kColumns] = {"Trace", "At cursor", "Min", "Max", "Mean"};

// The layouts, in the box's order.
const char* const kLayouts[] = {"Lanes", "One axis per unit"};

// The first span shown, and the fallback when RestoreViewState gets a span of zero or less.
constexpr TrendMs kDefaultSpan = 60'000;

// Cells are created on first use as read-only, selectable items; text is written only when it
// changed, so timer ticks leave unchanged cells alone.
void SetCell(QTableWidget* table, int row, int column, const QString& text) {
  QTableWidgetItem* item = table->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    table->setItem(row, column, item);
  }
  if (item->text() != text) item->setText(text);
}

}  // namespace

CTrendsDlg::CTrendsDlg(const TrendSources& sources, QWidget* parent)
    : QDialog(parent), src_(sources), plot_(new TrendPlot(this)), timer_(new QTimer(this)) {
  setWindowTitle(QString::fromLatin1(kTrendsTitle));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setModal(false);

  plot_->SetSpan(kDefaultSpan);
  // `wall_` keeps the same wall-clock base the plot gets, so the status line and CSV export
  // convert times exactly as the plot does.
  wall_ = src_->clock.Base();
  plot_->SetWallClock(wall_);
  plot_->SetNow(src_->clock.Now());
  connect(plot_, &TrendPlot::viewChanged, this, [this] {
    UpdateControls();
    UpdateFigures();
    // A new span changes how long a pixel lasts, so the timer interval is reread from the plot.
    timer_->setInterval(plot_->TickMs());
  });
  connect(plot_, &TrendPlot::cursorMoved, this, [this] { UpdateFigures(); });

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(plot_);
  splitter->addWidget(BuildSide());
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);

  status_ = new QLabel(this);
  auto* close = new QPushButton(tr("Close"), this);
  close->setAutoDefault(false);
  // Close only hides: the dialog and its open traces stay for the next show.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(BuildToolbar());
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);
  resize(1240, 680);
  splitter->setSizes({860, 380});

  // The timer is connected but not started; showEvent starts it.
  RefreshPlottables();
  UpdateControls();
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

CTrendsDlg::~CTrendsDlg() {
  // Pairs each Open made by AddTrace with a Close for every trace still shown.
  for (const Shown& s : shown_) src_->source.Close(s.what.id);
}

QLayout* CTrendsDlg::BuildToolbar() {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(tr("Span:"), this));
  spans_ = new QButtonGroup(this);
  spans_->setExclusive(true);
  for (TrendMs span : trends::kSpanSteps) {
    auto* b = new QPushButton(Text(trends::SpanText(span)), this);
    b->setCheckable(true);
    b->setAutoDefault(false);
    // The span rides on the button as a property; the click handler, UpdateControls and spanButton
    // all find it by that.
    b->setProperty("spanMs", QVariant::fromValue<qlonglong>(span));
    b->setMinimumWidth(44);
    spans_->addButton(b);
    row->addWidget(b);
  }
  connect(spans_, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* b) { plot_->SetSpan(b->property("spanMs").toLongLong()); });
  row->addSpacing(12);

  pause_ = new QPushButton(tr("&Pause"), this);
  pause_->setCheckable(true);
  pause_->setAutoDefault(false);
  pause_->setToolTip(tr("Stops the view; data keeps arriving. Drag the plot to move through it."));
  connect(pause_, &QPushButton::toggled, this, [this](bool on) { plot_->SetPaused(on); });
  row->addWidget(pause_);
  row->addSpacing(12);

  row->addWidget(new QLabel(tr("Layout:"), this));
  layout_ = new QComboBox(this);
  for (const char* name : kLayouts) layout_->addItem(tr(name));
  connect(layout_, &QComboBox::currentIndexChanged, this,
          [this](int index) { plot_->SetSharedAxes(index == 1); });
  row->addWidget(layout_);
  row->addStretch(1);

  auto* csv = new QPushButton(tr("Export &CSV..."), this);
  csv->setToolTip(tr("The visible span, one column per trace"));
  csv->setAutoDefault(false);
  connect(csv, &QPushButton::clicked, this, [this] { ExportCsvAsked(); });
  auto* png = new QPushButton(tr("Export P&NG..."), this);
  png->setAutoDefault(false);
  connect(png, &QPushButton::clicked, this, [this] { ExportPngAsked(); });
  row->addWidget(csv);
  row->addWidget(png);
  return row;
}

QWidget* CTrendsDlg::BuildSide() {
  auto* side = new QWidget(this);
  table_ = new QTableWidget(0, kColumns, side);
  QStringList headings;
  for (const char* h : kTraceHeadings) headings << tr(h);
  table_->setHorizontalHeaderLabels(headings);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  // The last column takes what is left, so the table never scrolls sideways.
  table_->horizontalHeader()->setMinimumSectionSize(30);
  table_->horizontalHeader()->setDefaultSectionSize(40);
  table_->horizontalHeader()->setStretchLastSection(true);
  const int widths[] = {124, 70, 60, 60};
  // Only the first four columns get widths; Mean, the last, stretches over the rest.
  for (int c = 0; c < 4; ++c) table_->setColumnWidth(c, widths[c]);
  // The table grows no taller than kMaxTraces rows plus the header and 4 px, since no more traces
  // can be shown.
  table_->setMaximumHeight(table_->verticalHeader()->defaultSectionSize() * TrendPlot::kMaxTraces +
                           table_->horizontalHeader()->sizeHint().height() + 4);

  remove_ = new QPushButton(tr("&Remove"), side);
  remove_->setAutoDefault(false);
  connect(remove_, &QPushButton::clicked, this, [this] {
    const int row = table_->currentRow();
    // currentRow is -1 with nothing selected.
    if (row >= 0) RemoveTrace(row);
  });
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateControls(); });

  filter_ = new QLineEdit(side);
  filter_->setPlaceholderText(tr("Filter"));
  filter_->setClearButtonEnabled(true);
  connect(filter_, &QLineEdit::textChanged, this, [this] { UpdateListStates(); });
  plottables_ = new QListWidget(side);
  connect(plottables_, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
  connect(plottables_, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
  add_ = new QPushButton(tr("&Add"), side);
  add_->setAutoDefault(false);
  connect(add_, &QPushButton::clicked, this, [this] { AddSelected(); });

  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(tr("Traces (at most %1)").arg(TrendPlot::kMaxTraces), side));
  layout->addWidget(table_);
  auto* removeRow = new QHBoxLayout;
  removeRow->addStretch(1);
  removeRow->addWidget(remove_);
  layout->addLayout(removeRow);
  layout->addWidget(new QLabel(tr("Plottable values"), side));
  layout->addWidget(filter_);
  layout->addWidget(plottables_, 1);
  auto* addRow = new QHBoxLayout;
  addRow->addStretch(1);
  addRow->addWidget(add_);
  layout->addLayout(addRow);
  return side;
}

QString CTrendsDlg::TraceTitle(const Plottable& p) const {
  // "Speed" with unit "km/h" gives "Speed (km/h)"; an empty unit gives the name alone.
  return p.unit.empty() ? Text(p.name) : Text(p.name) + QStringLiteral(" (") + Text(p.unit) + ')';
}

void CTrendsDlg::RefreshPlottables() {
  // The revision is saved with the list, so Tick can tell when the source's list has changed
  // since.
  listRevision_ = src_->source.ListRevision();
  catalogue_ = src_->source.Plottables();
  // Signals are blocked while the list is rebuilt; the old current row is kept by index, clamped
  // to the new count: row 7 with 5 items becomes 4, and an empty list gives -1, no selection.
  const QSignalBlocker quiet(plottables_);
  const int row = plottables_->currentRow();
  plottables_->clear();
  for (const Plottable& p : catalogue_) {
    auto* item = new QListWidgetItem(TraceTitle(p), plottables_);
    item->setData(Qt::UserRole, Text(p.id));
  }
  plottables_->setCurrentRow(std::min(row, plottables_->count() - 1));
  UpdateListStates();
  UpdateControls();
  // Plots any waiting ids the new list now knows.
  PlotWaiting();
}

bool CTrendsDlg::Known(std::string_view id) const {
  return std::any_of(catalogue_.begin(), catalogue_.end(),
                     [&](const Plottable& p) { return p.id == id; });
}

void CTrendsDlg::PlotWaiting() {
  // The list is moved out first because AddTrace may call RefreshPlottables, which calls
  // PlotWaiting again; the nested call then finds `waiting_` empty. Ids still unknown, or refused
  // by AddTrace (say at the trace limit), go back in.
  std::vector<std::string> waiting = std::move(waiting_);
  waiting_.clear();
  for (std::string& id : waiting) {
    // Known is checked first so AddTrace is not asked for an unknown id, which would reread the
    // list.
    if (!Known(id) || !AddTrace(id)) waiting_.push_back(std::move(id));
  }
}

void CTrendsDlg::UpdateListStates() {
  const QString filter = filter_->text().trimmed();
  for (int i = 0; i < plottables_->count(); ++i) {
    QListWidgetItem* item = plottables_->item(i);
    const std::string id = item->data(Qt::UserRole).toString().toStdString();
    const bool shown =
        std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.what.id == id; });
    // A trace already shown is greyed out: it is plotted once.
    item->setFlags(shown ? Qt::NoItemFlags : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The filter is trimmed and matched case-insensitively anywhere in the title; an empty filter
    // hides nothing.
    item->setHidden(!filter.isEmpty() && !item->text().contains(filter, Qt::CaseInsensitive));
  }
}

// Returns the first palette colour no shown trace uses; when all are taken, the first colour is
// used again.
QColor CTrendsDlg::FreeColour() const {
  for (const Rgb& c : kTraceColours) {
    const QColor colour = ToQColor(c);
    if (std::none_of(shown_.begin(), shown_.end(),
                     [&](const Shown& s) { return s.colour == colour; }))
      return colour;
  }
  return ToQColor(kTraceColours.front());
}

bool CTrendsDlg::AddTrace(std::string_view id) {
  // An id already shown is only selected and reported as added; no second Open is made.
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].what.id == id) {
      table_->selectRow(int(i));
      return true;
    }
  }
  // At the trace limit nothing is looked up or opened.
  if (shown_.size() >= size_t(TrendPlot::kMaxTraces)) return false;
  auto known = std::find_if(catalogue_.begin(), catalogue_.end(),
                            [&](const Plottable& p) { return p.id == id; });
  if (known == catalogue_.end()) {
    // It may have appeared since the list was read.
    RefreshPlottables();
    known = std::find_if(catalogue_.begin(), catalogue_.end(),
                         [&](const Plottable& p) { return p.id == id; });
    if (known == catalogue_.end()) return false;
  }
  const trends::TraceBuffer* samples = src_->source.Open(id);
  // A null buffer from the source means nothing is added and no Close will be due.
  if (!samples) return false;
  shown_.push_back({*known, samples, FreeColour()});
  PushTraces();
  table_->selectRow(int(shown_.size()) - 1);
  return true;
}

void CTrendsDlg::SetSources(const TrendSources& sources) {
  // The view is captured from the old source before its traces are closed; it names the shown ids
  // first, then the waiting ones.
  trends::TrendViewState state = ViewState();
  while (!shown_.empty()) RemoveTrace(int(shown_.size()) - 1);
  src_.emplace(sources);
  // Another source's list, whatever its revision says.
  listRevision_ = src_->source.ListRevision() + 1;
  state.spanMs = plot_->span();
  // A paused view is unpaused when the source changes.
  plot_->SetPaused(false);
  RestoreViewState(state);
  // Ticks at once, so the new clock and play position reach the plot without waiting for the
  // timer.
  Tick();
}

void CTrendsDlg::KeepWaiting(std::string_view id) {
  // Nothing is added for an id already shown or waiting, so each id appears once.
  const std::vector<std::string> shown = TraceIds();
  if (std::find(shown.begin(), shown.end(), id) != shown.end() ||
      std::find(waiting_.begin(), waiting_.end(), id) != waiting_.end())
    return;
  waiting_.emplace_back(id);
}

void CTrendsDlg::RemoveTrace(int index) {
  if (index < 0 || size_t(index) >= shown_.size()) return;
  src_->source.Close(shown_[size_t(index)].what.id);
  shown_.erase(shown_.begin() + index);
  PushTraces();
}

std::vector<std::string> CTrendsDlg::TraceIds() const {
  std::vector<std::string> ids;
  for (const Shown& s : shown_) ids.push_back(s.what.id);
  return ids;
}

void CTrendsDlg::AddSelected() {
  QListWidgetItem* item = plottables_->currentItem();
  // Greyed items, traces already shown, are ignored, e.g. a double-click on one.
  if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
  AddTrace(item->data(Qt::UserRole).toString().toStdString());
}

// The plot and the table follow the traces shown.
void CTrendsDlg::PushTraces() {
  std::vector<TrendPlot::Trace> traces;
  for (const Shown& s : shown_) {
    // The order of `shown_` is both the plot's trace index and the table row, which UpdateFigures
    // relies on.
    traces.push_back({s.samples, Text(s.what.name), Text(s.what.unit), s.colour, s.what.scaleMin,
                      s.what.scaleMax});
  }
  plot_->SetTraces(std::move(traces));
  FillTable();
  UpdateListStates();
  UpdateControls();
}

void CTrendsDlg::FillTable() {
  const QSignalBlocker quiet(table_);
  // Rows follow `shown_`; SetCell reuses existing items and the trace colour becomes the name
  // cell's swatch.
  table_->setRowCount(int(shown_.size()));
  for (int r = 0; r < int(shown_.size()); ++r) {
    SetCell(table_, r, kName, TraceTitle(shown_[size_t(r)].what));
    table_->item(r, kName)->setData(Qt::DecorationRole, shown_[size_t(r)].colour);
  }
  UpdateFigures();
}

void CTrendsDlg::UpdateFigures() {
  const std::optional<TrendMs> cursor = plot_->CursorTime();
  for (int r = 0; r < int(shown_.size()) && r < table_->rowCount(); ++r) {
    const trends::Summary s = plot_->VisibleStats(r);
    const auto figure = [&](double v) {
      // When the visible span holds no samples, Min, Max and Mean show the plot's reading for no
      // value instead of the empty summary's fields.
      return s.Empty() ? plot_->Reading(r, std::nullopt) : plot_->Reading(r, v);
    };
    SetCell(table_, r, kAtCursor,
            cursor ? plot_->Reading(r, plot_->CursorValue(r)) : QStringLiteral(""));
    SetCell(table_, r, kMin, figure(s.min));
    SetCell(table_, r, kMax, figure(s.max));
    SetCell(table_, r, kMean, figure(s.Mean()));
  }
  QString status;
  // The status line takes the first that applies: the source's note, the cursor time, paused with
  // a play position, a play position, paused live, live.
  const std::string note = src_->note ? src_->note() : std::string();
  if (!note.empty()) {
    status = Text(note);
  } else if (cursor) {
    status = tr("Cursor at %1")
                 .arg(Text(trends::TimeOfDayText(trends::LocalAt(wall_.EpochAt(*cursor)), true)));
  } else if (plot_->playPosition() && plot_->paused()) {
    status =
        tr("Paused: drag the plot to move through the recording, or press Pause to follow "
           "the play position again.");
  } else if (plot_->playPosition()) {
    status =
        tr("The recording, the red line at its play position. The mouse wheel or the span "
           "buttons change the span.");
  } else if (plot_->paused()) {
    status =
        tr("Paused: drag the plot to move through the last hour, or press Pause to follow "
           "now again.");
  } else {
    status = tr("Live. The mouse wheel or the span buttons change the span.");
  }
  if (status_->text() != status) status_->setText(status);
}

void CTrendsDlg::UpdateControls() {
  for (QAbstractButton* b : spans_->buttons()) {
    const bool on = b->property("spanMs").toLongLong() == plot_->span();
    if (b->isChecked() != on) b->setChecked(on);
  }
  {
    // Blocked so mirroring the plot's state does not call SetPaused back into the plot.
    const QSignalBlocker quiet(pause_);
    pause_->setChecked(plot_->paused());
  }
  {
    const QSignalBlocker quiet(layout_);
    layout_->setCurrentIndex(plot_->sharedAxes() ? 1 : 0);
  }
  const QListWidgetItem* item = plottables_->currentItem();
  // Add is enabled only for a selectable current item while there is room for another trace.
  add_->setEnabled(item && (item->flags() & Qt::ItemIsEnabled) &&
                   shown_.size() < size_t(TrendPlot::kMaxTraces));
  remove_->setEnabled(table_->currentRow() >= 0 && !shown_.empty());
}

QPushButton* CTrendsDlg::spanButton(TrendMs span) const {
  for (QAbstractButton* b : spans_->buttons()) {
    if (b->property("spanMs").toLongLong() == span) return static_cast<QPushButton*>(b);
  }
  return nullptr;
}

void CTrendsDlg::Tick() {
  // A live view moves a device pixel a tick, whatever the plot's width now.
  if (timer_->interval() != plot_->TickMs()) timer_->setInterval(plot_->TickMs());
  // The list is reread only when the source's revision differs from the one saved with it.
  if (src_->source.ListRevision() != listRevision_) RefreshPlottables();
  // One reading of the wall clock for the plot, the status line and the
  // export: two readings may stand a millisecond apart.
  wall_ = src_->clock.Base();
  plot_->SetWallClock(wall_);
  plot_->SetNow(src_->clock.Now());
  // Live trends have no play-position callback, so the plot gets no position.
  plot_->SetPlayPosition(src_->playPosition ? std::optional(src_->playPosition()) : std::nullopt);
  UpdateFigures();
}

void CTrendsDlg::showEvent(QShowEvent* event) {
  Tick();
  timer_->start(plot_->TickMs());
  QDialog::showEvent(event);
}

void CTrendsDlg::hideEvent(QHideEvent* event) {
  timer_->stop();
  QDialog::hideEvent(event);
}

trends::TrendViewState CTrendsDlg::ViewState() const {
  std::vector<std::string> ids = TraceIds();
  // Waiting ids follow the shown ones, so settings keep traces whose plottables have not appeared
  // yet.
  ids.insert(ids.end(), waiting_.begin(), waiting_.end());
  return {ids, plot_->span(), plot_->sharedAxes()};
}

void CTrendsDlg::RestoreViewState(const trends::TrendViewState& state) {
  while (!shown_.empty()) RemoveTrace(int(shown_.size()) - 1);
  waiting_.clear();
  if (src_->source.ListRevision() != listRevision_) RefreshPlottables();
  for (const std::string& id : state.traceIds) {
    // Known ids are plotted now; the rest wait for RefreshPlottables to find them.
    if (Known(id)) {
      AddTrace(id);
    } else {
      waiting_.push_back(id);
    }
  }
  plot_->SetSpan(state.spanMs > 0 ? state.spanMs : kDefaultSpan);
  plot_->SetSharedAxes(state.sharedAxes);
  UpdateControls();
}

bool CTrendsDlg::ExportCsv(const QString& path, QString* error) {
  std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = tr("%1 cannot be written.").arg(path);
    return false;
  }
  std::vector<trends::CsvColumn> columns;
  for (const Shown& s : shown_) {
    columns.push_back({TraceTitle(s.what).toStdString(), s.samples});
  }
  // Writes the plot's visible span, left edge to right edge, with times converted through `wall_`.
  trends::WriteCsv(out, columns, plot_->LeftEdge(), plot_->RightEdge(), wall_);
  // Flushing before the check lets a failed write, such as a full disk, show up in the stream
  // state.
  out.flush();
  if (!out) {
    if (error) *error = tr("Writing %1 failed (is the disk full?).").arg(path);
    return false;
  }
  return true;
}

bool CTrendsDlg::ExportPng(const QString& path) {
  // Renders the plot widget as it is now into an image; save reports false when the file cannot be
  // written.
  return plot_->grab().save(path, "PNG");
}

namespace {

QString DefaultExportPath(const char* suffix) {
  // Suggests a file in the home folder named by the current local time, e.g.
  // dashvell-trends-yyyyMMdd-HHmmss.csv in that pattern.
  return QDir::home().filePath(
      QStringLiteral("dashvell-trends-") +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
      QString::fromLatin1(suffix));
}

}  // namespace

void CTrendsDlg::ExportCsvAsked() {
  const QString path =
      QFileDialog::getSaveFileName(this, tr("Export the visible span as CSV"),
                                   DefaultExportPath(".csv"), tr("CSV files (*.csv)"));
  // An empty path means the file dialog was cancelled.
  if (path.isEmpty()) return;
  QString error;
  if (!ExportCsv(path, &error)) QMessageBox::warning(this, windowTitle(), error);
}

void CTrendsDlg::ExportPngAsked() {
  const QString path = QFileDialog::getSaveFileName(
      this, tr("Export the plot as PNG"), DefaultExportPath(".png"), tr("PNG images (*.png)"));
  if (path.isEmpty()) return;
  if (!ExportPng(path)) {
    QMessageBox::warning(this, windowTitle(), tr("%1 cannot be written.").arg(path));
  }
}

}  // namespace dashvell
