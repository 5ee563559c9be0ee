#include "app/CPortDlg.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>

#include "app/TemplateControls.h"
#include "dash/ResourceIds.h"
#include "platform/instruments/DialogUnits.h"

namespace dashvell {
namespace {

// The panel of devices and ports below the template's controls, in pixels.
constexpr int kPanelWidth = 600;
constexpr int kPanelHeight = 360;
constexpr int kMargin = 10;

}  // namespace

CPortDlg::CPortDlg(QWidget* parent, std::shared_ptr<SerialDeviceList> devices) : QDialog(parent) {
  const DialogTemplate& t = PortTemplate();
  setWindowTitle(QString::fromLatin1(t.caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  TemplateControls controls = CreateTemplateControls(t, this);
  ok_ = controls.byId.at(kIdOk);
  connect(qobject_cast<QPushButton*>(ok_), &QPushButton::clicked, this, &QDialog::accept);
  connect(qobject_cast<QPushButton*>(controls.byId.at(kIdCancel)), &QPushButton::clicked, this,
          &QDialog::reject);
  // Made after the template's controls, so the tab order keeps OK, Cancel
  // and the port box first.
  const int top = DialogYToPixels(t.height);
  panel_ = new GatewayPortPanel(this, std::move(devices),
                                qobject_cast<QComboBox*>(controls.byId.at(kIdcPortList)));
  panel_->setGeometry(kMargin, top, kPanelWidth - 2 * kMargin, kPanelHeight - kMargin);
  setFixedSize(std::max(width(), kPanelWidth), top + kPanelHeight);
  OnInitDialog();
}

void CPortDlg::OnInitDialog() {
  panel_->Reset();
  DoDataExchange(false);
  // The first tab stop, OK, has the focus.
  ok_->setFocus();
}

int CPortDlg::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CPortDlg::accept() {
  if (!panel_->BindTypedDevice()) return;
  DoDataExchange(true);
  QDialog::accept();
}

void CPortDlg::DoDataExchange(bool save) {
  if (save) {
    selectedPort = panel_->Port();
    return;
  }
  panel_->ShowPort(selectedPort);
}

}  // namespace dashvell
