// Fitting a window's frame into its screen's available area.

#include "qt/windows/placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace quibbix {

namespace {

// The start of a span of length size that lies within first..last, moved as little as possible;
// one longer than the room starts at first.
int FittedStart(int start, int size, int first, int last) {
  if (start + size - 1 > last)
    start = last - size + 1;
  return start < first ? first : start;
}

// The frame round window as the platform reports it.
QMargins ReportedFrame(const QWidget *window) {
  const QRect outer = window->frameGeometry(), inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

bool Framed(const QWidget *window) {
  return window->isWindow() && !(window->windowFlags() & Qt::FramelessWindowHint) &&
         window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
}

const QScreen *ScreenOf(const QWidget *window) {
  return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Tells its window's owner when the frame round it differs from the one last seen: a window
// manager reports it once the window is decorated, often with no move of the client area, but
// always before the window is first exposed.
class FrameWatch : public QObject {
public:
  FrameWatch(QWidget *window, std::function<void()> refit)
      : QObject(window), window_(window), refit_(std::move(refit)) {
    window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle() &&
        !handleWatched_) {
      handleWatched_ = true;
      window_->windowHandle()->installEventFilter(this);
    }
    if (event->type() == QEvent::Move || event->type() == QEvent::Expose ||
        event->type() == QEvent::Show) {
      const QMargins frame = ReportedFrame(window_);
      if (frame != seen_) {
        seen_ = frame;
        refit_();
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget *window_;
  std::function<void()> refit_;
  QMargins seen_;
  bool handleWatched_ = false;
};

} // namespace

QRect Grown(const QRect &design, const Growth &growth, const QSize &extra) {
  const auto share = [](qreal part, int room) { return static_cast<int>(part * room); };
  const int width = std::max(0, extra.width()), height = std::max(0, extra.height());
  return QRect(
      QPoint(design.left() + share(growth.left, width), design.top() + share(growth.top, height)),
      QPoint(design.right() + share(growth.right, width),
             design.bottom() + share(growth.bottom, height)));
}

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

QMargins ExpectedFrame(const QWidget *window) {
  const QMargins reported = ReportedFrame(window);
  if (!reported.isNull() || !Framed(window))
    return reported;
  // The window that owns it first, as the one most likely framed alike.
  if (const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
      owner && owner->isVisible() && Framed(owner) && !ReportedFrame(owner).isNull())
    return ReportedFrame(owner);
  for (const QWidget *other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && Framed(other) && !ReportedFrame(other).isNull())
      return ReportedFrame(other);
  return {};
}

void SetFrameGeometry(QWidget *window, const QRect &frame) {
  window->setGeometry(frame.marginsRemoved(ExpectedFrame(window)));
}

void KeepOnScreen(QWidget *window) {
  const QScreen *screen = ScreenOf(window);
  if (!screen)
    return;
  const QRect frame = window->geometry().marginsAdded(ExpectedFrame(window));
  const QPoint fitted = FittedTopLeft(frame, screen->availableGeometry());
  if (fitted != frame.topLeft())
    window->setGeometry(window->geometry().translated(fitted - frame.topLeft()));
}

void OnFrameChange(QWidget *window, std::function<void()> refit) {
  new FrameWatch(window, std::move(refit));
}

QRect PlaceBeside(const QRect &owner, const QSize &frame, const QRect &available, int gap,
                  const QSize &minimum) {
  const QPoint right(owner.right() + 1 + gap, owner.top());
  const QPoint below(owner.left(), owner.bottom() + 1 + gap);
  const int rightRoom = available.right() + 1 - right.x();
  const int belowRoom = available.bottom() + 1 - below.y();
  QRect placed;
  if (rightRoom >= frame.width())
    placed = {right, frame};
  else if (belowRoom >= frame.height())
    placed = {below, frame};
  else if (rightRoom >= minimum.width())
    placed = {right, QSize(rightRoom, frame.height())};
  else if (belowRoom >= minimum.height())
    placed = {below, QSize(frame.width(), belowRoom)};
  else
    placed = {QPoint(available.right() + 1 - frame.width(), owner.top()), frame};
  // An owner reaching past the area, or an area smaller than the frame, still leaves it inside.
  placed.setSize(placed.size().boundedTo(available.size()));
  placed.moveTopLeft(FittedTopLeft(placed, available));
  return placed;
}

} // namespace quibbix
