// Captions that wrap: a word wider than its label's box breaks inside the box, and every other
// caption looks exactly as a plain label draws it.

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "qt/binding/qt_text.h"
#include "qt/widgets/caption_label.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

const QString kLongRun = QString("Ha").repeated(120); // 240 characters without a break

// A label as the windows make one: plain text, wrapping, black on white.
template <typename L>
std::unique_ptr<QLabel> MakeLabel(const FontSpec &font, QSize size, bool frame) {
  auto label = std::make_unique<L>();
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMargin(0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (frame) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
  }
  label->setFont(ToQtFont(font));
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  label->resize(size);
  return label;
}

// How much ink the text puts down inside the rectangle: the sum of its darkness.
double Ink(const QImage &image, const QRect &inside) {
  double ink = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      ink += 255 - qGray(image.pixel(x, y));
  return ink;
}

double TextInk(QLabel &label, const QString &text) {
  label.setText(text);
  const QImage image = label.grab().toImage();
  return Ink(image, label.contentsRect()); // the frame's own line is not text
}

// The boxes and fonts of the wrapping labels: joke panel, title line, a status label, a note.
struct Box {
  const char *name;
  FontSpec font;
  QSize size;
  bool frame;
  // A plain label's indent above the line leaves it room, so ours draws it as a plain one does.
  bool roomForIndent = true;
};
const Box kBoxes[] = {
    {"jokePanel", {"Arial", 18, true, false, false}, {753, 393}, true},
    {"titleLine", {"Arial", 11.25, true, false, false}, {753, 25}, true},
    {"currentFileLabel", {"Arial", 9, false, false, false}, {185, 17}, true, false},
    {"panelLineNote", {"Arial", 8.25, false, false, false}, {169, 17}, false},
};

TEST(CaptionLabelTest, AWordWiderThanTheBoxBreaksInsideIt) {
  for (const Box &box : kBoxes) {
    SCOPED_TRACE(box.name);
    // Tall enough to show every line: then every character of the run is drawn.
    auto tall = MakeLabel<CaptionLabel>(box.font, {box.size.width(), 1200}, box.frame);
    auto wide = MakeLabel<QLabel>(box.font, {6000, 100}, box.frame);
    const double all = TextInk(*wide, kLongRun);
    EXPECT_NEAR(TextInk(*tall, kLongRun), all, 0.03 * all) << "some of the run is lost";

    // In the box itself the first line is filled to the edge: the run starts where it stands,
    // after the label's own words, rather than on a line of its own below the box.
    auto label = MakeLabel<CaptionLabel>(box.font, box.size, box.frame);
    label->setText("Current File   : " + kLongRun);
    const QImage image = label->grab().toImage();
    const QRect contents = label->contentsRect();
    const QRect rightEdge(contents.right() - contents.width() / 10, contents.top(),
                          contents.width() / 10, QFontMetrics(label->font()).height());
    EXPECT_GT(Ink(image, rightEdge), 0) << "nothing of the run on the first line";
  }
}

TEST(CaptionLabelTest, CaptionsThatFitLookAsAPlainLabelDrawsThem) {
  const char *captions[] = {
      "Title  [Alpha]   (1024x768)",
      "Current File   : a.txt",
      "A joke of several words that wraps over more than one line of a box, at its spaces only",
      "Knock knock.\nWho is there?\n\nA line after an empty one",
      "A tab\there, R&D [*] and <b>markup</b>",
  };
  for (const Box &box : kBoxes) {
    if (!box.roomForIndent)
      continue; // a plain label cuts the descenders off there; see the longest texts below
    for (const char *caption : captions) {
      SCOPED_TRACE(std::string(box.name) + ": " + caption);
      auto plain = MakeLabel<QLabel>(box.font, box.size, box.frame);
      auto ours = MakeLabel<CaptionLabel>(box.font, box.size, box.frame);
      plain->setText(QString::fromUtf8(caption));
      ours->setText(QString::fromUtf8(caption));
      EXPECT_TRUE(plain->grab().toImage() == ours->grab().toImage());
    }
  }
}

// The isolates around a name in the program's texts are invisible, and their fallback font's
// taller metrics must not move the caption either.
TEST(CaptionLabelTest, DirectionMarksChangeNothingOnScreen) {
  const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
  for (const double points : {9.0, 11.25, 14.25, 18.0}) {
    for (const Box &box : kBoxes) {
      SCOPED_TRACE(std::string(box.name) + " at " + std::to_string(points));
      FontSpec font = box.font;
      font.size = points;
      auto plain = MakeLabel<CaptionLabel>(font, box.size, box.frame);
      auto marked = MakeLabel<CaptionLabel>(font, box.size, box.frame);
      plain->setText("Title  [Alpha]   (1366x768)");
      marked->setText("Title  [" + fsi + "Alpha" + pdi + "]   (1366x768)");
      EXPECT_TRUE(plain->grab().toImage() == marked->grab().toImage());
    }
  }
}

// A status label is barely taller than its line: the longest text each one-line label of the
// main window shows keeps all its ink inside the frame, descenders included.
TEST(CaptionLabelTest, TheLongestTextOfEveryOneLineLabelKeepsAllItsInkInside) {
  WindowRig rig;
  ASSERT_TRUE(rig.Start());
  const struct {
    const char *name;
    const char *text;
  } cases[] = {
      {"titleLine", "Title  [Typography, quips and japes]   (1920x1080)"},
      {"fileCountLabel", "Joke Files     : 100"},
      {"currentFileLabel", "Current File   : jolly-pygmy.txt"},
      {"jokeCountLabel", "Jokes in File  : 500"},
      {"currentLineLabel", "Current Line   : 500  of  500"},
      {"fileProgressLabel", "File : 100 of 101 , UnOpened 101"},
      {"lineProgressLabel", "Line :  500 of 500  Unread: 500"},
      {"timingLine", "TimeDelay  : 333333"},
      {"timingLine", "CountDown  : -32767 ms"},
      {"panelFileNote", "File :  100  UnOpened: 101"},
      {"panelLineNote", "Line :  500  UnRead: 500"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.text);
    auto *label = rig.Find<CaptionLabel>(c.name);
    ASSERT_NE(label, nullptr);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    const double blank = TextInk(*label, QString());
    const double shown = TextInk(*label, QString::fromUtf8(c.text)) - blank;
    // All of the text, drawn where nothing can cut it.
    auto free = MakeLabel<CaptionLabel>(FontSpec{}, {2000, 200}, false);
    free->setFont(label->font());
    const double all = TextInk(*free, QString::fromUtf8(c.text));
    EXPECT_GT(all, 0);
    EXPECT_NEAR(shown, all, 0.005 * all);
  }
}

// A one-line label shortens what it cannot hold, where wrapping would hide the rest on a second
// line: the text it quotes between isolates in the label's mode, its own words whole around it,
// or, quoting none, its end. All of what it draws then shows inside the box.
TEST(CaptionLabelTest, AOneLineLabelShortensACaptionTooWideForIt) {
  const QString fsi(QChar(0x2068)), pdi(QChar(0x2069)), ellipsis(QChar(0x2026));
  const struct {
    const char *box;
    Qt::TextElideMode mode;
    QString caption;
    QString start; // what the drawn text starts and ends with
    QString end;
    bool shortened = true;
  } cases[] = {
      // clang-format off
      {"currentFileLabel", Qt::ElideMiddle, "Current File   : " + fsi + "favourite_knock_knock_jokes.txt" + pdi,
       "Current File   : " + fsi + "fa", "txt" + pdi},
      {"currentFileLabel", Qt::ElideMiddle, "Current File   : " + fsi + "evil[U+202E]txt.exe" + pdi,
       "Current File   : " + fsi + "ev", ".exe" + pdi},
      {"titleLine", Qt::ElideRight, "Title  [" + fsi + kLongRun + pdi + "]   (1920x1080)",
       "Title  [" + fsi + "HaHa", ellipsis + pdi + "]   (1920x1080)"},
      // A title holding isolates of its own: the one round all of it is the one shortened.
      {"titleLine", Qt::ElideRight, "Title  [" + fsi + "a" + fsi + "b" + pdi + kLongRun + pdi + "]   (1920x1080)",
       "Title  [" + fsi + "a" + fsi + "b" + pdi + "Ha", ellipsis + pdi + "]   (1920x1080)"},
      {"panelLineNote", Qt::ElideRight, "Line :  " + kLongRun, "Line :  Ha", ellipsis},
      // Its line ends become spaces; one that fits is drawn as it is.
      {"currentFileLabel", Qt::ElideMiddle, "Current File   : a\nb", "Current File   : a b", "a b", false},
      {"currentFileLabel", Qt::ElideMiddle, "Current File   : a.txt", "Current File   : a.txt", "a.txt", false},
      // clang-format on
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.box) + ": " + c.caption.toStdString());
    const Box &box = *std::find_if(std::begin(kBoxes), std::end(kBoxes),
                                   [&](const Box &b) { return std::string(b.name) == c.box; });
    auto label = MakeLabel<CaptionLabel>(box.font, box.size, box.frame);
    auto *oneLine = static_cast<CaptionLabel *>(label.get());
    oneLine->SetOneLine(c.mode);
    label->setText(c.caption);
    const QString drawn = oneLine->DrawnText();
    EXPECT_EQ(label->text(), c.caption) << "the caption stays whole";
    EXPECT_TRUE(drawn.startsWith(c.start)) << drawn.toStdString();
    EXPECT_TRUE(drawn.endsWith(c.end)) << drawn.toStdString();
    EXPECT_EQ(drawn.count(ellipsis), c.shortened ? 1 : 0);

    // Drawn where nothing can cut it, the drawn text puts down no more ink than in the box.
    auto free = MakeLabel<CaptionLabel>(box.font, {2000, 200}, box.frame);
    const double all = TextInk(*free, drawn);
    const double shown = TextInk(*label, c.caption);
    EXPECT_GT(all, 0);
    EXPECT_NEAR(shown, all, 0.01 * all) << "part of the drawn text is hidden";
  }
}

// Jokes hold emoji, which only the colour emoji font the program recommends has: a thumb with a
// skin tone shows as one picture, in colour, not as a box or a thumb beside a swatch.
TEST(CaptionLabelTest, AnEmojiSequenceShowsAsOneColouredPicture) {
  ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
      << "fonts-noto-color-emoji is missing (tools/deps installs it)";
  const Box &panel = kBoxes[0];
  auto label = MakeLabel<CaptionLabel>(panel.font, panel.size, panel.frame);
  const auto inked = [&](const QString &text, int *coloured) {
    label->setText(text);
    const QImage image = label->grab().toImage();
    const QRect contents = label->contentsRect();
    int left = contents.right(), right = contents.left();
    *coloured = 0;
    for (int y = contents.top(); y <= contents.bottom(); ++y) {
      for (int x = contents.left(); x <= contents.right(); ++x) {
        const QColor c(image.pixel(x, y));
        if (c == Qt::white)
          continue;
        left = std::min(left, x);
        right = std::max(right, x);
        *coloured +=
            std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) >
            80;
      }
    }
    return right - left + 1;
  };
  int coloured = 0, single = 0;
  const int oneWide = inked(QString::fromUtf8("\U0001F44D"), &single);
  const int toneWide = inked(QString::fromUtf8("\U0001F44D\U0001F3FD"), &coloured);
  EXPECT_GT(single, 50) << "a thumb in colour";
  EXPECT_GT(coloured, 50) << "the toned thumb in colour";
  EXPECT_LT(toneWide, oneWide * 3 / 2) << "one picture, " << toneWide << " against " << oneWide;
}

// The windows show every wrapping caption in such a label, and the caption stays the entry's
// own text: for the panel, for its reading time and for assistive technologies.
TEST(CaptionLabelTest, EveryWrappingLabelOfTheWindowsIsOne) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Long", kLongRun.toUtf8().constData()}));
  ASSERT_TRUE(rig.Start());
  int wrapping = 0;
  for (QLabel *label : rig.Window().findChildren<QLabel *>()) {
    if (!label->wordWrap())
      continue;
    ++wrapping;
    EXPECT_NE(dynamic_cast<CaptionLabel *>(label), nullptr) << label->objectName().toStdString();
  }
  EXPECT_EQ(wrapping, 12);
  rig.Click("nextLineButton");
  EXPECT_EQ(rig.Text("jokePanel"), kLongRun);
  QTest::qWait(0); // the caption reaches assistive technology once the click is over
  EXPECT_EQ(rig.Find("jokePanel")->accessibleName(), kLongRun);
  EXPECT_EQ(rig.Text("timingLine"), QString("TimeDelay  : %1").arg(3333 + 33 * 240));
}

} // namespace
} // namespace quibbix
