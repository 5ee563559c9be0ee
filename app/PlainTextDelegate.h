// Draws a table cell as one line of plain text, elided at the right, on the
// selection colour when its row is selected. The style's own item drawing
// lays every cell's text out with QTextLayout, which costs most of a table
// repaint; a cell here is one drawText.
#pragma once

#include <QPainter>
#include <QStyledItemDelegate>

namespace dashvell {

class PlainTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) painter->fillRect(option.rect, option.palette.highlight());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    const QRect text = option.rect.adjusted(kMargin, 0, -kMargin, 0);
    painter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter,
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
  }

 private:
  static constexpr int kMargin = 3;
};

}  // namespace dashvell
