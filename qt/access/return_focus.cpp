// Restoring the active window and its focus after a modal dialog.

#include "qt/access/return_focus.h"

#include <QApplication>

namespace quibbix {

ReturnFocus::ReturnFocus()
    : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

ReturnFocus::~ReturnFocus() {
  if (!window_ || !window_->isVisible())
    return;
  // The window manager's idea of the active window, then Qt's, which need not follow it.
  window_->activateWindow();
  if (QApplication::activeWindow() != window_)
    QApplication::setActiveWindow(window_);
  if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled() &&
      !focus_->hasFocus())
    focus_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace quibbix
