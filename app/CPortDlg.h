// The Change Serial Port dialog: an editable drop-down of COM1 to COM30 on
// one value, the port text selectedPort; below it the serial devices present
// and what each COM number stands for now. Choosing a device, or typing its
// path ("/dev/ttyUSB0"), binds it to a COM number: ports/COMn in the data
// folder becomes a link to it and that COMn is selected.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/PortBinding.h"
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
  static constexpr int kRefreshMs = 1000;

  // Empty after construction; the caller sets it before each run and reads it
  // back after OK.
  std::string selectedPort;

  // Refills the list, shows selectedPort and runs the dialog modally.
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
  void RefreshDevices();
  // Binds the device to a COM number (one already linked to it, else the
  // first without a link; a link another dashboard made meanwhile is never
  // replaced) and selects that COMn; the port, or nothing (the note under the
  // tables says why).
  std::optional<int> BindDevice(const SerialDeviceInfo& device);

  QComboBox* combo() const { return combo_; }
  QTreeWidget* deviceTable() const { return deviceTable_; }
  QTreeWidget* portTable() const { return portTable_; }
  QPushButton* useButton() const { return use_; }
  QLabel* note() const { return note_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildDevicePanel(int top);
  void UseSelectedDevice();
  std::optional<int> BindTypedPath(const std::string& path);

  QComboBox* combo_ = nullptr;
  QWidget* ok_ = nullptr;
  QTreeWidget* deviceTable_ = nullptr;
  QTreeWidget* portTable_ = nullptr;
  QPushButton* use_ = nullptr;
  QLabel* note_ = nullptr;
  QTimer refresh_;
  std::shared_ptr<SerialDeviceList> devices_;
  std::vector<SerialDeviceInfo> shownDevices_;
  std::vector<PortMapping> shownPorts_;
};

}  // namespace dashvell
