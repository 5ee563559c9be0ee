/*
 * Shows a non-modal window of J1939 trouble codes and link health, built from read-only sources
 * passed in at construction. The Trouble Codes tab lists controllers on the left, and the selected
 * one's lamps and active codes on the right, with past codes below. The Link tab shows one row per
 * caption from LinkStatus. A timer runs only while the window is shown and calls Refresh. Refresh
 * rebuilds the controller list, the selected detail and the history only when the tracker's change
 * counters have moved, but updates the link rows on every tick.
 */
#include "app/CTroubleDlg.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PlainTextDelegate.h"
#include "app/TextTableModel.h"
#include "core/j1939/Names.h"
#include "platform/instruments/LedRectangle.h"

namespace dashvell {
namespace {

// Converts a std::string to a QString; every std::string shown in the window goes through this.
QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// The four DM1 lamps as the cab shows them.
struct DmLamp {
  const j1939::StatusField* field;
  LampLook look;
};
const DmLamp kDmLamps[] = {
    {&j1939::kMalfunctionIndicatorLamp, {"MIL", colors::kOrange, colors::kBlack, 11}},
    {&j1939::kRedStopLamp, {"Red Stop", colors::kRed, colors::kBlack, 11}},
    {&j1939::kAmberWarningLamp, {"Amber", colors::kYellow, colors::kBlack, 11}},
    {&j1939::kProtectLamp, {"Protect", colors::kYellow, colors::kBlack, 11}},
};

// Builds a read-only, row-selecting table over a TextTableModel; the view owns the delegate, and
// the model stays owned by the dialog.
QTableView* MakeTable(TextTableModel* model, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setModel(model);
  view->setItemDelegate(new PlainTextDelegate(view));
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  // Fixed row heights and column widths: a reset never measures the rows.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is one line of text plus 6 pixels of padding.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  // The last column takes what is left, down to a narrow minimum, so that
  // the set widths never make the table scroll sideways.
  view->horizontalHeader()->setMinimumSectionSize(30);
  view->horizontalHeader()->setDefaultSectionSize(40);
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

}  // namespace

// link_ gets the same sources as src_, so the link tab reads the stream, dispatch, commands and
// CAN source the dialog was given.
CTroubleDlg::CTroubleDlg(const TroubleSources& sources, QWidget* parent)
    : QDialog(parent),
      src_(sources),
      link_({sources.stream, sources.dispatch, sources.commands, sources.state,
             sources.silentDevice, sources.can}),
      tabs_(new QTabWidget(this)),
      timer_(new QTimer(this)) {
  setWindowTitle(QString::fromLatin1(kTroubleCodesTitle));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // Non-modal, so the dashboard keeps taking input while the window is open.
  setModal(false);
  tabs_->addTab(BuildCodesTab(), tr("Trouble Codes"));
  tabs_->addTab(BuildLinkTab(), tr("Link"));

  copy_ = new QPushButton(tr("&Copy"), this);
  copy_->setToolTip(tr("Puts the whole list on the clipboard as plain text"));
  // Copy builds the text at click time from the tracker's current state, not from what the tables
  // last showed.
  connect(copy_, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(Text(PlainText())); });
  auto* close = new QPushButton(tr("Close"), this);
  // Close only hides the dialog, which stops the timer in hideEvent; the dialog and its tables
  // stay alive for the next show.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy_);
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  resize(1120, 640);

  timer_->setInterval(kTroubleRefreshMs);
  // The interval is set here, but the timer starts only in showEvent, so a hidden window does no
  // reading.
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
}

CTroubleDlg::~CTroubleDlg() = default;

QWidget* CTroubleDlg::BuildCodesTab() {
  auto* page = new QWidget;
  controllers_ = new QListWidget(page);
  controllers_->setMaximumWidth(230);
  // Ignores rows outside listed_ and reselecting the same address. RebuildControllers blocks this
  // signal while it fills the list, so only the user's clicks reach it.
  connect(controllers_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0 || size_t(row) >= listed_.size()) return;
    if (selected_ == listed_[size_t(row)]) return;
    selected_ = listed_[size_t(row)];
    RebuildSelected();
  });

  heading_ = new QLabel(page);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  auto* lampRow = new QHBoxLayout;
  for (size_t i = 0; i < std::size(kDmLamps); ++i) {
    // lamps_ has room for four entries, one per kDmLamps entry.
    lamps_[i] = new LedRectangle(kDmLamps[i].look, page);
    lamps_[i]->setFixedSize(64, 22);
    lampRow->addWidget(lamps_[i]);
  }
  lampRow->addStretch(1);
  lampLine_ = new QLabel(page);
  lampLine_->setObjectName(QStringLiteral("lampLine"));

  activeModel_ = new TextTableModel(
      {tr("SPN"), tr("Name"), tr("FMI"), tr("Failure mode"), tr("OC"), tr("Note")},
      [this](int row, int column) -> QString {
        // Each row maps to active_ by index; active_ is filled before the model is reset, so the
        // row count and the vector agree.
        const j1939::Dtc& d = active_[size_t(row)].dtc;
        switch (column) {
          case 0:
            return QString::number(d.spn);
          case 1:
            return Text(j1939::SpnName(d.spn));
          case 2:
            return QString::number(d.fmi);
          case 3:
            return QString::fromLatin1(j1939::FailureModeText(d.fmi));
          case 4:
            return QString::number(d.oc);
          default:
            // Column 5 and any column past it show the conversion note.
            return Text(ConversionNote(d));
        }
      },
      this);
  activeView_ = MakeTable(activeModel_, page);

  historyModel_ = new TextTableModel(
      {tr("Controller"), tr("SPN"), tr("Name"), tr("FMI"), tr("Failure mode"), tr("First seen"),
       tr("Last seen"), tr("Times")},
      [this](int row, int column) -> QString {
        // Rows follow history_ after its sort, most recently seen first.
        const TroubleCodeTracker::PastCode& p = history_[size_t(row)];
        switch (column) {
          case 0:
            return Text(ControllerLabel(p.source));
          case 1:
            return QString::number(p.dtc.spn);
          case 2:
            return Text(j1939::SpnName(p.dtc.spn));
          case 3:
            return QString::number(p.dtc.fmi);
          case 4:
            return QString::fromLatin1(j1939::FailureModeText(p.dtc.fmi));
          case 5:
            // Times are shown as time of day against historyBase_, the time base captured when
            // history_ was last built, so they do not drift between rebuilds.
            return Text(TimeOfDayAt(historyBase_, p.firstSeenMs));
          case 6:
            return Text(TimeOfDayAt(historyBase_, p.lastSeenMs));
          default:
            return QString::number(p.spells);
        }
      },
      this);
  historyView_ = MakeTable(historyModel_, page);

  const int widths[] = {50, 260, 35, 420, 35};
  // Only the first five columns get a width; the sixth, Note, stretches to the remaining space.
  for (int c = 0; c < 5; ++c) activeView_->setColumnWidth(c, widths[c]);
  const int historyWidths[] = {210, 50, 240, 35, 300, 70, 70};
  // Seven widths for eight columns: Times, the last, stretches.
  for (int c = 0; c < 7; ++c) historyView_->setColumnWidth(c, historyWidths[c]);

  auto* detail = new QVBoxLayout;
  detail->addWidget(heading_);
  detail->addLayout(lampRow);
  detail->addWidget(lampLine_);
  detail->addWidget(new QLabel(tr("Active codes"), page));
  detail->addWidget(activeView_, 3);

  auto* top = new QHBoxLayout;
  top->addWidget(controllers_);
  top->addLayout(detail, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top, 3);
  layout->addWidget(new QLabel(tr("Earlier in this run, no longer active"), page));
  layout->addWidget(historyView_, 2);
  return page;
}

QWidget* CTroubleDlg::BuildLinkTab() {
  auto* page = new QWidget;
  linkForm_ = new QFormLayout;
  // The rows come from the captions link_ offers before any update; UpdateLink rebuilds them if
  // the captions change later.
  BuildLinkRows(link_.Captions());
  // One line under the counters that says in words how the link stands.
  linkStatus_ = new QLabel(page);
  linkStatus_->setObjectName(QStringLiteral("linkStatusLine"));
  linkStatus_->setWordWrap(true);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(linkForm_);
  layout->addWidget(linkStatus_);
  layout->addStretch(1);
  return page;
}

void CTroubleDlg::BuildLinkRows(std::span<const char* const> captions) {
  while (linkForm_->rowCount() > 0) linkForm_->removeRow(0);
  linkValues_.clear();
  for (const char* caption : captions) {
    auto* value = new QLabel;
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linkForm_->addRow(tr(caption) + ':', value);
    // The untranslated caption is stored as the key, so UpdateLink and LinkValue compare against
    // LinkStatus's own strings, not their translations.
    linkValues_.emplace_back(QString::fromLatin1(caption), value);
  }
}

// Pairs the wall clock with the millisecond counter, so timestamps from the counter can be shown
// as time of day.
TimeBase CTroubleDlg::Now() const {
  return {src_.clock.Now(), src_.counter.Now()};
}

void CTroubleDlg::showEvent(QShowEvent* event) {
  // Refreshes before starting the timer, so the window opens with current data rather than waiting
  // a full interval.
  Refresh();
  timer_->start();
  QDialog::showEvent(event);
}

void CTroubleDlg::hideEvent(QHideEvent* event) {
  timer_->stop();
  QDialog::hideEvent(event);
}

// Stored before Refresh, so RebuildControllers lists this address even if it has never reported.
void CTroubleDlg::SelectController(uint8_t address) {
  selected_ = address;
  shownChanges_ = UINT64_MAX;  // the list may need the address
  Refresh();
}

// The link part is read on every call. The tables are read only when Changes() moved, and history
// is checked only inside that branch, so a history change alone waits for the next tracker change.
void CTroubleDlg::Refresh() {
  const uint32_t nowMs = src_.counter.Now();
  if (src_.codes.Changes() != shownChanges_) {
    shownChanges_ = src_.codes.Changes();
    RebuildControllers();
    RebuildSelected();
    if (src_.codes.HistoryChanges() != shownHistory_) {
      shownHistory_ = src_.codes.HistoryChanges();
      RebuildHistory(Now());
    }
  }
  UpdateLink(nowMs);
}

// Lists, in address order, every address that reports a DM1, plus the selected one. With nothing
// selected, the first listed address becomes the selection. For example, reporters 0 and 3 with
// nothing selected gives listed {0, 3} and selects 0.
void CTroubleDlg::RebuildControllers() {
  std::vector<uint8_t> listed;
  for (int a = 0; a < TroubleCodeTracker::kAddressCount; ++a) {
    if (src_.codes.Reporting(uint8_t(a)) || a == selected_) listed.push_back(uint8_t(a));
  }
  if (selected_ < 0 && !listed.empty()) selected_ = listed.front();
  // Blocks currentRowChanged while items are cleared and rows set, so the selection lambda does
  // not run RebuildSelected mid-rebuild.
  const QSignalBlocker quiet(controllers_);
  // Items are recreated only when the set of addresses changes; otherwise the existing items are
  // relabelled in place.
  if (listed != listed_) {
    listed_ = listed;
    controllers_->clear();
    for (size_t i = 0; i < listed_.size(); ++i) controllers_->addItem(QString());
  }
  for (size_t i = 0; i < listed_.size(); ++i) {
    const uint8_t a = listed_[i];
    const size_t n = src_.codes.Codes(a).size();
    const QString text = Text(ControllerLabel(a)) + '\n' +
                         (src_.codes.Reporting(a) ? Text(ActiveCodes(n)) : tr("no DM1"));
    QListWidgetItem* item = controllers_->item(int(i));
    // Sets the text only when it differs, to avoid repainting an unchanged list every tick.
    if (item->text() != text) item->setText(text);
    if (a == selected_) controllers_->setCurrentRow(int(i));
  }
}

// Copies the selected address's active codes, sets the heading, the lamp text and the four LEDs,
// then resets the table. With no selection, the lamp byte is 0 and the lamp line is empty.
void CTroubleDlg::RebuildSelected() {
  active_.clear();
  if (selected_ < 0) {
    heading_->setText(tr("No controller reports a DM1"));
  } else {
    const auto address = uint8_t(selected_);
    const auto codes = src_.codes.Codes(address);
    active_.assign(codes.begin(), codes.end());
    heading_->setText(Text(j1939::ControllerName(address)) +
                      tr(", source address %1").arg(address) +
                      (src_.codes.Reporting(address) ? QString() : tr(": no DM1")));
  }
  const uint8_t lampByte = selected_ >= 0 ? src_.codes.LampStatus(uint8_t(selected_)) : 0;
  const bool reporting = selected_ >= 0 && src_.codes.Reporting(uint8_t(selected_));
  lampLine_->setText(reporting
                         ? Text(LampsLine(lampByte, src_.codes.FlashStatus(uint8_t(selected_))))
                         : QString());
  for (size_t i = 0; i < std::size(kDmLamps); ++i) {
    // A lamp is lit only when its field in the lamp byte is exactly 1; any other value, including
    // the not-available patterns, leaves it dark.
    lamps_[i]->PutProperty(LedRectangle::kLit,
                           Variant::Bool(j1939::StatusOf(lampByte, *kDmLamps[i].field) == 1));
  }
  activeModel_->Reset(int(active_.size()));
}

void CTroubleDlg::RebuildHistory(const TimeBase& base) {
  const auto past = src_.codes.History();
  history_.assign(past.begin(), past.end());
  // Most recently seen first.
  std::sort(history_.begin(), history_.end(), [&](const auto& x, const auto& y) {
    // Orders by how long ago each code was last seen, smallest first.
    return base.nowMs - x.lastSeenMs < base.nowMs - y.lastSeenMs;
  });
  historyBase_ = base;
  historyModel_->Reset(int(history_.size()));
}

void CTroubleDlg::UpdateLink(uint32_t nowMs) {
  link_.Update(nowMs);
  const std::span<const char* const> captions = link_.Captions();
  // Rebuilds the form when the number of captions or any caption differs from the current rows,
  // for example when the source switches between gateway and CAN adapter.
  if (captions.size() != linkValues_.size() ||
      !std::equal(captions.begin(), captions.end(), linkValues_.begin(),
                  [](const char* c, const auto& row) { return row.first == QLatin1String(c); })) {
    BuildLinkRows(captions);
  }
  const std::vector<std::string>& values = link_.Values();
  // Values are matched to rows by position; if the two lists differ in length, only the shorter
  // length is filled.
  for (size_t i = 0; i < linkValues_.size() && i < values.size(); ++i) {
    const QString text = Text(values[i]);
    if (linkValues_[i].second->text() != text) linkValues_[i].second->setText(text);
  }
  const QString status = Text(link_.StatusLine());
  if (linkStatus_->text() != status) linkStatus_->setText(status);
}

// Linear search by the untranslated caption; an empty string when no row has it.
QString CTroubleDlg::LinkValue(const QString& caption) const {
  for (const auto& [name, label] : linkValues_) {
    if (name == caption) return label->text();
  }
  return {};
}

// Uses a fresh time base, not historyBase_, so copied times are relative to the moment of copying.
std::string CTroubleDlg::PlainText() const {
  return TroubleCodesText(src_.codes, Now());
}

}  // namespace dashvell
