#include "app/Dashboard.h"

#include <QMessageBox>
#include <utility>

#include "platform/paths/ProgramPaths.h"
#include "platform/serial/PortBinding.h"
#include "platform/serial/SerialControl.h"

namespace dashvell {

DashServices WithSystemServices(DashServices s) {
  if (!s.makeSerialControl) s.makeSerialControl = [] { return std::make_unique<SerialControl>(); };
  if (!s.counter) s.counter = &SystemMillisecondCounter();
  if (!s.clock) s.clock = &SystemLocalClock();
  if (!s.showWarning) {
    s.showWarning = [](QWidget* parent, const QString& caption, const QString& text) {
      QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
      box.exec();
    };
  }
  return s;
}

Dashboard::Dashboard(const DashServices& services, LinkWindow& linkWindow, DashWindow& dashWindow,
                     Guard guard)
    : serialControl_(services.makeSerialControl()),
      counter_(services.counter),
      clock_(services.clock),
      guard_(std::move(guard)),
      dispatch_(state_),
      stream_(state_, dispatch_),
      sink_(stream_, counter_),
      commands_(state_, comm_, *counter_),
      link_(state_, comm_, commands_, linkWindow, sink_),
      selfTest_(state_, commands_),
      refresh_(state_, panel_),
      housekeeping_(state_, commands_, selfTest_, *clock_, dashWindow,
                    [this] { settings_.SaveSettings(state_); }),
      timers_(state_, refresh_, housekeeping_, dashWindow) {
  // The serial control's notification goes straight to the link, which
  // hands the bytes to the receive stream.
  serialControl_->SetEventSink([this](DispId event) {
    if (event == CMSComm::kNotifyEvent) guard_([this] { link_.OnSerialEvent(); });
  });
}

Dashboard::~Dashboard() {
  // The serial control goes before the logic that points at it.
  serialControl_->SetEventSink({});
}

void Dashboard::ResetForStartUp() {
  dashvell::ResetForStartUp(state_);
}

void Dashboard::LoadSettings() {
  state_.settingsDirty = 0;
  settings_.LoadSettings(state_);
}

void Dashboard::OpenConfiguredPort() {
  state_.portOpen = 0;
  guard_([this] { WatchingThePort([this] { link_.OpenGatewayPort(); }); });
}

void Dashboard::OnTimer(int id) {
  // Without bytes the trouble codes still age: the time goes in on every
  // pass, not only with a read.
  stream_.SetTime(counter_->Now());
  timers_.OnTimer(id);
  if (id == kHousekeepingTimerId) silentDevice_.Check(counter_->Now(), dispatch_.FramesDecoded());
}

void Dashboard::OnConnect() {
  WatchingThePort([this] { link_.OnConnect(); });
}

void Dashboard::OnDisconnect() {
  WatchingThePort([this] { link_.OnDisconnect(); });
}

void Dashboard::OnChangePort() {
  WatchingThePort([this] { link_.OnChangePort(); });
}

void Dashboard::ToggleSelfTest() {
  selfTest_.ToggleSelfTest();
}

void Dashboard::RequestTripReset() {
  housekeeping_.RequestTripReset();
}

void Dashboard::SelectVoltmeterSource(bool fromCan) {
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
