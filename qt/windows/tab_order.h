#pragma once
// An explicit keyboard focus order for a window, so Tab follows the layout rather than the order
// in which the widgets happened to be made.

#include <initializer_list>

class QWidget;

namespace quibbix {

// Chains the named descendants of window, in the order given, for Tab and Shift+Tab.
void SetTabOrder(QWidget *window, std::initializer_list<const char *> names);

} // namespace quibbix
