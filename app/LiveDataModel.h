// The Live Data window's tree: a row per record of the live data (a PGN
// from a source), each opening to the signals present in its last bytes.
// It shows a copy of the records taken at the last Refresh, so a paused
// window stays as it was while the live data goes on counting; a refresh
// copies only the records that changed, and cells become text only when
// the view draws them. Rows come and go and move with the signals of
// their own; that cells changed is said by Announce for the rows the view
// shows, since a tree view looks for every row it is told of. Rows are
// those the search finds (a row found only through some of its signals
// shows just those), sorted by any column.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/LiveTrends.h"
#include "core/live/LiveData.h"
#include "core/live/LiveQuery.h"
#include "core/live/LiveText.h"

namespace dashvell {

class LiveDataModel : public QAbstractItemModel {
 public:
  explicit LiveDataModel(const live::LiveData& live, QObject* parent = nullptr);

  // Takes what changed in the live data since the last refresh, as of
  // nowMs (the ages and rates shown): new records, changed ones, the order.
  void Refresh(uint32_t nowMs);
  // Says that the cells of the top-level rows first to last changed (every
  // row's age does), and those of the signals of the rows among them that
  // are open (isOpen) and changed since they were last announced.
  template <typename IsOpen>
  void Announce(int first, int last, IsOpen&& isOpen) {
    if (order_.empty()) return;
    first = std::max(first, 0);
    last = std::min(last, int(order_.size()) - 1);
    if (first > last) return;
    Q_EMIT dataChanged(index(first, 0), index(last, live::kColumnCount - 1), {Qt::DisplayRole});
    for (int r = first; r <= last; ++r) {
      Row& row = rows_[order_[size_t(r)]];
      if (row.shown.empty() || row.announced == row.copy.version) continue;
      const QModelIndex parent = index(r, 0);
      if (!isOpen(parent)) continue;
      row.announced = row.copy.version;
      Q_EMIT dataChanged(index(0, 0, parent),
                         index(int(row.shown.size()) - 1, live::kColumnCount - 1, parent),
                         {Qt::DisplayRole});
    }
  }
  // Everything again; Refresh does it itself when the DBC files changed,
  // whose messages the copies point at.
  void Rebuild(uint32_t nowMs);
  // The search; the rows found only through signals, by their record
  // index, for the view to open.
  std::vector<uint32_t> SetQuery(const std::string& text);

  // A cell as text, the data whole (the view cuts long data).
  std::string CellText(const QModelIndex& index) const;
  // The record index a top-level row shows, or -1.
  int RecordOf(const QModelIndex& index) const;
  // The signal a signal row shows (its record's group and source, its
  // name); nullopt for a message row.
  std::optional<LiveSignalKey> SignalOf(const QModelIndex& index) const;
  // The top-level row of a record, invalid when it is not shown.
  QModelIndex IndexOfRecord(uint32_t record) const;
  uint32_t NowMs() const { return nowMs_; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  struct Row {
    live::Record copy;  // as of the last refresh that found it changed
    bool found = false;
    bool signalsOnly = false;     // found through some signals, not itself
    std::vector<uint16_t> shown;  // its message's signals shown, by index
    uint64_t announced = 0;       // the copy's version its signals were announced at
  };

  // The row's copy taken again from the live data, and what it shows.
  void Take(Row& row, const live::Record& record);
  void Find(Row& row);
  std::vector<uint16_t> ShownSignals(const Row& row) const;
  std::vector<uint32_t> Sorted() const;
  bool Before(uint32_t a, uint32_t b) const;
  // Puts the shown rows in this order, moving the view's persistent indexes.
  void Reorder(std::vector<uint32_t> order);
  void IndexRows();

  const live::LiveData& live_;
  live::LiveQuery query_;
  std::vector<Row> rows_;        // by record index
  std::vector<uint32_t> order_;  // the records shown, top to bottom
  std::vector<int> rowOf_;       // record index -> its row, or -1
  uint64_t version_ = UINT64_MAX;
  uint64_t dbcGeneration_ = 0;
  uint32_t nowMs_ = 0;
  int sortColumn_ = live::kPgnColumn;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace dashvell
