/*
 * Lists the CAN interfaces reported by a CanInterfaceList in a table and keeps a free-text address
 * box in step with the selected row. Picking a row fills the box, and each box edit rewrites the
 * note below with how that interface stands, including the command to bring it up when it is down.
 * A timer rereads the list while the page is shown; the table is rebuilt only when the reading
 * differs from the last one shown, and the operator's chosen row is kept. Refusal and Description
 * both judge the box's text against shown_, the last reading.
 */
#include "app/CanInterfacePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ListTable.h"
#include "bus/QtCanAdapter.h"

namespace dashvell {
namespace {

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

// An interface with no state shows "not reported"; kMissing, and any value outside the enum, falls
// through to "gone".
QString StateText(const CanInterfaceInfo& info) {
  if (!info.state) return QObject::tr("not reported");
  switch (*info.state) {
    case InterfaceState::kUp:
      return QObject::tr("up");
    case InterfaceState::kDown:
      return QObject::tr("down");
    case InterfaceState::kMissing:
      break;
  }
  return QObject::tr("gone");
}

// Joins converted strings with the separator, for example {"a","b"} with ", " gives "a, b".
QString Joined(const std::vector<std::string>& texts, const char* separator) {
  QStringList list;
  for (const std::string& t : texts) list << Text(t);
  return list.join(QLatin1String(separator));
}

}  // namespace

CanInterfacePage::CanInterfacePage(QWidget* parent, std::shared_ptr<CanInterfaceList> interfaces)
    : QWidget(parent), interfaces_(std::move(interfaces)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(tr("CAN interfaces found (Qt SerialBus), choose one:"), this));
  table_ = new QTreeWidget(this);
  SetUpListTable(*table_, {tr("Interface"), tr("Plugin"), tr("State"), tr("Description")});
  table_->setColumnWidth(0, 150);
  table_->setColumnWidth(1, 90);
  table_->setColumnWidth(2, 90);
  layout->addWidget(table_, 1);
  unavailable_ = new QLabel(this);
  unavailable_->hide();
  layout->addWidget(unavailable_);

  auto* row = new QHBoxLayout;
  auto* label = new QLabel(tr("&Interface:"), this);
  box_ = new QLineEdit(this);
  box_->setPlaceholderText(tr("[PLUGIN:]IFACE, such as can0, peakcan:usb0 or virtualcan:can0"));
  label->setBuddy(box_);
  row->addWidget(label);
  row->addWidget(box_, 1);
  layout->addLayout(row);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  // The command to bring an interface up is there to be copied.
  note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note_->setMinimumHeight(3 * note_->fontMetrics().height());
  note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(note_);

  // A row becoming current copies its address (column 0) into the box; a null current item leaves
  // the box as it is.
  connect(table_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current) box_->setText(current->text(0));
  });
  // Each edit of the box rewrites the note, even when the text is unchanged.
  connect(box_, &QLineEdit::textChanged, this, [this] { DescribeChoice(true); });
  refresh_.setInterval(kListRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, &CanInterfacePage::Refresh);
}

void CanInterfacePage::showEvent(QShowEvent* event) {
  Refresh();
  refresh_.start();
  QWidget::showEvent(event);
}

void CanInterfacePage::hideEvent(QHideEvent* event) {
  refresh_.stop();
  QWidget::hideEvent(event);
}

// Refreshes first so the row search sees the current list. The box's text is searched, not the
// argument, so a match follows any normalising the line edit did.
void CanInterfacePage::ShowAddress(const std::string& address) {
  Refresh();
  box_->setText(Text(address));
  // The interface's row, when it has one; none otherwise, so that a click
  // on any row fills the box.
  const QList<QTreeWidgetItem*> rows = table_->findItems(box_->text(), Qt::MatchExactly, 0);
  // Blocked so that setting the current row does not copy that row's text back over the box.
  const QSignalBlocker quiet(table_);
  table_->setCurrentItem(rows.isEmpty() ? nullptr : rows.front());
  DescribeChoice(true);
}

std::string CanInterfacePage::Address() const {
  return box_->text().trimmed().toStdString();
}

void CanInterfacePage::Refresh() {
  CanInterfaces found = interfaces_->Read();
  // read_ forces the first reading to be shown even if it equals a default-constructed
  // CanInterfaces.
  if (read_ && found == shown_) return;
  read_ = true;
  // Keep the operator's choice across a refresh.
  const QTreeWidgetItem* current = table_->currentItem();
  const QString chosen = current ? current->text(0) : QString();
  // Blocks signals so that clearing and refilling the table does not overwrite the box through
  // currentItemChanged.
  const QSignalBlocker quiet(table_);
  table_->clear();
  for (const CanInterfaceInfo& info : found.interfaces) {
    auto* row = new QTreeWidgetItem(table_, {Text(CanInterfaceAddress(info)), Text(info.plugin),
                                             StateText(info), Text(info.description)});
    if (info.state == InterfaceState::kDown) {
      row->setToolTip(2,
                      tr("Bring it up: %1").arg(Text(BringUpCommand(info.name, info.isVirtual))));
    }
    // Reselects the row whose address matches the previous choice; if it is gone, no row is
    // current.
    if (row->text(0) == chosen) table_->setCurrentItem(row);
  }
  unavailable_->setVisible(!found.unavailable.empty());
  if (!found.unavailable.empty()) {
    std::vector<std::string> names;
    // Shows only the text before the first colon of each entry; an entry with no colon is shown
    // whole. The full entries go in the tooltip.
    for (const std::string& u : found.unavailable) names.push_back(u.substr(0, u.find(':')));
    unavailable_->setText(tr("Not available here: %1.").arg(Joined(names, ", ")));
    unavailable_->setToolTip(Joined(found.unavailable, "\n"));
  }
  shown_ = std::move(found);
  // false, so a note the user already sees is not rewritten unless the interface's description
  // changed.
  DescribeChoice(false);
}

// Compares both the plugin and the interface name parsed from the address against the last
// reading; null if there is no match.
const CanInterfaceInfo* CanInterfacePage::Listed(const std::string& address) const {
  const CanAddress wanted = ParseCanAddress(address);
  for (const CanInterfaceInfo& info : shown_.interfaces) {
    if (info.plugin == wanted.plugin && info.name == wanted.interface) return &info;
  }
  return nullptr;
}

// Empty only when the box holds an address whose plugin appears in the last reading's plugin list.
std::string CanInterfacePage::Refusal() const {
  const std::string address = Address();
  if (address.empty()) {
    return tr("Choose a CAN interface, or type one such as can0 or peakcan:usb0.").toStdString();
  }
  const std::string plugin = ParseCanAddress(address).plugin;
  if (std::find(shown_.plugins.begin(), shown_.plugins.end(), plugin) == shown_.plugins.end()) {
    return tr("Qt SerialBus has no plugin \"%1\" here; it has %2.")
        .arg(Text(plugin), Joined(shown_.plugins, ", "))
        .toStdString();
  }
  return {};
}

void CanInterfacePage::DescribeChoice(bool always) {
  const QString text = Description();
  // A refusal in the note stays until there is news of the interface.
  if (!always && text == described_) return;
  described_ = text;
  note_->setText(text);
}

QString CanInterfacePage::Description() const {
  const std::string address = Address();
  const CanAddress where = ParseCanAddress(address);
  const CanInterfaceInfo* info = Listed(address);
  if (address.empty()) return {};
  // For plugins other than the default, the note is only the listed description, or empty when the
  // interface is not listed.
  if (where.plugin != kDefaultCanPlugin) return info ? Text(info->description) : QString();
  if (!info || info->state == InterfaceState::kMissing) {
    return tr("There is no CAN interface %1 just now (ip -brief link lists them); the dashboard "
              "looks for it every second.")
        .arg(Text(where.interface));
  }
  if (info->state == InterfaceState::kDown) {
    return tr("%1 is down. Bring it up in a terminal, at the bus's bit rate:\n%2")
        .arg(Text(where.interface), Text(BringUpCommand(where.interface, info->isVirtual)));
  }
  return tr("%1 is up.").arg(Text(where.interface));
}

}  // namespace dashvell
