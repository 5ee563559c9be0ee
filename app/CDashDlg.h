// The dashboard window: owns every control and its wrapper, the port dialog,
// the connection dialog and the Trouble Codes, Trends and Live Data windows
// for the whole run, shows what the dashboard (its composition root,
// app/Dashboard.h) writes, and forwards its timers and the operator's
// buttons to it.
#pragma once

#include <QDialog>
#include <QIcon>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "app/CConnectionDlg.h"
#include "app/CLiveDataDlg.h"
#include "app/CPortDlg.h"
#include "app/CTimelineDlg.h"
#include "app/CTroubleDlg.h"
#include "app/Dashboard.h"
#include "app/TemplateControls.h"
#include "app/TrendsHost.h"
#include "core/FrameDispatch.h"
#include "core/ReceiveStream.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"
#include "dash/DashWindow.h"
#include "dash/Instruments.h"
#include "dash/PanelMap.h"
#include "link/LinkWindow.h"

class QLineEdit;
class QMenu;
class QRadioButton;

namespace dashvell {

// Window-menu command ids, as the platform numbers them.
enum SysCommand : unsigned {
  kScMinimize = 0xF020,
  kScClose = 0xF060,
  kScRestore = 0xF120,
};

class CDashDlg : public QDialog, public LinkWindow, public DashWindow {
 public:
  explicit CDashDlg(DashServices services = {}, QWidget* parent = nullptr);
  ~CDashDlg() override;

  // Opens the window (OnInitDialog first) and runs it modally.
  int exec() override;

  // One routine for both directions: attaches the wrappers (first time
  // only), then text box kIdcPortName <-> portName, kIdcClock <-> the clock
  // text and the radio pair kIdcVoltFromCan/kIdcVoltFromAdc <-> the radio
  // value (-1: neither selected).
  void DoDataExchange(bool saveAndValidate);
  void OnInitDialog();

  // Handlers.
  void OnSysCommand(unsigned id);
  void OnExit();
  void OnTimer(int id);
  void OnSelectCan();
  void OnSelectAdc();

  // LinkWindow and DashWindow.
  void PushDataToControls() override;
  void EnableConnect(bool enabled) override;
  void EnableDisconnect(bool enabled) override;
  void ShowWarningBox(const std::string& text) override;
  bool RunPortDialog(std::string& selectedPort) override;
  // The Change button's dialog: the gateway's port or a CAN source.
  bool RunConnectionDialog(ConnectionChoice& choice);
  void SetClockText(const std::string& text) override { clockText_ = text; }
  void SetRadioValue(int32_t value) override { radioValue_ = value; }

  // The one boundary between the event loop and the handlers: a ControlError
  // a handler lets out is shown to the operator once, in a warning box; the
  // same message is not stacked again while its box is still open.
  void Guarded(const std::function<void()>& handler);

  // One line about the link when it needs saying (an open port whose device
  // has sent no record since the stream start), else empty; the Trouble
  // Codes window shows it as its link section's status line.
  const std::string& linkStatusLine() const { return dashboard_.silentDevice().Line(); }

  // For the tests and the screenshot tool.
  Dashboard& dashboard() { return dashboard_; }
  VehicleState& state() { return dashboard_.state(); }
  const ReceiveStream& stream() const { return dashboard_.stream(); }
  const FrameDispatch& dispatch() const { return dashboard_.dispatch(); }
  const std::string& clockText() const { return clockText_; }
  int32_t radioValue() const { return radioValue_; }
  QWidget* item(int id) const;
  const TemplateControls& controls() const { return controls_; }
  CPortDlg& portDialog() { return portDlg_; }
  // Made the first time Change is pressed; null before.
  CConnectionDlg* connectionDialog() const { return connectionDlg_.get(); }
  // The window's menu as the right click and Alt+Space show it.
  QMenu* BuildWindowMenu();

  // Opens the Trouble Codes window, or raises it, with the controller at
  // `address` selected when one is given.
  void OpenTroubleCodes(int address = -1);
  CTroubleDlg* troubleCodes() const { return troubleDlg_.get(); }
  const TroubleCodeTracker& codes() const { return dashboard_.dispatch().Codes(); }

  // Recording and playback, as the window menu, Ctrl+R and Ctrl+O, the
  // timeline and a file dropped on the window ask for them; the title says
  // what goes on (the recording's elapsed time and size, or the file that
  // plays). The chooser asks the user for a file: to record to (`save`,
  // `suggested` is the default, dated, in the documents folder) or to open;
  // an empty answer is no.
  using FileChooser = std::function<QString(bool save, const QString& suggested)>;
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  bool StartRecordingTo(const std::string& path);
  void StopRecording();
  bool OpenRecording(const std::string& path);
  void CloseRecording();
  CTimelineDlg* timeline() const { return timeline_.get(); }
  // Opens the Trends window, or raises it, plotting `plottableId` when one
  // is given (the panel's "Plot", a Live Data row's): any id added to
  // dashboard().trends(). The window is null until first opened.
  void OpenTrends(std::string_view plottableId = {});
  CTrendsDlg* trends() const { return trendsHost_.window(); }
  // The menu a right click at `pos` (in the window) shows: "Plot" for the
  // instrument there when it plots a value, then the window menu.
  QMenu* BuildContextMenu(const QPoint& pos);
  // Opens the Live Data window, or raises it.
  void OpenLiveData();
  CLiveDataDlg* liveData() const { return liveDlg_.get(); }

 protected:
  void timerEvent(QTimerEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter presses a focused push button, which takes the key itself, and
  // does nothing anywhere else: the run ends only by EXIT, the close box, the
  // window menu's Close and Escape.
  void keyPressEvent(QKeyEvent* event) override;
  // A recording dropped on the window plays.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // One instrument wrapper of the window and the control it is attached to.
  struct InstrumentSlot {
    std::variant<CiAngularGaugeX*, CiAnalogDisplayX*, CiOdometerX*, CiLedRectangleX*> wrapper;
    int id;
  };
  // Every instrument wrapper in declared order, with its control.
  std::array<InstrumentSlot, kPanelInstrumentCount> InstrumentSlots();

  void ConnectHandlers();
  void ShowWindowMenu(const QPoint& globalPos);
  // The DM1 lamps' tooltips, when the tracker changed.
  void UpdateLampTips();
  // The window menu's Record: a file chosen, or the recording stopped.
  void ToggleRecording();
  void ChooseRecording();
  void PlaceTimeline();
  void UpdateTitle();

  DashServices services_;
  TemplateControls controls_;

  // The wrappers the window is known by, in this order; InstrumentSlots()
  // gives each wrapper's control.
  std::array<CiAngularGaugeX, 6> gauges_;
  std::array<CiAnalogDisplayX, 7> displaysA_;
  std::array<CiOdometerX, 2> odometers_;
  CiAnalogDisplayX speedReadout_;
  std::string clockText_;  // kIdcClock; portName lives in state_
  std::array<CiLedRectangleX, 8> lamps_;
  std::array<CiAnalogDisplayX, 7> displaysB_;
  int32_t radioValue_ = -1;
  QIcon icon_;
  CPortDlg portDlg_;
  std::unique_ptr<CConnectionDlg> connectionDlg_;

  // The logic the handlers forward to; after the wrappers, which its panel
  // points at, so that it goes first.
  Dashboard dashboard_;

  bool attached_ = false;
  // The controls the data exchange reads and writes, found once with the
  // wrappers: it runs after every serial notification and every timer pass.
  QLineEdit* portBox_ = nullptr;
  QLineEdit* clockBox_ = nullptr;
  std::array<QRadioButton*, 2> radios_{};
  bool opened_ = false;
  bool aboutInMenu_ = false;
  std::map<int, int> timerIds_;  // Qt's timer id -> the window's 1 or 2
  std::set<std::string> openErrorBoxes_;

  // The six DM1 lamps and the group of controllers that feed each.
  struct Dm1Lamp {
    QWidget* widget;
    int32_t VehicleState::*flag;
    SourceGroup group;
  };
  std::vector<Dm1Lamp> dm1Lamps_;
  uint64_t tipsChanges_ = UINT64_MAX;
  std::unique_ptr<CTroubleDlg> troubleDlg_;
  std::unique_ptr<CTimelineDlg> timeline_;
  FileChooser chooseFile_;
  // After the dashboard, whose trends it shows: it goes first.
  TrendsHost trendsHost_;
  std::unique_ptr<CLiveDataDlg> liveDlg_;
};

}  // namespace dashvell
