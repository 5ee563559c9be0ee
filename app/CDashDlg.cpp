#include "app/CDashDlg.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <cassert>

#include "app/AppIcon.h"
#include "app/ApplicationName.h"
#include "app/CAboutDlg.h"
#include "app/DbcFiles.h"
#include "app/TroubleCodeText.h"
#include "core/DiagnosticLamps.h"
#include "dash/ClockText.h"
#include "dash/PanelTrends.h"
#include "dash/ResourceIds.h"
#include "playback/TimelineText.h"

namespace dashvell {
namespace {

QString Latin1(const std::string& s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Where a recording goes unless the user says otherwise: the documents
// folder, named by the local date and time it starts.
QString DefaultRecordingPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString name =
      QDateTime::currentDateTime().toString(QStringLiteral("'dashvell-'yyyy-MM-dd-HHmmss'.log'"));
  return QDir(folder).filePath(name);
}

// The one local file a drag carries, if it carries exactly one.
QString DroppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return {};
  const QUrl url = mime->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

CDashDlg::CDashDlg(DashServices services, QWidget* parent)
    : QDialog(parent),
      services_(WithSystemServices(std::move(services))),
      controls_(CreateTemplateControls(DashTemplate(), this)),
      icon_(AppIcon()),
      portDlg_(this),
      dashboard_(
          services_, *this, *this, [this](const std::function<void()>& h) { Guarded(h); },
          [this](ConnectionChoice& choice) { return RunConnectionDialog(choice); }),
      trendsHost_(TrendSources{dashboard_.trends().source(), dashboard_.trends().clock()}, this) {
  controls_.controls[kIdcSerialComm] = &dashboard_.serialControl();
  setWindowTitle(QString::fromLatin1(kDashCaption));
  // A window of its own with a title bar, the window menu and a minimize
  // box; fixed in size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);

  // The refresh cycle writes the wrappers in the panel map's order.
  for (const InstrumentSlot& slot : InstrumentSlots()) {
    [[maybe_unused]] const bool placed = std::visit(
        [this, &slot](auto* wrapper) { return dashboard_.panel().Place(slot.id, wrapper); },
        slot.wrapper);
    assert(placed && "an instrument wrapper the panel map does not know");
  }
  assert(dashboard_.panel().Complete() && "an instrument of the panel map without its wrapper");

  ConnectHandlers();
  auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  connect(menuKey, &QShortcut::activated, this,
          [this] { ShowWindowMenu(mapToGlobal(QPoint(0, 0))); });
  auto* codesKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  connect(codesKey, &QShortcut::activated, this, [this] { OpenTroubleCodes(); });
  auto* trendsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
  connect(trendsKey, &QShortcut::activated, this, [this] { OpenTrends(); });
  auto* liveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  connect(liveKey, &QShortcut::activated, this, [this] { OpenLiveData(); });
  auto* recordKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
  connect(recordKey, &QShortcut::activated, this, [this] { ToggleRecording(); });
  auto* openKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
  connect(openKey, &QShortcut::activated, this, [this] { ChooseRecording(); });
  setAcceptDrops(true);
  chooseFile_ = [this](bool save, const QString& suggested) {
    if (save) {
      QDir().mkpath(QFileInfo(suggested).path());
      return QFileDialog::getSaveFileName(this, tr("Record to"), suggested,
                                          tr("candump logs (*.log);;All files (*)"));
    }
    return QFileDialog::getOpenFileName(
        this, tr("Open Recording"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        tr("Recordings (*.log *.txt *.bin *.cap);;All files (*)"));
  };

  // A click on a lit DM1 lamp opens the Trouble Codes window at a controller
  // that feeds the lamp; the lamp itself goes on showing only its flag.
  for (const LampRow& row : kPanelLamps) {
    for (SourceGroup g : {SourceGroup::engine, SourceGroup::transmission, SourceGroup::brakes}) {
      const LampPair pair = LampPairOf(g);
      if (row.flag != pair.red && row.flag != pair.amber) continue;
      dm1Lamps_.push_back({item(row.id), row.flag, g});
      item(row.id)->installEventFilter(this);
    }
  }
}

CDashDlg::~CDashDlg() {
  for (const auto& [qtId, id] : timerIds_) killTimer(qtId);
  troubleDlg_.reset();
  liveDlg_.reset();
  timeline_.reset();
}

// One row per wrapper, in the members' declared order; the lamps are declared
// in another order than the refresh pass writes them.
std::array<CDashDlg::InstrumentSlot, kPanelInstrumentCount> CDashDlg::InstrumentSlots() {
  // clang-format off
  return {{
      {&gauges_[0], kIdcTachometer},
      {&gauges_[1], kIdcSpeedometer},
      {&gauges_[2], kIdcOilGauge},
      {&gauges_[3], kIdcCoolantGauge},
      {&gauges_[4], kIdcVoltGauge},
      {&gauges_[5], kIdcFuelGauge},
      {&displaysA_[0], kIdcTransTemp},
      {&displaysA_[1], kIdcBoost},
      {&displaysA_[2], kIdcFuelEconomy},
      {&displaysA_[3], kIdcFuelRate},
      {&displaysA_[4], kIdcAccelerator},
      {&displaysA_[5], kIdcEngineLoad},
      {&displaysA_[6], kIdcInletAir},
      {&odometers_[0], kIdcHoursOdometer},
      {&odometers_[1], kIdcTripOdometer},
      {&speedReadout_, kIdcSpeedReadout},
      {&lamps_[0], kIdcCruiseLamp},
      {&lamps_[1], kIdcWaterInFuelLamp},
      {&lamps_[2], kIdcEngineRedLamp},
      {&lamps_[3], kIdcBrakeRedLamp},
      {&lamps_[4], kIdcTransRedLamp},
      {&lamps_[5], kIdcEngineAmberLamp},
      {&lamps_[6], kIdcBrakeAmberLamp},
      {&lamps_[7], kIdcTransAmberLamp},
      {&displaysB_[0], kIdcRpmReadout},
      {&displaysB_[1], kIdcOilReadout},
      {&displaysB_[2], kIdcCoolantReadout},
      {&displaysB_[3], kIdcVoltReadout},
      {&displaysB_[4], kIdcFuelReadout},
      {&displaysB_[5], kIdcVehicleTrip},
      {&displaysB_[6], kIdcVehicleTotal},
  }};
  // clang-format on
}

QWidget* CDashDlg::item(int id) const {
  auto it = controls_.byId.find(id);
  return it == controls_.byId.end() ? nullptr : it->second;
}

void CDashDlg::ConnectHandlers() {
  auto onClick = [this](int id, void (CDashDlg::*handler)()) {
    auto* button = qobject_cast<QAbstractButton*>(item(id));
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  auto onClickDo = [this](int id, std::function<void()> fn) {
    auto* button = qobject_cast<QAbstractButton*>(item(id));
    connect(button, &QAbstractButton::clicked, this, [this, fn] { Guarded(fn); });
  };
  // The window's message map, in its order.
  onClick(kIdcExit, &CDashDlg::OnExit);
  onClickDo(kIdcSelfTest, [this] { dashboard_.ToggleSelfTest(); });
  onClickDo(kIdcTripReset, [this] { dashboard_.RequestTripReset(); });
  onClickDo(kIdcChangePort, [this] { dashboard_.OnChangePort(); });
  onClickDo(kIdcConnect, [this] { dashboard_.OnConnect(); });
  onClickDo(kIdcDisconnect, [this] { dashboard_.OnDisconnect(); });
  onClick(kIdcVoltFromCan, &CDashDlg::OnSelectCan);
  onClick(kIdcVoltFromAdc, &CDashDlg::OnSelectAdc);
}

void CDashDlg::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const ControlError& error) {
    const std::string text = error.what();
    // Timer passes keep running while the box is open and may well fail the
    // same way again: one box per message is enough.
    if (!openErrorBoxes_.insert(text).second) return;
    services_.showWarning(this, ApplicationName(), Latin1(text));
    openErrorBoxes_.erase(text);
  }
}

int CDashDlg::exec() {
  if (!opened_) OnInitDialog();
  return QDialog::exec();
}

void CDashDlg::OnInitDialog() {
  opened_ = true;
  // The controls exist with their stored looks; the first exchange attaches
  // the wrappers and shows empty text boxes and no radio selection.
  DoDataExchange(false);

  aboutInMenu_ = kAboutMenuText[0] != '\0';
  setWindowIcon(icon_);

  dashboard_.ResetForStartUp();

  clockText_ = FormatClockText(services_.clock->Now());

  // Precise, not Qt's default coarse timers: a coarse timer may slip by 5 % of
  // its period to share a wake-up, which lets the housekeeping pass (tens of
  // milliseconds while it paces commands out) fall just before a refresh pass
  // and hold it back. Precise timers keep their phase, so when both are due
  // the refresh, started first, runs first.
  for (const TimerEntry& timer : kDashTimers)
    timerIds_[startTimer(timer.periodMs, Qt::PreciseTimer)] = timer.id;

  dashboard_.LoadSettings();
  radioValue_ = dashboard_.state().voltFromCan != 0 ? 0 : 1;

  dashboard_.OpenConfiguredPort();
  // A CAN source shows the J1939 voltmeter, whatever the file says.
  radioValue_ = dashboard_.state().voltFromCan != 0 ? 0 : 1;
  // --open: the timeline comes with the recording.
  if (dashboard_.playback()) OpenRecording({});
  UpdateTitle();

  // The DBC files of the command line, else those remembered.
  const std::string dbcProblem =
      LoadStartupDbcFiles(dashboard_.liveData(), services_.commandLine.dbcFiles);
  if (!dbcProblem.empty())
    services_.showWarning(this, ApplicationName(), QString::fromStdString(dbcProblem));
  if (services_.commandLine.openLiveData) OpenLiveData();

  // Keyboard focus starts on the first tab stop, the Reset button.
  if (QWidget* reset = item(kIdcTripReset)) reset->setFocus();

  // A Trends window left open at the last end opens again, once the
  // dashboard is up.
  QTimer::singleShot(0, this, [this] { trendsHost_.OpenIfLeftOpen(); });
}

void CDashDlg::DoDataExchange(bool saveAndValidate) {
  if (!attached_) {
    attached_ = true;
    dashboard_.comm().Attach(controls_.controls.at(kIdcSerialComm));
    for (const InstrumentSlot& slot : InstrumentSlots()) {
      Control* control = controls_.controls.at(slot.id);
      std::visit([control](CControlWrapper* wrapper) { wrapper->Attach(control); }, slot.wrapper);
    }
    portBox_ = qobject_cast<QLineEdit*>(item(kIdcPortName));
    clockBox_ = qobject_cast<QLineEdit*>(item(kIdcClock));
    radios_ = {qobject_cast<QRadioButton*>(item(kIdcVoltFromCan)),
               qobject_cast<QRadioButton*>(item(kIdcVoltFromAdc))};
  }

  if (saveAndValidate) {
    // The box shows a CAN source's name then, which is no port.
    if (!dashboard_.can()) dashboard_.state().portName = portBox_->text().toLatin1().toStdString();
    clockText_ = clockBox_->text().toLatin1().toStdString();
    radioValue_ = radios_[0]->isChecked() ? 0 : radios_[1]->isChecked() ? 1 : -1;
    return;
  }
  // This runs after every serial notification and every timer pass, and
  // nearly always finds the controls showing what they should: compare
  // first, without building new strings.
  auto show = [](QLineEdit* box, const std::string& text) {
    const QLatin1StringView wanted(text.data(), qsizetype(text.size()));
    if (box->text() != wanted) box->setText(wanted);
  };
  show(portBox_, dashboard_.SourceLabel());
  // A CAN source or a recording has no voltage input of its own: only the
  // J1939 voltmeter.
  const bool adc = dashboard_.can() == nullptr && dashboard_.playback() == nullptr;
  if (radios_[1]->isEnabled() != adc) {
    radios_[1]->setEnabled(adc);
    radios_[1]->setToolTip(adc ? QString()
                               : tr("A CAN adapter or a recording has no voltage input of its "
                                    "own: the voltmeter shows the battery potential the truck "
                                    "sends (J1939)."));
  }
  show(clockBox_, clockText_);
  if (radios_[0]->isChecked() == (radioValue_ == 0) &&
      radios_[1]->isChecked() == (radioValue_ == 1))
    return;
  // Exclusive radio buttons refuse to be all off; "none" needs them apart.
  for (QRadioButton* radio : radios_) radio->setAutoExclusive(false);
  for (int i = 0; i < 2; ++i) radios_[i]->setChecked(radioValue_ == i);
  for (QRadioButton* radio : radios_) radio->setAutoExclusive(true);
}

void CDashDlg::PushDataToControls() {
  DoDataExchange(false);
}

void CDashDlg::EnableConnect(bool enabled) {
  item(kIdcConnect)->setEnabled(enabled);
}
void CDashDlg::EnableDisconnect(bool enabled) {
  item(kIdcDisconnect)->setEnabled(enabled);
}

void CDashDlg::ShowWarningBox(const std::string& text) {
  services_.showWarning(this, ApplicationName(), Latin1(text));
}

bool CDashDlg::RunConnectionDialog(ConnectionChoice& choice) {
  if (!connectionDlg_) {
    CConnectionDlg::Sources sources;
    sources.current = [this] { return dashboard_.can(); };
    connectionDlg_ = std::make_unique<CConnectionDlg>(this, std::move(sources));
  }
  connectionDlg_->choice = choice;
  if (connectionDlg_->exec() != QDialog::Accepted) return false;
  choice = connectionDlg_->choice;
  return true;
}

bool CDashDlg::RunPortDialog(std::string& selectedPort) {
  portDlg_.selectedPort = selectedPort;
  if (portDlg_.exec() != QDialog::Accepted) return false;
  selectedPort = portDlg_.selectedPort;
  return true;
}

void CDashDlg::OnSysCommand(unsigned id) {
  if ((id & 0xFFF0) == kIdmAbout) {
    CAboutDlg about(this);
    about.exec();
    return;
  }
  if ((id & 0xFFF0) == kIdmTroubleCodes) {
    OpenTroubleCodes();
    return;
  }
  if ((id & 0xFFF0) == kIdmTrends) {
    OpenTrends();
    return;
  }
  if ((id & 0xFFF0) == kIdmLiveData) {
    OpenLiveData();
    return;
  }
  if ((id & 0xFFF0) == kIdmRecord) {
    ToggleRecording();
    return;
  }
  if ((id & 0xFFF0) == kIdmOpenRecording) {
    ChooseRecording();
    return;
  }
  if ((id & 0xFFF0) == kIdmCloseRecording) {
    CloseRecording();
    return;
  }
  switch (id & 0xFFF0) {
    case kScMinimize:
      showMinimized();
      break;
    case kScRestore:
      showNormal();
      break;
    case kScClose:
      close();  // the close box: the Cancel result
      break;
    default:
      break;
  }
}

void CDashDlg::OnExit() {
  DoDataExchange(true);
  accept();
}

void CDashDlg::OnTimer(int id) {
  dashboard_.OnTimer(id);
  UpdateLampTips();
  if (id == kHousekeepingTimerId) UpdateTitle();
}

void CDashDlg::UpdateLampTips() {
  const TroubleCodeTracker& codes = dashboard_.dispatch().Codes();
  if (codes.Changes() == tipsChanges_) return;
  tipsChanges_ = codes.Changes();
  for (const Dm1Lamp& lamp : dm1Lamps_) {
    lamp.widget->setToolTip(QString::fromStdString(LampGroupSummary(codes, lamp.group)));
  }
}

void CDashDlg::OpenTroubleCodes(int address) {
  if (!troubleDlg_) {
    troubleDlg_ = std::make_unique<CTroubleDlg>(
        TroubleSources{dashboard_.dispatch().Codes(), dashboard_.dispatch(), dashboard_.stream(),
                       dashboard_.commands(), dashboard_.state(), dashboard_.sourceTime().counter(),
                       dashboard_.sourceTime().clock(), &dashboard_.silentDevice(),
                       [this] { return dashboard_.can(); }},
        this);
  }
  if (address >= 0) troubleDlg_->SelectController(uint8_t(address));
  troubleDlg_->show();
  troubleDlg_->raise();
  troubleDlg_->activateWindow();
}

void CDashDlg::OpenLiveData() {
  if (!liveDlg_) {
    liveDlg_ = std::make_unique<CLiveDataDlg>(
        LiveDataSources{dashboard_.liveData(), *services_.counter, services_.showWarning,
                        [this](const LiveSignalKey& signal) {
                          OpenTrends(dashboard_.liveTrends().Add(signal));
                        }},
        this);
  }
  liveDlg_->show();
  liveDlg_->raise();
  liveDlg_->activateWindow();
}

bool CDashDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (const Dm1Lamp& lamp : dm1Lamps_) {
      if (lamp.widget == watched && dashboard_.state().*lamp.flag)
        OpenTroubleCodes(LampGroupController(dashboard_.dispatch().Codes(), lamp.group));
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CDashDlg::OnSelectCan() {
  dashboard_.SelectVoltmeterSource(true);
  radioValue_ = 0;
  PushDataToControls();
}

void CDashDlg::OnSelectAdc() {
  dashboard_.SelectVoltmeterSource(false);
  radioValue_ = 1;
  PushDataToControls();
}

void CDashDlg::timerEvent(QTimerEvent* event) {
  auto it = timerIds_.find(event->timerId());
  if (it == timerIds_.end()) {
    QDialog::timerEvent(event);
    return;
  }
  const int id = it->second;
  Guarded([this, id] { OnTimer(id); });
}

QMenu* CDashDlg::BuildWindowMenu() {
  auto* menu = new QMenu(this);
  auto add = [this, menu](const QString& text, unsigned id, bool enabled) {
    QAction* action = menu->addAction(text);
    action->setEnabled(enabled);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnSysCommand(id); });
  };
  const bool minimized = isMinimized();
  add(tr("&Restore"), kScRestore, minimized);
  add(tr("Mi&nimize"), kScMinimize, !minimized);
  add(tr("&Close"), kScClose, true);
  if (aboutInMenu_) {
    menu->addSeparator();
    add(QString::fromLatin1(kAboutMenuText), kIdmAbout, true);
  }
  add(QString::fromLatin1(kTroubleCodesMenuText), kIdmTroubleCodes, true);
  add(QString::fromLatin1(kTrendsMenuText), kIdmTrends, true);
  add(QString::fromLatin1(kLiveDataMenuText), kIdmLiveData, true);
  menu->addSeparator();
  const bool playing = dashboard_.playback() != nullptr;
  add(QString::fromLatin1(dashboard_.Recording() ? kStopRecordingMenuText : kRecordMenuText),
      kIdmRecord, !playing);
  add(QString::fromLatin1(kOpenRecordingMenuText), kIdmOpenRecording, true);
  if (playing) add(QString::fromLatin1(kCloseRecordingMenuText), kIdmCloseRecording, true);
  return menu;
}

void CDashDlg::OpenTrends(std::string_view plottableId) {
  trendsHost_.Open(plottableId);
}

QMenu* CDashDlg::BuildContextMenu(const QPoint& pos) {
  QMenu* menu = BuildWindowMenu();
  // The instrument under the click: the topmost control there, or the one
  // it lies in.
  const PanelTrendRow* row = nullptr;
  for (QWidget* w = childAt(pos); w && w != this && !row; w = w->parentWidget()) {
    for (const auto& [id, control] : controls_.byId) {
      if (control == w) row = PanelTrendOf(id);
    }
  }
  if (row) {
    QAction* first = menu->actions().value(0);
    auto* plot = new QAction(tr("&Plot %1").arg(QString::fromUtf8(row->name)), menu);
    const std::string id = row->id;
    connect(plot, &QAction::triggered, this, [this, id] { OpenTrends(id); });
    menu->insertAction(first, plot);
    menu->insertSeparator(first);
  }
  return menu;
}

void CDashDlg::ShowWindowMenu(const QPoint& globalPos) {
  QMenu* menu = BuildWindowMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

void CDashDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildContextMenu(event->pos());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void CDashDlg::ToggleRecording() {
  if (dashboard_.Recording()) {
    StopRecording();
    return;
  }
  // A playback records nothing: its frames are a file already.
  if (dashboard_.playback()) return;
  const QString path = chooseFile_(true, DefaultRecordingPath());
  if (!path.isEmpty()) StartRecordingTo(path.toStdString());
}

void CDashDlg::ChooseRecording() {
  const QString path = chooseFile_(false, {});
  if (!path.isEmpty()) OpenRecording(path.toStdString());
}

bool CDashDlg::StartRecordingTo(const std::string& path) {
  const bool started = dashboard_.StartRecording(path);
  UpdateTitle();
  return started;
}

void CDashDlg::StopRecording() {
  dashboard_.StopRecording();
  UpdateTitle();
}

bool CDashDlg::OpenRecording(const std::string& path) {
  // An empty path: the one the dashboard opened itself (--open).
  if (!path.empty() && !dashboard_.OpenRecording(path)) return false;
  if (!timeline_) {
    timeline_ = std::make_unique<CTimelineDlg>([this] { return dashboard_.playback(); },
                                               [this] { CloseRecording(); }, this);
    // Placed once the panel stands where it will (with --open it is not
    // shown yet).
    if (isVisible()) {
      PlaceTimeline();
    } else {
      QTimer::singleShot(0, this, [this] { PlaceTimeline(); });
    }
  }
  timeline_->show();
  timeline_->raise();
  clockText_ = FormatClockText(dashboard_.sourceTime().clock().Now());
  PushDataToControls();
  UpdateTitle();
  return true;
}

void CDashDlg::PlaceTimeline() {
  // Beside the panel, never over it: below it where the screen has room,
  // else above it; as wide as the panel, so the slider is long enough to
  // find a moment in an hour.
  timeline_->adjustSize();
  timeline_->resize(std::max(timeline_->width(), width()), timeline_->height());
  const QRect panel = frameGeometry();
  const QRect room = screen()->availableGeometry();
  const int height = timeline_->frameGeometry().height();
  int top = panel.bottom() + 1;
  if (top + height > room.bottom()) top = std::max(room.top(), panel.top() - height);
  timeline_->move(panel.left(), top);
}

void CDashDlg::CloseRecording() {
  dashboard_.CloseRecording();
  if (timeline_) timeline_->hide();
  clockText_ = FormatClockText(dashboard_.sourceTime().clock().Now());
  radioValue_ = dashboard_.state().voltFromCan != 0 ? 0 : 1;
  PushDataToControls();
  UpdateTitle();
}

void CDashDlg::UpdateTitle() {
  QString title = QString::fromLatin1(kDashCaption);
  if (const RecordingPlayback* p = dashboard_.playback()) {
    title = tr("%1 (playback) - %2")
                .arg(QFileInfo(QString::fromStdString(p->info().path)).fileName(), title);
  } else if (dashboard_.Recording()) {
    const uint32_t seconds = (services_.counter->Now() - dashboard_.RecordingSinceMs()) / 1000;
    title = tr("Recording %1, %2 - %3")
                .arg(QString::fromStdString(ElapsedTime(seconds)),
                     QString::fromStdString(SizeText(dashboard_.recorder()->Bytes())), title);
  }
  if (windowTitle() != title) setWindowTitle(title);
}

void CDashDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CDashDlg::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // Opened after the drop has ended: a failure's box must not hold the
  // drag's source waiting.
  QTimer::singleShot(0, this, [this, path] { OpenRecording(path.toStdString()); });
}

void CDashDlg::keyPressEvent(QKeyEvent* event) {
  // Qt's dialog would press its default button, which it makes of the first
  // push button after the focus, EXIT: Enter on a radio button, the port
  // box, Self Test or an instrument would end the run and lose the trip and
  // a voltmeter choice not yet saved.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace dashvell
