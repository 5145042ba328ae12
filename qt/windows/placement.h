#pragma once
// Keeping a window on a small screen. A window stays at its design position whenever its frame
// fits the screen's available area; otherwise it moves just enough to fit, and where it is larger
// than the area it goes to the area's top or left edge. What is inside the window never changes;
// a window too large for the area shows it in a scrolled view (FittedClientSize).

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace quibbix {

// How a control of a window that can grow follows the room the window gains beyond its design
// size: each edge moves by its share of the extra width or height (0 stays, 1 moves with the
// window's right or lower edge), so a control keeps its place relative to the edges it follows.
struct Growth {
  qreal left = 0, right = 0, top = 0, bottom = 0;
};

// Where a control designed at design lies in a window grown by extra (never negative).
QRect Grown(const QRect &design, const Growth &growth, const QSize &extra);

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
// down to minimum; else against the area's right edge, over the owner. The frame always lies
// within the available area, made smaller where the area is.
QRect PlaceBeside(const QRect &owner, const QSize &frame, const QRect &available, int gap,
                  const QSize &minimum);

// The frame round window's client area. Until a window manager has decorated the window its
// frame reads as none; it is then taken to be that of the program's other decorated windows,
// which the same window manager frames alike.
QMargins ExpectedFrame(const QWidget *window);

// Puts window's frame, as expected, at frame. The client area is placed, since move() takes a
// window's frame not yet drawn for its client area, and resize() sizes the client area.
void SetFrameGeometry(QWidget *window, const QRect &frame);

// Moves window so that its frame, as expected, lies within the available area of its screen.
void KeepOnScreen(QWidget *window);

// Calls refit whenever the frame round window changes, as it does when a window manager first
// decorates it, after the window has shown.
void OnFrameChange(QWidget *window, std::function<void()> refit);

} // namespace quibbix
