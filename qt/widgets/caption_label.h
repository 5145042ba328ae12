#pragma once
// The label every bound caption shows in. A wrapping one wraps long captions inside its box: at
// word boundaries where it can; a word no line of the box could hold (a long run of letters, an
// address) breaks at the box's edge, where it stands, so the first line shows as much of it as
// fits and no part runs past the edge. A one-line label (a status line) shortens a caption too
// wide for it instead, with an ellipsis, rather than wrap part of it onto a line its box hides.
// The caption itself stays as given, so the text assistive technologies read is the engine's
// own.

#include <QLabel>
#include <QRect>
#include <QTextLayout>

#include <limits>
#include <memory>
#include <vector>

#include "engine/model.h"

class QPaintEvent;
class QPainter;

namespace quibbix {

// How a CaptionLayout sets its lines beyond wrapping them.
struct LineSetting {
  // How far a wrapped line's continuation is indented, so the text's own lines still show.
  qreal hangingIndent = 0;
  // An East Asian wide character takes exactly two cells of the fixed-width font, as a terminal
  // draws it, so the columns of a table of them line up.
  bool wideInTwoCells = false;
  // The layout stops at the first line that ends below this height: all that is asked of it is
  // whether the text fits, and a long text is known not to long before its end.
  qreal stopBelow = std::numeric_limits<qreal>::infinity();
};

// A text laid out in lines no wider than a width, spaced as the toolkit spaces a label's lines.
class CaptionLayout {
public:
  CaptionLayout(const QString &text, const QFont &font, qreal width, Qt::LayoutDirection direction,
                const LineSetting &setting = {});
  qreal Height() const { return height_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Whether every line was laid out, rather than stopped at LineSetting's stopBelow; and how
  // many characters of the laid-out text the lines hold.
  bool Complete() const { return complete_; }
  int CharactersLaidOut() const { return laidOut_; }
  // The height the whole text would take: Height() for a complete layout, else what the lines
  // laid out take, scaled to the whole text by their share of its characters.
  qreal WholeHeight() const;
  // The widest line's width, and the width the lines were laid out in.
  qreal Width() const { return width_; }
  qreal WrapWidth() const { return wrapWidth_; }
  // Where a line starts in the text, and its top; the line that holds a character of the text.
  int LineStart(int line) const;
  qreal LineTop(int line) const;
  int LineOf(int offset) const;
  // Draws the lines in box, aligned as given; lines below the box are not drawn.
  void Draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment) const;

  // The height a line takes, above and below its baseline.
  struct Line {
    qreal ascent;
    qreal descent;
  };

private:
  std::unique_ptr<QTextLayout> layout_;
  std::vector<Line> lines_;
  qreal height_ = 0;
  qreal width_ = 0;
  qreal wrapWidth_;
  bool complete_ = true;
  int laidOut_ = 0;
};

class CaptionLabel : public QLabel {
public:
  explicit CaptionLabel(QWidget *parent = nullptr);

  // Every caption the binding shows comes through here.
  virtual void ShowCaption(const QString &text);
  // How the caption's lines are laid out; the binding sets it just before the caption it belongs
  // to. Only the joke panel shows captions as written or in columns differently.
  CaptionLines Lines() const { return lines_; }
  bool Columns() const { return lines_ == CaptionLines::Columns; }
  bool AsWritten() const { return lines_ == CaptionLines::AsWritten; }
  void SetLines(CaptionLines lines) { lines_ = lines; }
  // Makes the label a one-line one, shortening in mode a caption too wide for it; Qt::ElideNone
  // (the default) has it wrap. Where the caption quotes a text between isolates (a name, a
  // title), only that is shortened, and the label's own words around it stay whole.
  void SetOneLine(Qt::TextElideMode mode);
  // What the label draws: the caption, shortened where a one-line label cannot hold it.
  QString DrawnText() const;

protected:
  void paintEvent(QPaintEvent *event) override;

  // The box the text is laid out in, as a label places it: the contents, less the indent a
  // framed label keeps from its frame, which follows the font the text is drawn in.
  QRect TextBox() const { return TextBox(font()); }
  QRect TextBox(const QFont &drawn) const;
  // The label's alignment, turned for the text's own direction as a label turns it.
  Qt::Alignment VisualAlignment() const;
  // Wrapped plain text is drawn here; anything else QLabel draws.
  bool DrawsItsOwnText() const { return wordWrap() && textFormat() == Qt::PlainText; }
  // Draws the frame and takes up the text colour, as QLabel does before its text.
  void BeginText(QPainter &painter);

private:
  CaptionLines lines_ = CaptionLines::Wrapped;
  Qt::TextElideMode oneLine_ = Qt::ElideNone;
  // The last shortening, kept for the paints that follow it: a status line repaints often.
  struct Shortened {
    QString caption;
    QFont font;
    int width = -1;
    QString drawn;
  };
  mutable Shortened shortened_;
};

} // namespace quibbix
