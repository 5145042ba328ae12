// The accessible interface of PickList and its rows. Qt's own reports the current row of every
// list as focused, wherever the focus is, so a screen reader took the row of a list the user had
// left for where the user is; Qt keeps that interface to itself, so the lists have one of their
// own, which offers what Qt's did: rows as children, and the list as a table of one column.

#include "qt/access/list_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QTimer>

#include <climits>
#include <utility>

#include "qt/access/accessible_factory.h"
#include "qt/access/assistive.h"
#include "qt/access/under_modal.h"
#include "qt/widgets/pick_list.h"

namespace quibbix {

namespace {

// What a click on row does, once the assistive technology's call has returned (it may open a
// dialog); refused where a click would be.
bool PickLater(PickList *list, int row) {
  if (!list->isEnabled() || UnderModal(list) || row < 0 || row >= list->count())
    return false;
  QTimer::singleShot(0, list, [list, row] {
    if (row >= list->count() || !list->onUserPick)
      return;
    list->onUserPick(row);
    if (list->resync)
      list->resync();
  });
  return true;
}

class ListAccessible;

// A row, known by its place in its list: it reads whatever row is there now, and once the list is
// shorter it is invalid, so a screen reader that still holds it finds nothing.
class RowAccessible : public QAccessibleInterface,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
  RowAccessible(ListAccessible *list, int row) : list_(list), row_(row) {}

  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface)
      return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
      return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
  }

  bool isValid() const override;
  QObject *object() const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override;
  QRect rect() const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString &) override {}
  QAccessibleInterface *parent() const override;
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }

  // A cell of the list's one column.
  bool isSelected() const override { return isValid() && List()->IsRowSelected(row_); }
  QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return 0; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface *table() const override { return parent(); }

  // Pressing a row picks it, as a click does.
  QStringList actionNames() const override {
    return isValid() && List()->isEnabled() ? QStringList{pressAction()} : QStringList();
  }
  void doAction(const QString &action) override {
    if (action == pressAction() && isValid())
      PickLater(List(), row_);
  }
  QStringList keyBindingsForAction(const QString &) const override { return {}; }

  const ListAccessible *Owner() const { return list_; }

private:
  PickList *List() const;
  ListAccessible *list_; // which owns the row
  int row_;
};

class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
  explicit ListAccessible(PickList *list) : QAccessibleWidget(list, QAccessible::List) {}
  ~ListAccessible() override {
    for (QAccessible::Id id : std::as_const(rows_))
      QAccessible::deleteAccessibleInterface(id);
  }

  PickList *List() const { return static_cast<PickList *>(widget()); }

  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface)
      return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The rows are the list's only children; its viewport and scroll bars are left out.
  int childCount() const override { return List()->count(); }
  QAccessibleInterface *child(int index) const override {
    return index >= 0 && index < List()->count() ? Row(index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface *child) const override {
    const auto *row = dynamic_cast<const RowAccessible *>(child);
    return row && row->Owner() == this && row->isValid() ? row->rowIndex() : -1;
  }
  QAccessibleInterface *childAt(int x, int y) const override {
    const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? Row(index.row()) : nullptr;
  }
  QAccessibleInterface *focusChild() const override {
    if (!List()->hasFocus())
      return nullptr;
    const int current = List()->currentRow();
    return current >= 0 ? Row(current) : const_cast<ListAccessible *>(this);
  }

  QAccessibleInterface *caption() const override { return nullptr; }
  QAccessibleInterface *summary() const override { return nullptr; }
  // Never null: the bridge does not check every cell it asks for, and a row past the end is one
  // that is not valid.
  QAccessibleInterface *cellAt(int row, int column) const override {
    return column == 0 && row >= 0 && row < List()->count() ? Row(row) : Row(kNoRow);
  }
  int selectedCellCount() const override { return selectedRowCount(); }
  QList<QAccessibleInterface *> selectedCells() const override {
    QList<QAccessibleInterface *> cells;
    for (int row : selectedRows())
      cells.append(Row(row));
    return cells;
  }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return 1; }
  int rowCount() const override { return List()->count(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> rows;
    for (const QModelIndex &index : List()->selectionModel()->selectedIndexes())
      rows.append(index.row());
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override {
    return row >= 0 && row < List()->count() && List()->IsRowSelected(row);
  }
  // The selection is the engine's: selecting a row picks it, and unselecting is refused.
  bool selectRow(int row) override { return PickLater(List(), row); }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }

  void modelChange(QAccessibleTableModelChangeEvent *event) override {
    // Rows are known by their place: from the first row changed on, each place holds another row
    // now, or none. Rows are dropped rather than kept pointing at some other entry.
    int first = 0;
    switch (event->modelChangeType()) {
    case QAccessibleTableModelChangeEvent::DataChanged:
      return;
    case QAccessibleTableModelChangeEvent::RowsInserted:
    case QAccessibleTableModelChangeEvent::RowsRemoved:
      first = event->firstRow();
      break;
    default:
      break;
    }
    for (auto row = rows_.begin(); row != rows_.end();) {
      if (row.key() >= first) {
        QAccessible::deleteAccessibleInterface(row.value());
        row = rows_.erase(row);
      } else {
        ++row;
      }
    }
  }

private:
  static constexpr int kNoRow = INT_MIN;

  // A row's interface, made once and kept while its place holds a row, so a screen reader meets
  // the same object each time it asks (it finds a row's place among its siblings that way).
  QAccessibleInterface *Row(int row) const {
    const auto found = rows_.constFind(row);
    if (found != rows_.constEnd())
      return QAccessible::accessibleInterface(found.value());
    auto *made = new RowAccessible(const_cast<ListAccessible *>(this), row);
    rows_.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
  }

  mutable QHash<int, QAccessible::Id> rows_; // owned by Qt's registry, deleted here
};

PickList *RowAccessible::List() const { return list_->List(); }

bool RowAccessible::isValid() const {
  return list_->isValid() && row_ >= 0 && row_ < List()->count();
}

QAccessible::State RowAccessible::state() const {
  QAccessible::State state;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  const PickList *list = List();
  state.selectable = true;
  state.focusable = true;
  state.selected = list->IsRowSelected(row_);
  // Only where the focus is: the current row of a list without it is where the user was.
  state.focused = list->hasFocus() && list->currentRow() == row_;
  state.disabled = !list->isEnabled();
  state.invisible = !list->isVisible() || !list->RowRect(row_).intersects(list->viewport()->rect());
  return state;
}

QRect RowAccessible::rect() const {
  if (!isValid() || !List()->isVisible())
    return {};
  const QRect row = List()->RowRect(row_);
  return {List()->viewport()->mapToGlobal(row.topLeft()), row.size()};
}

QString RowAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !isValid())
    return {};
  const PickList *list = List();
  return Spoken(list->rowName ? list->rowName(row_) : list->RowText(row_));
}

QAccessibleInterface *RowAccessible::parent() const { return list_; }

} // namespace

void InstallListAccessible() {
  InstallAccessibleFactory<PickList>([](const QString &classname, QObject *object) {
    auto *list = classname == QLatin1String("quibbix::PickList") ? qobject_cast<PickList *>(object)
                                                                 : nullptr;
    return list ? new ListAccessible(list) : static_cast<QAccessibleInterface *>(nullptr);
  });
}

} // namespace quibbix
