#pragma once
// Keeping a window on a small screen. A window stays at its design position whenever its frame
// fits the screen's available area; otherwise it moves just enough to fit, and where it is larger
// than the area it goes to the area's top or left edge. What is inside the window never changes.

#include <QPoint>
#include <QRect>

class QWidget;

namespace quibbix {

// Where the top-left of frame goes so that it lies within available.
QPoint FittedTopLeft(const QRect &frame, const QRect &available);

// Moves window so that its frame lies within the available area of its screen.
void KeepOnScreen(QWidget *window);

} // namespace quibbix
