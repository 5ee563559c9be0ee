// The Trends window in the dashboard, offscreen, fed through the window's
// own serial path with the fake counter as the frames' clock: opened from
// the window menu and Ctrl+G; "Plot" in the right click's menu on an
// instrument that shows a value, and on a Live Data signal; a boost drop-out found and exported the
// way an operator does it; gaps for "n/a" and a lost link; the view kept in dashvell.conf and put
// back, a trace waiting for its plottable included.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CDashDlg.h"
#include "app/CLiveDataDlg.h"
#include "app/CTrendsDlg.h"
#include "app/LiveDataModel.h"
#include "core/GatewayRecord.h"
#include "core/j1939/DataAccess.h"
#include "core/j1939/Identifier.h"
#include "dash/DashTimers.h"
#include "settings/AppSettings.h"
#include "settings/TrendViewSettings.h"
#include "tests/support/IsolatedServices.h"
#include "tests/support/NamedRows.h"
#include "tests/support/TempDataDirectory.h"

namespace dashvell {
namespace {

using namespace j1939;
using trends::TrendMs;

// The trace table's columns, as the window shows them.
constexpr int kAtCursor = 1;

class DashTrends : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg_ = std::make_unique<CDashDlg>(services_.Make());
    dlg_->OnInitDialog();
    start_ = services_.counter.Now();
  }

  // One frame from the engine, read from the serial control `ms` after the
  // one before.
  void Receive(const ParameterGroup& group, const std::array<uint8_t, 8>& data, uint32_t ms) {
    services_.counter.Advance(ms);
    const GatewayRecord record = writer_.Encode(IdentifierOf(group, kEngineAddress), data);
    RecordingControl& serial = *services_.serial;
    serial.QueueGetResult(CMSComm::kEventCode, Variant::I2(CMSComm::kEventReceive));
    serial.QueueGetResult(CMSComm::kReceivedData, Variant::Bytes({record.begin(), record.end()}));
    serial.Raise(CMSComm::kNotifyEvent);
  }

  // IC1 every 100 ms up to `until` seconds after the start: the boost in
  // kPa at each second, or none for "not available".
  void Drive(double until, const std::function<std::optional<double>(double)>& boostKpa) {
    for (double s = Seconds() + 0.1; s <= until + 1e-9; s += 0.1) {
      const std::optional<double> kpa = boostKpa(s);
      Receive(kIc1, kpa ? DataOf({{kBoostPressure, *kpa}}) : NotAvailableData(),
              uint32_t(std::lround(s * 1000)) - (services_.counter.Now() - start_));
    }
  }
  double Seconds() { return (services_.counter.Now() - start_) / 1000.0; }
  TrendMs At(double seconds) const { return TrendMs(start_) + std::llround(seconds * 1000); }

  CTrendsDlg* Trends() {
    CTrendsDlg* w = dlg_->trends();
    return w && w->isVisible() ? w : nullptr;
  }

  // The texts of a menu's actions, separators as "-".
  static std::vector<QString> Texts(const QMenu& menu) {
    std::vector<QString> texts;
    for (const QAction* a : menu.actions()) texts.push_back(a->isSeparator() ? "-" : a->text());
    return texts;
  }

  testing::TempDataDirectory dir_{"dash-trends"};
  testing::IsolatedServices services_;
  std::unique_ptr<CDashDlg> dlg_;
  GatewayRecordWriter writer_;
  uint32_t start_ = 0;
};

struct OpenCase : NamedRow {
  std::function<void(CDashDlg&)> open;
};

class DashTrendsOpen : public DashTrends, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DashTrendsOpen, OpensNonModalBesideTheRunningDashboardWithThePanelsValues) {
  dlg_->show();
  dlg_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
  GetParam().open(*dlg_);
  ASSERT_NE(Trends(), nullptr);
  EXPECT_FALSE(Trends()->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dashboard runs on";
  // Every value the panel shows from the bus, in the panel's order.
  QListWidget* list = Trends()->plottableList();
  ASSERT_EQ(list->count(), 16);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Engine Speed (rpm)"));
  ASSERT_EQ(list->item(6)->text(), QStringLiteral("Boost Pressure (psi)"));
  // A trace added from the list.
  list->setCurrentRow(6);
  QTest::mouseClick(Trends()->addButton(), Qt::LeftButton);
  EXPECT_EQ(Trends()->TraceIds(), std::vector<std::string>{"panel.boost"});
}

const OpenCase kOpens[] = {
    {"WindowMenu",
     [](CDashDlg& d) {
       std::unique_ptr<QMenu> menu(d.BuildWindowMenu());
       for (QAction* a : menu->actions())
         if (a->text().startsWith(QStringLiteral("Tr&ends"))) a->trigger();
     }},
    {"CtrlG", [](CDashDlg& d) { QTest::keyClick(&d, Qt::Key_G, Qt::ControlModifier); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, DashTrendsOpen, ::testing::ValuesIn(kOpens), RowName());

struct PlotCase : NamedRow {
  int instrument;
  const char* plot;  // the first item of the menu, or null for the window menu alone
};

const PlotCase kPlots[] = {
    {"BoostDisplay", kIdcBoost, "&Plot Boost Pressure"},
    {"Tachometer", kIdcTachometer, "&Plot Engine Speed"},
    {"RpmReadoutOnTheTachometer", kIdcRpmReadout, "&Plot Engine Speed"},
    {"EngineHours", kIdcHoursOdometer, "&Plot Engine Hours"},
    {"CruiseLamp", kIdcCruiseLamp, nullptr},
    {"TheDashboardsOwnTrip", kIdcTripOdometer, nullptr},
    {"ExitButton", kIdcExit, nullptr},
};

class DashTrendsPlot : public DashTrends, public ::testing::WithParamInterface<PlotCase> {};

// "Plot" and a separator above the window menu as it is without them.
TEST_P(DashTrendsPlot, TheRightClickOffersPlotOnAnInstrumentThatShowsAValue) {
  QWidget* w = dlg_->item(GetParam().instrument);
  const QPoint at = w->mapTo(dlg_.get(), w->rect().center());
  std::unique_ptr<QMenu> menu(dlg_->BuildContextMenu(at));
  std::unique_ptr<QMenu> windowMenu(dlg_->BuildWindowMenu());
  std::vector<QString> expected = Texts(*windowMenu);
  if (GetParam().plot) expected.insert(expected.begin(), {GetParam().plot, "-"});
  EXPECT_EQ(Texts(*menu), expected);
}

INSTANTIATE_TEST_SUITE_P(Instruments, DashTrendsPlot, ::testing::ValuesIn(kPlots), RowName());

// What the issue asks for, as an operator does it: a right click on the
// boost display, Plot, the last minutes in view; Pause; a drag back to the
// drop-out; its time and value under the cursor; the span exported as CSV.
TEST_F(DashTrends, ABoostDropOutFoundReadAndExported) {
  dlg_->show();
  // Four minutes at 200 kPa (29 psi), a second at 20 kPa (2.9 psi) from
  // 100 s, and three seconds of "n/a" from 150 s.
  const auto boost = [](double s) -> std::optional<double> {
    if (s >= 100 && s < 101) return 20;
    if (s >= 150 && s < 153) return std::nullopt;
    return 200;
  };
  Drive(240, boost);

  QWidget* display = dlg_->item(kIdcBoost);
  QContextMenuEvent click(QContextMenuEvent::Mouse, display->rect().center(),
                          display->mapToGlobal(display->rect().center()));
  QApplication::sendEvent(display, &click);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the right click's menu";
  ASSERT_EQ(menu->actions().value(0)->text(), QStringLiteral("&Plot Boost Pressure"));
  menu->actions().value(0)->trigger();
  menu->close();
  CTrendsDlg* trends = Trends();
  ASSERT_NE(trends, nullptr);
  ASSERT_EQ(trends->TraceIds(), std::vector<std::string>{"panel.boost"});

  // The last minutes: the store kept them before the click.
  QTest::mouseClick(trends->spanButton(300'000), Qt::LeftButton);
  trends->Tick();
  TrendPlot* plot = trends->plot();
  trends::Summary seen = plot->VisibleStats(0);
  EXPECT_NEAR(seen.min, 2.9, 1e-5);
  EXPECT_NEAR(seen.max, 29, 1e-5);
  EXPECT_EQ(seen.count, 2400u - 30u) << "4 min at 10 Hz, 3 s of them n/a";

  QTest::mouseClick(trends->pauseButton(), Qt::LeftButton);
  ASSERT_TRUE(plot->paused());
  Drive(250, boost);
  trends->Tick();
  EXPECT_EQ(plot->RightEdge(), At(240)) << "the view holds while data arrives";

  // Two minutes wide, dragged back by 80 s: 40 s to 160 s.
  QTest::mouseClick(trends->spanButton(120'000), Qt::LeftButton);
  const QRect area = plot->PlotArea();
  const QPoint from(area.left() + area.width() / 10, area.center().y());
  const QPoint to = from + QPoint(area.width() * 80 / 120, 0);
  QTest::mousePress(plot, Qt::LeftButton, {}, from);
  QTest::mouseMove(plot, to);
  QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
  ASSERT_NEAR(double(plot->RightEdge()), double(At(160)), 250);
  const double left = double(plot->LeftEdge());

  // The cursor on the drop-out, half a second into it.
  const int x = area.left() + int((double(At(100.5)) - left) * area.width() / 120'000.0);
  QTest::mouseMove(plot, QPoint(x, area.center().y()));
  ASSERT_TRUE(plot->CursorTime());
  EXPECT_NEAR(double(*plot->CursorTime()), double(At(100.5)), 150);
  ASSERT_TRUE(plot->CursorValue(0));
  EXPECT_NEAR(*plot->CursorValue(0), 2.9, 1e-5);
  EXPECT_EQ(trends->traceTable()->item(0, kAtCursor)->text(), plot->Reading(0, 2.9f));
  // The fake wall clock reads 10:00:00 UTC at the start: 100.5 s later is
  // 40.5 s past a minute in any zone.
  const QString status = trends->statusLabel()->text();
  EXPECT_TRUE(status.startsWith(QStringLiteral("Cursor at ")) &&
              status.contains(QRegularExpression(QStringLiteral(":40\\.[45]\\d\\d$"))))
      << status.toStdString();

  testing::TempDir out("dash-trends-csv");
  const std::string csv = (out.path() / "dropout.csv").string();
  ASSERT_TRUE(trends->ExportCsv(QString::fromStdString(csv)));
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "time,Boost Pressure (psi)");
  int rows = 0, dropout = 0, gaps = 0;
  while (std::getline(in, line)) {
    ++rows;
    const std::string value = line.substr(line.find(',') + 1);
    // 20 kPa is 2.8999999 psi in single precision.
    dropout += !value.empty() && std::abs(std::stod(value) - 2.9) < 1e-6 ? 1 : 0;
    gaps += value.empty() ? 1 : 0;
  }
  EXPECT_EQ(dropout, 10) << "a second at 10 Hz";
  EXPECT_EQ(gaps, 30) << "three seconds of n/a, empty";
  EXPECT_NEAR(rows, 1200, 2) << "two minutes at 10 Hz";
}

TEST_F(DashTrends, ALostLinkIsAGapInEveryTrace) {
  dlg_->OpenTrends("panel.boost");
  dlg_->OpenTrends("panel.engineSpeed");
  Drive(5, [](double) { return 200.0; });
  Receive(kEec1, DataOf({{kEngineSpeed, 1200}}), 10);
  dlg_->OnTimer(kHousekeepingTimerId);  // frames came: the link is up
  // Then nothing for two seconds.
  services_.counter.Advance(1000);
  dlg_->OnTimer(kHousekeepingTimerId);
  const TrendMs lost = services_.counter.Now();
  services_.counter.Advance(1000);
  CTrendsDlg* trends = dlg_->trends();
  trends->Tick();
  ASSERT_TRUE(dlg_->state().linkLost);
  for (int i = 0; i < 2; ++i) {
    const trends::TraceBuffer* samples = trends->plot()->traces()[size_t(i)].samples;
    EXPECT_TRUE(samples->ValueAt(lost - 1)) << i << ": held until then";
    EXPECT_FALSE(samples->ValueAt(lost)) << i << ": a gap from the loss on";
  }
}

// Live Data's "Plot" on a signal row: the Trends window opens with that
// signal, named with its message and source and in its unit, and its trace
// follows the frames from then on, "n/a" as a gap. EEC1's engine speed,
// SPN 190, is 0.125 rpm a bit from byte 4: raw 0x1F40 is 1000 rpm.
TEST_F(DashTrends, PlotOnALiveDataSignalFollowsItsFrames) {
  Receive(kEec1, DataOf({{kEngineSpeed, 1000}}), 100);
  dlg_->OpenLiveData();
  CLiveDataDlg* live = dlg_->liveData();
  live->Refresh();
  const live::Record* eec1 = dlg_->dashboard().liveData().Find(kEec1.pgn, kEngineAddress);
  ASSERT_NE(eec1, nullptr);
  LiveDataModel* model = live->model();
  const QModelIndex message =
      model->IndexOfRecord(uint32_t(eec1 - dlg_->dashboard().liveData().Records().data()));
  ASSERT_TRUE(message.isValid());
  EXPECT_EQ(live->BuildContextMenu(message), nullptr) << "a message row plots nothing";
  QModelIndex speed;
  for (int r = 0; r < model->rowCount(message); ++r) {
    const QModelIndex row = model->index(r, 0, message);
    if (model->SignalOf(row) && model->SignalOf(row)->signal == "EngineSpeed") speed = row;
  }
  ASSERT_TRUE(speed.isValid()) << "EEC1 opens to its engine speed";
  std::unique_ptr<QMenu> menu(live->BuildContextMenu(speed));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(Texts(*menu), std::vector<QString>{QStringLiteral("&Plot EngineSpeed")});
  menu->actions().front()->trigger();

  ASSERT_NE(Trends(), nullptr);
  const std::string id = "livedata.61444.0.EngineSpeed";
  EXPECT_EQ(Trends()->TraceIds(), std::vector<std::string>{id});
  const std::vector<trends::Plottable> all = dlg_->dashboard().trends().store().Plottables();
  const auto it = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.id == id; });
  ASSERT_NE(it, all.end());
  EXPECT_EQ(it->name, "EngineSpeed (EEC1, SA 0)");
  EXPECT_EQ(it->unit, "rpm");

  Receive(kEec1, DataOf({{kEngineSpeed, 1200}}), 100);
  const TrendMs at1200 = services_.counter.Now();
  Receive(kEec1, NotAvailableData(), 100);
  const TrendMs atNa = services_.counter.Now();
  const trends::TraceBuffer& samples =
      dlg_->dashboard().trends().store().Trace(size_t(it - all.begin()));
  ASSERT_TRUE(samples.ValueAt(at1200));
  EXPECT_DOUBLE_EQ(*samples.ValueAt(at1200), 1200);
  EXPECT_FALSE(samples.ValueAt(atNa)) << "n/a is a gap";
}

// dashvell.conf names three traces, one of them a Live Data signal whose
// DBC file is not loaded yet, a span of 5 min, one axis per unit, and the
// window open when the last run ended.
TEST(DashTrendsSettings, TheViewComesBackAndAWaitingTraceWhenItAppears) {
  testing::TempDataDirectory dir("dash-trends-conf");
  {
    AppSettings conf;
    WriteTrendWindow(
        conf,
        {{{"panel.boost", "livedata.EEC1.Torque", "panel.engineSpeed"}, 300'000, true}, true});
    std::string error;
    ASSERT_TRUE(conf.Sync(error)) << error;
  }
  testing::IsolatedServices services;
  auto dlg = std::make_unique<CDashDlg>(services.Make());
  dlg->OnInitDialog();
  dlg->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->trends() && dlg->trends()->isVisible(); }))
      << "opened again at the start";
  CTrendsDlg* trends = dlg->trends();
  EXPECT_EQ(trends->TraceIds(), (std::vector<std::string>{"panel.boost", "panel.engineSpeed"}));
  EXPECT_EQ(trends->plot()->span(), 300'000);
  EXPECT_TRUE(trends->plot()->sharedAxes());

  // The DBC file loaded: its signal is added, and its trace comes back.
  dlg->dashboard().trends().Add({"livedata.EEC1.Torque", "Actual Engine Torque", "%", {}, {}});
  trends->Tick();
  EXPECT_EQ(trends->TraceIds(),
            (std::vector<std::string>{"panel.boost", "panel.engineSpeed", "livedata.EEC1.Torque"}));

  // Closed by the operator: kept closed, with its traces.
  trends->RemoveTrace(0);
  trends->hide();
  TrendWindowSettings kept = ReadTrendWindow(AppSettings());
  EXPECT_FALSE(kept.open);
  EXPECT_EQ(kept.view.traceIds,
            (std::vector<std::string>{"panel.engineSpeed", "livedata.EEC1.Torque"}));

  // Open when the dashboard ends: open at the next start.
  dlg->OpenTrends();
  dlg.reset();
  kept = ReadTrendWindow(AppSettings());
  EXPECT_TRUE(kept.open);
  EXPECT_EQ(kept.view.spanMs, 300'000);
  EXPECT_TRUE(kept.view.sharedAxes);
}

}  // namespace
}  // namespace dashvell
