/*
 * Marks the style option as a default button after the push button fills it.
 */
#include "app/DefaultLookButton.h"

#include <QStyleOptionButton>

namespace dashvell {

void DefaultLookButton::initStyleOption(QStyleOptionButton* option) const {
  QPushButton::initStyleOption(option);
  option->features |= QStyleOptionButton::DefaultButton;
}

}  // namespace dashvell
