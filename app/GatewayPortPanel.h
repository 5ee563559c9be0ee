// The gateway's serial port as the operator chooses it: the drop-down of
// COM1 to COM30 (the port text), and below it the serial devices present and
// what each COM number stands for now, read again every second while shown.
// Choosing a device, or typing its path ("/dev/ttyUSB0"), binds it to a COM
// number: ports/COMn in the data folder becomes a link to it and that COMn is
// selected. The Change Serial Port dialog and the connection dialog's
// gateway page are both this panel.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ListTable.h"
#include "platform/serial/PortBinding.h"
#include "platform/serial/SerialDeviceList.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace dashvell {

class SerialDeviceTable;

class GatewayPortPanel : public QWidget {
 public:
  // How often the device list and the COM column are read while shown.
  static constexpr int kRefreshMs = kListRefreshMs;

  // combo: the port list to work on, a dialog template's; none: the panel
  // makes its own above the devices. devices: where the list of serial
  // devices comes from.
  GatewayPortPanel(QWidget* parent, std::shared_ptr<SerialDeviceList> devices,
                   QComboBox* combo = nullptr);

  // As a dialog opens: the list back to its 30 items, the note empty.
  void Reset();
  // Towards the control: selects the first item that begins with port,
  // compared without regard to case, else puts the text into the field with
  // no item selected.
  void ShowPort(const std::string& port);
  // From the control: the field's whole text, picked or typed.
  std::string Port() const;
  // What OK does first: a text that begins with "/" names a device, which is
  // bound to a COM number and that "COMn" put in the field; false when it
  // cannot be bound (no serial device, a path inside ports/, every port
  // taken): the note says why. Any other text is left as typed.
  bool BindTypedDevice();

  // Reads the devices present and what each COM number stands for, and
  // shows them (the tables change only when something did).
  void RefreshDevices();
  // Binds the device to a COM number (one already linked to it, else the
  // first without a link; a link another dashboard made meanwhile is never
  // replaced) and selects that COMn; the port, or nothing (the note under the
  // tables says why).
  std::optional<int> BindDevice(const SerialDeviceInfo& device);

  QComboBox* combo() const { return combo_; }
  QTreeWidget* deviceTable() const;
  QTreeWidget* portTable() const { return portTable_; }
  QPushButton* useButton() const { return use_; }
  QLabel* note() const { return note_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void UseSelectedDevice();
  std::optional<int> BindTypedPath(const std::string& path);

  QComboBox* combo_ = nullptr;
  SerialDeviceTable* deviceTable_ = nullptr;
  QTreeWidget* portTable_ = nullptr;
  QPushButton* use_ = nullptr;
  QLabel* note_ = nullptr;
  QTimer refresh_;
  std::shared_ptr<SerialDeviceList> devices_;
  std::vector<PortMapping> shownPorts_;
};

}  // namespace dashvell
