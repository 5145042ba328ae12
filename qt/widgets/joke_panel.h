#pragma once
// The joke panel: a caption label over whose lower edge lie the notes. An entry too long for the
// panel's box at the panel's font is set in the largest smaller size of the same font that fits,
// down to the size of ordinary desktop text; longer still, it is set at that size and scrolls
// above the notes: by the wheel, by the scroll bar that then shows at the right, and from the
// keyboard (Up, Down, Page Up, Page Down, Home, End) once the panel has the focus, which it takes
// by Tab or a click only while it scrolls. A new entry starts at its top. An entry laid out in
// columns (art, tables) is set in a fixed-width face, its lines kept whole and left-aligned to
// each other, an East Asian wide character two columns wide. An entry set as written (a cookie's
// prose) keeps its own lines whole in the largest size where its longest line fits, down to the
// smallest; only then are longer lines wrapped, their continuations indented. While it scrolls,
// a reading point follows those keys a line or a page at a time, so a screen reader reads the
// entry by line where it stands.

#include <QFont>
#include <QRect>
#include <QStringList>

#include <memory>
#include <utility>

#include "qt/widgets/caption_label.h"

class QKeyEvent;
class QScrollBar;
class QWheelEvent;

namespace quibbix {

// The first of these families whose face gives every printable ASCII character the same advance,
// or the first family when none does. Fontconfig's own flag is not asked: it calls a face
// proportional for a single wide or combining glyph (Noto Sans Mono), and a generic name such as
// "monospace" may resolve to any face at all.
QString EvenAdvanceFamily(const QStringList &families);

class JokePanel : public CaptionLabel {
public:
  // The smallest size a long entry is set in: 10 points, the usual size of desktop text.
  static constexpr int kSmallestPixelSize = 13;

  // notesHeight: how far above the panel's lower edge the notes over it begin; they move with
  // that edge when the panel grows.
  explicit JokePanel(int notesHeight, QWidget *parent = nullptr);
  ~JokePanel() override;

  void ShowCaption(const QString &text) override;

  // Full screen: no notes over the lower edge, and the text as large as fits the whole panel
  // rather than at most the panel's font; false returns to the design's rule.
  void SetFilling(bool filling);

  // The font the entry is set in now.
  QFont ShownFont() const { return shown_; }
  // Where the text may go: the label's whole text box, as the panel is designed, while the text
  // fits it; the part above the notes while it scrolls.
  QRect TextArea() const;
  // Where the whole text lies now, scrolled or not, in the panel's coordinates.
  QRectF TextRect() const;
  bool Scrolls() const;
  // Where the reading point stands: the start of its line in the text, and where that line ends
  // (its line break included), the line that holds offset.
  int Caret() const;
  std::pair<int, int> LineAround(int offset) const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  // Sets the text in the largest size from the panel's font down that fits, or scrolls it.
  void Relayout();
  int TextWidth() const;
  // The largest size the text is set in: the panel's font's, or filling a screen, as large as
  // may fit it.
  int LargestPixelSize() const;
  QRect ScrollArea() const;
  // Moves the reading point to line, kept inside the lines in view, and tells assistive
  // technology.
  void MoveCaret(int line);

  // The font the entry is designed in: the panel's, or its fixed-width twin for columns.
  QFont DesignedFont() const;

  int notesHeight_;
  int designNotesHeight_;
  bool filling_ = false;
  bool relayoutDue_ = false;
  QScrollBar *bar_;
  QFont shown_;
  std::unique_ptr<CaptionLayout> layout_;
  // The text layout_ was made of.
  QString layoutText_;
  int caretLine_ = 0;
};

} // namespace quibbix
