// The connection dialog run from Change on the real window: a CAN interface
// chosen there (Qt's virtual bus, on a port of this test program's own)
// becomes the dashboard's source, listening only, its frames reach the
// panel, and dashvell.conf keeps the choice; back to the gateway the same
// way; Cancel changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <string>

#include "app/CDashDlg.h"
#include "dash/ResourceIds.h"
#include "settings/AppSettings.h"
#include "settings/AppSettingsKeys.h"
#include "tests/support/CanFrames.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/TempDataDirectory.h"
#include "tests/support/VirtualCanBus.h"

namespace dashvell {
namespace {

using Page = CConnectionDlg::Page;

class ChangeConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.ok()) << bus_.error();
    dlg_ = std::make_unique<CDashDlg>(services_.Make());
    dlg_->OnInitDialog();
    dlg_->show();
    dlg_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dlg_->isActiveWindow(); }));
  }

  // Presses Change and, once the dialog is up, does what `drive` does in it;
  // false when no connection dialog came up, or it was still open after.
  bool Change(const std::function<void(CConnectionDlg&)>& drive) {
    bool opened = false;
    bool closed = false;
    QTimer::singleShot(0, dlg_.get(), [&] {
      CConnectionDlg* d = dlg_->connectionDialog();
      if (!d || QApplication::activeModalWidget() != d) return;
      opened = true;
      drive(*d);
      closed = !d->isVisible();
      if (!closed) d->reject();  // never leave the test hanging in it
    });
    QTest::mouseClick(dlg_->item(kIdcChangePort), Qt::LeftButton);
    return opened && closed;
  }
  void ChooseTheBus(CConnectionDlg& d) {
    d.pageButton(Page::kCan)->click();
    d.canPage().box()->setText(QString::fromStdString(bus_.Address()));
  }
  static QString Kept(const char* key) {
    return AppSettings(AppSettings::Path()).Value(key).toString();
  }
  QString PortBox() const { return qobject_cast<QLineEdit*>(dlg_->item(kIdcPortName))->text(); }

  testing::TempDataDirectory dir_{"change-connection"};
  testing::IsolatedServices services_;
  testing::VirtualCanBus bus_;
  std::unique_ptr<CDashDlg> dlg_;
};

TEST_F(ChangeConnection, ACanInterfaceChosenIsTheSourceAndIsKept) {
  ASSERT_TRUE(Change([this](CConnectionDlg& d) {
    ChooseTheBus(d);
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
  }));
  const CanLink* can = dlg_->dashboard().can();
  ASSERT_TRUE(can);
  EXPECT_EQ(can->choice().bus.kind, BusKind::kQtCanBus);
  EXPECT_EQ(can->choice().bus.address, bus_.Address());
  EXPECT_FALSE(can->choice().allowRequests) << "listen-only unless allowed";
  // The port box names the source from the next refresh pass on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return PortBox().toStdString() == bus_.Address(); }))
      << PortBox().toStdString();
  EXPECT_EQ(Kept(settings_keys::kSourceKind), "can");
  EXPECT_EQ(Kept(settings_keys::kSourceName), QString::fromStdString(bus_.Address()));
  EXPECT_EQ(Kept(settings_keys::kAllowRequests), "false");

  // EEC1 from the engine: engine speed (SPN 190) 12000 x 0.125 rpm = 1500
  // rpm; sent until the dashboard's end of the bus has joined.
  const CanFrame eec1 =
      testing::FrameOf(0x0CF00400, {0xFF, 0xFF, 0xFF, 0xE0, 0x2E, 0xFF, 0xFF, 0xFF});
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return bus_.Send(eec1) && std::abs(dlg_->state().engineSpeedKrpm - 1.5f) < 1e-4f; },
      5000))
      << dlg_->state().engineSpeedKrpm;
  EXPECT_TRUE(bus_.Received(1, 300).empty()) << "nothing sent on the bus";
}

TEST_F(ChangeConnection, BackToTheGatewayOnItsPort) {
  ASSERT_TRUE(Change([this](CConnectionDlg& d) {
    ChooseTheBus(d);
    d.accept();
  }));
  ASSERT_TRUE(dlg_->dashboard().can());
  ASSERT_TRUE(Change([](CConnectionDlg& d) {
    EXPECT_EQ(d.page(), Page::kCan) << "opened on the source in use";
    d.pageButton(Page::kGateway)->click();
    d.gateway().combo()->setCurrentIndex(4);
    d.accept();
  }));
  EXPECT_FALSE(dlg_->dashboard().can());
  EXPECT_EQ(dlg_->state().portName, "COM5");
  EXPECT_TRUE(QTest::qWaitFor([&] { return PortBox() == "COM5"; })) << PortBox().toStdString();
  EXPECT_EQ(Kept(settings_keys::kSourceKind), "gateway");
}

TEST_F(ChangeConnection, CancelChangesNothing) {
  ASSERT_TRUE(Change([this](CConnectionDlg& d) {
    ChooseTheBus(d);
    QTest::keyClick(&d, Qt::Key_Escape);
  }));
  EXPECT_FALSE(dlg_->dashboard().can());
  EXPECT_EQ(dlg_->state().portName, "COM1");
  EXPECT_EQ(Kept(settings_keys::kSourceKind), "");
}

}  // namespace
}  // namespace dashvell
