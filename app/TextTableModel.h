// A read-only table model whose cells are computed when the view asks for
// them: a reset costs the same for ten rows or ten thousand, and only the
// visible rows ever become text. A cell's tooltip is its text.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

namespace dashvell {

class TextTableModel : public QAbstractTableModel {
 public:
  using Cell = std::function<QString(int row, int column)>;

  TextTableModel(QStringList headers, Cell cell, QObject* parent = nullptr)
      : QAbstractTableModel(parent), headers_(std::move(headers)), cell_(std::move(cell)) {}

  // The rows behind `cell` changed: `rows` of them now. As many as before
  // only repaints what the view shows; another count lays the view out anew.
  void Reset(int rows) {
    if (rows == rows_) {
      if (rows > 0) Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
      return;
    }
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(headers_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // The tooltip shows a cell too narrow for its text whole.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
    return cell_(index.row(), index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return section < headers_.size() ? headers_[section] : QString();
  }

 private:
  QStringList headers_;
  Cell cell_;
  int rows_ = 0;
};

}  // namespace dashvell
