// Which windows a modal dialog shuts out.

#include "qt/access/under_modal.h"

#include <QApplication>
#include <QWidget>

namespace quibbix {

bool UnderModal(const QWidget *widget) {
  const QWidget *modal = QApplication::activeModalWidget();
  if (!modal || !widget)
    return false;
  const QWidget *window = widget->window();
  // A menu belongs to the window of its menu bar.
  while (window->windowType() == Qt::Popup && window->parentWidget())
    window = window->parentWidget()->window();
  return window != modal;
}

} // namespace quibbix
