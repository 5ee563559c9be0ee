// The rectangular lamp: one cached pixmap per state, so switching costs a blit.
#include "platform/instruments/LedRectangle.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QRadialGradient>
#include <algorithm>

namespace dashvell {

// Named in the errors of a property it does not have.
constexpr const char* kControlName = "lamp";

LedRectangle::LedRectangle(const LampLook& look, QWidget* parent)
    : QWidget(parent), look_(look), text_(LookText(look.text)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

Rgb LedRectangle::DarkColor(const LampLook& look) {
  // A darkPercent outside 0..100 is clamped first; each channel is then scaled and rounded to
  // nearest, so lit 255 at 25 percent gives (6375 + 50) / 100 = 64.
  int pct = std::clamp(look.darkPercent, 0, 100);
  auto dim = [pct](uint8_t c) { return uint8_t((c * pct + 50) / 100); };
  return {dim(look.lit.r), dim(look.lit.g), dim(look.lit.b)};
}

void LedRectangle::PutProperty(DispId id, const Variant& value) {
  if (id != kLit) throw NoSuchProperty(kControlName, id, PropertyAccess::Set);
  // A put of another type is dropped without an error, and an unchanged state skips update(), so
  // repeated writes cause no repaint.
  if (value.type() != VarType::Bool) return;
  bool on = value.boolValue();
  if (on == lit_) return;
  lit_ = on;
  update();
}

Variant LedRectangle::GetProperty(DispId id) {
  if (id != kLit) throw NoSuchProperty(kControlName, id, PropertyAccess::Read);
  return Variant::Bool(lit_);
}

void LedRectangle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Each state has its own cache, so toggling never rebuilds a layer; the state is captured by
  // value for the lambda that Get calls.
  LayerCache& layer = lit_ ? litLayer_ : darkLayer_;
  const bool on = lit_;
  p.drawPixmap(0, 0, layer.Get(size(), devicePixelRatioF(), [this, on](QPainter& lp) {
    PaintLamp(lp, on);
  }));
}

void LedRectangle::PaintLamp(QPainter& p, bool on) const {
  const QRectF all(0, 0, width(), height());
  const QColor base = ToQColor(on ? look_.lit : DarkColor(look_));
  // The raised bevel is a tenth of the height, held between 1 and 3 pixels (height 24 gives 2.4);
  // without it the lens is inset by 1 pixel.
  const double bevel = look_.raisedBevel ? std::clamp(height() / 10.0, 1.0, 3.0) : 1.0;
  QRectF lens = all.adjusted(bevel, bevel, -bevel, -bevel);

  if (look_.raisedBevel) {
    // Raised: light from the upper left, shade to the lower right.
    QColor light = on ? base.lighter(160) : QColor(150, 150, 150);
    QColor shade = on ? base.darker(260) : QColor(40, 40, 40);
    // If lighter and darker come out equal, the bevel would vanish; light grey keeps it visible.
    if (light == shade) light = QColor(200, 200, 200);
    p.fillRect(all, shade);
    QPolygonF upper;
    upper << all.bottomLeft() << all.topLeft() << all.topRight()
          << QPointF(all.right() - bevel, all.top() + bevel)
          << QPointF(all.left() + bevel, all.top() + bevel)
          << QPointF(all.left() + bevel, all.bottom() - bevel);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawPolygon(upper);
  } else {
    // The flat frame is the base darkened, but a result with value below 20 becomes dark grey so
    // the frame still shows.
    p.fillRect(all, base.darker(180).value() < 20 ? QColor(30, 30, 30) : base.darker(180));
  }

  if (on) {
    // A lit lens glows brightest at its centre.
    QRadialGradient glow(lens.center(), std::max(lens.width(), lens.height()) * 0.7);
    glow.setColorAt(0.0, base.lighter(135));
    glow.setColorAt(0.6, base);
    glow.setColorAt(1.0, base.darker(125));
    p.fillRect(lens, glow);
  } else {
    QLinearGradient g(lens.topLeft(), lens.bottomLeft());
    g.setColorAt(0.0, base.lighter(125));
    g.setColorAt(1.0, base.darker(130));
    // A black dark colour, as darkPercent 0 gives, is filled flat instead of with the gradient.
    p.fillRect(lens, base == QColor(0, 0, 0) ? QBrush(base) : QBrush(g));
  }

  // The text may use the lens width less one pixel on each side.
  QFont f = FitFont(text_, look_.textPixels, look_.bold, lens.width() - 2);
  p.setFont(f);
  p.setPen(ToQColor(look_.textColor));
  p.drawText(lens, Qt::AlignCenter, text_);
}

}  // namespace dashvell
