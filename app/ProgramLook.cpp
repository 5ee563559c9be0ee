#include "app/ProgramLook.h"

#include <QApplication>
#include <QStyleFactory>

#include "app/AppIcon.h"
#include "app/DialogFont.h"

namespace dashvell {

void ApplyProgramLook() {
  // The controls live in our own platform layer; there is nothing to enable
  // for them. The raised, three-dimensional control look is Fusion's.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(DialogFont());
  QApplication::setWindowIcon(AppIcon());
}

}  // namespace dashvell
