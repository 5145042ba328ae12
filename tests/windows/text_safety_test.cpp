// Joke text and file names that look like markup, entities or access keys are shown exactly as
// written, wherever the main window shows them: the joke panel, the title line and the status
// labels, the file list and the window title. Every label of the window takes its text as plain
// text, so nothing a joke file holds is ever interpreted.

#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QWindow>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "qt/widgets/caption_label.h"
#include "qt/widgets/pick_list.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

struct MarkupCase {
  const char *file; // a file name cannot hold "/", so closing tags only appear in the entries
  const char *title;
  const char *joke;
};

const MarkupCase kCases[] = {
    {"<b>bold.txt", "<b>Bold</b> title", "<i>not italic</i><br>no break"},
    {"<img src=x onerror=y>.txt", "<img src=\"file:///etc/passwd\">",
     "<a href=\"http://example.com\">link</a>"},
    {"&amp; &lt;b&gt;.txt", "&amp; stays &amp;", "&lt;b&gt; &#65; &nbsp;"},
    {"R&D [*] %1.txt", "&File &&", "<html><body><h1>Big</h1></body></html>"},
    {"<table><tr><td>x.txt", "<style>*{color:red}</style>", "<qt>rich?</qt> <font color=red>"},
};

TEST(TextSafety, MarkupInJokesAndNamesIsShownAsWritten) {
  for (const MarkupCase &c : kCases) {
    SCOPED_TRACE(c.file);
    WindowRig rig;
    rig.Joke(c.file, WindowRig::Entries({c.title, c.joke}));
    ASSERT_TRUE(rig.Start());
    const QString name = QString::fromUtf8(c.file);
    const QString title = QString::fromUtf8(c.title);

    for (const QLabel *label : rig.Window().findChildren<QLabel *>())
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_EQ(rig.Text("jokePanel"), title);
    EXPECT_EQ(rig.Text("titleLine"), "Title  [" + QIso(title) + "]   (1024x768)");
    EXPECT_EQ(rig.Text("currentFileLabel"), "Current File   : " + QIso(name));
    EXPECT_EQ(rig.Find<PickList>("fileList")->RowText(0), name);
    EXPECT_EQ(rig.Window().windowHandle()->title(), "Quibbix  [" + QIso(name) + "]  ")
        << "the title the desktop shows, \"[*]\" included";

    rig.Click("nextLineButton");
    EXPECT_EQ(rig.Text("jokePanel"), QString::fromUtf8(c.joke));
    rig.ClickRow("entryList", 0);
    EXPECT_EQ(rig.Text("jokePanel"), title) << "the top row shows the title again";
  }
}

// Where each character of a label's text lands on screen, from left to right, laid out as the
// label lays out one line of it.
std::vector<qreal> CharacterPositions(const QLabel *label) {
  QTextLayout layout(label->text(), label->font());
  QTextOption option;
  option.setTextDirection(label->layoutDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  std::vector<qreal> x;
  for (int i = 0; i < label->text().size(); ++i)
    x.push_back(layout.lineAt(0).cursorToX(i));
  return x;
}

// The program's own text before and after name reads left to right on screen, and the name sits
// between the two, whatever directions it holds.
void ExpectNameStaysInside(const QLabel *label, const QString &name) {
  SCOPED_TRACE(label->objectName().toStdString());
  const QString text = label->text();
  qsizetype from = text.indexOf(name);
  ASSERT_GE(from, 0) << text.toStdString();
  qsizetype to = from + name.size();
  // The isolate marks around the name, if any, are part of it; they have no width.
  if (from > 0 && text[from - 1] == QChar(0x2068))
    --from;
  if (to < text.size() && text[to] == QChar(0x2069))
    ++to;
  const std::vector<qreal> x = CharacterPositions(label);
  qreal nameLeft = 1e9, nameRight = -1e9;
  for (qsizetype i = from; i < to; ++i) {
    nameLeft = std::min(nameLeft, x[static_cast<std::size_t>(i)]);
    nameRight = std::max(nameRight, x[static_cast<std::size_t>(i)]);
  }
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (i > from - 1 && i <= to)
      continue; // inside the name, or at its edges
    EXPECT_GT(x[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i - 1)])
        << "character " << i << " of " << text.toStdString();
  }
  ASSERT_GT(from, 0) << "the program's text comes first";
  EXPECT_LE(x[static_cast<std::size_t>(from - 1)], nameLeft);
  if (to < text.size()) {
    EXPECT_GE(x[static_cast<std::size_t>(to)], nameRight);
  }
}

TEST(TextSafety, ADirectionOverrideInANameShowsAndOneInATitleStaysInsideIt) {
  const QString override(QChar(0x202E));
  WindowRig rig;
  rig.Joke("abc\u202Etxt.exe", WindowRig::Entries({"abc\u202Edef", "A joke"}));
  rig.Joke("b.txt", WindowRig::Entries({"Beta", "B joke"}));
  ASSERT_TRUE(rig.Start());
  // A name shows its override as a visible mark, so it reads as what it is; a title is the
  // file's own text, and its override stays inside it.
  const QString name = "abc[U+202E]txt.exe";
  const QString title = "abc" + override + "def";

  EXPECT_EQ(rig.Text("titleLine"), "Title  [" + QIso(title) + "]   (1024x768)");
  ExpectNameStaysInside(rig.Find<QLabel>("titleLine"), title);
  EXPECT_EQ(rig.Text("currentFileLabel"), "Current File   : " + QIso(name));
  ExpectNameStaysInside(rig.Find<QLabel>("currentFileLabel"), name);
  EXPECT_EQ(rig.Window().windowHandle()->title(), "Quibbix  [" + QIso(name) + "]  ");
  EXPECT_EQ(rig.Text("jokePanel"), title) << "the panel shows the entry as it is";
  EXPECT_EQ(rig.Find<PickList>("fileList")->RowText(0), name) << "so do the rows";

  // A notice that quotes the name keeps its own words in order, and its reading time counts
  // only what it shows.
  std::remove(rig.tree.Path("jokes/abc\u202Etxt.exe").c_str());
  rig.ClickRow("fileList", 1);
  rig.ClickRow("fileList", 0);
  const QString notice = "\"" + QIso(name) + "\" is no longer there.";
  ASSERT_EQ(rig.Text("jokePanel"), notice);
  ExpectNameStaysInside(rig.Find<QLabel>("jokePanel"), name);
  const int shown = static_cast<int>(notice.size()) - 2;
  EXPECT_EQ(rig.Text("timingLine"), QString("TimeDelay  : %1").arg(3333 + 33 * shown));
}

// How many pixels of the right part of a label's line differ from its background.
int InkOnTheRight(QLabel *label) {
  const QImage image = label->grab().toImage();
  const QRect contents = label->contentsRect();
  const QColor background = label->palette().color(label->backgroundRole());
  int inked = 0;
  for (int y = contents.top(); y <= contents.bottom(); ++y)
    for (int x = contents.left() + contents.width() * 2 / 3; x <= contents.right(); ++x)
      inked += QColor(image.pixel(x, y)) != background;
  return inked;
}

// A name or title too long for its line is shortened there, never left blank: a name in the
// middle, so its extension shows, a title at its end; the captions assistive technologies read
// stay whole. A control character in a name shows as a mark wherever the name is shown.
TEST(TextSafety, ANameOrTitleTooLongForItsLineIsShortenedAndControlsInNamesShow) {
  const QString fsi(QChar(0x2068)), pdi(QChar(0x2069)), ellipsis(QChar(0x2026));
  const std::string longTitle = "A title " + std::string(150, 'x');
  const struct {
    const char *file;
    const char *title;
    QString name; // as it is shown
    QString end;  // how it ends on the status line
  } cases[] = {
      {"favourite_knock_knock_jokes.txt", longTitle.c_str(), "favourite_knock_knock_jokes.txt",
       ".txt"},
      {"evil\u202Etxt.exe", "Evil", "evil[U+202E]txt.exe", "txt.exe"},
      {"two\nlines\tand a tab.txt", "Two", "two[U+000A]lines[U+0009]and a tab.txt", ".txt"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    WindowRig rig;
    rig.Joke(c.file, WindowRig::Entries({c.title, "A joke"}));
    ASSERT_TRUE(rig.Start());
    auto *status = rig.Find<CaptionLabel>("currentFileLabel");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Current File   : " + QIso(c.name));
    const QString drawn = status->DrawnText();
    EXPECT_TRUE(drawn.startsWith("Current File   : " + fsi + c.name.left(2)))
        << drawn.toStdString();
    EXPECT_TRUE(drawn.endsWith(c.end + pdi)) << drawn.toStdString();
    EXPECT_EQ(drawn.count(ellipsis), 1) << drawn.toStdString();
    EXPECT_GT(InkOnTheRight(status), 20) << "the name is not on the line";
    EXPECT_EQ(rig.Find<PickList>("fileList")->RowText(0), c.name);
    EXPECT_EQ(rig.Window().windowHandle()->title(), "Quibbix  [" + QIso(c.name) + "]  ");

    auto *title = rig.Find<CaptionLabel>("titleLine");
    const QString titleText = "Title  [" + QIso(QString::fromUtf8(c.title)) + "]   (1024x768)";
    EXPECT_EQ(title->text(), titleText);
    if (c.title == longTitle.c_str()) {
      EXPECT_TRUE(title->DrawnText().startsWith("Title  [" + fsi + "A title x"));
      EXPECT_TRUE(title->DrawnText().endsWith(ellipsis + pdi + "]   (1024x768)"))
          << title->DrawnText().toStdString();
    } else {
      EXPECT_EQ(title->DrawnText(), titleText) << "one that fits is drawn whole";
    }
  }
}

} // namespace
} // namespace quibbix
