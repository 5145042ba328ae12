// Joke text and file names that look like markup, entities or access keys are shown exactly as
// written, wherever the main window shows them: the joke panel, the title line and the status
// labels, the file list and the window title. Every label of the window takes its text as plain
// text, so nothing a joke file holds is ever interpreted.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWindow>

#include <string>

#include <gtest/gtest.h>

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
    EXPECT_EQ(rig.Text("titleLine"), "Title  [" + title + "]   (1024x768)");
    EXPECT_EQ(rig.Text("currentFileLabel"), "Current File   : " + name);
    EXPECT_EQ(rig.Find<QListWidget>("fileList")->item(0)->text(), name);
    EXPECT_EQ(rig.Window().windowHandle()->title(), "Quibbix  [" + name + "]  ")
        << "the title the desktop shows, \"[*]\" included";

    rig.Click("nextLineButton");
    EXPECT_EQ(rig.Text("jokePanel"), QString::fromUtf8(c.joke));
    rig.ClickRow("entryList", 0);
    EXPECT_EQ(rig.Text("jokePanel"), title) << "the top row shows the title again";
  }
}

} // namespace
} // namespace quibbix
