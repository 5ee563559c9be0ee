// The Trends window offscreen, with a store of plottables fed by the test
// and a clock that moves when the test says: traces added from the list and
// by id (the way the panel's "Plot" will), removed; the span by button and
// wheel; pause holding the view while data arrives; cursor values and the
// visible span's figures in the trace table; the CSV of the visible span;
// what the settings will keep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/CTrendsDlg.h"
#include "platform/fakes/FakeTrendClock.h"
#include "tests/support/TempDir.h"
#include "trends/TrendStore.h"

namespace dashvell {
namespace {

using trends::Plottable;
using trends::TrendMs;

// Nine plottables: one more than the window shows.
const Plottable kPlottables[] = {
    {"panel.boost", "Boost", "psi", 0.0, 50.0},
    {"panel.rpm", "Engine speed", "rpm", 0.0, 3000.0},
    {"panel.coolant", "Coolant", "\u00b0F", {}, {}},
    {"panel.volts", "Battery", "V", {}, {}},
    {"panel.speed", "Vehicle speed", "mph", {}, {}},
    {"panel.fuelRate", "Fuel rate", "gal/h", {}, {}},
    {"panel.load", "Engine load", "%", {}, {}},
    {"panel.oil", "Oil pressure", "psi", {}, {}},
    {"panel.fuel", "Fuel level", "%", {}, {}},
};

class TrendsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Plottable& p : kPlottables) store_.Add(p);
    dlg_ = std::make_unique<CTrendsDlg>(TrendSources{store_, clock_});
  }

  // `seconds` of 100 Hz samples for every plottable, up to the clock's now:
  // boost rises 0.01 psi a sample from 0 and wraps at 40.
  void Feed(int seconds) {
    for (int k = 0; k < seconds * 100; ++k) {
      clock_.Advance(10);
      for (size_t i = 0; i < store_.Count(); ++i) {
        store_.Push(i, clock_.Now(), double(fed_ % 4000) / 100 + double(i));
      }
      ++fed_;
    }
  }

  int ListRow(const char* id) {
    for (int r = 0; r < dlg_->plottableList()->count(); ++r) {
      if (dlg_->plottableList()->item(r)->data(Qt::UserRole).toString() == QLatin1String(id))
        return r;
    }
    return -1;
  }

  QString Cell(int row, int column) {
    const QTableWidgetItem* item = dlg_->traceTable()->item(row, column);
    return item ? item->text() : QString();
  }

  trends::TrendStore store_;
  FakeTrendClock clock_;
  std::unique_ptr<CTrendsDlg> dlg_;
  int fed_ = 0;
};

TEST_F(TrendsWindow, IsNonModalAndListsEverythingPlottable) {
  dlg_->show();
  EXPECT_FALSE(dlg_->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(dlg_->plottableList()->count(), 9);
  EXPECT_EQ(dlg_->plottableList()->item(0)->text(), QStringLiteral("Boost (psi)"));
}

TEST_F(TrendsWindow, TracesAddedFromTheListAndRemoved) {
  dlg_->show();
  QListWidget* list = dlg_->plottableList();
  list->setCurrentRow(ListRow("panel.boost"));
  QTest::mouseClick(dlg_->addButton(), Qt::LeftButton);
  // A double click adds too.
  const int rpm = ListRow("panel.rpm");
  const QPoint onRpm = list->visualItemRect(list->item(rpm)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onRpm);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onRpm);
  ASSERT_EQ(dlg_->TraceIds(), (std::vector<std::string>{"panel.boost", "panel.rpm"}));
  EXPECT_EQ(dlg_->plot()->traces().size(), 2u);
  EXPECT_EQ(Cell(1, 0), QStringLiteral("Engine speed (rpm)"));
  EXPECT_NE(dlg_->plot()->traces()[0].colour, dlg_->plot()->traces()[1].colour);
  // A trace shown is not offered again.
  EXPECT_FALSE(list->item(rpm)->flags() & Qt::ItemIsEnabled);

  dlg_->traceTable()->selectRow(0);
  QTest::mouseClick(dlg_->removeButton(), Qt::LeftButton);
  EXPECT_EQ(dlg_->TraceIds(), (std::vector<std::string>{"panel.rpm"}));
  EXPECT_TRUE(list->item(ListRow("panel.boost"))->flags() & Qt::ItemIsEnabled);
}

TEST_F(TrendsWindow, AddedByIdAtMostEightAndEachOnce) {
  EXPECT_TRUE(dlg_->AddTrace("panel.boost"));
  EXPECT_TRUE(dlg_->AddTrace("panel.boost")) << "shown already: selected, not doubled";
  EXPECT_EQ(dlg_->TraceIds().size(), 1u);
  EXPECT_FALSE(dlg_->AddTrace("panel.nothing"));
  for (const Plottable& p : kPlottables) dlg_->AddTrace(p.id);
  EXPECT_EQ(dlg_->TraceIds().size(), 8u);
  EXPECT_FALSE(dlg_->AddTrace("panel.fuel")) << "the ninth";
  dlg_->plottableList()->setCurrentRow(ListRow("panel.fuel"));
  EXPECT_FALSE(dlg_->addButton()->isEnabled());
}

// "Plot" right after a value was chosen shows the minutes before it: the
// store kept them.
TEST_F(TrendsWindow, ANewTraceShowsWhatWasKeptBeforeIt) {
  Feed(120);
  dlg_->AddTrace("panel.boost");
  dlg_->Tick();
  const trends::Summary s = dlg_->plot()->VisibleStats(0);
  EXPECT_EQ(s.count, 6001u) << "a minute at 100 Hz, both ends";
}

TEST_F(TrendsWindow, PauseHoldsTheViewWhileDataArrives) {
  dlg_->AddTrace("panel.boost");
  dlg_->show();
  QTest::mouseClick(dlg_->spanButton(10'000), Qt::LeftButton);
  Feed(30);
  dlg_->Tick();
  QTest::mouseClick(dlg_->pauseButton(), Qt::LeftButton);
  ASSERT_TRUE(dlg_->plot()->paused());
  const TrendMs right = dlg_->plot()->RightEdge();
  const QImage before = dlg_->plot()->grab().toImage();
  const QString mean = Cell(0, 4);

  Feed(20);
  dlg_->Tick();
  EXPECT_EQ(dlg_->plot()->RightEdge(), right);
  EXPECT_EQ(dlg_->plot()->grab().toImage(), before);
  EXPECT_EQ(Cell(0, 4), mean);
  EXPECT_EQ(store_.Trace(0).NewestTime(), clock_.Now()) << "the data kept arriving";

  // A drag to the right goes back in time and stays paused.
  TrendPlot* plot = dlg_->plot();
  const QPoint from = plot->PlotArea().center();
  QTest::mousePress(plot, Qt::LeftButton, {}, from);
  QTest::mouseMove(plot, from + QPoint(plot->PlotArea().width() / 4, 0));
  QTest::mouseRelease(plot, Qt::LeftButton, {}, from + QPoint(plot->PlotArea().width() / 4, 0));
  EXPECT_LT(dlg_->plot()->RightEdge(), right);
  EXPECT_TRUE(dlg_->pauseButton()->isChecked());

  QTest::mouseClick(dlg_->pauseButton(), Qt::LeftButton);
  EXPECT_FALSE(dlg_->plot()->paused());
  EXPECT_EQ(dlg_->plot()->RightEdge(), clock_.Now());
}

TEST_F(TrendsWindow, SpanByButtonAndByWheel) {
  dlg_->show();
  QTest::mouseClick(dlg_->spanButton(300'000), Qt::LeftButton);
  EXPECT_EQ(dlg_->plot()->span(), 300'000);
  TrendPlot* plot = dlg_->plot();
  const QPointF at = plot->PlotArea().center();
  QWheelEvent up(at, plot->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                 false);
  QApplication::sendEvent(plot, &up);
  EXPECT_EQ(plot->span(), 120'000) << "wheel up: a shorter span";
  EXPECT_TRUE(dlg_->spanButton(120'000)->isChecked());
}

// Boost is sample k / 100 psi (k counted from 0, wrapping at 40 psi): at
// the cursor's time the table reads the value held there.
TEST_F(TrendsWindow, TheCursorsValuesAndTheSpansFiguresInTheTable) {
  dlg_->AddTrace("panel.boost");
  dlg_->show();
  Feed(30);  // boost 0.00 at 1,000,010 ms up to 29.99 at 1,030,000 ms
  QTest::mouseClick(dlg_->spanButton(10'000), Qt::LeftButton);
  dlg_->Tick();
  TrendPlot* plot = dlg_->plot();
  const QRect area = plot->PlotArea();
  plot->SetCursorX(area.left() + area.width() / 2);
  ASSERT_TRUE(plot->CursorTime());
  // The view is 1,020,000 to 1,030,000; boost at t is (t - 1,000,010) / 1000.
  const TrendMs k = (*plot->CursorTime() - 1'000'010) / 10;
  const auto expected = float(double(k) / 100);
  EXPECT_EQ(Cell(0, 1), QString::number(double(expected), 'f', 1) + QStringLiteral(" psi"));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("20.0 psi"));  // 1,020,000 is sample 1999: 19.99
  EXPECT_EQ(Cell(0, 3), QStringLiteral("30.0 psi"));  // 29.99
  EXPECT_EQ(Cell(0, 4), QStringLiteral("25.0 psi"));  // the mean of 19.99 to 29.99
  plot->SetCursorX(std::nullopt);
  EXPECT_EQ(Cell(0, 1), QString());
}

// Two readings of the wall clock beside the steady one may stand a
// millisecond apart: the time under the cursor reads the same each time it
// is shown, as the plot's own box shows it.
TEST(TrendsWindowClock, TheCursorsTimeReadsTheSameEachTime) {
  class Jittery : public trends::TrendClock {
   public:
    TrendMs Now() override { return 1'000'000; }
    trends::WallClockBase Base() override {
      return {1'000'000, 1'781'517'600'000 + (++reads_ % 2)};
    }

   private:
    int reads_ = 0;
  } clock;
  trends::TrendStore store;
  const size_t boost = store.Add(kPlottables[0]);
  for (TrendMs t = 990'000; t <= 1'000'000; t += 10) store.Push(boost, t, 20);
  CTrendsDlg dlg(TrendSources{store, clock});
  dlg.AddTrace("panel.boost");
  dlg.show();
  dlg.Tick();
  TrendPlot* plot = dlg.plot();
  const int x = plot->PlotArea().center().x();
  plot->SetCursorX(x);
  const QString first = dlg.statusLabel()->text();
  plot->SetCursorX(std::nullopt);
  plot->SetCursorX(x);
  EXPECT_EQ(dlg.statusLabel()->text(), first);
}

TEST_F(TrendsWindow, ExportsTheVisibleSpanAsCsvAndThePlotAsPng) {
  dlg_->AddTrace("panel.boost");
  dlg_->AddTrace("panel.rpm");
  Feed(30);
  dlg_->show();
  QTest::mouseClick(dlg_->spanButton(10'000), Qt::LeftButton);
  dlg_->Tick();
  testing::TempDir dir("trends-export");
  const std::string csv = (dir.path() / "span.csv").string();
  ASSERT_TRUE(dlg_->ExportCsv(QString::fromStdString(csv)));
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "time,Boost (psi),Engine speed (rpm)");
  int rows = 0;
  std::string first;
  while (std::getline(in, line)) first = rows++ == 0 ? line : first;
  EXPECT_EQ(rows, 1001) << "10 s at 100 Hz, both ends";
  // 1,020,000 ms is 10:00:20.000 UTC on the fake clock's wall clock.
  EXPECT_NE(first.find("T"), std::string::npos) << first;
  EXPECT_NE(first.find(":20.000"), std::string::npos) << first;

  const std::string png = (dir.path() / "plot.png").string();
  ASSERT_TRUE(dlg_->ExportPng(QString::fromStdString(png)));
  QImage image(QString::fromStdString(png));
  EXPECT_EQ(image.size(), dlg_->plot()->size() * dlg_->plot()->devicePixelRatioF());

  QString error;
  EXPECT_FALSE(dlg_->ExportCsv(QStringLiteral("/nonexistent/folder/span.csv"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("cannot be written")));
}

TEST_F(TrendsWindow, WhatTheSettingsKeepComesBack) {
  dlg_->AddTrace("panel.volts");
  dlg_->AddTrace("panel.boost");
  QTest::mouseClick(dlg_->spanButton(1'800'000), Qt::LeftButton);
  dlg_->layoutBox()->setCurrentIndex(1);
  const trends::TrendViewState kept = dlg_->ViewState();
  EXPECT_EQ(kept, (trends::TrendViewState{{"panel.volts", "panel.boost"}, 1'800'000, true}));

  CTrendsDlg again(TrendSources{store_, clock_});
  again.RestoreViewState(kept);
  EXPECT_EQ(again.ViewState(), kept);
  EXPECT_TRUE(again.spanButton(1'800'000)->isChecked());
  // An id no longer plottable is left out.
  again.RestoreViewState({{"panel.gone", "panel.rpm"}, 10'000, false});
  EXPECT_EQ(again.TraceIds(), (std::vector<std::string>{"panel.rpm"}));
}

}  // namespace
}  // namespace dashvell

namespace dashvell {
namespace {

// Not a check: the picture for the README and for looking at by eye.
// build/bin/app_tests --gtest_also_run_disabled_tests
//   --gtest_filter='*TrendsScreenshot*' writes build/trends-window.png.
TEST(TrendsScreenshot, DISABLED_TenMinutesOfADrive) {
  trends::TrendStore store;
  FakeTrendClock clock;
  const size_t boost = store.Add({"panel.boost", "Boost", "psi", 0.0, 50.0});
  const size_t rpm = store.Add({"panel.rpm", "Engine speed", "rpm", 0.0, 3000.0});
  const size_t coolant = store.Add({"panel.coolant", "Coolant", "\u00b0F", {}, {}});
  const size_t volts = store.Add({"panel.volts", "Battery", "V", {}, {}});
  store.Add({"panel.speed", "Vehicle speed", "mph", {}, {}});
  for (int k = 0; k < 60'000; ++k) {
    clock.Advance(10);
    const TrendMs t = clock.Now();
    const double s = k / 100.0;
    const double load = 0.5 + 0.5 * std::sin(s / 40);
    // A boost drop-out of a second at 4 min 12 s.
    const bool dropout = s >= 252 && s < 253;
    if (s >= 420 && s < 440) continue;  // the link lost for 20 s
    store.Push(boost, t, dropout ? 2 : 8 + 22 * load + 0.6 * std::sin(s * 7));
    store.Push(rpm, t, 900 + 1100 * load);
    if (s >= 300 && s < 330) {
      store.PushGap(coolant, t);  // "n/a" for 30 s
    } else if (k % 100 == 0) {
      store.Push(coolant, t, 170 + s / 20);
    }
    // The battery sags at cranking, 15 s in.
    store.Push(volts, t, s >= 15 && s < 16.5 ? 10.2 : 13.8 + 0.05 * std::sin(s));
  }
  CTrendsDlg dlg(TrendSources{store, clock});
  for (const char* id : {"panel.boost", "panel.rpm", "panel.coolant", "panel.volts"}) {
    dlg.AddTrace(id);
  }
  dlg.show();
  QTest::mouseClick(dlg.spanButton(600'000), Qt::LeftButton);
  dlg.Tick();
  TrendPlot* plot = dlg.plot();
  plot->SetCursorX(plot->PlotArea().left() + plot->PlotArea().width() * 252 / 600);
  QApplication::processEvents();
  const char* out = std::getenv("DASHVELL_SHOT");
  dlg.grab().save(QString::fromLatin1(out ? out : "trends-window.png"));
}

}  // namespace
}  // namespace dashvell
