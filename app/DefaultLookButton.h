// A push button that always wears the default-button look (the style's
// heavier frame) without being its dialog's default: the dashboard's template
// gives that look to several buttons at once, and Qt lets only one button of
// a dialog be the default. Pressing it, and Enter on it, work as on any push
// button.
#pragma once

#include <QPushButton>

namespace dashvell {

class DefaultLookButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void initStyleOption(QStyleOptionButton* option) const override;
};

}  // namespace dashvell
