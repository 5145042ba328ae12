// The main window on a fixture library: what start-up leaves on screen, the layout, buttons and
// their menu twins, list clicks, the close box and text that looks like markup.

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// Reads the items from top to bottom, so comparing the result checks the number and the order of
// the rows as well as their text. An empty list gives an empty QStringList.
QStringList Rows(const QListWidget *list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i)
    rows << list->item(i)->text();
  return rows;
}

TEST(Form1Test, StartUpShowsTheFirstFileInTheStartLook) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());

  EXPECT_EQ(rig.Text("Label1"), "Alpha");
  EXPECT_EQ(rig.Find<QPushButton>("cmdLinear")->text(), "Linear  on");
  EXPECT_EQ(rig.Find<QPushButton>("cmdAutoJoke")->text(), "Random   On");
  // 3333 + 33 * 5 = 3498, so the label must read "TimeDelay  : 3498".
  EXPECT_EQ(rig.Text("Label9"), QString("TimeDelay  : %1").arg(3333 + 33 * 5));
  EXPECT_EQ(rig.Text("Label7"), "Title  [Alpha]   (1024x768)");
  EXPECT_EQ(rig.Text("Label12"), " ");
  for (const char *label : {"Label2", "Label3", "Label4", "Label5", "Label6", "Label8"})
    EXPECT_NE(rig.Text(label), " Data") << label;
  EXPECT_EQ(rig.Window().windowTitle(), "Quibbix  [a.txt]  ");
  EXPECT_EQ(Rows(rig.Find<QListWidget>("List1")), (QStringList{"a.txt", "b.txt"}));
  // The captions run one behind the row index: row 0 is blank, row 1 reads 0 and row 3 reads 2.
  // Tests that pick a row by index have to allow for this.
  EXPECT_EQ(Rows(rig.Find<QListWidget>("List2")), (QStringList{" ", "0", "1", "2"}));
  EXPECT_EQ(rig.Find<QListWidget>("List1")->currentRow(), 0);
  EXPECT_EQ(rig.Find<QListWidget>("List2")->currentRow(), 0);

  // Near-white on dark blue, on a dark grey window, with grey buttons.
  const QLabel *panel = rig.Find<QLabel>("Label1");
  EXPECT_EQ(RoleColour(panel, QPalette::Window), Rgb(0, 0, 84));
  EXPECT_EQ(RoleColour(panel, QPalette::WindowText), Rgb(254, 254, 254));
  // A child label paints its palette's Window colour only when it fills its own background, so
  // without this flag the dark blue would be set but not seen.
  EXPECT_TRUE(panel->autoFillBackground());
  EXPECT_EQ(panel->frameShape(), QFrame::Box);
  // 18 points * 96 / 72 = 24 pixels. QFont::pixelSize() gives -1 for a font sized in points, so
  // the panel's font has to be set in pixels.
  EXPECT_EQ(panel->font().pixelSize(), 24) << "size 18 at 96 dots per inch";
  EXPECT_TRUE(panel->font().bold());
  EXPECT_EQ(RoleColour(rig.Find("client"), QPalette::Window), Rgb(64, 64, 64));
  EXPECT_EQ(RoleColour(rig.Find<QListWidget>("List1"), QPalette::Base), Rgb(0, 0, 84));
  EXPECT_EQ(RoleColour(rig.Find<QListWidget>("List2"), QPalette::Text), Rgb(254, 254, 254));
  EXPECT_EQ(RoleColour(rig.Find<QPushButton>("cmdExit"), QPalette::Button), Rgb(200, 200, 200));
  // The caption says on, yet the button is the same grey as cmdExit, because neither mode runs
  // after start-up. Yellow marks a running mode, as the random mode test checks.
  EXPECT_EQ(RoleColour(rig.Find<QPushButton>("cmdLinear"), QPalette::Button), Rgb(200, 200, 200));
  for (const char *label : {"Label10", "Label11", "Label12"})
    EXPECT_FALSE(rig.Find<QLabel>(label)->autoFillBackground()) << label << " is transparent";
}

TEST(Form1Test, LayoutFollowsTheTwipsTable) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  // There are 1440 twips to the inch, so 15 to a pixel at 96 dots per inch: Label7 at 120, 120
  // sized 11295 x 375 becomes 8, 8 sized 753 x 25. Keep new entries multiples of 15, since the
  // integer division below drops any remainder.
  const struct {
    const char *name;
    QRect twips;
  } places[] = {
      {"Label7", {120, 120, 11295, 375}},       {"Label1", {120, 600, 11295, 5895}},
      {"Label12", {240, 6240, 2055, 255}},      {"Label10", {8760, 6240, 2535, 255}},
      {"Label9", {120, 8040, 2775, 255}},       {"List1", {3000, 6600, 2175, 1620}},
      {"List2", {5280, 6600, 735, 1620}},       {"cmdNextFile", {7560, 6960, 1455, 375}},
      {"cmdSettings", {6120, 7800, 2895, 495}}, {"cmdExit", {9000, 7800, 2415, 495}},
  };
  for (const auto &place : places) {
    const QWidget *widget = rig.Find(place.name);
    ASSERT_NE(widget, nullptr) << place.name;
    EXPECT_EQ(widget->geometry(), QRect(place.twips.x() / 15, place.twips.y() / 15,
                                        place.twips.width() / 15, place.twips.height() / 15))
        << place.name;
  }

  // 11520 x 8370 twips of client area below the menu bar, top-left at 480, 1050.
  const QWidget *client = rig.Find("client");
  EXPECT_EQ(client->size(), QSize(768, 558));
  EXPECT_EQ(client->mapToGlobal(QPoint(0, 0)), QPoint(32, 70));
  Form1 &window = rig.Window();
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "fixed size";
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

  // The transparent labels are drawn above the joke panel they overlap.
  const QObjectList &children = client->children();
  // Qt paints siblings in the order of children(), later ones on top. Label12 covers y 416 to 433
  // and the panel y 40 to 433, so a label that came earlier would be hidden by the panel's filled
  // background.
  const qsizetype panel = children.indexOf(rig.Find("Label1"));
  for (const char *label : {"Label10", "Label11", "Label12"})
    EXPECT_GT(children.indexOf(rig.Find(label)), panel) << label;
}

TEST(Form1Test, MenuBarHoldsTheCommandsInOrder) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  // Each menu becomes one string, with separators as "-" and the mnemonic ampersands kept, so a
  // moved, missing or renamed item or a lost shortcut letter fails the comparison.
  QStringList seen;
  for (QAction *menu : rig.Window().menuBar()->actions()) {
    QStringList items;
    for (QAction *item : menu->menu()->actions())
      items << (item->isSeparator() ? "-" : item->text());
    seen << menu->text() + ": " + items.join(", ");
  }
  EXPECT_EQ(seen, (QStringList{
                      "&File: Reset Lines, Reset Files, -, E&xit",
                      "Mode: Linear Mode, -, Random Mode",
                      "&Jokes: Previous Line, Next Line, -, Previous File, Next File",
                      "&Preferences: Settings",
                      "&Help: &About",
                  }));
}

// A button and its menu twin, each pressed in its own window after the same first step, leave
// the same screen behind.
TEST(Form1Test, EveryButtonAndItsMenuTwinDoTheSame) {
  const struct {
    const char *button;
    const char *menu;
  } twins[] = {
      {"cmdPrevLine", "mnuPrevL"}, {"cmdNextLine", "mnuNextL"},    {"cmdPrevFile", "mnuPrevF"},
      {"cmdNextFile", "mnuNextF"}, {"cmdResetLines", "mnuResetL"}, {"cmdResetFiles", "mnuResetF"},
      {"cmdLinear", "mnuLinear"},  {"cmdAutoJoke", "mnuRandom"},
  };
  for (const auto &twin : twins) {
    WindowRig byButton, byMenu;
    for (WindowRig *rig : {&byButton, &byMenu}) {
      rig->TwoFiles();
      ASSERT_TRUE(rig->Start());
      // Leaving the first entry gives the reset and previous commands something to change;
      // straight after start-up a reset could leave the screen as it was.
      rig->Click("cmdNextLine");
    }
    const auto before = byButton.Snapshot();
    byButton.Click(twin.button);
    byMenu.Trigger(twin.menu);
    // Without this check a pair that both did nothing would pass the comparison below.
    EXPECT_NE(byButton.Snapshot(), before) << twin.button << " changed nothing";
    EXPECT_EQ(byButton.Snapshot(), byMenu.Snapshot()) << twin.button << " vs " << twin.menu;
  }
}

TEST(Form1Test, SettingsAndExitWorkFromButtonAndMenu) {
  for (const char *command : {"cmdSettings", "mnuSettings"}) {
    WindowRig rig;
    rig.TwoFiles();
    ASSERT_TRUE(rig.Start());
    int shown = 0;
    // The handler has to be in place before the command runs: it closes the modal window, which
    // would otherwise stay open waiting for a user.
    WhenModal([](QWidget *w) { return Named(w, "Form2"); },
              [&shown](QWidget *settings) {
                ++shown;
                settings->findChild<QPushButton *>("cmdExitSettings")->click();
              });
    // The first letter picks the route: cmdSettings is clicked as a button, mnuSettings is
    // triggered as a menu item.
    command[0] == 'c' ? rig.Click(command) : rig.Trigger(command);
    EXPECT_EQ(shown, 1) << command;
  }
  for (const char *command : {"cmdExit", "mnuExit"}) {
    WindowRig rig;
    rig.TwoFiles();
    ASSERT_TRUE(rig.Start());
    command[0] == 'c' ? rig.Click(command) : rig.Trigger(command);
    EXPECT_TRUE(rig.Main().Ended()) << command;
    EXPECT_EQ(rig.programEnd.Ends, 1) << command;
  }
}

TEST(Form1Test, ClickingAndArrowingThroughTheListsShowsEntriesAndFiles) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  rig.ClickRow("List2", 1); // the row reading 0 is the first joke
  EXPECT_EQ(rig.Text("Label1"), "One");
  QTest::keyClick(rig.Find<QListWidget>("List2"), Qt::Key_Down);
  EXPECT_EQ(rig.Text("Label1"), "Two");
  // Both numbers match row indexes in List2: the arrow key moved from row 1 to row 2, and the last
  // of its four rows is row 3.
  EXPECT_EQ(rig.Text("Label5"), "Current Line   : 2  of  3");

  // A click on the row already selected shows that entry again with a fresh reading time.
  rig.clock.Advance(2);
  // Row 2 is already current, so the selection does not change and the click itself has to be
  // acted on. The clock was moved first so that an old StartTime cannot match.
  rig.ClickRow("List2", 2);
  EXPECT_FLOAT_EQ(rig.shared.StartTime, static_cast<float>(rig.clock.Now()));

  rig.ClickRow("List1", 1);
  EXPECT_EQ(rig.Text("Label1"), "Beta");
  EXPECT_EQ(rig.Window().windowTitle(), "Quibbix  [b.txt]  ");
  EXPECT_EQ(Rows(rig.Find<QListWidget>("List2")), (QStringList{" ", "0", "1"}));
  EXPECT_EQ(rig.Find<QListWidget>("List1")->currentRow(), 1);
}

TEST(Form1Test, RandomModeCountsDownThroughTheRealTimer) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  auto *timer3 = rig.Window().findChild<QTimer *>("Timer3");
  ASSERT_NE(timer3, nullptr);
  EXPECT_EQ(timer3->timerType(), Qt::PreciseTimer);
  EXPECT_EQ(timer3->interval(), 1);
  EXPECT_FALSE(timer3->isActive()) << "start-up switches both modes off";

  rig.Click("cmdAutoJoke");
  EXPECT_TRUE(timer3->isActive());
  EXPECT_EQ(RoleColour(rig.Find<QPushButton>("cmdAutoJoke"), QPalette::Button), Rgb(255, 255, 0));
  rig.clock.Advance(1);
  // Two times are at work: the rig's clock moves only through Advance, while Timer3 ticks in real
  // time and needs the event loop that qWait runs.
  QTest::qWait(20);
  EXPECT_TRUE(rig.Text("Label9").startsWith("CountDown  : ")) << rig.Text("Label9").toStdString();
  rig.clock.Advance(60); // long past any reading time: the next tick draws a joke
  // The next tick comes within a frame of the display, and what it shows with the next frame.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // Alpha is left out because it is on screen from start-up and so would not prove that a joke
    // was drawn.
    return QStringList({"One", "Two", "Uno", ""}).contains(rig.Text("Label1"));
  })) << rig.Text("Label1").toStdString();
}

TEST(Form1Test, CloseBoxEndsTheProgram) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  rig.Window().close();
  EXPECT_TRUE(rig.Main().Ended());
  EXPECT_EQ(rig.programEnd.Ends, 1);
  EXPECT_FALSE(rig.Window().isVisible());
  const QString before = rig.Text("Label1");
  // click() still fires on an enabled button in a hidden window, so unchanged text means that the
  // program ignored the press.
  rig.Find<QPushButton>("cmdNextLine")->click();
  EXPECT_EQ(rig.Text("Label1"), before) << "no handler runs after the end";
}

TEST(Form1Test, TextThatLooksLikeMarkupIsShownAsWritten) {
  WindowRig rig;
  rig.Joke("R&D [*].txt", WindowRig::Entries({"<b>x</b>", "&amp; a & b"}));
  ASSERT_TRUE(rig.Start());
  const QLabel *panel = rig.Find<QLabel>("Label1");
  EXPECT_EQ(panel->text(), "<b>x</b>");
  // text() returns the same string whether or not it is drawn as markup, so the format needs its
  // own check. Under QLabel's default, AutoText, the tags would vanish and x would appear in bold.
  EXPECT_EQ(panel->textFormat(), Qt::PlainText);
  rig.Click("cmdNextLine");
  EXPECT_EQ(panel->text(), "&amp; a & b");
  EXPECT_EQ(rig.Text("Label3"), "Current File   : R&D [*].txt");
  EXPECT_EQ(rig.Find<QListWidget>("List1")->item(0)->text(), "R&D [*].txt");
  // Qt treats [*] in a widget's title as the place for its modified marker and removes it from the
  // title shown unless it is doubled. The native window's title is therefore checked, not
  // windowTitle().
  EXPECT_EQ(rig.Window().windowHandle()->title(), "Quibbix  [R&D [*].txt]  ");
}

TEST(Form1Test, AssistiveTechnologiesReadCaptionsListsAndButtons) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  auto name = [](QWidget *widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
  };
  EXPECT_EQ(name(rig.Find("Label1")), "Alpha") << "a label reads its caption";
  // The name already carries the changing caption, so the description is what tells a listener
  // which label this is.
  EXPECT_EQ(rig.Find("Label1")->accessibleDescription(), "Joke");
  EXPECT_EQ(name(rig.Find("List1")), "File list");
  EXPECT_EQ(name(rig.Find("List2")), "Entry list");
  EXPECT_EQ(name(rig.Find("cmdPrevFile")), "Previous File");
  QAccessibleInterface *list = QAccessible::queryAccessibleInterface(rig.Find("List1"));
  // Stops the test before child(0) is used on an empty list.
  ASSERT_GE(list->childCount(), 1);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "a.txt");
}

} // namespace
} // namespace quibbix
