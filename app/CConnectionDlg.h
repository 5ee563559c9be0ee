// The Change button's dialog: what the dashboard reads the truck through.
// The J1939 gateway on a serial port (the gateway's port panel: COM1 to
// COM30, the devices present, binding one to a COM number), or a CAN source
// the dashboard opens itself: a CAN interface through Qt SerialBus, a serial
// device as an slcan adapter (bit rate auto or given), or a candump log; and
// for the CAN adapters whether requests are allowed (off: nothing is ever
// sent on the bus). It opens on `choice` and gives it back changed on OK;
// Cancel changes nothing. A page's lists are read again every second while
// it shows.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "app/CanInterfacePage.h"
#include "app/CandumpPage.h"
#include "app/ConnectionChoice.h"
#include "app/GatewayPortPanel.h"
#include "app/SlcanPage.h"
#include "bus/CanInterfaceList.h"
#include "platform/serial/SerialDeviceList.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace dashvell {

class CConnectionDlg : public QDialog {
 public:
  // The pages, in the order of their buttons.
  enum class Page { kGateway, kCan, kSlcan, kCandump };
  static constexpr size_t kPageCount = 4;

  // Where the dialog's lists and news come from; the system's for every one
  // not given.
  struct Sources {
    std::shared_ptr<SerialDeviceList> devices;  // for the gateway and slcan alike
    std::shared_ptr<CanInterfaceList> interfaces;
    std::function<const CanLink*()> current;  // the CAN source in use, if any
    CandumpPage::FileChooser chooseFile;
  };

  explicit CConnectionDlg(QWidget* parent = nullptr, Sources sources = {});

  // The caller sets it before each run and reads it back after OK; Cancel
  // leaves it as it was. `port` is the gateway's, kept whatever is chosen.
  ConnectionChoice choice;

  // Shows `choice` and runs the dialog modally.
  int exec() override;
  // OK: the shown page's choice becomes `choice`, then the dialog closes;
  // when the page has no choice to give (nothing chosen, a file that is not
  // there, a device that cannot be bound), the dialog stays open and the
  // page's note says why.
  void accept() override;
  // What the dialog does as it opens: every page emptied, then the page of
  // `choice` shown with it, the focus on its button.
  void OnInitDialog();

  Page page() const;
  void SetPage(Page page);

  GatewayPortPanel& gateway() const { return *gateway_; }
  CanInterfacePage& canPage() const { return *can_; }
  SlcanPage& slcanPage() const { return *slcan_; }
  CandumpPage& candumpPage() const { return *candump_; }
  QRadioButton* pageButton(Page page) const { return buttons_[size_t(page)]; }
  QCheckBox* allowRequests() const { return allow_; }
  QPushButton* okButton() const { return ok_; }

 private:
  // The check box follows the page: enabled for the CAN adapters, showing
  // what the user asked for there; off and disabled elsewhere.
  void ShowAllowRequests();
  std::optional<CanChoice> ChosenCan();

  std::array<QRadioButton*, kPageCount> buttons_{};
  QStackedWidget* stack_ = nullptr;
  GatewayPortPanel* gateway_ = nullptr;
  CanInterfacePage* can_ = nullptr;
  SlcanPage* slcan_ = nullptr;
  CandumpPage* candump_ = nullptr;
  QCheckBox* allow_ = nullptr;
  QLabel* allowText_ = nullptr;
  QPushButton* ok_ = nullptr;
  // Whether the user wants requests on a CAN adapter, kept while a page
  // without them shows.
  bool allowWanted_ = false;
};

}  // namespace dashvell
