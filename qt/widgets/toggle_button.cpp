// ToggleButton: drawn the same on or off, read as checked or not.

#include "qt/widgets/toggle_button.h"

#include <QStyle>
#include <QStyleOptionButton>

#include "qt/access/assistive.h"

namespace quibbix {

ToggleButton::ToggleButton(QWidget *parent) : QPushButton(parent) {
  InstallToggleButtonAccessible();
  setCheckable(true);
}

void ToggleButton::initStyleOption(QStyleOptionButton *option) const {
  QPushButton::initStyleOption(option);
  // Drawn checked, the button would look pressed in.
  option->state &= ~QStyle::State_On;
}

} // namespace quibbix
