// The serial devices present as a table, as the connection dialog shows
// them to bind one to a COM port and to choose an slcan adapter: device,
// description, manufacturer, serial number and USB vendor:product, the
// stable /dev/serial/by-id/ name as the device's tooltip. The rows are made
// again only when the devices changed, and the row chosen stays chosen.
#pragma once

#include <QTreeWidget>
#include <vector>

#include "platform/serial/SerialDeviceList.h"

namespace dashvell {

class SerialDeviceTable : public QTreeWidget {
 public:
  explicit SerialDeviceTable(QWidget* parent);

  // Shows the devices; false when they were shown already.
  bool Show(std::vector<SerialDeviceInfo> devices);
  const std::vector<SerialDeviceInfo>& shown() const { return shown_; }
  // The device of the current row; null when no row is current.
  const SerialDeviceInfo* Current() const;

 private:
  std::vector<SerialDeviceInfo> shown_;
};

}  // namespace dashvell
