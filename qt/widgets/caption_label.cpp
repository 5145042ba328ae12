// Captions laid out line by line: at word boundaries, and inside a word no line could hold.

#include "qt/widgets/caption_label.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/cookie_format.h"
#include "qt/binding/qt_text.h"

namespace quibbix {

namespace {

// A label shows a line end as the start of a new line.
QString WithLineSeparators(QString text) {
  return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

// Where the next line break opportunity after a position lies. The finder analyses the whole
// text when it is made, so one serves every line of a layout; the last answer is kept, as every
// line inside one long word asks for the same break, which the finder would seek anew each time.
class LineBreaks {
public:
  explicit LineBreaks(QString text) : text_(std::move(text)) {}
  qsizetype After(qsizetype from) {
    if (from >= asked_ && from < next_)
      return next_;
    if (!finder_)
      finder_.emplace(QTextBoundaryFinder::Line, text_);
    finder_->setPosition(from);
    const qsizetype next = finder_->toNextBoundary();
    asked_ = from;
    next_ = next < 0 ? text_.size() : next;
    return next_;
  }

  // The width of the word at from, as far as it was measured: the word after a line's end is
  // the first of the next line, and asked about for both.
  struct Measured {
    qsizetype from = -1;
    qreal head = 0; // its first characters, enough to tell
  };
  Measured &LastWord() { return lastWord_; }

private:
  const QString text_; // shared with the layout's, not copied
  std::optional<QTextBoundaryFinder> finder_;
  qsizetype asked_ = -1, next_ = -1;
  Measured lastWord_;
};

// Whether the word at from, up to the next break opportunity, is wider than width. Only as much
// of it is measured as can tell, so a word of a million letters costs no more than a short one.
bool WordWiderThan(const QString &text, qsizetype from, qreal width, const QFontMetricsF &metrics,
                   LineBreaks &breaks) {
  constexpr qsizetype kEnoughToTell = 512;
  const qsizetype length = breaks.After(from) - from;
  LineBreaks::Measured &last = breaks.LastWord();
  if (last.from != from)
    last = {from,
            metrics.horizontalAdvance(text.mid(from, std::min(length, kEnoughToTell)).trimmed())};
  if (last.head > width)
    return true;
  return length > kEnoughToTell &&
         metrics.horizontalAdvance(text.mid(from, length).trimmed()) > width;
}

// Lays out line: at word boundaries, unless the line would start with, or be followed by, a word
// wider than any line; then it breaks that word at the edge.
void LayOutLine(QTextLayout &layout, QTextLine &line, qreal width, const QFontMetricsF &metrics,
                LineBreaks &breaks) {
  const QString &text = layout.text();
  QTextOption option = layout.textOption();
  bool breakWord = WordWiderThan(text, line.textStart(), width, metrics, breaks);
  if (!breakWord) {
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    line.setLineWidth(width);
    const qsizetype end = line.textStart() + line.textLength();
    breakWord = end < text.size() && WordWiderThan(text, end, width, metrics, breaks);
  }
  if (breakWord) {
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    line.setLineWidth(width);
  }
}

// The height a line takes: that of the text it shows. The font has no glyphs for direction marks,
// so they come from a fallback font, invisible but with taller metrics that would push the
// line's text down and cut it off at the foot of a one-line label.
CaptionLayout::Line MeasureLine(const QTextLine &line, const QString &text) {
  const qsizetype start = line.textStart(), end = start + line.textLength();
  bool marked = false;
  for (qsizetype i = start; i < end && !marked; ++i)
    marked = IsDirectionMark(text[i]);
  if (!marked)
    return {line.ascent(), line.descent()};
  qreal ascent = 0, descent = 0;
  for (qsizetype from = start; from < end;) {
    qsizetype to = from;
    while (to < end && !IsDirectionMark(text[to]))
      ++to;
    if (to > from) {
      for (const QGlyphRun &run :
           line.glyphRuns(static_cast<int>(from), static_cast<int>(to - from))) {
        ascent = std::max(ascent, run.rawFont().ascent());
        descent = std::max(descent, run.rawFont().descent());
      }
    }
    from = to + 1;
  }
  if (ascent + descent <= 0) // nothing but marks
    return {line.ascent(), line.descent()};
  return {ascent, descent};
}

// Letter spacing that makes each East Asian wide character of text exactly two cells of font
// wide, whatever face it falls back to.
QList<QTextLayout::FormatRange> WideInTwoCells(const QString &text, const QFont &font) {
  const QFontMetricsF metrics(font);
  const qreal twoCells = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
  QList<QTextLayout::FormatRange> ranges;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
    const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
    const int length = pair ? 2 : 1;
    if (IsEastAsianWide(c)) {
      QTextLayout::FormatRange range;
      range.start = static_cast<int>(i);
      range.length = length;
      range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
      range.format.setFontLetterSpacing(twoCells - metrics.horizontalAdvance(text.mid(i, length)));
      ranges.push_back(range);
    }
    i += length - 1;
  }
  return ranges;
}

bool FitsOnOneLine(const QString &text, const QFont &font, qreal width,
                   Qt::LayoutDirection direction) {
  return CaptionLayout(text, font, width, direction).LineCount() <= 1;
}

qreal OneLineWidth(const QString &text, const QFont &font, Qt::LayoutDirection direction) {
  return CaptionLayout(text, font, QWIDGETSIZE_MAX, direction).Width();
}

// Where the isolate that opens at open ends: at its own pop, past any isolates nested in it;
// -1 when it is not closed.
qsizetype IsolateEnd(const QString &text, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x2066 && c <= 0x2068)
      ++depth;
    else if (c == 0x2069 && depth-- == 0)
      return i;
  }
  return -1;
}

// before + quoted, shortened in mode, + after, as wide as fits in width; empty when even an
// ellipsis in place of quoted does not fit beside the two.
QString ShortenQuoted(const QString &before, const QString &quoted, const QString &after,
                      Qt::TextElideMode mode, const QFont &font, qreal width,
                      Qt::LayoutDirection direction) {
  const QFontMetricsF metrics(font);
  qreal room = width - OneLineWidth(before + after, font, direction);
  // The font's metrics and the layout measure a little differently (fallback fonts, tabs): the
  // room narrows by what the layout found too wide until it fits.
  for (int tries = 0; tries < 8 && room > 0; ++tries) {
    const QString shortened = metrics.elidedText(quoted, mode, room);
    if (shortened.isEmpty())
      break;
    const QString shown = before + shortened + after;
    if (FitsOnOneLine(shown, font, width, direction))
      return shown;
    room -= std::max<qreal>(1, OneLineWidth(shown, font, direction) - width);
  }
  return QString();
}

// caption on one line no wider than width: its line ends become spaces, and where it is still
// too wide, the text it quotes between isolates is shortened in mode, or failing that its end.
QString ShortenToOneLine(const QString &caption, Qt::TextElideMode mode, const QFont &font,
                         qreal width, Qt::LayoutDirection direction) {
  QString text = caption;
  for (QChar &c : text) {
    if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = QLatin1Char(' ');
  }
  if (FitsOnOneLine(text, font, width, direction))
    return text;
  const qsizetype open = text.indexOf(QChar(0x2068));
  const qsizetype close = open < 0 ? -1 : IsolateEnd(text, open);
  if (close > open) {
    const QString shown = ShortenQuoted(text.left(open + 1), text.mid(open + 1, close - open - 1),
                                        text.mid(close), mode, font, width, direction);
    if (!shown.isEmpty())
      return shown;
  }
  const QString shown =
      ShortenQuoted(QString(), text, QString(), Qt::ElideRight, font, width, direction);
  return shown.isEmpty() ? text : shown;
}

} // namespace

CaptionLayout::CaptionLayout(const QString &text, const QFont &font, qreal width,
                             Qt::LayoutDirection direction, const LineSetting &setting)
    : layout_(std::make_unique<QTextLayout>(WithLineSeparators(text), font)), wrapWidth_(width) {
  if (setting.wideInTwoCells)
    layout_->setFormats(WideInTwoCells(layout_->text(), font));
  QTextOption option;
  option.setTextDirection(direction);
  // A label's tab stops: every eight widths of an x.
  option.setTabStopDistance(
      std::round(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('x'))));
  layout_->setTextOption(option);
  layout_->setCacheEnabled(true);
  const QFontMetricsF metrics(font);
  const qreal leading = metrics.leading();
  // Spaced as the toolkit spaces a label: the font's leading between lines, each line on a
  // whole pixel.
  qreal y = -leading;
  // Kept here: the line breaks read it for as long as the layout runs.
  const QString laidOut = layout_->text();
  LineBreaks breaks(laidOut);
  layout_->beginLayout();
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    // A line that goes on from the one above, rather than starting one of the text's own.
    const qsizetype start = line.textStart();
    const bool continues = start > 0 && laidOut[start - 1] != QChar::LineSeparator;
    const qreal indent =
        continues ? std::min(setting.hangingIndent, std::max<qreal>(0, width) / 2) : 0;
    LayOutLine(*layout_, line, std::max<qreal>(0, width - indent), metrics, breaks);
    y = std::ceil(y + leading);
    // A right-to-left text keeps its indent on its own side, where the alignment draws it.
    line.setPosition(QPointF(direction == Qt::RightToLeft ? 0 : indent, y));
    lines_.push_back(MeasureLine(line, layout_->text()));
    width_ = std::max(width_, line.x() + line.naturalTextWidth());
    y += lines_.back().ascent + lines_.back().descent; // not height(), which rounds up
    laidOut_ = static_cast<int>(line.textStart() + line.textLength());
    if (y > setting.stopBelow) {
      complete_ = laidOut_ >= laidOut.size();
      break;
    }
  }
  layout_->endLayout();
  height_ = std::max<qreal>(0, y);
}

qreal CaptionLayout::WholeHeight() const {
  if (complete_ || laidOut_ <= 0)
    return height_;
  return height_ * static_cast<qreal>(layout_->text().size()) / laidOut_;
}

int CaptionLayout::LineStart(int line) const { return layout_->lineAt(line).textStart(); }

qreal CaptionLayout::LineTop(int line) const { return layout_->lineAt(line).y(); }

int CaptionLayout::LineOf(int offset) const {
  const QTextLine line = layout_->lineForTextPosition(offset);
  return line.isValid() ? line.lineNumber() : std::max(0, LineCount() - 1);
}

void CaptionLayout::Draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment) const {
  // Lines are drawn until they fill the box, and only those count for aligning it.
  int lines = 0;
  qreal height = 0;
  while (lines < layout_->lineCount() && height < box.height()) {
    const Line &line = lines_[static_cast<std::size_t>(lines)];
    height = layout_->lineAt(lines++).y() + line.ascent + line.descent;
  }
  qreal top = box.top();
  if (alignment & Qt::AlignBottom)
    top = box.top() + box.height() - height;
  else if (alignment & Qt::AlignVCenter)
    top = box.top() + (box.height() - height) / 2;
  // Lines outside the painter's clip are not drawn: a long text scrolls through a small window.
  const bool clipped = painter.hasClipping();
  const QRectF visible = clipped ? painter.clipBoundingRect() : QRectF();
  for (int i = 0; i < lines; ++i) {
    const QTextLine line = layout_->lineAt(i);
    const qreal lineTop = top + line.y();
    if (clipped && (lineTop > visible.bottom() || lineTop + line.height() < visible.top()))
      continue;
    qreal left = box.left();
    if (alignment & Qt::AlignRight)
      left = box.left() + box.width() - line.horizontalAdvance();
    else if (alignment & Qt::AlignHCenter)
      left = box.left() + (box.width() - line.horizontalAdvance()) / 2;
    // Drawn with its text's own baseline, where the line's taller one would set it lower.
    const qreal lower = line.ascent() - lines_[static_cast<std::size_t>(i)].ascent;
    line.draw(&painter, QPointF(left, top - lower));
  }
}

CaptionLabel::CaptionLabel(QWidget *parent) : QLabel(parent) {}

void CaptionLabel::ShowCaption(const QString &text) { setText(text); }

void CaptionLabel::SetOneLine(Qt::TextElideMode mode) {
  oneLine_ = mode;
  update();
}

QString CaptionLabel::DrawnText() const {
  if (oneLine_ == Qt::ElideNone)
    return text();
  const int width = TextBox().width();
  if (shortened_.width != width || shortened_.caption != text() || shortened_.font != font()) {
    shortened_ = {text(), font(), width,
                  ShortenToOneLine(text(), oneLine_, font(), width, layoutDirection())};
  }
  return shortened_.drawn;
}

Qt::Alignment CaptionLabel::VisualAlignment() const {
  const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  return QStyle::visualAlignment(direction, alignment());
}

QRect CaptionLabel::TextBox(const QFont &drawn) const {
  QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  int inset = indent();
  if (inset < 0 && frameWidth() > 0)
    inset = QFontMetrics(drawn).horizontalAdvance(QLatin1Char('x')) / 2 - margin();
  if (inset > 0) {
    const Qt::Alignment align = VisualAlignment();
    if (align & Qt::AlignLeft)
      box.setLeft(box.left() + inset);
    if (align & Qt::AlignRight)
      box.setRight(box.right() - inset);
    // A framed box barely taller than a line (a status label) has no room for the indent above
    // or below it: the line keeps all of its height, descenders included, inside the frame.
    const QFontMetricsF metrics(drawn);
    const int room =
        box.height() - static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
    const int vertical = std::clamp(room, 0, inset);
    if (align & Qt::AlignTop)
      box.setTop(box.top() + vertical);
    if (align & Qt::AlignBottom)
      box.setBottom(box.bottom() - vertical);
  }
  return box;
}

void CaptionLabel::BeginText(QPainter &painter) {
  drawFrame(&painter);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
}

void CaptionLabel::paintEvent(QPaintEvent *event) {
  if (!DrawsItsOwnText()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  BeginText(painter);
  const QRect box = TextBox();
  CaptionLayout(DrawnText(), font(), box.width(), layoutDirection())
      .Draw(painter, box, VisualAlignment());
}

} // namespace quibbix
