// The accessible interfaces of menus and their items, with checkable items as check boxes.

#include "qt/access/menu_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QStyle>

#include "qt/access/accessible_factory.h"
#include "qt/access/assistive.h"
#include "qt/access/under_modal.h"

namespace quibbix {
namespace {

// An item as its owner, a menu or the menu bar, shows it. Qt keeps its own item class to itself,
// and a menu finds the place only of the items it knows, so the two come together: a check box
// among Qt's items would be an orphan the screen reader cannot place, and leaves the menu silent.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  MenuItemAccessible(QWidget *owner, QAction *action) : owner_(owner), action_(action) {}

  bool isValid() const override { return owner_ && action_; }
  QObject *object() const override { return action_; }
  QWindow *window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
  void *interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                : nullptr;
  }

  QAccessibleInterface *parent() const override {
    return QAccessible::queryAccessibleInterface(owner_);
  }
  // An item that opens a menu holds it.
  int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
  QAccessibleInterface *child(int index) const override {
    return index == 0 && childCount() ? QAccessible::queryAccessibleInterface(action_->menu())
                                      : nullptr;
  }
  int indexOfChild(const QAccessibleInterface *child) const override {
    return child && childCount() && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface *childAt(int x, int y) const override {
    QAccessibleInterface *menu = child(0);
    return menu && menu->rect().contains(x, y) ? menu : nullptr;
  }
  QAccessibleInterface *focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!action_)
      return {};
    if (t == QAccessible::Name)
      return Spoken(WithoutAccessKeys(action_->text()));
    // The shortcut, else the access key, as Qt's own items give it.
    if (t == QAccessible::Accelerator)
      return (action_->shortcut().isEmpty() ? QKeySequence::mnemonic(action_->text())
                                            : action_->shortcut())
          .toString();
    return {};
  }
  void setText(QAccessible::Text, const QString &) override {}

  QRect rect() const override {
    if (!isValid())
      return {};
    QRect area;
    if (auto *menu = qobject_cast<QMenu *>(owner_))
      area = menu->actionGeometry(action_);
    else if (auto *bar = qobject_cast<QMenuBar *>(owner_))
      area = bar->actionGeometry(action_);
    return area.translated(owner_->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::Role role() const override {
    if (action_ && action_->isSeparator())
      return QAccessible::Separator;
    return action_ && action_->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid())
      return state;
    state.invisible = !owner_->isVisible() || !action_->isVisible();
    if (auto *menu = qobject_cast<QMenu *>(owner_))
      state.focused = menu->activeAction() == action_;
    else if (auto *bar = qobject_cast<QMenuBar *>(owner_))
      state.focused = bar->activeAction() == action_;
    state.hotTracked = owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner_);
    state.disabled = action_->isSeparator() || !action_->isEnabled();
    state.checkable = action_->isCheckable();
    state.checked = action_->isChecked();
    return state;
  }

  QStringList actionNames() const override {
    if (!action_ || action_->isSeparator() || !action_->isEnabled())
      return {};
    if (action_->menu())
      return {showMenuAction()};
    if (action_->isCheckable())
      return {toggleAction(), pressAction()};
    return {pressAction()};
  }
  void doAction(const QString &name) override {
    if (!isValid() || !action_->isEnabled() || UnderModal(owner_))
      return;
    if (name == showMenuAction() && action_->menu()) {
      if (action_->menu()->isVisible())
        action_->menu()->hide();
      else if (auto *bar = qobject_cast<QMenuBar *>(owner_))
        bar->setActiveAction(action_);
      else if (auto *menu = qobject_cast<QMenu *>(owner_))
        menu->setActiveAction(action_);
      return;
    }
    if (name != pressAction() && name != toggleAction())
      return;
    // As a click would: the menu closes, then the item runs.
    if (auto *menu = qobject_cast<QMenu *>(owner_); menu && menu->isVisible())
      menu->close();
    action_->trigger();
  }
  QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
  QPointer<QWidget> owner_;
  QPointer<QAction> action_;
};

// The item for action as owner shows it, made at its first use and kept as Qt keeps its own.
QAccessibleInterface *ItemOf(QWidget *owner, QAction *action) {
  if (QAccessibleInterface *item = QAccessible::queryAccessibleInterface(action))
    return item;
  auto *item = new MenuItemAccessible(owner, action);
  QAccessible::registerAccessibleInterface(item);
  return item;
}

// A menu that knows its items, check boxes among them, and its place under the menu bar's item
// (or the menu's item) that opens it.
class MenuAccessible : public QAccessibleWidget {
public:
  explicit MenuAccessible(QMenu *menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

  int childCount() const override { return static_cast<int>(Menu()->actions().size()); }
  QAccessibleInterface *child(int index) const override {
    const QList<QAction *> actions = Menu()->actions();
    return index >= 0 && index < actions.size() ? ItemOf(Menu(), actions[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface *child) const override {
    auto *action = child ? qobject_cast<QAction *>(child->object()) : nullptr;
    return action ? static_cast<int>(Menu()->actions().indexOf(action)) : -1;
  }
  QAccessibleInterface *childAt(int x, int y) const override {
    QAction *action = Menu()->actionAt(Menu()->mapFromGlobal(QPoint(x, y)));
    return action && !action->isSeparator() ? ItemOf(Menu(), action) : nullptr;
  }
  QAccessibleInterface *parent() const override {
    QAction *opener = Menu()->menuAction();
    QList<QWidget *> owners{Menu()->parentWidget()};
    for (QObject *object : opener->associatedObjects())
      if (auto *widget = qobject_cast<QWidget *>(object))
        owners << widget;
    for (QWidget *owner : owners) {
      if (!qobject_cast<QMenu *>(owner) && !qobject_cast<QMenuBar *>(owner))
        continue;
      const qsizetype at = owner->actions().indexOf(opener);
      QAccessibleInterface *ownerItems = QAccessible::queryAccessibleInterface(owner);
      if (at >= 0 && ownerItems)
        return ownerItems->child(static_cast<int>(at));
    }
    return QAccessibleWidget::parent();
  }
  QString text(QAccessible::Text t) const override {
    const QString text = QAccessibleWidget::text(t);
    return text.isEmpty() && t == QAccessible::Name ? Menu()->windowTitle() : text;
  }

private:
  QMenu *Menu() const { return static_cast<QMenu *>(widget()); }
};

} // namespace

void InstallMenuAccessible() {
  InstallAccessibleFactory<QMenu>([](const QString &classname, QObject *object) {
    auto *menu = classname == QLatin1String("QMenu") ? qobject_cast<QMenu *>(object) : nullptr;
    return menu ? new MenuAccessible(menu) : static_cast<QAccessibleInterface *>(nullptr);
  });
}

} // namespace quibbix
