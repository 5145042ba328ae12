// SearchField: a line edit whose text is read whole.

#include "qt/widgets/search_field.h"

#include <QFontMetrics>

#include "qt/access/search_field_accessible.h"

namespace quibbix {

// Works out where a character is drawn by measuring text widths outward from the cursor's place.
SearchField::SearchField(QWidget *parent) : QLineEdit(parent) { InstallSearchFieldAccessible(); }

QRect SearchField::CharacterRect(int offset) const {
  const QString shown = displayText();
  if (offset < 0 || offset >= shown.size())
    return {};
  const QFontMetrics metrics(font());
  const QRect cursor = cursorRect();
  const int here = cursorPosition();
  // With the cursor at 2, offset 4 adds the width of characters 2 and 3, while offset 0 subtracts
  // that of characters 0 and 1.
  const int x = cursor.center().x() +
                (offset >= here ? metrics.horizontalAdvance(shown.mid(here, offset - here))
                                : -metrics.horizontalAdvance(shown.mid(offset, here - offset)));
  return {x, cursor.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height()};
}

} // namespace quibbix
