// Fitting a window's frame into its screen's available area.

#include "qt/windows/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quibbix {

namespace {

// The start of a span of length size that lies within first..last, moved as little as possible;
// one longer than the room starts at first.
int FittedStart(int start, int size, int first, int last) {
  if (start + size - 1 > last)
    start = last - size + 1;
  return start < first ? first : start;
}

} // namespace

QPoint FittedTopLeft(const QRect &frame, const QRect &available) {
  return {FittedStart(frame.left(), frame.width(), available.left(), available.right()),
          FittedStart(frame.top(), frame.height(), available.top(), available.bottom())};
}

QSize FittedClientSize(const QSize &design, const QMargins &frame, const QRect &available,
                       int scrollBarExtent) {
  const QSize room(available.width() - frame.left() - frame.right(),
                   available.height() - frame.top() - frame.bottom());
  // A bar scrolling one way takes room the other way, which may then call for the other bar.
  bool across = design.width() > room.width();
  const bool down = design.height() + (across ? scrollBarExtent : 0) > room.height();
  across = across || design.width() + (down ? scrollBarExtent : 0) > room.width();
  const QSize wanted(design.width() + (down ? scrollBarExtent : 0),
                     design.height() + (across ? scrollBarExtent : 0));
  return wanted.boundedTo(room).expandedTo(QSize(1, 1));
}

void KeepOnScreen(QWidget *window) {
  const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect frame = window->frameGeometry();
  const QPoint fitted = FittedTopLeft(frame, screen->availableGeometry());
  // Moved through its client geometry: before the window first shows, a move() would place the
  // frame, still unknown, at the point and shift the client area by the frame's width.
  if (fitted != frame.topLeft())
    window->setGeometry(window->geometry().translated(fitted - frame.topLeft()));
}

QRect PlaceBeside(const QRect &owner, const QSize &frame, const QRect &available, int gap,
                  const QSize &minimum) {
  const QPoint right(owner.right() + 1 + gap, owner.top());
  const QPoint below(owner.left(), owner.bottom() + 1 + gap);
  const int rightRoom = available.right() + 1 - right.x();
  const int belowRoom = available.bottom() + 1 - below.y();
  if (rightRoom >= frame.width())
    return {right, frame};
  if (belowRoom >= frame.height())
    return {below, frame};
  if (rightRoom >= minimum.width())
    return {right, QSize(rightRoom, frame.height())};
  if (belowRoom >= minimum.height())
    return {below, QSize(frame.width(), belowRoom)};
  return {QPoint(available.right() + 1 - frame.width(), std::max(available.top(), owner.top())),
          frame};
}

} // namespace quibbix
