/*
 * Builds the connection dialog: a stack with one page per radio button, and an Allow requests box
 * below it. Each page switch goes through ShowAllowRequests, so the box follows the page while
 * allowWanted_ keeps what the user asked for. OnInitDialog loads every page from `choice` and
 * shows the page of its CAN source, or the gateway page when there is none. On OK, accept asks the
 * shown page for its choice and writes `choice` only when one comes back.
 */
#include "app/CConnectionDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/DialogFont.h"

namespace dashvell {
namespace {

// The dialog's size in pixels: the tables show a handful of rows and the
// serial devices' five columns.
constexpr int kWidth = 640;
constexpr int kHeight = 560;

}  // namespace

CConnectionDlg::CConnectionDlg(QWidget* parent, Sources sources) : QDialog(parent) {
  // A source left empty falls back to the system's list; the slcan page is given the same serial
  // device list as the gateway panel.
  if (!sources.devices) sources.devices = SystemSerialDevices();
  if (!sources.interfaces) sources.interfaces = SystemCanInterfaces();
  setWindowTitle(tr("Change Connection"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(DialogFont());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Read the truck through:"), this));
  auto* choices = new QHBoxLayout;
  // The captions are only marked for translation here and are translated by tr as each button is
  // made; their order must match Page, since button i shows stack page i.
  const char* const captions[kPageCount] = {
      QT_TR_NOOP("J1939 &gateway (serial port)"), QT_TR_NOOP("&CAN interface"),
      QT_TR_NOOP("&slcan adapter"), QT_TR_NOOP("candump l&og")};
  for (size_t i = 0; i < kPageCount; ++i) {
    buttons_[i] = new QRadioButton(tr(captions[i]), this);
    choices->addWidget(buttons_[i]);
  }
  choices->addStretch(1);
  layout->addLayout(choices);

  stack_ = new QStackedWidget(this);
  gateway_ = new GatewayPortPanel(stack_, sources.devices);
  can_ = new CanInterfacePage(stack_, sources.interfaces);
  slcan_ = new SlcanPage(stack_, sources.devices, sources.current);
  candump_ = new CandumpPage(stack_, sources.chooseFile);
  // Pages go in in Page order, so page() and SetPage can turn a stack index into a Page and back
  // directly.
  for (QWidget* page : {static_cast<QWidget*>(gateway_), static_cast<QWidget*>(can_),
                        static_cast<QWidget*>(slcan_), static_cast<QWidget*>(candump_)}) {
    stack_->addWidget(page);
  }
  layout->addWidget(stack_, 1);

  allow_ = new QCheckBox(tr("&Allow requests"), this);
  layout->addWidget(allow_);
  allowText_ = new QLabel(
      tr("With requests allowed, the dashboard claims a J1939 address on the bus and then asks "
         "the engine for its hours once a second. Without, nothing is ever sent on the bus: the "
         "dashboard only listens."),
      this);
  allowText_->setWordWrap(true);
  allowText_->setContentsMargins(20, 0, 0, 0);
  layout->addWidget(allowText_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton(tr("OK"), this);
  ok_->setDefault(true);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  for (size_t i = 0; i < kPageCount; ++i) {
    // The button being turned off also emits toggled and is ignored; only the one turned on
    // switches the page.
    connect(buttons_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on) return;
      stack_->setCurrentIndex(int(i));
      ShowAllowRequests();
    });
  }
  connect(allow_, &QCheckBox::toggled, this, [this](bool on) {
    // Only the user's own choice, never the box put off for another page.
    if (allow_->isEnabled()) allowWanted_ = on;
  });
  // A double click on an interface or an adapter chooses it.
  connect(can_->table(), &QTreeWidget::itemDoubleClicked, this, &CConnectionDlg::accept);
  connect(slcan_->deviceTable(), &QTreeWidget::itemDoubleClicked, this, &CConnectionDlg::accept);
  connect(ok_, &QPushButton::clicked, this, &CConnectionDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CConnectionDlg::reject);
  setFixedSize(kWidth, kHeight);
  // Runs once here so the dialog shows a page even before exec; exec runs it again with whatever
  // `choice` the caller has set by then.
  OnInitDialog();
}

void CConnectionDlg::OnInitDialog() {
  gateway_->Reset();
  gateway_->ShowPort(choice.port);
  const std::optional<CanChoice>& can = choice.can;
  // Only a Qt SerialBus source gives the interface page an address; any other choice leaves that
  // page empty.
  const bool qtCan = can && can->bus.kind == BusKind::kQtCanBus;
  can_->ShowAddress(qtCan ? can->bus.address : std::string());
  slcan_->ShowChoice(can);
  candump_->ShowChoice(can);
  allowWanted_ = can && can->allowRequests;
  // With no CAN choice the gateway page shows; for example a choice of kind kCandump opens on the
  // candump log page.
  Page shown = Page::kGateway;
  if (can) {
    switch (can->bus.kind) {
      case BusKind::kQtCanBus:
        shown = Page::kCan;
        break;
      case BusKind::kSlcan:
        shown = Page::kSlcan;
        break;
      case BusKind::kCandump:
        shown = Page::kCandump;
        break;
    }
  }
  SetPage(shown);
  ShowAllowRequests();
  pageButton(shown)->setFocus();
}

int CConnectionDlg::exec() {
  OnInitDialog();
  return QDialog::exec();
}

CConnectionDlg::Page CConnectionDlg::page() const {
  return Page(stack_->currentIndex());
}

void CConnectionDlg::SetPage(Page page) {
  pageButton(page)->setChecked(true);
  stack_->setCurrentIndex(int(page));
}

void CConnectionDlg::ShowAllowRequests() {
  const Page p = page();
  const bool adapter = p == Page::kCan || p == Page::kSlcan;
  allow_->setEnabled(adapter);
  // On the gateway or candump page the box reads off whatever allowWanted_ holds; for example,
  // with allowWanted_ true, going back to the slcan page checks the box again.
  allow_->setChecked(adapter && allowWanted_);
  allow_->setToolTip(adapter               ? QString()
                     : p == Page::kCandump ? tr("A candump log is only read: nothing can be sent.")
                                           : tr("The gateway asks for engine hours itself."));
}

std::optional<CanChoice> CConnectionDlg::ChosenCan() {
  std::optional<CanChoice> chosen;
  switch (page()) {
    case Page::kGateway:
      return std::nullopt;
    case Page::kCan:
      // The refusal is shown in the page's note, and the empty result keeps the dialog open,
      // because accept sees no choice.
      if (const std::string refusal = can_->Refusal(); !refusal.empty()) {
        can_->note()->setText(QString::fromStdString(refusal));
        return std::nullopt;
      }
      chosen.emplace();
      chosen->bus.kind = BusKind::kQtCanBus;
      chosen->bus.address = can_->Address();
      // As on the command line: only slcan's bit rate is the dashboard's to
      // set.
      chosen->autoBitrate = true;
      break;
    case Page::kSlcan:
      chosen = slcan_->Chosen();
      break;
    case Page::kCandump:
      chosen = candump_->Chosen();
      if (chosen) chosen->autoBitrate = true;
      break;
  }
  if (chosen) {
    // A disabled box never allows requests, and listen-only is set to exactly the opposite, so a
    // source that may not send is opened silent.
    chosen->allowRequests = allow_->isEnabled() && allow_->isChecked();
    chosen->bus.listenOnly = !chosen->allowRequests;
  }
  return chosen;
}

void CConnectionDlg::accept() {
  if (page() == Page::kGateway) {
    if (!gateway_->BindTypedDevice()) return;
    // Choosing the gateway drops any CAN choice, so the dialog reopened on this choice shows the
    // gateway page.
    choice.can.reset();
    choice.port = gateway_->Port();
  } else {
    std::optional<CanChoice> chosen = ChosenCan();
    if (!chosen) return;
    choice.can = std::move(chosen);
  }
  QDialog::accept();
}

}  // namespace dashvell
