#pragma once
// The window frame of the program's windows of a fixed design size.

#include <Qt>

namespace quibbix {

// The frame of the program's windows of a fixed design size: a title, the system menu and a
// close box, and no maximise button (the Windows hint that keeps the size is harmless elsewhere).
inline constexpr Qt::WindowFlags kFixedFrame =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

} // namespace quibbix
