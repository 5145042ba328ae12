#pragma once
// Whether a window takes input while a modal dialog is up.

class QWidget;

namespace quibbix {

// Whether widget's window is under a modal dialog, so takes no input; what reaches its controls
// some other way (an assistive technology's action) is refused as well.
bool UnderModal(const QWidget *widget);

} // namespace quibbix
