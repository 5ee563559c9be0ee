// Everything the panel runs on, wired once: the source of frames (the
// gateway's serial link, or a CAN adapter the dashboard opens itself), the
// receive stream and the frame dispatch, the refresh and housekeeping cycles,
// self-test, the settings files, a recorder, and the instruments' places.
// Data flows one way through it: the serial control's notification -> link
// -> receive stream -> frame dispatch -> vehicle state (or the CAN adapter's
// frames straight into the dispatch); the refresh timer -> refresh cycle ->
// instruments. The window owns the controls, forwards its buttons and timers
// here and is told only what it must show (LinkWindow, DashWindow); no
// received byte passes through it.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/CanLink.h"
#include "app/CommandLine.h"
#include "app/ConnectionChoice.h"
#include "app/LiveTrends.h"
#include "app/RecordingPlayback.h"
#include "app/SourceTime.h"
#include "bus/CandumpRecorder.h"
#include "core/FrameDispatch.h"
#include "core/ReceiveStream.h"
#include "core/VehicleState.h"
#include "core/live/LiveData.h"
#include "dash/DashPanel.h"
#include "dash/DashTimers.h"
#include "dash/DashWindow.h"
#include "dash/HousekeepingCycle.h"
#include "dash/PanelTrends.h"
#include "dash/RefreshCycle.h"
#include "dash/SelfTest.h"
#include "link/ByteSink.h"
#include "link/CMSComm.h"
#include "link/GatewayCommands.h"
#include "link/GatewayLink.h"
#include "link/LinkWindow.h"
#include "link/SilentDeviceWatch.h"
#include "link/SwitchedCommands.h"
#include "platform/clocks/LocalClock.h"
#include "platform/clocks/MillisecondCounter.h"
#include "platform/seam/Control.h"
#include "settings/AppSettings.h"
#include "settings/SettingsFile.h"
#include "trends/TrendFeed.h"
#include "trends/TrendTime.h"

class QTimer;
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
  // The trends' clock: the counter's steady clock, 64 bits wide, and the
  // wall clock beside it. Null: the system's.
  trends::TrendClock* trendClock = nullptr;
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

  // `services` must have every member set (WithSystemServices); the Change
  // button runs `connectionDialog`.
  Dashboard(const DashServices& services, LinkWindow& linkWindow, DashWindow& dashWindow,
            Guard guard, ConnectionDialog connectionDialog);
  ~Dashboard();
  Dashboard(const Dashboard&) = delete;
  Dashboard& operator=(const Dashboard&) = delete;

  // Start-up, in the order the window opens: the state as the panel starts
  // from it; the settings file (its voltmeter source is then in the state);
  // the source: the CAN source the command line names, else the one chosen
  // last time in the connection dialog, else the gateway's port from the
  // settings file, opened and the stream started.
  void ResetForStartUp();
  void LoadSettings();
  void OpenConfiguredPort();

  // The source in use: a CAN adapter (null: the gateway's serial port).
  const CanLink* can() const { return can_.get(); }
  // What the port box shows: the gateway's port, or the CAN source.
  std::string SourceLabel() const;
  // Switches to a CAN source, or back to the gateway (nothing), as the
  // connection dialog chose; the choice is kept in dashvell.conf.
  void UseCan(const std::optional<CanChoice>& choice);

  // Recording and playback. The recorder, while a recording goes on (or has
  // stopped on a failed write, until the next one starts).
  const CandumpRecorder* recorder() const { return recorder_.get(); }
  // Records every frame of the source in use from now on to `path`, a
  // candump -L log (gateway records stamped with the time they were
  // received), in place of a recording under way. A file that cannot be made
  // is one warning and false; a write that fails later stops the recording
  // with one warning, keeping every whole line written, and the panel goes
  // on.
  bool StartRecording(const std::string& path);
  void StopRecording();
  bool Recording() const { return recorder_ && recorder_->Recording(); }
  // The millisecond counter when the recording started.
  uint32_t RecordingSinceMs() const { return recordingSinceMs_; }
  // Plays the recording at `path` in place of the live source, which is
  // closed (a recording under way is finished first); nothing is sent
  // anywhere while it plays. A file that cannot be played is one warning and
  // false, and the source stays as it was.
  bool OpenRecording(const std::string& path);
  // Back to the live source.
  void CloseRecording();
  RecordingPlayback* playback() const { return playback_.get(); }
  // The counter and clock the windows show times by: the recording's while
  // one plays.
  SourceTime& sourceTime() { return sourceTime_; }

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
  live::LiveData& liveData() { return liveData_; }
  const GatewayCommands& commands() const { return commands_; }
  DashPanel& panel() { return panel_; }
  const SilentDeviceWatch& silentDevice() const { return silentDevice_; }
  MillisecondCounter& counter() const { return *counter_; }
  LocalClock& clock() const { return *clock_; }
  // Every value that can be plotted, kept from the start of the run: the
  // panel's own, and whatever else adds itself (Live Data's signals; see
  // trends/TrendFeed.h for how).
  trends::TrendFeed& trends() { return trends_; }
  // Live Data's signals among those values, added when plotted.
  LiveTrends& liveTrends() { return liveTrends_; }

 private:
  // Runs a port operation of the link, then tells the silent-device watch
  // whether the port is open now, even when the operation failed.
  void WatchingThePort(const std::function<void()>& operation);
  // The CAN source the command line or dashvell.conf names, if any.
  std::optional<CanChoice> ChosenCan() const;
  void OpenCan();
  // The source the command line or the settings name, opened for the first
  // time.
  void OpenLiveSource();
  // Writes what waits and closes the recording; a failure not yet told is
  // told when `tellFailure`.
  void EndRecording(bool tellFailure);
  // The live source again after a playback: as it was before, or, when
  // none was opened yet (--open), as the command line or the settings name.
  void ReopenLiveSource();
  void SaveSettings();
  uint32_t NodeIdentity();

  std::unique_ptr<Control> serialControl_;
  MillisecondCounter* counter_;
  LocalClock* clock_;
  CommandLine line_;
  LinkWindow& linkWindow_;
  DashWindow& dashWindow_;
  Guard guard_;
  ConnectionDialog connectionDialog_;
  AppSettings appSettings_;
  CMSComm comm_;
  VehicleState state_;
  CSettingsFile settings_;
  FrameDispatch dispatch_;
  // Every message on the bus, observing the dispatch from the start.
  live::LiveData liveData_{dispatch_};
  ReceiveStream stream_;
  ReceiveStreamSink sink_;
  GatewayCommands commands_;
  GatewayLink link_;
  // What the cycles ask goes to the source in use.
  SwitchedCommands sourceCommands_;
  std::unique_ptr<CanLink> can_;
  // The gateway's voltmeter choice, kept for the settings file while a CAN
  // source shows the J1939 voltmeter.
  int32_t gatewayVoltFromCan_ = 0;
  std::unique_ptr<CandumpRecorder> recorder_;
  std::unique_ptr<QTimer> recordFlush_;
  uint32_t recordingSinceMs_ = 0;
  bool recordFailureTold_ = false;
  SourceTime sourceTime_;
  std::unique_ptr<RecordingPlayback> playback_;
  bool liveOpened_ = false;
  SelfTest selfTest_;
  DashPanel panel_;
  RefreshCycle refresh_;
  HousekeepingCycle housekeeping_;
  DashTimers timers_;
  SilentDeviceWatch silentDevice_;
  trends::TrendFeed trends_;
  PanelTrends panelTrends_;
  LiveTrends liveTrends_{dispatch_, liveData_, trends_};
};

}  // namespace dashvell
