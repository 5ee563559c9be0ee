// The connection dialog's page of slcan adapters: the serial devices present
// (the same list the gateway's page shows), read again every second while
// shown, a box for the device, and the bit rate: auto (the default: each
// J1939 rate in turn, listening, until frames arrive) or one of slcan's. When
// the source in use is an slcan adapter with auto, the page says which rate
// auto found, or that it is still looking.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CanLink.h"
#include "platform/serial/SerialDeviceList.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace dashvell {

class SerialDeviceTable;

class SlcanPage : public QWidget {
 public:
  // current: the CAN source in use, if any.
  SlcanPage(QWidget* parent, std::shared_ptr<SerialDeviceList> devices,
            std::function<const CanLink*()> current);

  // The box shows the choice's device and the bit rate its rate (auto when
  // the choice says so); nothing: an empty box and auto.
  void ShowChoice(const std::optional<CanChoice>& choice);
  // The adapter and bit rate chosen (allowing requests is not the page's to
  // say), or nothing with the note saying why: no device, or a path that is
  // no serial device.
  std::optional<CanChoice> Chosen();

  // Reads the devices present, and how the source in use stands.
  void Refresh();

  QTreeWidget* deviceTable() const;
  QLineEdit* box() const { return box_; }
  // "auto", then slcan's rates by name.
  QComboBox* bitrate() const { return bitrate_; }
  // What auto found on the adapter in use; hidden when that is no slcan
  // adapter with auto.
  QLabel* found() const { return found_; }
  QLabel* note() const { return note_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ShowFound();

  std::shared_ptr<SerialDeviceList> devices_;
  std::function<const CanLink*()> current_;
  SerialDeviceTable* deviceTable_ = nullptr;
  QLineEdit* box_ = nullptr;
  QComboBox* bitrate_ = nullptr;
  QLabel* found_ = nullptr;
  QLabel* note_ = nullptr;
  QTimer refresh_;
};

}  // namespace dashvell
