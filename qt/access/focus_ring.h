#pragma once
// A focus indicator that shows plainly on every control of a window, whatever the control's
// colours and the desktop's theme: a ring two pixels wide just inside the focused control's edge,
// in the control's own text colour, so it stands out from the control as its text does.

class QWidget;

namespace quibbix {

// From now on, while window is active, the control in it that has the keyboard focus wears the
// ring. The ring belongs to the window and goes with it.
void InstallFocusRing(QWidget *window);

} // namespace quibbix
