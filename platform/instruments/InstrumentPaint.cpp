// Fonts for the instruments.
#include "platform/instruments/InstrumentPaint.h"

#include <QFontMetricsF>

namespace dashvell {

// Only this family is requested; if it is not installed, Qt substitutes another font.
QFont InstrumentFont(int pixels, bool bold) {
  QFont f(QStringLiteral("Liberation Sans"));
  // Sizes below 1 become 1, so a zero or negative size still gives a usable font.
  f.setPixelSize(pixels < 1 ? 1 : pixels);
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QFont FitFont(const QString& text, int pixels, bool bold, double width, int minPixels) {
  QFont f = InstrumentFont(pixels, bold);
  // Shrinks one pixel per step and stops at minPixels even if the text still overflows.
  while (pixels > minPixels && QFontMetricsF(f).horizontalAdvance(text) > width) {
    --pixels;
    f.setPixelSize(pixels);
  }
  return f;
}

}  // namespace dashvell
