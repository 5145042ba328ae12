// PickList: which user actions it reports, and how its rows fit.

#include "qt/widgets/pick_list.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

#include "qt/access/assistive.h"
#include "qt/access/list_accessible.h"

namespace quibbix {

PickList::PickList(QWidget *parent) : QListWidget(parent) {
  InstallListAccessible();
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the user moves the current row while signals are not blocked.
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0)
      return;
    if (pressing_)
      pickedDuringPress_ = true;
    Pick(row);
  });
}

void PickList::Pick(int row) {
  if (onUserPick)
    onUserPick(row);
}

void PickList::mousePressEvent(QMouseEvent *event) {
  // Only the left button picks a row; any other press may take the focus but chooses nothing.
  if (event->button() != Qt::LeftButton) {
    {
      const QSignalBlocker block(this);
      QListWidget::mousePressEvent(event);
    }
    if (resync)
      resync();
    return;
  }
  pressing_ = true;
  pickedDuringPress_ = false;
  QListWidget::mousePressEvent(event);
  pressing_ = false;
  // A press on the row that is already current changes nothing but is still a click.
  if (!pickedDuringPress_) {
    const int row = indexAt(event->position().toPoint()).row();
    if (row >= 0)
      Pick(row);
  }
  if (resync)
    resync();
}

void PickList::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton) {
    QListWidget::mouseMoveEvent(event);
  } else {
    const QSignalBlocker block(this);
    QListWidget::mouseMoveEvent(event);
  }
  if (resync)
    resync();
}

void PickList::keyPressEvent(QKeyEvent *event) {
  QListWidget::keyPressEvent(event);
  if (resync)
    resync();
}

void PickList::focusInEvent(QFocusEvent *event) {
  // Qt makes the first row current when a list without one takes the focus; that is no pick.
  {
    const QSignalBlocker block(this);
    QListWidget::focusInEvent(event);
  }
  if (resync)
    resync();
  // After the list's own news, so the row is the last word.
  TellCurrentRow(this);
}

void PickList::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  // Qt's list view tells assistive technology that its new current row has the focus even when
  // the list has none, so each row the engine selects would pull a screen reader's focus away
  // from the button the user is on. Without the focus, the row changes and says nothing.
  if (hasFocus())
    QListWidget::currentChanged(current, previous);
  else
    QAbstractItemView::currentChanged(current, previous); // skips only the list view's event
}

void PickList::rowsInserted(const QModelIndex &parent, int start, int end) {
  QListWidget::rowsInserted(parent, start, end);
  if (!shrinkRowsToFit)
    return;
  const QFontMetrics metrics(shrunk_ ? ownFont_ : font());
  const int widestBefore = widestWidth_;
  for (int row = start; row <= end; ++row) {
    const QString text = item(row)->text();
    const int width = metrics.horizontalAdvance(text);
    if (width > widestWidth_) {
      widestWidth_ = width;
      widestRow_ = text;
    }
  }
  if (widestWidth_ > widestBefore)
    FitRows();
}

void PickList::reset() {
  QListWidget::reset();
  widestRow_.clear();
  widestWidth_ = 0;
  if (shrunk_) {
    shrunk_ = false;
    setFont(ownFontSet_ ? ownFont_ : QFont());
  }
}

void PickList::FitRows() {
  constexpr double kFloorPoints = 6;
  // A row's text sits inside the item's margins, and such long lists always show the scroll bar.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int room = contentsRect().width() -
                   style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 2 * margin;
  if (!shrunk_) {
    if (widestWidth_ <= room || font().pointSizeF() <= 0)
      return;
    ownFont_ = font();
    ownFontSet_ = testAttribute(Qt::WA_SetFont);
    shrunk_ = true;
  }
  QFont fitted = ownFont_;
  double points = fitted.pointSizeF();
  while (points > kFloorPoints && QFontMetrics(fitted).horizontalAdvance(widestRow_) > room) {
    points = std::max(kFloorPoints, points - 0.5);
    fitted.setPointSizeF(points);
  }
  setFont(fitted);
}

} // namespace quibbix
