// Fitting a long entry into the joke panel, and scrolling one that no readable size fits.

#include "qt/widgets/joke_panel.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

#include "qt/access/assistive.h"

namespace quibbix {

namespace {

// How far a wrapped line of prose set as written goes on indented, in line heights.
constexpr qreal kHangingIndentEms = 1.5;

int PixelSizeOf(const QFont &font) {
  return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

QFont AtPixelSize(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

// Where columns are set: the system's fixed-width face first, then the common fixed-width faces
// and at last any the font database calls fixed, the first that really is. Asked once a run.
const QStringList &FixedWidthFamilies() {
  static const QStringList families = [] {
    QStringList candidates = QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
    candidates << QStringLiteral("monospace") << QStringLiteral("DejaVu Sans Mono")
               << QStringLiteral("Liberation Mono") << QStringLiteral("Noto Sans Mono");
    for (const QString &family : QFontDatabase::families())
      if (QFontDatabase::isFixedPitch(family))
        candidates << family;
    QStringList chosen{EvenAdvanceFamily(candidates)};
    chosen << QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
    chosen.removeDuplicates();
    return chosen;
  }();
  return families;
}

bool HasEvenAdvances(const QString &family) {
  QFont font(family);
  font.setPixelSize(40); // large enough that rounding hides no difference
  font.setStyleHint(QFont::Monospace);
  const QFontMetricsF metrics(font);
  const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
  for (char c = ' '; c <= '~'; ++c)
    if (std::abs(metrics.horizontalAdvance(QLatin1Char(c)) - advance) > 0.01)
      return false;
  return advance > 0;
}

} // namespace

QString EvenAdvanceFamily(const QStringList &families) {
  for (const QString &family : families)
    if (HasEvenAdvances(family))
      return family;
  return families.value(0);
}

JokePanel::JokePanel(int notesHeight, QWidget *parent)
    : CaptionLabel(parent), notesHeight_(notesHeight), designNotesHeight_(notesHeight),
      bar_(new QScrollBar(Qt::Vertical, this)) {
  bar_->setObjectName(QStringLiteral("jokePanelScrollBar"));
  bar_->setFocusPolicy(Qt::NoFocus); // the panel itself takes the keys
  bar_->hide();
  connect(bar_, &QScrollBar::valueChanged, this, [this] { update(); });
  setFocusPolicy(Qt::NoFocus);
  InstallJokePanelAccessible();
  Relayout();
}

JokePanel::~JokePanel() = default;

void JokePanel::ShowCaption(const QString &text) {
  setText(text);
  bar_->setValue(0);
  caretLine_ = 0;
  Relayout();
}

void JokePanel::SetFilling(bool filling) {
  if (filling == filling_)
    return;
  filling_ = filling;
  notesHeight_ = filling ? 0 : designNotesHeight_;
  // The panel is about to take the screen's size or give it back: laid out once that resize
  // has come, or, if none does, once the events of now are handled.
  relayoutDue_ = true;
  QTimer::singleShot(0, this, [this] {
    if (relayoutDue_)
      Relayout();
  });
}

int JokePanel::LargestPixelSize() const {
  const int chosen = PixelSizeOf(font());
  if (!filling_)
    return chosen;
  // Filling a screen: up to a size whose one line is half the panel's height, and no larger
  // than one and a half times the size at which the text's characters would cover the panel
  // (a character takes about 0.6 of a square of its size, line spacing included), so that a
  // long text tries few sizes.
  const qreal area = static_cast<qreal>(width()) * height();
  const qreal characters = std::max<qsizetype>(1, text().size());
  const int covering = static_cast<int>(1.5 * std::sqrt(area / (0.6 * characters)));
  return std::max(chosen, std::min(height() / 2, covering));
}

QFont JokePanel::DesignedFont() const {
  if (!Columns())
    return font();
  QFont fixed = font();
  fixed.setFamilies(FixedWidthFamilies());
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFixedPitch(true);
  return fixed;
}

QRect JokePanel::TextArea() const { return Scrolls() ? ScrollArea() : TextBox(shown_); }

QRect JokePanel::ScrollArea() const {
  QRect area = TextBox(shown_);
  area.setBottom(std::min(area.bottom(), height() - notesHeight_ - 1));
  return area;
}

bool JokePanel::Scrolls() const { return !bar_->isHidden(); }

int JokePanel::TextWidth() const {
  const int width = TextArea().width();
  return Scrolls() ? width - bar_->width() - 2 : width;
}

QRectF JokePanel::TextRect() const {
  const QRect area = TextArea();
  return QRectF(area.left(), area.top() - bar_->value(), TextWidth(), layout_->Height());
}

void JokePanel::Relayout() {
  const QFont designed = DesignedFont();
  relayoutDue_ = false;
  const int largest = LargestPixelSize();
  const int smallest = std::min(largest, kSmallestPixelSize);
  // Every layout analyses the whole text, so the search tries as few sizes as it can and keeps
  // the layout it settles on.
  struct Tried {
    std::unique_ptr<CaptionLayout> layout;
    bool fits = false;
  };
  // Each size keeps the margin a label in that size keeps from its frame.
  const bool keepsLines = Columns() || AsWritten();
  auto layOut = [&](int pixels, int width = -1) {
    const QFont font = AtPixelSize(designed, pixels);
    const QRect box = TextBox(font);
    if (width < 0)
      width = box.width();
    LineSetting setting;
    setting.wideInTwoCells = Columns();
    if (keepsLines) {
      // Lines are kept whole where they fit the width; only wider ones wrap.
      auto whole = std::make_unique<CaptionLayout>(text(), font, QWIDGETSIZE_MAX, layoutDirection(),
                                                   setting);
      if (whole->Width() <= width) {
        const bool fits = whole->Height() <= box.height();
        return Tried{std::move(whole), fits};
      }
      // Lines too wide for the panel wrap only once no smaller size is left to try; prose then
      // indents what goes on from a line, so the author's lines still show.
      if (pixels != smallest)
        return Tried{};
      if (AsWritten())
        setting.hangingIndent = kHangingIndentEms * QFontMetricsF(font).height();
    }
    // Only the smallest size is shown when it does not fit (it scrolls), so only it is laid out
    // whole then; a larger size stops once it has shown it does not fit.
    if (pixels != smallest)
      setting.stopBelow = box.height();
    auto wrapped = std::make_unique<CaptionLayout>(text(), font, width, layoutDirection(), setting);
    const bool fits = wrapped->Height() <= box.height();
    return Tried{std::move(wrapped), fits};
  };
  // Wrapped text takes a height that grows with the square of its size and falls with the width
  // it is given, so a layout at one size, wrapped to width, tells about where the size that fills
  // the box lies.
  const QRect room = TextBox(AtPixelSize(designed, largest));
  const auto filling = [&](int pixels, const CaptionLayout &layout,
                           qreal width) -> std::optional<int> {
    if (layout.WholeHeight() <= 0 || width <= 0)
      return std::nullopt;
    return static_cast<int>(pixels * std::sqrt(static_cast<qreal>(room.height()) * room.width() /
                                               (layout.WholeHeight() * width)));
  };
  // The layout shown, when it is of this text in the same face, tells that without one of its
  // own: a resize or a switch of full screen keeps the text.
  std::optional<int> estimate;
  if (!keepsLines && layout_ && layout_->Complete() && layoutText_ == text() &&
      shown_.family() == designed.family() && PixelSizeOf(shown_) > 0)
    estimate = filling(PixelSizeOf(shown_), *layout_, layout_->WrapWidth());
  const bool tryLargest = !estimate || *estimate >= largest;
  int size = largest;
  Tried tried = tryLargest ? layOut(largest) : Tried{};
  std::unique_ptr<CaptionLayout> shown = tried.fits ? std::move(tried.layout) : nullptr;
  if (!shown && largest > smallest) {
    // The largest size that fits: each size tried narrows the range of sizes it can be.
    int fitting = -1, high = tryLargest ? largest - 1 : largest;
    const auto probe = [&](int pixels) {
      Tried at = layOut(pixels);
      if (at.fits) {
        fitting = size = pixels;
        shown = std::move(at.layout);
      } else {
        high = std::min(high, pixels - 1);
      }
      return at.fits;
    };
    // Failing that, the layout at the largest size (taken at the room's width, even one that
    // keeps its lines) tells about where the answer lies; the size just past the guess then
    // closes the range at once.
    const std::optional<int> guess = !tryLargest    ? estimate
                                     : tried.layout ? filling(largest, *tried.layout, room.width())
                                                    : std::nullopt;
    if (guess) {
      const int at = std::clamp(*guess, smallest, high);
      if (probe(at)) {
        if (at < high)
          probe(at + 1);
      } else if (at - 1 > smallest) {
        probe(at - 1);
      }
    }
    if (fitting < 0)
      probe(smallest);
    // Otherwise halve the range until it is found.
    while (fitting >= 0 && fitting < high)
      probe((fitting + high + 1) / 2);
  }

  if (shown) {
    bar_->hide();
    bar_->setRange(0, 0);
    setFocusPolicy(Qt::NoFocus);
  } else {
    // No readable size fits: the smallest scrolls above the notes, where none of it hides.
    shown_ = AtPixelSize(designed, smallest);
    const QRect area = ScrollArea();
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar_);
    bar_->setGeometry(area.right() + 1 - barWidth, area.top(), barWidth, area.height());
    size = smallest;
    shown = layOut(smallest, area.width() - barWidth - 2).layout;
    const int line = QFontMetrics(AtPixelSize(designed, smallest)).lineSpacing();
    bar_->setRange(0, static_cast<int>(std::ceil(shown->Height())) - area.height());
    bar_->setSingleStep(line);
    bar_->setPageStep(std::max(line, area.height() - line));
    bar_->show();
    setFocusPolicy(Qt::StrongFocus);
  }
  shown_ = AtPixelSize(designed, size);
  layout_ = std::move(shown);
  layoutText_ = text();
  caretLine_ = std::min(caretLine_, std::max(0, layout_->LineCount() - 1));
  update();
}

int JokePanel::Caret() const {
  return layout_->LineCount() > 0 ? layout_->LineStart(caretLine_) : 0;
}

std::pair<int, int> JokePanel::LineAround(int offset) const {
  const int count = layout_->LineCount();
  if (count == 0)
    return {0, 0};
  const int line = layout_->LineOf(std::clamp(offset, 0, static_cast<int>(text().size())));
  const int end = line + 1 < count ? layout_->LineStart(line + 1) : static_cast<int>(text().size());
  return {layout_->LineStart(line), end};
}

void JokePanel::MoveCaret(int line) {
  const int count = layout_->LineCount();
  if (count == 0)
    return;
  line = std::clamp(line, 0, count - 1);
  // Never on a line out of view: the one reading it would not see where it is.
  const qreal top = bar_->value(), bottom = top + ScrollArea().height();
  while (line < count - 1 && layout_->LineTop(line) < top)
    ++line;
  const QFontMetricsF metrics(shown_);
  while (line > 0 && layout_->LineTop(line) + metrics.height() > bottom + 1)
    --line;
  line = std::clamp(line, 0, count - 1);
  if (line == caretLine_)
    return;
  caretLine_ = line;
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, Caret());
    QAccessible::updateAccessibility(&moved);
  }
}

void JokePanel::paintEvent(QPaintEvent *event) {
  if (!DrawsItsOwnText()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  BeginText(painter);
  const QRect area = TextArea();
  painter.setClipRect(area);
  const Qt::Alignment horizontal = VisualAlignment() & Qt::AlignHorizontal_Mask;
  if (Columns()) {
    // The block stands where the text's direction puts it; its lines keep their columns.
    QRectF block = TextRect();
    if (horizontal & Qt::AlignRight)
      block.setLeft(block.left() + std::max<qreal>(0, block.width() - std::ceil(layout_->Width())));
    block.setWidth(std::ceil(layout_->Width()));
    layout_->Draw(painter, block, Qt::AlignLeft | Qt::AlignTop);
    return;
  }
  layout_->Draw(painter, TextRect(), horizontal | Qt::AlignTop);
}

void JokePanel::changeEvent(QEvent *event) {
  CaptionLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
    Relayout();
}

void JokePanel::resizeEvent(QResizeEvent *event) {
  CaptionLabel::resizeEvent(event);
  Relayout();
}

void JokePanel::wheelEvent(QWheelEvent *event) {
  if (!Scrolls()) {
    event->ignore();
    return;
  }
  QCoreApplication::sendEvent(bar_, event);
}

void JokePanel::keyPressEvent(QKeyEvent *event) {
  // The reading point moves as the text does, and on past where it can scroll no further.
  const int page = std::max(1, bar_->pageStep() / std::max(1, bar_->singleStep()));
  const int last = layout_->LineCount() - 1;
  const struct {
    int key;
    QAbstractSlider::SliderAction action;
    int line;
  } keys[] = {
      {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub, caretLine_ - 1},
      {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd, caretLine_ + 1},
      {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub, caretLine_ - page},
      {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd, caretLine_ + page},
      {Qt::Key_Home, QAbstractSlider::SliderToMinimum, 0},
      {Qt::Key_End, QAbstractSlider::SliderToMaximum, last},
  };
  if (Scrolls() && event->modifiers() == Qt::NoModifier) {
    for (const auto &k : keys) {
      if (event->key() == k.key) {
        bar_->triggerAction(k.action);
        MoveCaret(k.line);
        return;
      }
    }
  }
  CaptionLabel::keyPressEvent(event);
}

} // namespace quibbix
