// PickList: which user actions it reports, and how its rows fit.

#include "qt/widgets/pick_list.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "qt/access/assistive.h"
#include "qt/access/list_accessible.h"
#include "qt/binding/qt_text.h"

namespace quibbix {

int PickRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : shown_; }

QVariant PickRows::data(const QModelIndex &index, int role) const {
  if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= shown_)
    return {};
  return Text(index.row());
}

Qt::ItemFlags PickRows::flags(const QModelIndex &index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                         : Qt::NoItemFlags;
}

QString PickRows::Text(int row) const {
  if (!texts_ || row < 0 || row >= shown_)
    return {};
  return ToQt((*texts_)[static_cast<std::size_t>(row)]);
}

void PickRows::Follow(const std::vector<std::string> *texts) {
  const int count = texts ? static_cast<int>(texts->size()) : 0;
  if (texts != texts_ || count < shown_) {
    beginResetModel();
    texts_ = texts;
    shown_ = count;
    endResetModel();
  } else if (count > shown_) {
    beginInsertRows({}, shown_, count - 1);
    shown_ = count;
    endInsertRows();
  }
}

PickList::PickList(QWidget *parent) : QListView(parent), rows_(new PickRows(this)) {
  InstallListAccessible();
  setModel(rows_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void PickList::ShowRows(const std::vector<std::string> &texts) { rows_->Follow(&texts); }

int PickList::count() const { return rows_->rowCount({}); }

QString PickList::RowText(int row) const { return rows_->Text(row); }

int PickList::currentRow() const { return currentIndex().row(); }

void PickList::setCurrentRow(int row) {
  const QModelIndex index = rows_->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  if (!index.isValid())
    selectionModel()->clearSelection();
}

bool PickList::IsRowSelected(int row) const {
  return selectionModel()->isSelected(rows_->index(row, 0));
}

QRect PickList::RowRect(int row) const { return visualRect(rows_->index(row, 0)); }

void PickList::ScrollToRow(int row) { scrollTo(rows_->index(row, 0)); }

void PickList::Pick(int row) {
  if (onUserPick)
    onUserPick(row);
}

void PickList::mousePressEvent(QMouseEvent *event) {
  // Only the left button picks a row; any other press may take the focus but chooses nothing.
  if (event->button() != Qt::LeftButton) {
    {
      const QSignalBlocker block(this);
      QListView::mousePressEvent(event);
    }
    if (resync)
      resync();
    return;
  }
  pressing_ = true;
  pickedDuringPress_ = false;
  QListView::mousePressEvent(event);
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
    QListView::mouseMoveEvent(event);
  } else {
    const QSignalBlocker block(this);
    QListView::mouseMoveEvent(event);
  }
  if (resync)
    resync();
}

void PickList::keyPressEvent(QKeyEvent *event) {
  QListView::keyPressEvent(event);
  if (resync)
    resync();
}

void PickList::focusInEvent(QFocusEvent *event) {
  // Qt makes the first row current when a list without one takes the focus; that is no pick.
  {
    const QSignalBlocker block(this);
    QListView::focusInEvent(event);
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
    QListView::currentChanged(current, previous);
  else
    QAbstractItemView::currentChanged(current, previous); // skips only the list view's event
  // Only the user moves the current row while signals are not blocked.
  if (signalsBlocked() || !current.isValid())
    return;
  if (pressing_)
    pickedDuringPress_ = true;
  Pick(current.row());
}

double PickList::RowWidth(const std::string &text, const QFontMetricsF &metrics) {
  double width = 0;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= advances_.size())
      return metrics.horizontalAdvance(ToQt(text)); // beyond ASCII, shaping may join characters
    double &advance = advances_[code];
    if (advance == 0)
      advance = metrics.horizontalAdvance(QLatin1Char(c));
    width += advance;
  }
  return width;
}

void PickList::rowsInserted(const QModelIndex &parent, int start, int end) {
  QListView::rowsInserted(parent, start, end);
  if (!shrinkRowsToFit)
    return;
  const QFont &font = shrunk_ ? ownFont_ : this->font();
  if (!(font == advancesFont_)) {
    advancesFont_ = font;
    advances_.fill(0);
  }
  const QFontMetricsF metrics(advancesFont_);
  const double widestBefore = widestWidth_;
  int widest = -1;
  for (int row = start; row <= end; ++row) {
    const double width = RowWidth(rows_->Texts()[static_cast<std::size_t>(row)], metrics);
    if (width > widestWidth_) {
      widestWidth_ = width;
      widest = row;
    }
  }
  if (widestWidth_ > widestBefore) {
    widestRow_ = rows_->Text(widest);
    FitRows();
  }
}

void PickList::reset() {
  QListView::reset();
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
    if (std::lround(widestWidth_) <= room || font().pointSizeF() <= 0)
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
