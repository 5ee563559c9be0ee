// The Trouble Codes window: per controller its name and address, the four
// DM1 lamps and the active codes; below, the codes seen earlier in the run;
// on a second tab the link's health. Non-modal: the dashboard runs on behind
// it. It reads the tracker and the link's plain counters on a light timer of
// its own and rebuilds its tables only when the tracker changed.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/LinkStatus.h"
#include "app/TroubleCodeText.h"
#include "core/FrameDispatch.h"
#include "core/ReceiveStream.h"
#include "core/TroubleCodeTracker.h"
#include "core/VehicleState.h"
#include "link/GatewayCommands.h"
#include "link/SilentDeviceWatch.h"
#include "platform/clocks/LocalClock.h"
#include "platform/clocks/MillisecondCounter.h"

class QLabel;
class QListWidget;
class QFormLayout;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace dashvell {

class LedRectangle;
class TextTableModel;

// What the window reads; all of it lives as long as the main window.
struct TroubleSources {
  const TroubleCodeTracker& codes;
  const FrameDispatch& dispatch;
  const ReceiveStream& stream;
  const GatewayCommands& commands;
  const VehicleState& state;
  MillisecondCounter& counter;
  LocalClock& clock;
  // A port that opened but never sent a record: its line, when it has one,
  // stands in the link section's status line. None: the status says the rest.
  const SilentDeviceWatch* silentDevice = nullptr;
  // The CAN source in use, if any.
  std::function<const CanLink*()> can;
};

inline constexpr const char* kTroubleCodesTitle = "Trouble Codes - Dashvell";
// How often the window looks for news while it is shown.
inline constexpr int kTroubleRefreshMs = 250;

class CTroubleDlg : public QDialog {
 public:
  CTroubleDlg(const TroubleSources& sources, QWidget* parent = nullptr);
  ~CTroubleDlg() override;

  // Shows the controller at `address` (listed even before its first DM1).
  void SelectController(uint8_t address);
  // Reads everything now: the tables when the tracker changed, the link's
  // counters always.
  void Refresh();
  // What Copy puts on the clipboard.
  std::string PlainText() const;

  // For the tests and the benchmarks.
  int SelectedController() const { return selected_; }
  const QListWidget* controllers() const { return controllers_; }
  const QTableView* activeTable() const { return activeView_; }
  const QTableView* historyTable() const { return historyView_; }
  const LedRectangle* lamp(int i) const { return lamps_[size_t(i)]; }
  QPushButton* copyButton() const { return copy_; }
  QTabWidget* tabs() const { return tabs_; }
  // The link tab's value of a counter by its caption, and the status line.
  QString LinkValue(const QString& caption) const;
  QLabel* linkStatusLine() const { return linkStatus_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* BuildCodesTab();
  QWidget* BuildLinkTab();
  // The rows of the link section, as captions, made again when the source
  // changes between the gateway and a CAN adapter.
  void BuildLinkRows(std::span<const char* const> captions);
  TimeBase Now() const;
  void RebuildControllers();
  void RebuildSelected();
  void RebuildHistory(const TimeBase& base);
  void UpdateLink(uint32_t nowMs);

  TroubleSources src_;
  LinkStatus link_;
  QTabWidget* tabs_;
  QListWidget* controllers_ = nullptr;
  QLabel* heading_ = nullptr;
  QLabel* lampLine_ = nullptr;  // the lamps and how they flash, in words
  std::array<LedRectangle*, 4> lamps_{};
  QTableView* activeView_ = nullptr;
  QTableView* historyView_ = nullptr;
  TextTableModel* activeModel_ = nullptr;
  TextTableModel* historyModel_ = nullptr;
  QPushButton* copy_ = nullptr;
  std::vector<std::pair<QString, QLabel*>> linkValues_;
  QFormLayout* linkForm_ = nullptr;
  QLabel* linkStatus_ = nullptr;
  QTimer* timer_;

  int selected_ = -1;
  std::vector<uint8_t> listed_;  // the addresses in the list, in its order
  std::vector<TroubleCodeTracker::ActiveCode> active_;
  std::vector<TroubleCodeTracker::PastCode> history_;
  TimeBase historyBase_;
  uint64_t shownChanges_ = UINT64_MAX;
  uint64_t shownHistory_ = UINT64_MAX;
};

}  // namespace dashvell
