/*
 * The panel either works on a combo box it is given or builds its own labelled one, then sizes
 * that box's dropped list from the port template. Below the box are a table of serial devices, a
 * Use button, a table of what each COM number is linked to, and a note label for results and
 * errors. Binding goes through BindDevice, whether the device is chosen in the table or typed as a
 * path. RefreshDevices redraws both tables and runs on a timer that goes between showEvent and
 * hideEvent.
 */
#include "app/GatewayPortPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ListTable.h"
#include "app/SerialDeviceTable.h"
#include "app/TemplateControls.h"
#include "dash/ResourceIds.h"
#include "platform/instruments/DialogUnits.h"
#include "platform/paths/ProgramPaths.h"

namespace dashvell {
namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

GatewayPortPanel::GatewayPortPanel(QWidget* parent, std::shared_ptr<SerialDeviceList> devices,
                                   QComboBox* combo)
    : QWidget(parent), combo_(combo), devices_(std::move(devices)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // With no combo given, the panel makes its own labelled row, as wide as the template's port
  // list.
  if (!combo_) {
    combo_ = MakeEditableList(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("&Port:"), this);
    label->setBuddy(combo_);
    row->addWidget(label);
    const TemplateItem* item = FindItem(PortTemplate(), kIdcPortList);
    combo_->setFixedWidth(DialogXToPixels(item->rect.w));
    row->addWidget(combo_);
    row->addStretch(1);
    layout->addLayout(row);
  }
  // The template's height of the combo box includes the dropped list.
  const TemplateItem* item = FindItem(PortTemplate(), kIdcPortList);
  // For example, a template height of 120 pixels minus a closed box of 22 leaves 98. With 15-pixel
  // rows that allows 6 visible items, and never fewer than 1.
  const int listPixels = DialogYToPixels(item->rect.h) - combo_->sizeHint().height();
  const int rowPixels = combo_->fontMetrics().height() + 2;
  combo_->setMaxVisibleItems(std::max(1, listPixels / rowPixels));

  layout->addWidget(
      new QLabel(tr("Serial devices present (choose one to bind it to a COM port):"), this));
  deviceTable_ = new SerialDeviceTable(this);
  layout->addWidget(deviceTable_, 1);
  use_ = new QPushButton(tr("&Use this device"), this);
  // Return in the port box still presses OK, the default button.
  use_->setAutoDefault(false);
  use_->setEnabled(false);
  layout->addWidget(use_, 0, Qt::AlignLeft);
  layout->addWidget(new QLabel(tr("What each COM port stands for now:"), this));
  portTable_ = new QTreeWidget(this);
  SetUpListTable(*portTable_, {tr("Port"), tr("Device"), tr("State")});
  portTable_->setColumnWidth(0, 60);
  portTable_->setColumnWidth(1, 390);
  layout->addWidget(portTable_, 1);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  layout->addWidget(note_);

  // The Use button is enabled only while a device row is selected.
  connect(deviceTable_, &QTreeWidget::itemSelectionChanged, this,
          [this] { use_->setEnabled(!deviceTable_->selectedItems().isEmpty()); });
  connect(deviceTable_, &QTreeWidget::itemDoubleClicked, this,
          &GatewayPortPanel::UseSelectedDevice);
  connect(use_, &QPushButton::clicked, this, &GatewayPortPanel::UseSelectedDevice);
  // The clicked row's position in the port table is used as the combo's index.
  connect(portTable_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
    combo_->setCurrentIndex(portTable_->indexOfTopLevelItem(row));
  });
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, &GatewayPortPanel::RefreshDevices);
  Reset();
}

QTreeWidget* GatewayPortPanel::deviceTable() const {
  return deviceTable_;
}

void GatewayPortPanel::Reset() {
  const DialogTemplate& t = PortTemplate();
  combo_->clear();
  // The template's item strings, in their order, become the combo's items.
  for (int i = 0; i < t.comboItemCount; ++i) combo_->addItem(QString::fromLatin1(t.comboItems[i]));
  note_->clear();
}

void GatewayPortPanel::ShowPort(const std::string& port) {
  const QString wanted = QString::fromLatin1(port.data(), qsizetype(port.size()));
  for (int i = 0; i < combo_->count(); ++i) {
    // The first match wins, so a prefix shared by several items picks the earliest of them.
    if (combo_->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
      combo_->setCurrentIndex(i);
      return;
    }
  }
  // With no match, no item is selected and the text stays as given.
  combo_->setCurrentIndex(-1);
  combo_->setEditText(wanted);
}

std::string GatewayPortPanel::Port() const {
  return combo_->currentText().toLatin1().toStdString();
}

bool GatewayPortPanel::BindTypedDevice() {
  const std::string typed = combo_->currentText().toStdString();
  // A device, not a port name: bound, and the port it got is the answer.
  return typed.empty() || typed.front() != '/' || BindTypedPath(typed).has_value();
}

void GatewayPortPanel::showEvent(QShowEvent* event) {
  // The tables are filled at once, not at the first tick a second later.
  RefreshDevices();
  refresh_.start();
  QWidget::showEvent(event);
}

void GatewayPortPanel::hideEvent(QHideEvent* event) {
  refresh_.stop();
  QWidget::hideEvent(event);
}

void GatewayPortPanel::RefreshDevices() {
  // The device table is redrawn every time. The port table is cleared and rebuilt only when the
  // mappings differ from those last shown.
  deviceTable_->Show(devices_->Devices());
  std::vector<PortMapping> ports = DescribePorts(DataDirectory());
  if (ports != shownPorts_) {
    portTable_->clear();
    for (const PortMapping& p : ports) {
      // Presence and link combine into four states, e.g. present and linked gives "present
      // (bound)".
      const QString state = p.present ? (p.linked ? tr("present (bound)") : tr("present"))
                                      : (p.linked ? tr("not there (bound)") : tr("not there"));
      new QTreeWidgetItem(portTable_,
                          {QStringLiteral("COM%1").arg(p.port), Text(p.device.string()), state});
    }
    shownPorts_ = std::move(ports);
  }
}

void GatewayPortPanel::UseSelectedDevice() {
  // With no current device, nothing happens.
  if (const SerialDeviceInfo* device = deviceTable_->Current()) BindDevice(*device);
}

std::optional<int> GatewayPortPanel::BindDevice(const SerialDeviceInfo& device) {
  const std::filesystem::path target = LinkTargetFor(device);
  std::string error;
  // On failure, BindToPort leaves its reason in `error`, which the note then shows.
  const std::optional<int> port = BindToPort(DataDirectory(), target, error);
  if (!port) {
    note_->setText(Text(error));
    return std::nullopt;
  }
  // The combo item at index port - 1 is selected, so port 3 selects the third item.
  combo_->setCurrentIndex(*port - 1);
  note_->setText(tr("COM%1 now stands for %2.").arg(*port).arg(Text(target.string())));
  // Refreshing here shows the new link without waiting for the timer.
  RefreshDevices();
  return port;
}

std::optional<int> GatewayPortPanel::BindTypedPath(const std::string& path) {
  // Refused before it is matched with the list: a COM port's own link leads
  // to a listed device too, but it is no device to bind.
  if (std::string refusal = BindingRefusal(DataDirectory(), path); !refusal.empty()) {
    note_->setText(Text(refusal));
    return std::nullopt;
  }
  // A device of the list, under its own name or another that leads to the
  // same file, is bound by its stable name like a chosen one.
  std::error_code ec;
  const auto same = [&](const std::string& device) {
    // The error_code overload of equivalent does not throw. A path that cannot be checked counts
    // as the same only when its text is equal.
    return device == path || std::filesystem::equivalent(device, path, ec);
  };
  for (const SerialDeviceInfo& d : devices_->Devices()) {
    // The first listed device whose path or stable path matches is bound, with the list's own
    // information.
    if (same(d.device) || (!d.stablePath.empty() && same(d.stablePath))) return BindDevice(d);
  }
  SerialDeviceInfo typed;
  typed.device = path;
  typed.stablePath = StablePathOf(path);
  // A path that is not in the list is bound as typed, with the stable path derived from it.
  return BindDevice(typed);
}

}  // namespace dashvell
