// The explicit focus chain.

#include "qt/windows/tab_order.h"

#include <QWidget>

namespace quibbix {

// Links each named widget after the last one found; a name with no match asserts in debug builds
// and is otherwise skipped, its neighbours then joined directly.
void SetTabOrder(QWidget *window, std::initializer_list<const char *> names) {
  QWidget *previous = nullptr;
  for (const char *name : names) {
    auto *widget = window->findChild<QWidget *>(QLatin1String(name));
    Q_ASSERT_X(widget, "SetTabOrder", name);
    if (!widget)
      continue;
    if (previous)
      QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

} // namespace quibbix
