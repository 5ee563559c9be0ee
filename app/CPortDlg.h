// The Change Serial Port dialog: OK, Cancel and the template's drop-down of
// COM1 to COM30 on one value, the port text selectedPort; below them the
// gateway's port panel (app/GatewayPortPanel.h): the serial devices present
// and what each COM number stands for now, a device chosen or typed bound to
// a COM number.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "app/GatewayPortPanel.h"
#include "platform/serial/SerialDeviceList.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace dashvell {

class CPortDlg : public QDialog {
 public:
  // devices: where the list of serial devices comes from (the system's by
  // default).
  explicit CPortDlg(QWidget* parent = nullptr,
                    std::shared_ptr<SerialDeviceList> devices = SystemSerialDevices());

  // How often the device list and the COM column are read while shown.
  static constexpr int kRefreshMs = GatewayPortPanel::kRefreshMs;

  // Empty after construction; the caller sets it before each run and reads it
  // back after OK.
  std::string selectedPort;

  // Shows selectedPort and runs the dialog modally.
  int exec() override;
  // OK: the field's whole text becomes selectedPort, then the dialog closes.
  // A text that begins with "/" names a device: it is bound to a COM number
  // and selectedPort becomes that "COMn"; when it cannot be bound (no serial
  // device, a path inside ports/, every port taken) the dialog stays open
  // and says why.
  void accept() override;

  // Towards the control (save false): selects the first item that begins with
  // selectedPort, compared without regard to case, else puts the text into
  // the field with no item selected. From the control (save true):
  // selectedPort becomes the field's whole text, picked or typed.
  void DoDataExchange(bool save);
  // What the dialog does as it opens: the list back to its 30 items, then
  // the exchange towards the control.
  void OnInitDialog();

  // Reads the devices present and what each COM number stands for, and
  // shows them (the tables change only when something did).
  void RefreshDevices() { panel_->RefreshDevices(); }
  // Binds the device to a COM number and selects that COMn; the port, or
  // nothing (the note under the tables says why).
  std::optional<int> BindDevice(const SerialDeviceInfo& device) {
    return panel_->BindDevice(device);
  }

  QComboBox* combo() const { return panel_->combo(); }
  QTreeWidget* deviceTable() const { return panel_->deviceTable(); }
  QTreeWidget* portTable() const { return panel_->portTable(); }
  QPushButton* useButton() const { return panel_->useButton(); }
  QLabel* note() const { return panel_->note(); }

 private:
  QWidget* ok_ = nullptr;
  GatewayPortPanel* panel_ = nullptr;
};

}  // namespace dashvell
