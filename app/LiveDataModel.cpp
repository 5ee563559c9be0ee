/*
 * A two-level item model over the live records. rows_ holds a copy of each record. order_ lists,
 * in sorted order, the indexes of the records the query finds, and these are the top rows. rowOf_
 * maps each record back to its top row, or -1 when it is not shown. A top row's children are its
 * shown signals. Top indexes carry internal id 0, and a signal's index carries its record index
 * plus 1. Refresh updates changed records and appends new ones, and Rebuild starts over when the
 * DBC set changes. Both end in Before's sort.
 */
#include "app/LiveDataModel.h"

#include <algorithm>

#include "core/dbc/SignalDecoding.h"

namespace dashvell {
namespace {

template <typename T>
int Compare(const T& a, const T& b) {
  // A three-way result from operator< alone: -1, 1 or 0.
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

LiveDataModel::LiveDataModel(const live::LiveData& live, QObject* parent)
    : QAbstractItemModel(parent), live_(live) {}

void LiveDataModel::Take(Row& row, const live::Record& record) {
  row.copy = record;  // the bytes into the copy's own capacity
}

void LiveDataModel::Find(Row& row) {
  row.signalsOnly = false;
  // A record that is not found itself is still found when some of its signals match. It then shows
  // only those signals.
  row.found = query_.FindsRecord(row.copy);
  if (!row.found && query_.Finds(row.copy)) row.found = row.signalsOnly = true;
}

std::vector<uint16_t> LiveDataModel::ShownSignals(const Row& row) const {
  std::vector<uint16_t> shown;
  const dbc::Message* m = row.copy.message;
  if (!m) return shown;
  for (size_t i = 0; i < m->signals.size(); ++i) {
    const dbc::Signal& s = m->signals[i];
    // Only the signals present in the current data are listed, which for a multiplexed message
    // depends on its page.
    if (!dbc::IsPresent(*m, s, row.copy.data)) continue;
    if (row.signalsOnly && !query_.FindsSignal(s)) continue;
    shown.push_back(uint16_t(i));
  }
  return shown;
}

void LiveDataModel::Refresh(uint32_t nowMs) {
  // A new DBC set can change every message and signal, so the model is rebuilt whole.
  if (live_.DbcGeneration() != dbcGeneration_) {
    Rebuild(nowMs);
    return;
  }
  nowMs_ = nowMs;
  const auto records = live_.Records();
  std::vector<uint32_t> added;
  // When the version is unchanged, no record is scanned, but the rows are still re-sorted because
  // rate and age depend on nowMs.
  if (live_.Version() != version_) {
    version_ = live_.Version();
    for (uint32_t i = 0; i < records.size(); ++i) {
      // Records beyond those already copied become new rows. Each gets rowOf_ -1 until IndexRows
      // runs.
      if (i == rows_.size()) {
        Row& row = rows_.emplace_back();
        rowOf_.push_back(-1);
        Take(row, records[i]);
        Find(row);
        row.shown = ShownSignals(row);
        // Only new records the query finds are added, at the end, and Reorder moves them into
        // place afterwards.
        if (row.found) added.push_back(i);
        continue;
      }
      Row& row = rows_[i];
      if (row.copy.version == records[i].version) continue;
      Take(row, records[i]);
      std::vector<uint16_t> shown = ShownSignals(row);
      const int at = rowOf_[i];
      // A record that is not shown has no child rows in the view, so its signal list changes
      // without signals to the view.
      if (at < 0) {
        row.shown = std::move(shown);
        continue;
      }
      // A multiplexed message shows other signals with another page.
      const QModelIndex parent = createIndex(at, 0, quintptr(0));
      const int before = int(row.shown.size()), after = int(shown.size());
      // For example, going from 5 signals to 3 removes child rows 3 to 4. Going from 3 to 5
      // inserts rows 3 to 4.
      if (after < before) {
        beginRemoveRows(parent, after, before - 1);
        row.shown = std::move(shown);
        endRemoveRows();
      } else if (after > before) {
        beginInsertRows(parent, before, after - 1);
        row.shown = std::move(shown);
        endInsertRows();
      } else {
        row.shown = std::move(shown);
      }
    }
  }
  if (!added.empty()) {
    const int first = int(order_.size());
    // With 10 rows shown and 2 added, rows 10 to 11 are inserted.
    beginInsertRows({}, first, first + int(added.size()) - 1);
    order_.insert(order_.end(), added.begin(), added.end());
    IndexRows();
    endInsertRows();
  }
  Reorder(Sorted());
}

void LiveDataModel::Rebuild(uint32_t nowMs) {
  beginResetModel();
  nowMs_ = nowMs;
  version_ = live_.Version();
  dbcGeneration_ = live_.DbcGeneration();
  const auto records = live_.Records();
  // resize keeps the existing Row objects, and Take then overwrites their copies.
  rows_.resize(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    Take(rows_[i], records[i]);
    Find(rows_[i]);
    rows_[i].shown = ShownSignals(rows_[i]);
  }
  order_.clear();
  for (uint32_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].found) order_.push_back(i);
  }
  // Ties that Before cannot break keep the records' index order.
  std::stable_sort(order_.begin(), order_.end(),
                   [this](uint32_t a, uint32_t b) { return Before(a, b); });
  IndexRows();
  endResetModel();
}

std::vector<uint32_t> LiveDataModel::SetQuery(const std::string& text) {
  // The query is applied again to every copied row. The result lists, in index order, the records
  // found only through their signals.
  beginResetModel();
  query_ = live::LiveQuery(text);
  order_.clear();
  std::vector<uint32_t> signalsOnly;
  for (uint32_t i = 0; i < rows_.size(); ++i) {
    Row& row = rows_[i];
    Find(row);
    row.shown = ShownSignals(row);
    if (!row.found) continue;
    order_.push_back(i);
    if (row.signalsOnly) signalsOnly.push_back(i);
  }
  std::stable_sort(order_.begin(), order_.end(),
                   [this](uint32_t a, uint32_t b) { return Before(a, b); });
  IndexRows();
  endResetModel();
  return signalsOnly;
}

bool LiveDataModel::Before(uint32_t a, uint32_t b) const {
  const live::Record& x = rows_[a].copy;
  const live::Record& y = rows_[b].copy;
  int c = 0;
  switch (sortColumn_) {
    case live::kNameColumn:
      c = Compare(live::LiveData::Name(x), live::LiveData::Name(y));
      break;
    case live::kSourceColumn:
      c = Compare(x.source, y.source);
      break;
    case live::kCountColumn:
      c = Compare(x.count, y.count);
      break;
    case live::kRateColumn:
      // A record with no rate sorts as -1, below every rate when ascending.
      c = Compare(live::RateAt(x, nowMs_).value_or(-1), live::RateAt(y, nowMs_).value_or(-1));
      break;
    case live::kAgeColumn:
      // A larger unsigned difference is an older record.
      c = Compare(nowMs_ - x.lastMs, nowMs_ - y.lastMs);
      break;
    case live::kValueColumn:
      c = Compare(x.data, y.data);
      break;
    case live::kCommentColumn:
      c = Compare(live::LiveData::Description(x), live::LiveData::Description(y));
      break;
    default:
      break;
  }
  // Ties, and the columns only signals fill, by PGN then source.
  if (c == 0) c = Compare(x.pgn, y.pgn);
  if (c == 0) c = Compare(x.source, y.source);
  // Descending flips the sign test, and an exact tie is false both ways.
  return sortOrder_ == Qt::AscendingOrder ? c < 0 : c > 0;
}

std::vector<uint32_t> LiveDataModel::Sorted() const {
  std::vector<uint32_t> order = order_;
  std::stable_sort(order.begin(), order.end(),
                   [this](uint32_t a, uint32_t b) { return Before(a, b); });
  return order;
}

void LiveDataModel::Reorder(std::vector<uint32_t> order) {
  // An unchanged order emits no layout signals.
  if (order == order_) return;
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const std::vector<uint32_t> old = std::move(order_);
  order_ = std::move(order);
  IndexRows();
  // A signal's index names its record, not its row: only the rows move.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    if (i.internalId() != 0 || i.row() < 0 || size_t(i.row()) >= old.size()) {
      after.push_back(i);
      continue;
    }
    const int row = rowOf_[old[size_t(i.row())]];
    after.push_back(row < 0 ? QModelIndex() : createIndex(row, i.column(), quintptr(0)));
  }
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LiveDataModel::IndexRows() {
  // Records outside order_ keep -1.
  rowOf_.assign(rows_.size(), -1);
  for (size_t r = 0; r < order_.size(); ++r) rowOf_[order_[r]] = int(r);
}

void LiveDataModel::sort(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  sortOrder_ = order;
  Reorder(Sorted());
}

std::string LiveDataModel::CellText(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  if (index.internalId() == 0)
    return live::RecordCell(rows_[order_[size_t(index.row())]].copy, index.column(), nowMs_,
                            SIZE_MAX);
  // A child's internal id minus 1 is its record index.
  const Row& row = rows_[index.internalId() - 1];
  const dbc::Signal& s = row.copy.message->signals[row.shown[size_t(index.row())]];
  return live::SignalCell(dbc::Evaluate(s, row.copy.data), index.column());
}

int LiveDataModel::RecordOf(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() != 0) return -1;
  return int(order_[size_t(index.row())]);
}

std::optional<LiveSignalKey> LiveDataModel::SignalOf(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return std::nullopt;
  const Row& row = rows_[index.internalId() - 1];
  // With no message, or a row past the shown signals, there is no key.
  if (!row.copy.message || size_t(index.row()) >= row.shown.size()) return std::nullopt;
  const dbc::Signal& s = row.copy.message->signals[row.shown[size_t(index.row())]];
  return LiveSignalKey{row.copy.pgn, row.copy.source, s.name};
}

QModelIndex LiveDataModel::IndexOfRecord(uint32_t record) const {
  if (record >= rowOf_.size() || rowOf_[record] < 0) return {};
  return createIndex(rowOf_[record], 0, quintptr(0));
}

QModelIndex LiveDataModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= live::kColumnCount) return {};
  if (!parent.isValid()) {
    return size_t(row) < order_.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
  }
  // Only top rows have children, and signal rows have none.
  if (parent.internalId() != 0 || size_t(parent.row()) >= order_.size()) return {};
  const uint32_t record = order_[size_t(parent.row())];
  if (size_t(row) >= rows_[record].shown.size()) return {};
  // For example, a signal of record 4 gets internal id 5, which keeps 0 free for top rows.
  return createIndex(row, column, quintptr(record) + 1);
}

QModelIndex LiveDataModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  const size_t record = child.internalId() - 1;
  if (record >= rowOf_.size() || rowOf_[record] < 0) return {};
  return createIndex(rowOf_[record], 0, quintptr(0));
}

int LiveDataModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(order_.size());
  // Only a top row's first column has children.
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  return int(rows_[order_[size_t(parent.row())]].shown.size());
}

int LiveDataModel::columnCount(const QModelIndex&) const {
  return live::kColumnCount;
}

QVariant LiveDataModel::data(const QModelIndex& index, int role) const {
  // Display and tooltip return the same text.
  if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
  if (index.internalId() == 0) {
    return QString::fromStdString(
        live::RecordCell(rows_[order_[size_t(index.row())]].copy, index.column(), nowMs_));
  }
  return QString::fromStdString(CellText(index));
}

QVariant LiveDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  const std::string_view title = live::ColumnTitle(section);
  return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

}  // namespace dashvell
