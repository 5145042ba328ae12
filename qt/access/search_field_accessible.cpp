// The accessible interface of a search field: Qt's line edit, with its text one run of attributes.

#include "qt/access/search_field_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "qt/access/accessible_factory.h"
#include "qt/widgets/search_field.h"

namespace quibbix {
namespace {

// As Qt's line edit is seen, whose class Qt keeps to itself, but for attributes(): Qt's run
// there ends where it starts, and Orca, which joins the runs of a line to find its language,
// ends the line it speaks one character short.
class SearchFieldAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
public:
  explicit SearchFieldAccessible(SearchField *field)
      : QAccessibleWidget(field, QAccessible::EditableText) {
    // Qt reports whatever is connected to a controlling signal as controlled by this field, so
    // what reacts to typing or Enter shows up in its relations.
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  // The caller turns the void pointer straight back into the interface it asked for. With several
  // base classes each lies at its own address, so the cast must come first; a bare this would
  // point at the wrong one.
  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    // The displayed text, not the content: a field that masks its input gives out the mask
    // characters.
    QString text = t == QAccessible::Value ? Field()->displayText() : QString();
    if (text.isEmpty())
      text = QAccessibleWidget::text(t);
    // The placeholder describes the field only when the base class finds no description.
    if (text.isEmpty() && t == QAccessible::Description)
      text = Field()->placeholderText();
    return text;
  }
  void setText(QAccessible::Text t, const QString &text) override {
    // A new value replaces the whole text and leaves the caret at its end.
    if (t == QAccessible::Value)
      Field()->setText(text);
    else
      QAccessibleWidget::setText(t, text);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = Field()->isReadOnly();
    // Any echo mode but Normal counts, NoEcho included.
    state.passwordEdit = Field()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
  }

  // The text interface.
  void selection(int index, int *start, int *end) const override {
    *start = *end = 0;
    if (index != 0)
      return;
    *start = Field()->selectionStart();
    *end = *start + static_cast<int>(Field()->selectedText().size());
  }
  // A line edit holds one selection at most, so 0 is the only index the selection methods act on.
  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  // Replaces the present selection, as there is no second one to add.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0)
      Field()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    // Qt takes a length here, not an end: 2 to 5 becomes start 2, length 3.
    if (index == 0)
      Field()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    // The end is exclusive: 1 to 4 of "search" is "ear". Without the check, 3 to 2 would ask mid()
    // for length -1, which means everything from 3 on.
    return start > end ? QString() : Field()->displayText().mid(start, end - start);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                           int *end) const override {
    return QAccessibleTextInterface::textBeforeOffset(Caret(offset), boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                          int *end) const override {
    return QAccessibleTextInterface::textAfterOffset(Caret(offset), boundary, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                       int *end) const override {
    return QAccessibleTextInterface::textAtOffset(Caret(offset), boundary, start, end);
  }
  // Counts the same string that text() slices, so offsets agree between the two.
  int characterCount() const override { return static_cast<int>(Field()->displayText().size()); }
  QRect characterRect(int offset) const override {
    const QRect area = Field()->CharacterRect(offset);
    // The field's coordinates become screen coordinates; a null rectangle stays as it is, without
    // a position.
    return area.isNull() ? area : area.translated(Field()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint &point) const override {
    return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int end) override {
    // The caret ends at start because that call comes last, and the field scrolls to keep the
    // caret in view.
    Field()->setCursorPosition(end);
    Field()->setCursorPosition(start);
  }
  // No attributes, the same over the whole text: one run.
  QString attributes(int, int *start, int *end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // The editable text interface.
  void deleteText(int start, int end) override {
    // Edits a copy of the real content and sets it whole, so the caret goes to the end.
    Field()->setText(Field()->text().remove(start, end - start));
  }
  void insertText(int offset, const QString &text) override {
    Field()->setText(Field()->text().insert(offset, text));
  }
  void replaceText(int start, int end, const QString &text) override {
    // With start equal to end nothing is taken out, and the text is only inserted.
    Field()->setText(Field()->text().replace(start, end - start, text));
  }

private:
  // The cast holds because the constructor accepts nothing but a SearchField.
  SearchField *Field() const { return static_cast<SearchField *>(widget()); }
  // -2 stands for the caret.
  int Caret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

} // namespace

void InstallSearchFieldAccessible() {
  InstallAccessibleFactory<SearchField>([](const QString &classname, QObject *object) {
    // Qt asks with the name of each class up the object's hierarchy. Answering at QLineEdit, the
    // cast tells search fields from other line edits, which get null and are left to Qt.
    auto *field =
        classname == QLatin1String("QLineEdit") ? dynamic_cast<SearchField *>(object) : nullptr;
    // Qt owns the interface it is given and deletes it.
    return field ? new SearchFieldAccessible(field) : static_cast<QAccessibleInterface *>(nullptr);
  });
}

} // namespace quibbix
