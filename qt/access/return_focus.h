#pragma once
// Brings the keyboard back to where it was once a modal dialog is over.

#include <QPointer>
#include <QWidget>

namespace quibbix {

// Made before a modal dialog opens; once destroyed, the window that was active is active again
// and its control that had the focus has it back, however the dialog was closed. Qt 6.4's own
// file dialog, closed by Enter in its path field, leaves Qt taking no window for active: no
// focus, no focus ring and nothing for a screen reader, though the keys still reach the window.
class ReturnFocus {
public:
  ReturnFocus();
  ~ReturnFocus();
  ReturnFocus(const ReturnFocus &) = delete;
  ReturnFocus &operator=(const ReturnFocus &) = delete;

private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

} // namespace quibbix
