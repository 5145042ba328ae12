#pragma once
// A line edit for words to search, whose text a screen reader reads whole.

#include <QLineEdit>
#include <QRect>

namespace quibbix {

// A line edit that assistive technology reads as Qt's own, except that its text is one run of
// attributes. Qt 6.4's line edit gives a run that ends where it starts, and Orca, joining such
// runs, leaves the last character out of the line it speaks ("hedgeho selected").
class SearchField : public QLineEdit {
public:
  explicit SearchField(QWidget *parent = nullptr);

  // Where the character at offset is drawn, in the field's own coordinates: measured from the
  // cursor, which knows how far the text has scrolled.
  QRect CharacterRect(int offset) const;
};

} // namespace quibbix
