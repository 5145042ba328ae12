#pragma once
// Keeping a window on a small screen. A window stays at its design position whenever its frame
// fits the screen's available area; otherwise it moves just enough to fit, and where it is larger
// than the area it goes to the area's top or left edge. What is inside the window never changes;
// a window too large for the area shows it in a scrolled view (FittedClientSize).

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace quibbix {

// Where the top-left of frame goes so that it lies within available.
QPoint FittedTopLeft(const QRect &frame, const QRect &available);

// The size of a window's client area (what lies inside its frame) for a design size: the design
// size where it fits available with the frame around it; otherwise all that fits, with room for
// the scroll bars of a view scrolled in either direction where the room allows.
QSize FittedClientSize(const QSize &design, const QMargins &frame, const QRect &available,
                       int scrollBarExtent);

// Where a companion window's frame goes (its top-left and size) beside owner's frame, gap apart,
// so that what it opens in the owner stays in view: to the right where the available area has
// room for it, else below; else to the right or below, narrowed or shortened to the room there
// down to minimum; else against the area's right edge, over the owner.
QRect PlaceBeside(const QRect &owner, const QSize &frame, const QRect &available, int gap,
                  const QSize &minimum);

// Moves window so that its frame lies within the available area of its screen.
void KeepOnScreen(QWidget *window);

} // namespace quibbix
