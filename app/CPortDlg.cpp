#include "app/CPortDlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/TemplateControls.h"
#include "dash/ResourceIds.h"
#include "platform/instruments/DialogUnits.h"
#include "platform/paths/ProgramPaths.h"

namespace dashvell {
namespace {

// The panel of devices and ports below the template's controls, in pixels.
constexpr int kPanelWidth = 600;
constexpr int kPanelHeight = 360;
constexpr int kMargin = 10;

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

QString UsbId(const SerialDeviceInfo& d) {
  if (!d.vendorId || !d.productId) return {};
  return QStringLiteral("%1:%2")
      .arg(*d.vendorId, 4, 16, QLatin1Char('0'))
      .arg(*d.productId, 4, 16, QLatin1Char('0'));
}

QTreeWidget* MakeTable(QWidget* parent, const QStringList& headers) {
  auto* table = new QTreeWidget(parent);
  table->setHeaderLabels(headers);
  table->setRootIsDecorated(false);
  table->setUniformRowHeights(true);
  table->setAllColumnsShowFocus(true);
  table->header()->setStretchLastSection(true);
  return table;
}

}  // namespace

CPortDlg::CPortDlg(QWidget* parent, std::shared_ptr<SerialDeviceList> devices)
    : QDialog(parent), devices_(std::move(devices)) {
  const DialogTemplate& t = PortTemplate();
  setWindowTitle(QString::fromLatin1(t.caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  TemplateControls controls = CreateTemplateControls(t, this);
  combo_ = qobject_cast<QComboBox*>(controls.byId.at(kIdcPortList));
  // The template's height of the combo box includes the dropped list.
  const TemplateItem* item = FindItem(t, kIdcPortList);
  int listPixels = DialogYToPixels(item->rect.h) - combo_->height();
  int rowPixels = combo_->fontMetrics().height() + 2;
  combo_->setMaxVisibleItems(std::max(1, listPixels / rowPixels));
  ok_ = controls.byId.at(kIdOk);
  connect(qobject_cast<QPushButton*>(ok_), &QPushButton::clicked, this, &QDialog::accept);
  connect(qobject_cast<QPushButton*>(controls.byId.at(kIdCancel)), &QPushButton::clicked, this,
          &QDialog::reject);
  // Made after the template's controls, so the tab order keeps OK, Cancel
  // and the port box first.
  BuildDevicePanel(DialogYToPixels(t.height));
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, &CPortDlg::RefreshDevices);
  OnInitDialog();
}

void CPortDlg::BuildDevicePanel(int top) {
  auto* panel = new QWidget(this);
  panel->setGeometry(kMargin, top, kPanelWidth - 2 * kMargin, kPanelHeight - kMargin);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(
      new QLabel(tr("Serial devices present (choose one to bind it to a COM port):"), panel));
  deviceTable_ = MakeTable(panel, {tr("Device"), tr("Description"), tr("Manufacturer"),
                                   tr("Serial number"), tr("USB ID")});
  deviceTable_->setColumnWidth(0, 110);
  deviceTable_->setColumnWidth(1, 150);
  deviceTable_->setColumnWidth(2, 110);
  deviceTable_->setColumnWidth(3, 100);
  layout->addWidget(deviceTable_, 1);
  use_ = new QPushButton(tr("&Use this device"), panel);
  // Return in the port box still presses OK, the default button.
  use_->setAutoDefault(false);
  use_->setEnabled(false);
  layout->addWidget(use_, 0, Qt::AlignLeft);
  layout->addWidget(new QLabel(tr("What each COM port stands for now:"), panel));
  portTable_ = MakeTable(panel, {tr("Port"), tr("Device"), tr("State")});
  portTable_->setColumnWidth(0, 60);
  portTable_->setColumnWidth(1, 390);
  layout->addWidget(portTable_, 1);
  note_ = new QLabel(panel);
  note_->setWordWrap(true);
  layout->addWidget(note_);

  connect(deviceTable_, &QTreeWidget::itemSelectionChanged, this,
          [this] { use_->setEnabled(!deviceTable_->selectedItems().isEmpty()); });
  connect(deviceTable_, &QTreeWidget::itemDoubleClicked, this, &CPortDlg::UseSelectedDevice);
  connect(use_, &QPushButton::clicked, this, &CPortDlg::UseSelectedDevice);
  connect(portTable_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
    combo_->setCurrentIndex(portTable_->indexOfTopLevelItem(row));
  });
  setFixedSize(std::max(width(), kPanelWidth), top + kPanelHeight);
}

void CPortDlg::OnInitDialog() {
  const DialogTemplate& t = PortTemplate();
  combo_->clear();
  for (int i = 0; i < t.comboItemCount; ++i) combo_->addItem(QString::fromLatin1(t.comboItems[i]));
  DoDataExchange(false);
  note_->clear();
  // The first tab stop, OK, has the focus.
  ok_->setFocus();
}

int CPortDlg::exec() {
  OnInitDialog();
  RefreshDevices();
  return QDialog::exec();
}

void CPortDlg::showEvent(QShowEvent* event) {
  refresh_.start();
  QDialog::showEvent(event);
}

void CPortDlg::hideEvent(QHideEvent* event) {
  refresh_.stop();
  QDialog::hideEvent(event);
}

void CPortDlg::accept() {
  const std::string typed = combo_->currentText().toStdString();
  if (!typed.empty() && typed.front() == '/') {
    // A device, not a port name: bound, and the port it got is the answer.
    if (!BindTypedPath(typed)) return;
  }
  DoDataExchange(true);
  QDialog::accept();
}

void CPortDlg::DoDataExchange(bool save) {
  if (save) {
    selectedPort = combo_->currentText().toLatin1().toStdString();
    return;
  }
  const QString wanted = QString::fromLatin1(selectedPort.data(), qsizetype(selectedPort.size()));
  for (int i = 0; i < combo_->count(); ++i) {
    if (combo_->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
      combo_->setCurrentIndex(i);
      return;
    }
  }
  combo_->setCurrentIndex(-1);
  combo_->setEditText(wanted);
}

void CPortDlg::RefreshDevices() {
  std::vector<SerialDeviceInfo> devices = devices_->Devices();
  if (devices != shownDevices_ || deviceTable_->topLevelItemCount() != int(devices.size())) {
    // Keep the operator's choice across a refresh.
    const QTreeWidgetItem* current = deviceTable_->currentItem();
    const QString chosen = current ? current->text(0) : QString();
    deviceTable_->clear();
    for (const SerialDeviceInfo& d : devices) {
      auto* row =
          new QTreeWidgetItem(deviceTable_, {Text(d.device), Text(d.description),
                                             Text(d.manufacturer), Text(d.serialNumber), UsbId(d)});
      row->setToolTip(0, Text(d.stablePath.empty() ? d.device : d.stablePath));
      if (row->text(0) == chosen) deviceTable_->setCurrentItem(row);
    }
    shownDevices_ = std::move(devices);
  }
  std::vector<PortMapping> ports = DescribePorts(DataDirectory());
  if (ports != shownPorts_) {
    portTable_->clear();
    for (const PortMapping& p : ports) {
      const QString state = p.present ? (p.linked ? tr("present (bound)") : tr("present"))
                                      : (p.linked ? tr("not there (bound)") : tr("not there"));
      new QTreeWidgetItem(portTable_,
                          {QStringLiteral("COM%1").arg(p.port), Text(p.device.string()), state});
    }
    shownPorts_ = std::move(ports);
  }
}

void CPortDlg::UseSelectedDevice() {
  const int row = deviceTable_->indexOfTopLevelItem(deviceTable_->currentItem());
  if (row < 0 || row >= int(shownDevices_.size())) return;
  BindDevice(shownDevices_[size_t(row)]);
}

std::optional<int> CPortDlg::BindDevice(const SerialDeviceInfo& device) {
  const std::filesystem::path target = LinkTargetFor(device);
  std::string error;
  const std::optional<int> port = BindToPort(DataDirectory(), target, error);
  if (!port) {
    note_->setText(Text(error));
    return std::nullopt;
  }
  combo_->setCurrentIndex(*port - 1);
  note_->setText(tr("COM%1 now stands for %2.").arg(*port).arg(Text(target.string())));
  RefreshDevices();
  return port;
}

std::optional<int> CPortDlg::BindTypedPath(const std::string& path) {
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
    return device == path || std::filesystem::equivalent(device, path, ec);
  };
  for (const SerialDeviceInfo& d : devices_->Devices()) {
    if (same(d.device) || (!d.stablePath.empty() && same(d.stablePath))) return BindDevice(d);
  }
  SerialDeviceInfo typed;
  typed.device = path;
  typed.stablePath = StablePathOf(path);
  return BindDevice(typed);
}

}  // namespace dashvell
