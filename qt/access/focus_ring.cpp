// The focus ring: one overlay per window that follows the keyboard focus.

#include "qt/access/focus_ring.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace quibbix {

namespace {

constexpr int kRingInset = 1; // inside the control's own outline
constexpr int kRingWidth = 2;

// The colour the control draws its text in: a list's text lies on its viewport.
QColor TextColourOf(const QWidget *control) {
  const QWidget *surface = control;
  if (const auto *area = qobject_cast<const QAbstractScrollArea *>(control))
    surface = area->viewport();
  return surface->palette().color(surface->foregroundRole());
}

// A QFocusFrame, which assistive technology leaves out of the window's tree, that places and
// paints itself. It reads the control's palette only when it paints, so following the focus
// or a control's change of colour never makes a palette or a style.
class FocusRing : public QFocusFrame {
public:
  explicit FocusRing(QWidget *window) : QFocusFrame(window), window_(window) {
    setObjectName(QStringLiteral("focusRing"));
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { Follow(Wears(now) ? now : nullptr); });
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched != target_)
      return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
      Place();
      break;
    case QEvent::Hide:
      hide();
      break;
    default:
      break;
    }
    return false;
  }

  void paintEvent(QPaintEvent *) override {
    if (!target_)
      return;
    const QRect outer = rect().adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset);
    const QRect inner = outer.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
    QPainter painter(this);
    painter.setClipRegion(QRegion(outer).subtracted(QRegion(inner)));
    painter.fillRect(outer, TextColourOf(target_));
  }

private:
  // Controls reached by Tab; the menu bar and the lists' viewports are not.
  bool Wears(const QWidget *widget) const {
    return widget && widget != this && widget->window() == window_ &&
           (widget->focusPolicy() & Qt::TabFocus);
  }

  void Follow(QWidget *target) {
    if (target != target_) {
      if (target_)
        target_->removeEventFilter(this);
      target_ = target;
      if (target_)
        target_->installEventFilter(this);
    }
    Place();
  }

  void Place() {
    if (!target_ || !target_->isVisible()) {
      hide();
      return;
    }
    // A sibling just above the control, so it is clipped and stacked as the control is.
    if (parentWidget() != target_->parentWidget())
      setParent(target_->parentWidget());
    setGeometry(target_->geometry());
    raise();
    show();
    update();
  }

  QWidget *window_;
  QPointer<QWidget> target_;
};

} // namespace

void InstallFocusRing(QWidget *window) { new FocusRing(window); }

} // namespace quibbix
