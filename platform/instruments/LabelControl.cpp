// The label control: its caption is painted once into the cache.
#include "platform/instruments/LabelControl.h"

#include <QPaintEvent>

namespace dashvell {

// Named in the errors of a property it does not have.
constexpr const char* kControlName = "caption";

LabelControl::LabelControl(const LabelLook& look, QWidget* parent)
    : QWidget(parent), look_(look), caption_(LookText(look.caption)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void LabelControl::PutProperty(DispId id, const Variant&) {
  throw NoSuchProperty(kControlName, id, PropertyAccess::Set);
}

Variant LabelControl::GetProperty(DispId id) {
  throw NoSuchProperty(kControlName, id, PropertyAccess::Read);
}

void LabelControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, layer_.Get(size(), devicePixelRatioF(), [this](QPainter& lp) {
    QRectF all(0, 0, width(), height());
    lp.fillRect(all, ToQColor(look_.background));
    lp.setFont(FitFont(caption_, look_.textPixels, look_.bold, width()));
    lp.setPen(ToQColor(look_.textColor));
    lp.drawText(all, Qt::AlignCenter, caption_);
  }));
}

}  // namespace dashvell
