// Everything the panel runs on, wired once: the gateway's serial link, the
// receive stream and the frame dispatch, the refresh and housekeeping cycles,
// self-test, the settings file and the instruments' places. Data flows one
// way through it: the serial control's notification -> link -> receive
// stream -> frame dispatch -> vehicle state; the refresh timer -> refresh
// cycle -> instruments. The window owns the controls, forwards its buttons
// and timers here and is told only what it must show (LinkWindow,
// DashWindow); no received byte passes through it.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "core/FrameDispatch.h"
#include "core/ReceiveStream.h"
#include "core/VehicleState.h"
#include "dash/DashPanel.h"
#include "dash/DashTimers.h"
#include "dash/DashWindow.h"
#include "dash/HousekeepingCycle.h"
#include "dash/RefreshCycle.h"
#include "dash/SelfTest.h"
#include "link/ByteSink.h"
#include "link/CMSComm.h"
#include "link/GatewayCommands.h"
#include "link/GatewayLink.h"
#include "link/LinkWindow.h"
#include "link/SilentDeviceWatch.h"
#include "platform/clocks/LocalClock.h"
#include "platform/clocks/MillisecondCounter.h"
#include "platform/seam/Control.h"
#include "settings/SettingsFile.h"

class QWidget;

namespace dashvell {

// What the dashboard takes from the system; tests put fakes in.
struct DashServices {
  // The program's command line: by default the gateway's serial port from
  // the settings file.
  CommandLine commandLine;
  // Makes the serial control (kIdcSerialComm); by default the one on the real
  // ports.
  std::function<std::unique_ptr<Control>()> makeSerialControl;
  MillisecondCounter* counter = nullptr;  // null: the system's
  LocalClock* clock = nullptr;            // null: the system's
  // Shows a modal warning box and returns when it is closed; by default a
  // QMessageBox with an OK button and an exclamation icon.
  std::function<void(QWidget* parent, const QString& caption, const QString& text)> showWarning;
};

// The services with the system's own in place of every one not given.
DashServices WithSystemServices(DashServices services);

class Dashboard {
 public:
  // Runs a handler and shows a ControlError it lets out: the window's box.
  using Guard = std::function<void(const std::function<void()>&)>;

  // `services` must have every member set (WithSystemServices).
  Dashboard(const DashServices& services, LinkWindow& linkWindow, DashWindow& dashWindow,
            Guard guard);
  ~Dashboard();
  Dashboard(const Dashboard&) = delete;
  Dashboard& operator=(const Dashboard&) = delete;

  // Start-up, in the order the window opens: the state as the panel starts
  // from it; the settings file (its voltmeter source is then in the state);
  // the configured port, opened and the stream started.
  void ResetForStartUp();
  void LoadSettings();
  void OpenConfiguredPort();

  // The window's timers: the pass the id stands for.
  void OnTimer(int id);

  // The operator's buttons.
  void OnConnect();
  void OnDisconnect();
  void OnChangePort();
  void ToggleSelfTest();
  void RequestTripReset();
  // The voltmeter source radio buttons: J1939 or the gateway's own input.
  void SelectVoltmeterSource(bool fromCan);

  VehicleState& state() { return state_; }
  const VehicleState& state() const { return state_; }
  Control& serialControl() { return *serialControl_; }
  CMSComm& comm() { return comm_; }
  FrameDispatch& dispatch() { return dispatch_; }
  const FrameDispatch& dispatch() const { return dispatch_; }
  const ReceiveStream& stream() const { return stream_; }
  const GatewayCommands& commands() const { return commands_; }
  DashPanel& panel() { return panel_; }
  const SilentDeviceWatch& silentDevice() const { return silentDevice_; }
  MillisecondCounter& counter() const { return *counter_; }
  LocalClock& clock() const { return *clock_; }

 private:
  // Runs a port operation of the link, then tells the silent-device watch
  // whether the port is open now, even when the operation failed.
  void WatchingThePort(const std::function<void()>& operation);

  std::unique_ptr<Control> serialControl_;
  MillisecondCounter* counter_;
  LocalClock* clock_;
  Guard guard_;
  CMSComm comm_;
  VehicleState state_;
  CSettingsFile settings_;
  FrameDispatch dispatch_;
  ReceiveStream stream_;
  ReceiveStreamSink sink_;
  GatewayCommands commands_;
  GatewayLink link_;
  SelfTest selfTest_;
  DashPanel panel_;
  RefreshCycle refresh_;
  HousekeepingCycle housekeeping_;
  DashTimers timers_;
  SilentDeviceWatch silentDevice_;
};

}  // namespace dashvell
