/*
 * Fills a tree widget with one row per serial device, in the order of shown_, so a row's index
 * maps straight to its SerialDeviceInfo in Current.
 */
#include "app/SerialDeviceTable.h"

#include "app/ListTable.h"

namespace dashvell {
namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

QString UsbId(const SerialDeviceInfo& d) {
  // Both ids are needed; for example 0x0403 and 0x6001 give 0403:6001, four hex digits each,
  // zero-padded.
  if (!d.vendorId || !d.productId) return {};
  return QStringLiteral("%1:%2")
      .arg(*d.vendorId, 4, 16, QLatin1Char('0'))
      .arg(*d.productId, 4, 16, QLatin1Char('0'));
}

}  // namespace

SerialDeviceTable::SerialDeviceTable(QWidget* parent) : QTreeWidget(parent) {
  SetUpListTable(*this, {tr("Device"), tr("Description"), tr("Manufacturer"), tr("Serial number"),
                         tr("USB ID")});
  setColumnWidth(0, 110);
  setColumnWidth(1, 150);
  setColumnWidth(2, 110);
  setColumnWidth(3, 100);
}

bool SerialDeviceTable::Show(std::vector<SerialDeviceInfo> devices) {
  // The row count check rebuilds rows cleared elsewhere even when the list itself is unchanged.
  if (devices == shown_ && topLevelItemCount() == int(devices.size())) return false;
  // Keep the operator's choice across a refresh.
  const QTreeWidgetItem* current = currentItem();
  const QString chosen = current ? current->text(0) : QString();
  clear();
  for (const SerialDeviceInfo& d : devices) {
    auto* row = new QTreeWidgetItem(this, {Text(d.device), Text(d.description),
                                           Text(d.manufacturer), Text(d.serialNumber), UsbId(d)});
    row->setToolTip(0, Text(d.stablePath.empty() ? d.device : d.stablePath));
    // The choice is matched by device name, so it follows the device when its position in the list
    // changes.
    if (row->text(0) == chosen) setCurrentItem(row);
  }
  shown_ = std::move(devices);
  return true;
}

const SerialDeviceInfo* SerialDeviceTable::Current() const {
  // With no current item the index is -1 and the result null.
  const int row = indexOfTopLevelItem(currentItem());
  if (row < 0 || row >= int(shown_.size())) return nullptr;
  return &shown_[size_t(row)];
}

}  // namespace dashvell
