#include "app/Dashboard.h"

#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <random>
#include <utility>

#include "bus/QtCanAdapter.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/serial/PortBinding.h"
#include "platform/serial/SerialControl.h"
#include "playback/RecordingFile.h"
#include "settings/AppSettingsKeys.h"
#include "settings/TrendViewSettings.h"

namespace dashvell {

DashServices WithSystemServices(DashServices s) {
  if (!s.makeSerialControl) s.makeSerialControl = [] { return std::make_unique<SerialControl>(); };
  if (!s.counter) s.counter = &SystemMillisecondCounter();
  if (!s.clock) s.clock = &SystemLocalClock();
  if (!s.trendClock) s.trendClock = &trends::SystemTrendClock();
  if (!s.showWarning) {
    s.showWarning = [](QWidget* parent, const QString& caption, const QString& text) {
      QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
      box.exec();
    };
  }
  return s;
}

Dashboard::Dashboard(const DashServices& services, LinkWindow& linkWindow, DashWindow& dashWindow,
                     Guard guard, ConnectionDialog connectionDialog)
    : serialControl_(services.makeSerialControl()),
      counter_(services.counter),
      clock_(services.clock),
      line_(services.commandLine),
      linkWindow_(linkWindow),
      dashWindow_(dashWindow),
      guard_(std::move(guard)),
      connectionDialog_(std::move(connectionDialog)),
      dispatch_(state_),
      stream_(state_, dispatch_),
      sink_(stream_, counter_),
      commands_(state_, comm_, *counter_),
      link_(state_, comm_, commands_, linkWindow, sink_),
      sourceTime_(*counter_, *clock_),
      selfTest_(state_, sourceCommands_),
      refresh_(state_, panel_),
      housekeeping_(state_, sourceCommands_, selfTest_, sourceTime_.clock(), dashWindow,
                    [this] { SaveSettings(); }),
      timers_(state_, refresh_, housekeeping_, dashWindow),
      trends_(*services.trendClock),
      panelTrends_(trends_, state_) {
  sourceCommands_.Use(&commands_);
  // The serial control's notification goes straight to the link, which
  // hands the bytes to the receive stream.
  serialControl_->SetEventSink([this](DispId event) {
    if (event == CMSComm::kNotifyEvent) guard_([this] { link_.OnSerialEvent(); });
  });
  dispatch_.Subscribe(&panelTrends_, FrameDispatch::Stage::kDecoded);
  // A Live Data signal plotted at the end of the last run plots again, from
  // its first message on.
  liveTrends_.Restore(ReadTrendWindow(appSettings_).view.traceIds);
}

Dashboard::~Dashboard() {
  // The serial control goes before the logic that points at it.
  serialControl_->SetEventSink({});
  dispatch_.Unsubscribe(&panelTrends_);
  // The recording is complete when the window closes; no box then.
  EndRecording(false);
  playback_.reset();
}

void Dashboard::ResetForStartUp() {
  dashvell::ResetForStartUp(state_);
}

void Dashboard::LoadSettings() {
  state_.settingsDirty = 0;
  settings_.LoadSettings(state_);
}

void Dashboard::OpenConfiguredPort() {
  if (!line_.recordPath.empty()) StartRecording(line_.recordPath);
  if (!line_.openPath.empty() && OpenRecording(line_.openPath)) return;
  OpenLiveSource();
}

void Dashboard::OpenLiveSource() {
  liveOpened_ = true;
  if (const std::optional<CanChoice> can = ChosenCan()) {
    gatewayVoltFromCan_ = state_.voltFromCan;
    can_ = std::make_unique<CanLink>(*can, dispatch_, *counter_, NodeIdentity());
    sourceCommands_.Use(can_.get());
    state_.voltFromCan = 1;
    OpenCan();
    return;
  }
  state_.portOpen = 0;
  guard_([this] { WatchingThePort([this] { link_.OpenGatewayPort(); }); });
}

std::optional<CanChoice> Dashboard::ChosenCan() const {
  if (line_.bus) return CanChoice{*line_.bus, line_.autoBitrate, line_.allowRequests};
  const std::string kind = appSettings_.Value(settings_keys::kSourceKind).toString().toStdString();
  CanChoice choice;
  if (kind == "can") {
    choice.bus.kind = BusKind::kQtCanBus;
  } else if (kind == "slcan") {
    choice.bus.kind = BusKind::kSlcan;
  } else if (kind == "candump") {
    choice.bus.kind = BusKind::kCandump;
  } else {
    return std::nullopt;  // the gateway, or nothing chosen yet
  }
  choice.bus.address = appSettings_.Value(settings_keys::kSourceName).toString().toStdString();
  if (choice.bus.address.empty()) return std::nullopt;
  const std::string rate = appSettings_.Value(settings_keys::kSourceBitrate, QStringLiteral("auto"))
                               .toString()
                               .toStdString();
  const std::optional<SlcanBitrate> named = SlcanBitrateNamed(rate);
  choice.autoBitrate = !named;
  if (named) choice.bus.bitrate = *named;
  choice.allowRequests = choice.bus.kind != BusKind::kCandump &&
                         appSettings_.Value(settings_keys::kAllowRequests, false).toBool();
  choice.bus.listenOnly = !choice.allowRequests;
  return choice;
}

void Dashboard::UseCan(const std::optional<CanChoice>& choice) {
  // The choice is kept for the next run.
  static constexpr const char* kKinds[] = {"can", "slcan", "candump"};
  appSettings_.SetValue(settings_keys::kSourceKind,
                        choice ? kKinds[int(choice->bus.kind)] : "gateway");
  if (choice) {
    appSettings_.SetValue(settings_keys::kSourceName, QString::fromStdString(choice->bus.address));
    appSettings_.SetValue(settings_keys::kSourceBitrate,
                          choice->autoBitrate ? "auto" : choice->bus.bitrate.name);
    appSettings_.SetValue(settings_keys::kAllowRequests, choice->allowRequests);
  }
  std::string error;
  if (!appSettings_.Sync(error)) linkWindow_.ShowWarningBox(error);

  ClearVehicleState(state_);
  ResetVoltageReplies(state_);
  if (!choice) {
    if (can_) {
      can_.reset();
      state_.voltFromCan = gatewayVoltFromCan_;
    }
    sourceCommands_.Use(&commands_);
    state_.portOpen = 0;
    guard_([this] { WatchingThePort([this] { link_.OpenGatewayPort(); }); });
    return;
  }
  // Off the gateway's port: it is closed, and its voltmeter choice kept.
  WatchingThePort([this] {
    state_.portOpen = 0;
    if (comm_.GetOpenState()) comm_.SetOpenState(false);
  });
  if (!can_) gatewayVoltFromCan_ = state_.voltFromCan;
  can_.reset();
  can_ = std::make_unique<CanLink>(*choice, dispatch_, *counter_, NodeIdentity());
  sourceCommands_.Use(can_.get());
  state_.voltFromCan = 1;
  OpenCan();
}

void Dashboard::OpenCan() {
  // The source stands open while the adapter is looked for again every
  // second; the panel goes on when it returns.
  can_->Open();
  state_.portOpen = 1;
  linkWindow_.EnableDisconnect(true);
  linkWindow_.EnableConnect(false);
}

std::string Dashboard::SourceLabel() const {
  if (playback_) return std::filesystem::path(playback_->info().path).filename().string();
  return can_ ? can_->choice().bus.address : state_.portName;
}

uint32_t Dashboard::NodeIdentity() {
  // J1939-81's identity number, 21 bits: chosen once at random, so that two
  // dashboards on one bus have NAMEs of their own, and kept.
  constexpr uint32_t kIdentityMask = (1u << 21) - 1;
  bool ok = false;
  const uint32_t kept = appSettings_.Value(settings_keys::kNodeIdentity).toUInt(&ok);
  if (ok) return kept & kIdentityMask;
  const uint32_t identity = std::random_device{}() & kIdentityMask;
  appSettings_.SetValue(settings_keys::kNodeIdentity, identity);
  std::string error;
  appSettings_.Sync(error);  // kept or not, this run has its number
  return identity;
}

void Dashboard::SaveSettings() {
  if (!can_ && !playback_) {
    settings_.SaveSettings(state_);
    return;
  }
  // The file keeps the gateway's own voltmeter choice, not the CAN source's.
  VehicleState saved = state_;
  saved.voltFromCan = gatewayVoltFromCan_;
  settings_.SaveSettings(saved);
  state_.settingsDirty = saved.settingsDirty;
}

bool Dashboard::StartRecording(const std::string& path) {
  StopRecording();
  // The interface the log names: the CAN source's own (for --record, the
  // one about to open), else can0.
  std::optional<CanChoice> source;
  if (can_) {
    source = can_->choice();
  } else if (!liveOpened_) {
    source = ChosenCan();
  }
  std::string iface = "can0";
  if (source && source->bus.kind == BusKind::kQtCanBus) {
    // Qt's virtual bus may be named by a URL (tcp://host:port/can0): the
    // log names its channel, as an interface name of candump's fits.
    iface = ParseCanAddress(source->bus.address).interface;
    iface.erase(0, iface.rfind('/') + 1);
  } else if (source && source->bus.kind == BusKind::kSlcan) {
    iface = "slcan0";
  }
  recorder_ = std::make_unique<CandumpRecorder>(iface);
  std::string error;
  if (!recorder_->Open(path, error)) {
    recorder_.reset();
    linkWindow_.ShowWarningBox(error);
    return false;
  }
  recordingSinceMs_ = counter_->Now();
  recordFailureTold_ = false;
  dispatch_.Subscribe(recorder_.get(), FrameDispatch::Stage::kFromSource);
  // On the disk at least once a second; a write that fails stops the
  // recording with one message, and the panel goes on.
  recordFlush_ = std::make_unique<QTimer>();
  QObject::connect(recordFlush_.get(), &QTimer::timeout, recordFlush_.get(), [this] {
    if (recorder_->Flush()) return;
    dispatch_.Unsubscribe(recorder_.get());
    recordFlush_->stop();
    recordFailureTold_ = true;
    linkWindow_.ShowWarningBox(recorder_->Error());
  });
  recordFlush_->start(1000);
  return true;
}

void Dashboard::StopRecording() {
  EndRecording(true);
}

void Dashboard::EndRecording(bool tellFailure) {
  if (!recorder_) return;
  recordFlush_.reset();
  dispatch_.Unsubscribe(recorder_.get());
  recorder_->Close();
  // A write that failed in the last moments is said once, as any other.
  const std::string error = recorder_->Error();
  const bool tell = tellFailure && !error.empty() && !recordFailureTold_;
  recorder_.reset();
  if (tell) linkWindow_.ShowWarningBox(error);
}

bool Dashboard::OpenRecording(const std::string& path) {
  std::string error;
  // Looked at before anything closes: a file that cannot be played leaves
  // the source as it was.
  const std::optional<RecordingInfo> info = InspectRecording(path, error);
  if (!info) {
    linkWindow_.ShowWarningBox(error);
    return false;
  }
  StopRecording();
  if (playback_) {
    // One recording in place of another: the live source stays closed.
    playback_.reset();
  } else if (can_) {
    can_->Close();
  } else {
    // The gateway's voltmeter choice is kept for the file and for its return.
    gatewayVoltFromCan_ = state_.voltFromCan;
    WatchingThePort([this] {
      state_.portOpen = 0;
      if (comm_.GetOpenState()) comm_.SetOpenState(false);
    });
  }
  // Nothing goes anywhere, and a recording has no voltage input of its own.
  sourceCommands_.Use(nullptr);
  state_.voltFromCan = 1;
  ClearVehicleState(state_);
  ResetVoltageReplies(state_);
  dispatch_.Restart();
  linkWindow_.EnableConnect(false);
  linkWindow_.EnableDisconnect(false);
  playback_ = RecordingPlayback::Open(*info, dispatch_, *counter_, error);
  if (!playback_) {
    linkWindow_.ShowWarningBox(error);
    ReopenLiveSource();
    return false;
  }
  playback_->SetOnJump([this] {
    refresh_.RunSettledCycle();
    dashWindow_.PushDataToControls();
  });
  sourceTime_.Follow([this] { return playback_->player().NowMs(); },
                     playback_->info().firstStampUs);
  state_.portOpen = 1;
  return true;
}

void Dashboard::CloseRecording() {
  if (!playback_) return;
  playback_.reset();
  sourceTime_.Unfollow();
  dispatch_.Restart();
  ClearVehicleState(state_);
  ResetVoltageReplies(state_);
  refresh_.RunSettledCycle();
  ReopenLiveSource();
}

void Dashboard::ReopenLiveSource() {
  state_.portOpen = 0;
  if (!can_) state_.voltFromCan = gatewayVoltFromCan_;
  if (!liveOpened_) {
    OpenLiveSource();
    return;
  }
  if (can_) {
    sourceCommands_.Use(can_.get());
    OpenCan();
    return;
  }
  sourceCommands_.Use(&commands_);
  guard_([this] { WatchingThePort([this] { link_.OpenGatewayPort(); }); });
}

void Dashboard::OnTimer(int id) {
  if (playback_) {
    // The recording's time moves the dispatch on, and the link watchdog asks
    // the recording whether a frame came in the last second of it (so a
    // paused playback stands, and a gap in the recording clears the panel
    // as it did on the road).
    if (id == kHousekeepingTimerId) {
      state_.frameSeen = playback_->HeardWithin(kHousekeepingPeriodMs) ? 1 : 0;
    }
    timers_.OnTimer(id);
    return;
  }
  // Without bytes the trouble codes still age: the time goes in on every
  // pass, not only with a read.
  stream_.SetTime(counter_->Now());
  timers_.OnTimer(id);
  panelTrends_.AfterPass(id, counter_->Now());
  if (id == kHousekeepingTimerId) silentDevice_.Check(counter_->Now(), dispatch_.FramesDecoded());
}

void Dashboard::OnConnect() {
  if (playback_) return;
  if (can_) {
    OpenCan();
    return;
  }
  WatchingThePort([this] { link_.OnConnect(); });
}

void Dashboard::OnDisconnect() {
  if (playback_) return;
  if (can_) {
    can_->Close();
    state_.portOpen = 0;
    ClearVehicleState(state_);
    ResetVoltageReplies(state_);
    linkWindow_.EnableDisconnect(false);
    linkWindow_.EnableConnect(true);
    return;
  }
  WatchingThePort([this] { link_.OnDisconnect(); });
}

void Dashboard::OnChangePort() {
  ConnectionChoice choice;
  if (can_) choice.can = can_->choice();
  choice.port = state_.portName;
  if (!connectionDialog_(choice)) return;
  // A live source was chosen: the playback ends first.
  CloseRecording();
  if (choice.can) {
    UseCan(choice.can);
    return;
  }
  if (can_) {
    // Back to a gateway: on the port the dialog chose, kept in the file.
    state_.portName = choice.port;
    state_.settingsDirty = 1;
    UseCan(std::nullopt);
    return;
  }
  WatchingThePort([this, &choice] { link_.ChangePortTo(choice.port); });
}

void Dashboard::ToggleSelfTest() {
  selfTest_.ToggleSelfTest();
}

void Dashboard::RequestTripReset() {
  housekeeping_.RequestTripReset();
}

void Dashboard::SelectVoltmeterSource(bool fromCan) {
  // A CAN source or a recording has no voltage input of its own: J1939's it
  // is.
  if (can_ || playback_) return;
  state_.voltFromCan = fromCan ? 1 : 0;
  state_.settingsDirty = 1;
}

void Dashboard::WatchingThePort(const std::function<void()>& operation) {
  struct Afterwards {
    Dashboard* d;
    ~Afterwards() {
      const VehicleState& s = d->state_;
      if (!s.portOpen) {
        d->silentDevice_.Closed();
      } else {
        const int16_t port = PortNumberFor(s.portName);
        d->silentDevice_.Opened(d->counter_->Now(), d->dispatch_.FramesDecoded(),
                                "COM" + std::to_string(port) + " (" +
                                    DescribePort(DataDirectory(), port).device.string() + ")");
      }
    }
  } afterwards{this};
  operation();
}

}  // namespace dashvell
