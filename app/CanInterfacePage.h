// The connection dialog's page of CAN interfaces through Qt SerialBus: each
// interface every plugin present reports (socketcan, peakcan, virtualcan,
// ...) with its state where the kernel says it (a SocketCAN interface up or
// down), read again every second while shown, and a box that takes any
// [PLUGIN:]IFACE, as --can does. A chosen interface that is down gets the
// command that brings it up, for the user to type: the dashboard never asks
// for root.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "bus/CanInterfaceList.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace dashvell {

class CanInterfacePage : public QWidget {
 public:
  CanInterfacePage(QWidget* parent, std::shared_ptr<CanInterfaceList> interfaces);

  // The box shows address (empty: nothing chosen), the row of that
  // interface is current, and the note says how it stands.
  void ShowAddress(const std::string& address);
  // The box's text without the blanks around it.
  std::string Address() const;
  // Why the box names no interface to open, as one sentence: nothing in it,
  // or a plugin Qt does not have here. Empty when it names one; an interface
  // that is down or not there yet is taken (it is looked for every second).
  std::string Refusal() const;

  // Reads the interfaces again and shows them (the table changes only when
  // they did).
  void Refresh();

  QTreeWidget* table() const { return table_; }
  QLineEdit* box() const { return box_; }
  QLabel* note() const { return note_; }
  // The plugins that could list nothing here, by name (Qt's reasons in the
  // tooltip); hidden when there are none.
  QLabel* unavailable() const { return unavailable_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // What the note says of the box's interface: how it stands.
  QString Description() const;
  // Puts the description in the note: always, or only when it changed since
  // the last one (so that a refusal stays until there is news).
  void DescribeChoice(bool always);
  const CanInterfaceInfo* Listed(const std::string& address) const;

  std::shared_ptr<CanInterfaceList> interfaces_;
  CanInterfaces shown_;
  bool read_ = false;  // shown_ holds a reading
  QTreeWidget* table_ = nullptr;
  QLineEdit* box_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* unavailable_ = nullptr;
  QString described_;
  QTimer refresh_;
};

}  // namespace dashvell
