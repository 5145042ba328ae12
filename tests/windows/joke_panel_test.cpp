// Long entries in the joke panel: every character readable in the panel's box, in the largest
// size of the panel's font that fits it, and scrolled above the notes by wheel and keyboard past
// the smallest size.

#include <QAccessible>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qt/widgets/caption_label.h"
#include "qt/widgets/joke_panel.h"
#include "tests/windows/accessibility_events.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// Words of ordinary lengths, up to characters in all, ending in a word of its own.
std::string Prose(int characters) {
  static const char *const words[] = {"the",      "farmer",    "told",    "his",      "neighbour",
                                      "that",     "every",     "morning", "cow",      "would",
                                      "sing",     "beautiful", "songs",   "about",    "tomorrow's",
                                      "weather,", "so",        "a",       "merchant", "travelled"};
  std::string text;
  for (int i = 0; static_cast<int>(text.size()) < characters - 4; ++i)
    text += std::string(words[(i * 7) % 20]) + " ";
  text.resize(static_cast<std::size_t>(characters - 4));
  return text + " END";
}

// Whether anything of the text is drawn in these rows of the panel, inside its frame.
bool InkInRows(JokePanel *panel, int top, int bottom) {
  const QImage image = panel->grab().toImage();
  const QColor back = panel->palette().color(QPalette::Window);
  for (int y = std::max(top, 1); y <= std::min(bottom, image.height() - 2); ++y)
    for (int x = 1; x < image.width() - 1; ++x)
      if (QColor(image.pixel(x, y)) != back)
        return true;
  return false;
}

struct PanelCase {
  int characters;
  bool smaller; // set in a smaller size than the panel's 24 pixels
  bool scrolls;
};

// The height the text takes in the panel's box at a pixel size of the panel's font.
qreal HeightAt(JokePanel *panel, int pixels) {
  QFont font = panel->font();
  font.setPixelSize(pixels);
  return CaptionLayout(panel->text(), font, panel->TextArea().width(), panel->layoutDirection())
      .Height();
}

class JokePanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(JokePanelTest, EveryCharacterIsReadableInTheLargestSizeThatFits) {
  const PanelCase c = GetParam();
  const std::string entry = Prose(c.characters);
  WindowRig rig;
  rig.Joke("a.txt", "Long\n\"" + entry + "\"\n\"Again. " + entry + "\"\n");
  ASSERT_TRUE(rig.Start());
  rig.Click("nextLineButton");
  auto *panel = rig.Find<JokePanel>("jokePanel");
  ASSERT_NE(panel, nullptr);

  // The entry itself is untouched: caption, reading time, the text read to assistive technology.
  EXPECT_EQ(panel->text().toStdString(), entry);
  EXPECT_EQ(rig.Text("timingLine"), QString("TimeDelay  : %1").arg(3333 + 33 * c.characters));
  EXPECT_EQ(panel->geometry(), QRect(8, 40, 753, 393)) << "the panel's box stays";

  const int size = panel->ShownFont().pixelSize();
  EXPECT_EQ(size < 24, c.smaller) << size;
  EXPECT_GE(size, JokePanel::kSmallestPixelSize) << "never below a readable size";
  EXPECT_TRUE(panel->ShownFont().bold()) << "the panel's own font, only smaller";
  EXPECT_EQ(panel->Scrolls(), c.scrolls);
  const QRect area = panel->TextArea();
  EXPECT_EQ(panel->TextRect().top(), area.top()) << "a new entry starts at its top";
  if (!c.scrolls) {
    // Where the designed panel shows its text: the whole box, the notes over its lower edge.
    EXPECT_EQ(area.bottom(), 391);
    EXPECT_LE(panel->TextRect().bottom(), area.bottom() + 1.0);
    EXPECT_FALSE(InkInRows(panel, area.bottom() + 1, panel->height()));
    if (size < 24) {
      EXPECT_GT(HeightAt(panel, size + 1), area.height()) << "a larger size fits, " << size;
    }
    EXPECT_EQ(panel->focusPolicy(), Qt::NoFocus) << "nothing to scroll, no Tab stop";
    return;
  }
  EXPECT_EQ(area.bottom(), 359) << "scrolled text stays above the notes";
  EXPECT_FALSE(InkInRows(panel, area.bottom() + 1, panel->height()));

  // From the keyboard, once the panel has the focus, and by the wheel.
  EXPECT_EQ(panel->focusPolicy(), Qt::StrongFocus);
  panel->setFocus(Qt::TabFocusReason);
  const int line = QFontMetrics(panel->ShownFont()).lineSpacing();
  QTest::keyClick(panel, Qt::Key_Down);
  EXPECT_EQ(panel->TextRect().top(), area.top() - line);
  QTest::keyClick(panel, Qt::Key_PageDown); // a page is the area less the line kept in view
  const int farthest = static_cast<int>(std::ceil(panel->TextRect().height())) - area.height();
  EXPECT_EQ(panel->TextRect().top(), area.top() - std::min(area.height(), farthest));
  QTest::keyClick(panel, Qt::Key_End);
  const QRectF end = panel->TextRect();
  EXPECT_LE(end.bottom(), area.bottom() + 1.0) << "the last line is in the area";
  EXPECT_GT(end.bottom(), area.bottom() - line) << "and at its foot";
  EXPECT_TRUE(InkInRows(panel, area.bottom() - line, area.bottom())) << "\"END\" shows";
  QTest::keyClick(panel, Qt::Key_Home);
  EXPECT_EQ(panel->TextRect().top(), area.top());

  const QPoint middle = panel->rect().center();
  QWheelEvent wheel(middle, panel->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(panel, &wheel);
  EXPECT_LT(panel->TextRect().top(), area.top()) << "one notch of the wheel scrolls down";

  // A long entry after a scrolled one opens at its top as well.
  rig.Click("nextLineButton");
  EXPECT_EQ(panel->TextRect().top(), panel->TextArea().top()) << "the next long entry";
  rig.Click("previousLineButton");

  // The next entry starts at its top again, in its own size's margin.
  rig.Click("previousLineButton");
  EXPECT_EQ(panel->TextRect().top(), panel->TextArea().top());
  EXPECT_FALSE(panel->Scrolls());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Entries, JokePanelTest, ::testing::Values(
    PanelCase{200,    false, false},  // fits at the panel's size
    PanelCase{780,    false, false},  // at the panel's size, down to the notes
    PanelCase{880,    true,  false},  // one size smaller
    PanelCase{1200,   true,  false},  // fits a few sizes smaller
    PanelCase{4700,   true,  true},   // 600 words: set at the smallest size, and scrolls
    PanelCase{10000,  true,  true}),  // the longest entry the loader keeps
    [](const auto &info) { return std::to_string(info.param.characters) + "Characters"; });
// clang-format on

// A resize keeps the text: the size then comes from what the panel showed before, and must still
// be the largest that fits, whether the panel grew or shrank.
TEST(JokePanelTest, AResizedPanelStillShowsTheLargestSizeThatFits) {
  WindowRig rig;
  rig.Joke("a.txt", "Long\n\"" + Prose(1200) + "\"\n");
  ASSERT_TRUE(rig.Start());
  rig.Click("nextLineButton");
  auto *panel = rig.Find<JokePanel>("jokePanel");
  ASSERT_NE(panel, nullptr);
  for (const QSize size : {QSize(900, 500), QSize(600, 300), QSize(753, 393), QSize(1400, 700),
                           QSize(500, 700), QSize(753, 393)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    panel->resize(size);
    const int pixels = panel->ShownFont().pixelSize();
    if (panel->Scrolls()) {
      EXPECT_EQ(pixels, JokePanel::kSmallestPixelSize);
      continue;
    }
    const QRect area = panel->TextArea();
    EXPECT_LE(HeightAt(panel, pixels), area.height());
    if (pixels < 24) {
      EXPECT_GT(HeightAt(panel, pixels + 1), area.height()) << "a larger size fits, " << pixels;
    }
  }
}

// A screen reader reads a long entry by line from the panel's reading point, which the keys move
// with the text and on past where it stops scrolling; the panel is named by what it is, so its
// focus does not read the whole entry first.
TEST(JokePanelTest, AScrolledEntryIsReadByLineWhereTheKeysMoveTheReadingPoint) {
  const std::string entry = Prose(4700);
  WindowRig rig;
  rig.Joke("a.txt", "Long\n\"Short one.\"\n\"" + entry + "\"\n");
  ASSERT_TRUE(rig.Start());
  rig.Click("nextLineButton");
  auto *panel = rig.Find<JokePanel>("jokePanel");
  QAccessibleInterface *access = QAccessible::queryAccessibleInterface(panel);
  QTest::qWait(10); // the name follows once the event is over
  EXPECT_EQ(access->text(QAccessible::Name), "Short one.");
  rig.Click("nextLineButton");
  ASSERT_TRUE(panel->Scrolls());
  EXPECT_EQ(access->role(), QAccessible::StaticText) << "as before: the role is taken for good";
  EXPECT_TRUE(access->state().readOnly);
  EXPECT_EQ(access->text(QAccessible::Name), "Joke");
  QAccessibleTextInterface *text = access->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), static_cast<int>(entry.size()));

  // The line at the reading point, as the panel wraps it.
  const auto line = [&] {
    int start = 0, end = 0;
    return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
  };
  const QString first = line();
  EXPECT_TRUE(QString::fromStdString(entry).startsWith(first)) << first.toStdString();
  EXPECT_LT(first.size(), 120) << "one line, not the entry";
  int start = 0, end = 0;
  const QString second = text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end);
  EXPECT_EQ(start, first.size());

  panel->setFocus(Qt::TabFocusReason);
  AccessibilityEvents events;
  QTest::keyClick(panel, Qt::Key_Down);
  EXPECT_EQ(line(), second);
  const auto moved = events.Of(QAccessible::TextCaretMoved, panel);
  ASSERT_EQ(moved.size(), 1u) << "Down tells the new reading point";
  QTest::keyClick(panel, Qt::Key_PageDown);
  EXPECT_GT(text->cursorPosition(), start + second.size()) << "a page on";
  QTest::keyClick(panel, Qt::Key_End);
  EXPECT_TRUE(line().endsWith("END")) << line().toStdString();
  // Up from the end reads the line before, though the text scrolls only once it must.
  const int last = text->cursorPosition();
  QTest::keyClick(panel, Qt::Key_Up);
  EXPECT_LT(text->cursorPosition(), last);
  EXPECT_EQ(text->textAfterOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
            text->text(last, text->characterCount()));
  QTest::keyClick(panel, Qt::Key_Home);
  EXPECT_EQ(line(), first);
  EXPECT_EQ(events.Of(QAccessible::TextCaretMoved, panel).size(), 5u);

  // The next entry is read from its start.
  QTest::keyClick(panel, Qt::Key_End);
  rig.Click("previousLineButton");
  rig.Click("nextLineButton");
  EXPECT_EQ(text->cursorPosition(), 0);
}

// A very large chosen font sets a joke in a smaller size: the text keeps the margin of the size
// it is shown in, not one as wide as a letter of the chosen size.
TEST(JokePanelTest, AJokeSetSmallerSitsWhereItsSizeWouldPutIt) {
  WindowRig rig;
  rig.Joke("a.txt",
           "Long\nThe octopus joined a band and finally had enough hands to play it all.\n");
  ASSERT_TRUE(rig.Start());
  rig.Click("nextLineButton");
  auto *panel = rig.Find<JokePanel>("jokePanel");
  QFont font = panel->font();
  font.setPixelSize(500);
  panel->setFont(font);
  const int shown = panel->ShownFont().pixelSize();
  ASSERT_LT(shown, 500);
  const QRect fitted = panel->TextArea();
  font.setPixelSize(shown);
  panel->setFont(font);
  ASSERT_EQ(panel->ShownFont().pixelSize(), shown);
  EXPECT_EQ(fitted, panel->TextArea());
}

// A cookie file: a wide picture, a quote with its author, and the picture again in a comma file.
TEST(JokePanelColumns, ArtIsSetInTheFixedWidthFaceWithItsLinesKept) {
  const std::string row = "|" + std::string(58, '=') + "|";
  const std::string picture = row + "\n|  /\\_/\\" + std::string(50, ' ') + "|\n" + row;
  WindowRig rig;
  rig.Joke("art", picture + "\n%\nA wise saying.\n\t\t-- Someone\n%\n");
  ASSERT_TRUE(rig.Start());
  auto *panel = rig.Find<JokePanel>("jokePanel");
  ASSERT_NE(panel, nullptr);
  const QFont chosen = panel->font();

  rig.Click("nextLineButton");
  ASSERT_EQ(panel->text().toStdString(), picture);
  EXPECT_TRUE(panel->Columns());
  const QFontMetricsF metrics(panel->ShownFont());
  for (const QChar c : panel->text()) {
    if (c == QLatin1Char('\n'))
      continue;
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('=')))
        << "'" << QString(c).toStdString() << "' in "
        << QFontInfo(panel->ShownFont()).family().toStdString();
  }
  EXPECT_LT(panel->ShownFont().pixelSize(), 24) << "smaller, so that the widest line fits";
  QFont larger = panel->ShownFont();
  larger.setPixelSize(larger.pixelSize() + 1);
  EXPECT_GT(QFontMetricsF(larger).horizontalAdvance(QString::fromStdString(row)),
            panel->TextArea().width())
      << "the largest size that keeps every line whole, not a smaller one wrapped";
  EXPECT_EQ(panel->ShownFont().bold(), chosen.bold());
  EXPECT_LT(panel->TextRect().height(), 3.5 * metrics.lineSpacing()) << "three lines, none wrapped";
  EXPECT_FALSE(panel->Scrolls());
  EXPECT_EQ(rig.Text("timingLine"), QString("TimeDelay  : %1").arg(3333 + 33 * (60 + 59 + 60)))
      << "line breaks take no reading time";

  rig.Click("nextLineButton");
  EXPECT_FALSE(panel->Columns()) << "a quote with its author stays in the chosen font";
  EXPECT_EQ(panel->ShownFont().family(), chosen.family());
}

// The columns of ink in the panel's text box: [first, last], or nothing when it is blank.
std::pair<int, int> InkColumns(JokePanel *panel) {
  const QImage image = panel->grab().toImage();
  const QRect area = panel->TextArea();
  const QRgb background = image.pixel(area.topLeft());
  int first = INT_MAX, last = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != background) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

// A picture narrower than the panel starts where its text starts, as any joke does; one written
// right to left ends at the right, as such text does.
TEST(JokePanelColumns, APictureStandsWhereTheTextDirectionPutsIt) {
  const std::string row = "+" + std::string(20, '=') + "+";
  const std::string ltr = row + "\n|  (o o)" + std::string(13, ' ') + "|\n" + row;
  const std::string rtl =
      row + "\n|  \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D" + std::string(16, ' ') + "|\n" + row;
  WindowRig rig;
  rig.Joke("art", ltr + "\n%\n" + rtl + "\n%\n");
  ASSERT_TRUE(rig.Start());
  auto *panel = rig.Find<JokePanel>("jokePanel");
  const int cell = QFontMetrics(panel->font()).horizontalAdvance(QLatin1Char('x'));
  rig.Click("nextLineButton");
  ASSERT_TRUE(panel->Columns());
  auto [first, last] = InkColumns(panel);
  EXPECT_LE(first, panel->TextRect().left() + cell);
  EXPECT_LT(last, panel->TextRect().right() - cell);

  rig.Click("nextLineButton");
  ASSERT_TRUE(panel->Columns());
  std::tie(first, last) = InkColumns(panel);
  EXPECT_GE(last, panel->TextRect().right() - cell);
  EXPECT_GT(first, panel->TextRect().left() + cell);
}

// The face for columns is the first whose characters all advance alike, not the first named.
TEST(JokePanelColumns, TheFixedWidthFaceIsOneWhoseAdvancesAreEqual) {
  // clang-format off
  const struct { QStringList families; QString chosen; } cases[] = {
      {{"DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono"}, "DejaVu Sans Mono"},
      {{"Liberation Sans", "Liberation Mono"},                 "Liberation Mono"},
      {{"DejaVu Serif", "Liberation Serif"},                   "DejaVu Serif"},
  };
  // clang-format on
  for (const auto &c : cases)
    EXPECT_EQ(EvenAdvanceFamily(c.families), c.chosen) << c.families.join(", ").toStdString();
}

TEST(JokePanelColumns, AnEntryOfACommaFileStaysInTheChosenFont) {
  WindowRig rig;
  rig.Joke("a.txt", "Title\n\"  /\\_/\\\n ( o.o )\n  > ^ <\"\n");
  ASSERT_TRUE(rig.Start());
  auto *panel = rig.Find<JokePanel>("jokePanel");
  rig.Click("nextLineButton");
  ASSERT_EQ(panel->text().toStdString(), "  /\\_/\\\n ( o.o )\n  > ^ <");
  EXPECT_FALSE(panel->Columns());
  EXPECT_EQ(panel->ShownFont().family(), panel->font().family());
}

// The text rows drawn in the panel's text box: bands of rows with ink, apart from each other.
std::vector<std::pair<int, int>> InkRowBands(JokePanel *panel) {
  const QImage image = panel->grab().toImage();
  const QRect area = panel->TextArea();
  const QRgb background = image.pixel(area.topLeft());
  std::vector<std::pair<int, int>> bands;
  bool inBand = false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    bool ink = false;
    for (int x = area.left(); x <= area.right() && !ink; ++x)
      ink = image.pixel(x, y) != background;
    if (ink && !inBand)
      bands.push_back({y, y});
    if (ink)
      bands.back().second = y;
    inBand = ink;
  }
  return bands;
}

// The leftmost ink in rows top..bottom of the panel.
int FirstInkIn(JokePanel *panel, int top, int bottom) {
  const QImage image = panel->grab().toImage();
  const QRect area = panel->TextArea();
  const QRgb background = image.pixel(area.topLeft());
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = top; y <= bottom; ++y)
      if (image.pixel(x, y) != background)
        return x;
  return -1;
}

// Prose lines of exactly length characters, with no capital or descender to join two rows of ink.
std::string ProseLine(int length) {
  std::string line;
  while (static_cast<int>(line.size()) < length)
    line += "one more word on a road a cat saw ";
  line.resize(static_cast<std::size_t>(length));
  if (line.back() == ' ')
    line.back() = 'x';
  return line;
}

// A cookie's prose keeps its author's lines: four lines of 72 characters are four rows at the
// panel's design size, where the same text in a comma file wraps to the panel's width.
TEST(JokePanelAsWritten, ACookiesLinesStayWholeWhereTheComma72ColumnsWrap) {
  const std::string prose =
      ProseLine(72) + "\n" + ProseLine(72) + "\n" + ProseLine(72) + "\n" + ProseLine(72);
  WindowRig rig;
  rig.Joke("cookies", prose + "\n%\nThe end.\n%\n");
  ASSERT_TRUE(rig.Start());
  auto *panel = rig.Find<JokePanel>("jokePanel");
  rig.Click("nextLineButton");
  ASSERT_EQ(panel->text().toStdString(), prose);
  EXPECT_TRUE(panel->AsWritten());
  EXPECT_EQ(InkRowBands(panel).size(), 4u);
  EXPECT_GE(panel->ShownFont().pixelSize(), JokePanel::kSmallestPixelSize);
  EXPECT_EQ(panel->ShownFont().family(), panel->font().family()) << "the chosen face";

  WindowRig comma;
  comma.Joke("a.txt", "Title\n\"" + prose + "\"\n");
  ASSERT_TRUE(comma.Start());
  auto *wrapped = comma.Find<JokePanel>("jokePanel");
  comma.Click("nextLineButton");
  EXPECT_FALSE(wrapped->AsWritten());
  EXPECT_GT(InkRowBands(wrapped).size(), 4u) << "a comma file's joke wraps as today";
}

// A line no readable size fits wraps at the smallest size, and what goes on from it is indented,
// so the start of the next line of the text still shows.
TEST(JokePanelAsWritten, ALineTooLongForTheSmallestSizeWrapsWithAnIndent) {
  const std::string prose = ProseLine(400) + "\n" + ProseLine(30);
  WindowRig rig;
  rig.Joke("cookies", prose + "\n%\nThe end.\n%\n");
  ASSERT_TRUE(rig.Start());
  auto *panel = rig.Find<JokePanel>("jokePanel");
  rig.Click("nextLineButton");
  ASSERT_TRUE(panel->AsWritten());
  EXPECT_EQ(panel->ShownFont().pixelSize(), JokePanel::kSmallestPixelSize);
  const std::vector<std::pair<int, int>> bands = InkRowBands(panel);
  ASSERT_GE(bands.size(), 3u);
  const int start = FirstInkIn(panel, bands[0].first, bands[0].second);
  const int last = FirstInkIn(panel, bands.back().first, bands.back().second);
  EXPECT_EQ(last, start) << "the text's own second line starts where the first does";
  for (std::size_t i = 1; i + 1 < bands.size(); ++i)
    EXPECT_GE(FirstInkIn(panel, bands[i].first, bands[i].second), start + 10)
        << "continuation row " << i << " is indented";
}

// The columns of a Chinese table in a fixed-width face line up: each of its ideographs takes two
// cells, so every row's right border lies in the same pixel column.
TEST(JokePanelColumns, AChineseTableKeepsItsBordersInLine) {
  const std::string table = "    ┌────────┬────────┐\n"
                            "    │ 软件包 │ 流行度 │\n"
                            "    ├────────┼────────┤\n"
                            "    │mc      │V:65,   │\n"
                            "    └────────┴────────┘";
  WindowRig rig;
  rig.Joke("chinese", table + "\n%\n");
  ASSERT_TRUE(rig.Start());
  auto *panel = rig.Find<JokePanel>("jokePanel");
  rig.Click("nextLineButton");
  ASSERT_TRUE(panel->Columns());
  const QImage image = panel->grab().toImage();
  const QRectF text = panel->TextRect();
  const QRgb background = image.pixel(panel->TextArea().topLeft());
  const qreal line = QFontMetricsF(panel->ShownFont()).lineSpacing();
  std::vector<int> rightBorders;
  for (int row = 0; row < 5; ++row) {
    const int y = static_cast<int>(text.top() + (row + 0.5) * line);
    int right = -1;
    for (int x = 0; x < image.width() - 2; ++x)
      if (image.pixel(x, y) != background)
        right = x;
    rightBorders.push_back(right);
  }
  for (int row = 1; row < 5; ++row)
    EXPECT_NEAR(rightBorders[static_cast<std::size_t>(row)], rightBorders[0], 1) << "row " << row;
}

} // namespace
} // namespace quibbix
