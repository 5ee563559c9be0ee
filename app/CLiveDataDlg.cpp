/*
 * Builds the Live Data window around a LiveDataModel shown in a tree view: a search box filters
 * the model, Pause and Copy sit beside it, a status line sits below it, and a DBC menu sits above.
 * While the window is shown, a timer refreshes the model from the millisecond counter unless Pause
 * is held. The set of open rows is kept by record number in expanded_, so OpenAgain can reopen the
 * same records after a search or a DBC reload moves the rows. Loading DBC files rebuilds the
 * model, reopens rows, updates the status and warnings text, then remembers the file list and
 * reports any problem.
 */
#include "app/CLiveDataDlg.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "app/ApplicationName.h"
#include "app/LiveDataModel.h"
#include "app/PlainTextDelegate.h"
#include "core/live/LiveText.h"

namespace dashvell {
namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// Widths that fit each column's usual text; the comment takes the rest.
constexpr int kColumnWidths[live::kColumnCount - 1] = {205, 110, 175, 60, 55, 50,
                                                       235, 50,  60,  50, 85};

}  // namespace

// Every widget is parented to the dialog, so Qt deletes them with it; the timer is set up here but
// only starts in showEvent.
CLiveDataDlg::CLiveDataDlg(const LiveDataSources& sources, QWidget* parent)
    : QDialog(parent),
      src_(sources),
      menuBar_(new QMenuBar(this)),
      search_(new QLineEdit(this)),
      pause_(new QPushButton(tr("&Pause"), this)),
      copy_(new QPushButton(tr("&Copy"), this)),
      tree_(new QTreeView(this)),
      model_(new LiveDataModel(sources.live, this)),
      status_(new QLabel(this)),
      timer_(new QTimer(this)) {
  setWindowTitle(QString::fromLatin1(kLiveDataTitle));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(false);
  BuildMenu();

  search_->setPlaceholderText(tr("Search: name, PGN (decimal or 0x hex), SPN or source address"));
  search_->setClearButtonEnabled(true);
  connect(search_, &QLineEdit::textChanged, this, &CLiveDataDlg::OnSearch);

  pause_->setCheckable(true);
  pause_->setToolTip(tr("Holds the view; the messages go on being counted"));
  // Pausing only redraws the status line to add "(paused)"; releasing Pause refreshes at once
  // instead of waiting up to one timer interval.
  connect(pause_, &QPushButton::toggled, this, [this](bool on) {
    paused_ = on;
    if (paused_) {
      UpdateStatus();
    } else {
      Refresh();
    }
  });
  copy_->setToolTip(
      tr("Puts the selected rows (all rows when none is selected) on the "
         "clipboard as text"));
  connect(copy_, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(Text(SelectionText())); });

  tree_->setModel(model_);
  tree_->setItemDelegate(new PlainTextDelegate(tree_));
  // Rows of one height: the view never measures them.
  tree_->setUniformRowHeights(true);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setWordWrap(false);
  tree_->setAllColumnsShowFocus(true);
  tree_->header()->setStretchLastSection(true);
  tree_->header()->setSectionsMovable(false);
  // Only the first eleven columns (kColumnCount - 1) get a fixed width; the last one stretches to
  // fill the rest.
  for (int c = 0; c < live::kColumnCount - 1; ++c) tree_->setColumnWidth(c, kColumnWidths[c]);
  tree_->setSortingEnabled(true);
  // Sorting is enabled first, then the view starts sorted by PGN, ascending.
  tree_->sortByColumn(live::kPgnColumn, Qt::AscendingOrder);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QTreeView::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (QMenu* menu = BuildContextMenu(tree_->indexAt(pos))) {
      // Each right click makes a new menu parented to the dialog; deleting it on close keeps the
      // menus from piling up.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(tree_->viewport()->mapToGlobal(pos));
    }
  });
  connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& i) {
    // Rows are remembered by the model's record number rather than their view row, so the entry
    // stays valid when sorting or filtering moves the row. Indexes that map to no record
    // (negative) are ignored.
    if (const int r = model_->RecordOf(i); r >= 0) expanded_.insert(uint32_t(r));
  });
  connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
    if (const int r = model_->RecordOf(i); r >= 0) expanded_.erase(uint32_t(r));
  });

  auto* top = new QHBoxLayout;
  top->addWidget(search_, 1);
  top->addWidget(pause_);
  top->addWidget(copy_);
  auto* close = new QPushButton(tr("Close"), this);
  // Close only hides the window; hideEvent stops the timer and the same window is shown again
  // later.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar_);
  layout->addLayout(top);
  layout->addWidget(tree_, 1);
  layout->addLayout(bottom);
  resize(1280, 680);

  timer_->setInterval(kLiveRefreshMs);
  // Ticks still arrive while paused but change nothing; the live data keeps counting elsewhere.
  connect(timer_, &QTimer::timeout, this, [this] {
    if (!paused_) Refresh();
  });
  // Builds the rows once at construction so the model has content before the first show.
  model_->Rebuild(src_.counter.Now());
}

CLiveDataDlg::~CLiveDataDlg() = default;

void CLiveDataDlg::BuildMenu() {
  QMenu* dbc = menuBar_->addMenu(tr("&DBC"));
  dbc->addAction(tr("&Add DBC files..."), this, [this] {
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, tr("Add DBC files"), QString(), tr("DBC files (*.dbc *.DBC);;All files (*)"));
    DbcPaths paths;
    for (const QString& p : chosen) paths.emplace_back(p.toStdString());
    if (!paths.empty()) AddDbcFiles(paths);
  });
  dbc->addAction(tr("&Remove all DBC files"), this, [this] { RemoveDbcFiles(); });
  dbc->addSeparator();
  dbc->addAction(tr("DBC files and &warnings..."), this, [this] { ShowDbcWarnings(); });
}

void CLiveDataDlg::showEvent(QShowEvent* event) {
  // Refreshes before starting the timer so the first view is current rather than one interval old.
  Refresh();
  timer_->start();
  QDialog::showEvent(event);
}

void CLiveDataDlg::hideEvent(QHideEvent* event) {
  // Nothing polls the live data while the window is hidden.
  timer_->stop();
  QDialog::hideEvent(event);
}

void CLiveDataDlg::Refresh() {
  // After refreshing, the model is told which top-level rows are in sight so only those get
  // redrawn. A signal row at an edge counts as its message: a signal under message 4 at the top
  // gives top row 4. With nothing at the bottom pixel, the last row is used.
  model_->Refresh(src_.counter.Now());
  // The top-level rows in sight, from the one at the top (or whose signal
  // is) to the one at the bottom, or the last.
  auto topLevel = [this](const QModelIndex& i) { return i.parent().isValid() ? i.parent() : i; };
  const QModelIndex top = topLevel(tree_->indexAt(QPoint(0, 0)));
  const QModelIndex bottom = topLevel(tree_->indexAt(QPoint(0, tree_->viewport()->height() - 1)));
  model_->Announce(top.isValid() ? top.row() : 0,
                   bottom.isValid() ? bottom.row() : model_->rowCount() - 1,
                   [this](const QModelIndex& i) { return tree_->isExpanded(i); });
  UpdateStatus();
}

void CLiveDataDlg::UpdateStatus() {
  const live::LiveData& live = src_.live;
  // The first count is the rows left by the search, the second is every record, e.g. "12 of 40
  // messages shown".
  QString text = tr("%1 of %2 messages shown").arg(model_->rowCount()).arg(live.Records().size());
  if (live.Unlisted() > 0) text += tr(", %1 more not listed").arg(live.Unlisted());
  if (paused_) text += tr(" (paused)");
  const size_t files = live.DbcFiles().size();
  text += files == 0 ? tr("; decoded by the J1939 catalogue")
                     : tr("; %1 DBC file(s), %2 messages, %3 warnings")
                           .arg(files)
                           .arg(live.Dbc().Messages().size())
                           .arg(live.Dbc().Warnings().size());
  // Setting the label only on a change avoids a relayout on every tick.
  if (status_->text() != text) status_->setText(text);
}

void CLiveDataDlg::OnSearch(const QString& text) {
  // OpenAgain runs first to restore the user's open rows. Expanding the rows matched through their
  // signals then fires the expanded handler, so those rows join expanded_ too.
  const std::vector<uint32_t> throughSignals = model_->SetQuery(text.toStdString());
  OpenAgain();
  // A row found through its signals opens to show them.
  for (const uint32_t r : throughSignals) tree_->expand(model_->IndexOfRecord(r));
  UpdateStatus();
}

void CLiveDataDlg::OpenAgain() {
  // The loop iterates over a copy because expand() emits expanded, whose handler writes into
  // expanded_. Restoring the set afterwards keeps records the current filter hides, so they reopen
  // when they come back.
  const std::set<uint32_t> open = expanded_;
  for (const uint32_t r : open) {
    const QModelIndex i = model_->IndexOfRecord(r);
    if (i.isValid()) tree_->expand(i);
  }
  expanded_ = open;
}

void CLiveDataDlg::LoadDbc(const DbcPaths& paths) {
  // New DBC files change the decoding, so the model is rebuilt rather than refreshed. A failure to
  // remember the list and a problem reading the files are each shown in their own warning box, in
  // that order.
  const std::string problem = LoadDbcFiles(src_.live, paths);
  model_->Rebuild(src_.counter.Now());
  OpenAgain();
  UpdateStatus();
  if (warnings_) warnings_->setPlainText(Text(DbcReport(src_.live)));
  std::string error;
  if (!RememberDbcFiles(paths, error)) {
    src_.showWarning(this, ApplicationName(), Text(error));
  }
  if (!problem.empty()) src_.showWarning(this, ApplicationName(), Text(problem));
}

void CLiveDataDlg::AddDbcFiles(const DbcPaths& paths) {
  DbcPaths all;
  // Loaded files keep their order and the chosen ones follow: with a.dbc loaded and b.dbc chosen,
  // {a.dbc, b.dbc} is loaded.
  for (const live::DbcFile& f : src_.live.DbcFiles()) all.push_back(f.path);
  all.insert(all.end(), paths.begin(), paths.end());
  LoadDbc(all);
}

void CLiveDataDlg::RemoveDbcFiles() {
  // An empty list unloads every DBC file and is remembered as empty; decoding falls back to the
  // J1939 catalogue.
  LoadDbc({});
}

void CLiveDataDlg::ShowDbcWarnings() {
  // The warnings dialog is made once, parented to this window, then reused; its text is refreshed
  // on every call.
  if (!warningsDlg_) {
    warningsDlg_ = new QDialog(this);
    warningsDlg_->setWindowTitle(tr("DBC files and warnings - Dashvell"));
    warnings_ = new QPlainTextEdit(warningsDlg_);
    warnings_->setReadOnly(true);
    warnings_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* close = new QPushButton(tr("Close"), warningsDlg_);
    connect(close, &QPushButton::clicked, warningsDlg_, &QDialog::hide);
    auto* layout = new QVBoxLayout(warningsDlg_);
    layout->addWidget(warnings_);
    layout->addWidget(close, 0, Qt::AlignRight);
    warningsDlg_->resize(760, 420);
  }
  warnings_->setPlainText(Text(DbcReport(src_.live)));
  warningsDlg_->show();
  warningsDlg_->raise();
}

std::string CLiveDataDlg::SelectionText() const {
  // selectedRows(0) gives one index per selected row. When nothing is selected, only the top-level
  // message rows are taken, not their signals.
  QModelIndexList rows = tree_->selectionModel()->selectedRows(0);
  if (rows.isEmpty()) {
    for (int r = 0; r < model_->rowCount(); ++r) rows.push_back(model_->index(r, 0));
  }
  // Top to bottom as shown: a signal under its message.
  auto place = [](const QModelIndex& i) {
    // A message row sorts as (row, -1), ahead of its signals. Example: message 3 is (3,-1), its
    // signal 2 is (3,2), and message 4 is (4,-1).
    return i.parent().isValid() ? std::pair(i.parent().row(), i.row()) : std::pair(i.row(), -1);
  };
  std::sort(rows.begin(), rows.end(),
            [&](const QModelIndex& a, const QModelIndex& b) { return place(a) < place(b); });
  std::string text;
  for (int c = 0; c < live::kColumnCount; ++c) {
    if (c > 0) text += '\t';
    text += live::ColumnTitle(c);
  }
  text += '\n';
  for (const QModelIndex& row : rows) {
    for (int c = 0; c < live::kColumnCount; ++c) {
      if (c > 0) text += '\t';
      // siblingAtColumn reads each column of the same row, which also works for signal rows under
      // a parent.
      text += model_->CellText(row.siblingAtColumn(c));
    }
    text += '\n';
  }
  return text;
}

QMenu* CLiveDataDlg::BuildContextMenu(const QModelIndex& index) {
  const std::optional<LiveSignalKey> signal = model_->SignalOf(index);
  // No menu is made for a message row, or when no plot callback was given.
  if (!signal || !src_.plot) return nullptr;
  auto* menu = new QMenu(this);
  QAction* plot = menu->addAction(tr("&Plot %1").arg(QString::fromStdString(signal->signal)));
  // The key is captured by value, so the action does not depend on the model index staying valid.
  connect(plot, &QAction::triggered, this, [this, key = *signal] { src_.plot(key); });
  return menu;
}

}  // namespace dashvell
