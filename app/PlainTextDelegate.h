// Draws a table cell as one line of plain text, elided at the right, on the
// selection colour when its row is selected; an empty cell draws nothing
// but that. The style's own item drawing lays every cell's text out with
// QTextLayout, which costs most of a table repaint; here a text is laid out
// once (QStaticText, for the view's font) and drawn as it is on later
// passes, and only one too wide for its cell is elided and laid out anew.
#pragma once

#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace dashvell {

class PlainTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) painter->fillRect(option.rect, option.palette.highlight());
    const QString content = index.data().toString();
    if (content.isEmpty()) return;
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    const QRect text = option.rect.adjusted(kMargin, 0, -kMargin, 0);
    const QStaticText& shaped = Shaped(content, option.font);
    if (shaped.size().width() <= text.width()) {
      painter->setFont(option.font);
      painter->drawStaticText(
          QPointF(text.left(), text.top() + (text.height() - shaped.size().height()) / 2), shaped);
      return;
    }
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(content, Qt::ElideRight, text.width()));
  }

 private:
  static constexpr int kMargin = 3;
  // Texts laid out once and drawn again as they are: a table shows the same
  // names, numbers and units pass after pass. At most this many are kept.
  static constexpr qsizetype kShapedTexts = 2048;

  const QStaticText& Shaped(const QString& content, const QFont& font) const {
    if (font != font_) {
      shaped_.clear();
      font_ = font;
    }
    auto it = shaped_.constFind(content);
    if (it == shaped_.cend()) {
      if (shaped_.size() >= kShapedTexts) shaped_.clear();
      QStaticText laid(content);
      laid.setTextFormat(Qt::PlainText);
      laid.prepare(QTransform(), font);
      it = shaped_.insert(content, laid);
    }
    return *it;
  }

  mutable QFont font_;
  mutable QHash<QString, QStaticText> shaped_;
};

}  // namespace dashvell
