/*
 * Builds the slcan page from a device table, a device box, a bit-rate combo, a found line and a
 * note line. Picking a row copies its device into the box, and ShowChoice loads a saved choice
 * into the controls without that copy firing. Chosen checks the typed path on disk and either
 * returns a CanChoice or puts the reason in the note. While the page is shown, a timer reruns
 * Refresh, which reloads the device list and updates the found line from the link that current_
 * returns.
 */
#include "app/SlcanPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <filesystem>

#include "app/ListTable.h"
#include "app/SerialDeviceTable.h"
#include "bus/SlcanProtocol.h"

namespace dashvell {
namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// The combo's first entry; Chosen treats any rate text that SlcanBitrateNamed gives nothing for as
// auto.
constexpr const char* kAuto = "auto";

}  // namespace

SlcanPage::SlcanPage(QWidget* parent, std::shared_ptr<SerialDeviceList> devices,
                     std::function<const CanLink*()> current)
    : QWidget(parent), devices_(std::move(devices)), current_(std::move(current)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(
      tr("Serial devices present (choose the slcan adapter, such as a CANable or a USBtin):"),
      this));
  deviceTable_ = new SerialDeviceTable(this);
  layout->addWidget(deviceTable_, 1);

  auto* grid = new QGridLayout;
  auto* deviceLabel = new QLabel(tr("&Device:"), this);
  box_ = new QLineEdit(this);
  box_->setPlaceholderText(tr("/dev/ttyACM0"));
  deviceLabel->setBuddy(box_);
  grid->addWidget(deviceLabel, 0, 0);
  grid->addWidget(box_, 0, 1, 1, 2);
  auto* rateLabel = new QLabel(tr("&Bit rate:"), this);
  bitrate_ = new QComboBox(this);
  bitrate_->addItem(QString::fromLatin1(kAuto));
  for (const SlcanBitrate& rate : kSlcanBitrates) bitrate_->addItem(QString::fromLatin1(rate.name));
  rateLabel->setBuddy(bitrate_);
  grid->addWidget(rateLabel, 1, 0);
  grid->addWidget(bitrate_, 1, 1);
  grid->addWidget(new QLabel(tr("auto listens at each rate in turn until frames arrive"), this), 1,
                  2);
  grid->setColumnStretch(2, 1);
  layout->addLayout(grid);
  found_ = new QLabel(this);
  found_->setWordWrap(true);
  found_->hide();
  layout->addWidget(found_);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  layout->addWidget(note_);

  // A row copies its device path into the box, and any edit of the box clears an earlier refusal
  // in the note.
  connect(deviceTable_, &QTreeWidget::currentItemChanged, this, [this] {
    if (const SerialDeviceInfo* d = deviceTable_->Current()) box_->setText(Text(d->device));
  });
  connect(box_, &QLineEdit::textChanged, note_, &QLabel::clear);
  // Started in showEvent and stopped in hideEvent, so the devices are only read again while the
  // page is visible.
  refresh_.setInterval(kListRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, &SlcanPage::Refresh);
}

QTreeWidget* SlcanPage::deviceTable() const {
  return deviceTable_;
}

void SlcanPage::showEvent(QShowEvent* event) {
  // Refreshing before the timer starts shows the current devices at once instead of after one
  // interval.
  Refresh();
  refresh_.start();
  QWidget::showEvent(event);
}

void SlcanPage::hideEvent(QHideEvent* event) {
  refresh_.stop();
  QWidget::hideEvent(event);
}

void SlcanPage::ShowChoice(const std::optional<CanChoice>& choice) {
  const bool slcan = choice && choice->bus.kind == BusKind::kSlcan;
  // Refresh first, so that findItems below searches the device list as it is now.
  Refresh();
  box_->setText(slcan ? Text(choice->bus.address) : QString());
  // The device's row, when it has one; none otherwise, so that a click on
  // any row fills the box.
  const QList<QTreeWidgetItem*> rows = deviceTable_->findItems(box_->text(), Qt::MatchExactly, 0);
  // Without this, setCurrentItem would emit currentItemChanged and overwrite the box with the
  // row's device.
  const QSignalBlocker quiet(deviceTable_);
  deviceTable_->setCurrentItem(rows.isEmpty() || box_->text().isEmpty() ? nullptr : rows.front());
  // No choice, or a choice for another bus, shows auto, which matches the empty-box default.
  const bool autoRate = !slcan || choice->autoBitrate;
  bitrate_->setCurrentText(QString::fromLatin1(autoRate ? kAuto : choice->bus.bitrate.name));
  note_->clear();
}

std::optional<CanChoice> SlcanPage::Chosen() {
  const std::string device = box_->text().trimmed().toStdString();
  // The error_code overloads do not throw; on an error, exists returns false, so a path that
  // cannot be checked is refused as missing.
  std::error_code ec;
  QString refusal;
  if (device.empty()) {
    refusal = tr("Choose the slcan adapter, or type its device, such as /dev/ttyACM0.");
  } else if (!std::filesystem::exists(device, ec)) {
    refusal = tr("%1 does not exist; plug the adapter in, or choose one of the serial devices "
                 "present.")
                  .arg(Text(device));
  } else if (!std::filesystem::is_character_file(device, ec)) {
    refusal = tr("%1 is not a serial device.").arg(Text(device));
  }
  if (!refusal.isEmpty()) {
    note_->setText(refusal);
    return std::nullopt;
  }
  CanChoice choice;
  choice.bus.kind = BusKind::kSlcan;
  choice.bus.address = device;
  const std::optional<SlcanBitrate> rate = SlcanBitrateNamed(bitrate_->currentText().toStdString());
  // With "auto" selected, rate is empty, so autoBitrate is true and bus.bitrate keeps its default;
  // with a named rate, that rate is copied in.
  choice.autoBitrate = !rate;
  if (rate) choice.bus.bitrate = *rate;
  return choice;
}

void SlcanPage::Refresh() {
  deviceTable_->Show(devices_->Devices());
  ShowFound();
}

void SlcanPage::ShowFound() {
  // An empty current_ counts as no source in use, and the line stays hidden.
  const CanLink* link = current_ ? current_() : nullptr;
  const bool shown =
      link && link->choice().bus.kind == BusKind::kSlcan && link->choice().autoBitrate;
  QString text;
  if (shown) {
    const QString device = Text(link->choice().bus.address);
    if (const std::optional<SlcanBitrate> rate = link->FoundBitrate()) {
      text = tr("In use: %1, where auto found %2.").arg(device, QString::fromLatin1(rate->name));
    } else {
      text = tr("In use: %1, where auto has not found the bit rate yet (%2).")
                 .arg(device, Text(link->Status().bitrate));
    }
  }
  // Sets the text only when it has changed, so a refresh every second does not reset an unchanged
  // label.
  if (found_->text() != text) found_->setText(text);
  found_->setVisible(shown);
}

}  // namespace dashvell
