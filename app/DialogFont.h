// The font every dialog is laid out for: an 8-point sans serif at 96 dpi,
// 11 pixels, drawn in Liberation Sans.
#pragma once

#include <QFont>
#include <QString>

namespace dashvell {

inline constexpr const char* kDialogFontFamily = "Liberation Sans";
inline constexpr int kDialogFontPixels = 11;

inline QFont DialogFont() {
  QFont font(QString::fromLatin1(kDialogFontFamily));
  font.setPixelSize(kDialogFontPixels);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace dashvell
