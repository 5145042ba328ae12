// The main window on a fixture library: what start-up leaves on screen, the layout, buttons and
// their menu twins, list clicks, the close box and text that looks like markup.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <malloc.h>
#include <qpa/qplatformwindow.h>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime, which keeps the heap itself.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "qt/program.h"
#include "qt/widgets/joke_panel.h"
#include "qt/widgets/pick_list.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// Bytes the program holds on its heap now.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  // uordblks counts the bytes in chunks now handed out, so memory that was freed but is still kept
  // by the allocator does not show up as growth. Blocks that malloc maps on their own are counted
  // in another field.
  return mallinfo2().uordblks;
#endif
}

QStringList Rows(const PickList *list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i)
    rows << list->RowText(i);
  return rows;
}

TEST(MainWindowTest, StartUpShowsTheFirstFileInTheStartLook) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());

  EXPECT_EQ(rig.Text("jokePanel"), "Alpha");
  EXPECT_EQ(rig.Find<QPushButton>("linearButton")->text(), "Linear  on");
  EXPECT_EQ(rig.Find<QPushButton>("randomButton")->text(), "Random   On");
  EXPECT_EQ(rig.Text("timingLine"), QString("TimeDelay  : %1").arg(3333 + 33 * 5));
  EXPECT_EQ(rig.Text("titleLine"), "Title  [" + QIso("Alpha") + "]   (1024x768)");
  EXPECT_EQ(rig.Text("modeMarker"), " ");
  for (const char *label : {"fileCountLabel", "currentFileLabel", "jokeCountLabel",
                            "currentLineLabel", "fileProgressLabel", "lineProgressLabel"})
    EXPECT_NE(rig.Text(label), " Data") << label;
  EXPECT_EQ(rig.Window().windowTitle(), "Quibbix  [" + QIso("a.txt") + "]  ");
  EXPECT_EQ(Rows(rig.Find<PickList>("fileList")), (QStringList{"a.txt", "b.txt"}));
  EXPECT_EQ(Rows(rig.Find<PickList>("entryList")), (QStringList{" ", "0", "1", "2"}));
  EXPECT_EQ(rig.Find<PickList>("fileList")->currentRow(), 0);
  EXPECT_EQ(rig.Find<PickList>("entryList")->currentRow(), 0);

  // Near-white on dark blue, on a dark grey window, with grey buttons.
  const QLabel *panel = rig.Find<QLabel>("jokePanel");
  EXPECT_EQ(RoleColour(panel, QPalette::Window), Rgb(0, 0, 84));
  EXPECT_EQ(RoleColour(panel, QPalette::WindowText), Rgb(254, 254, 254));
  EXPECT_TRUE(panel->autoFillBackground());
  EXPECT_EQ(panel->frameShape(), QFrame::Box);
  EXPECT_EQ(panel->font().pixelSize(), 24) << "size 18 at 96 dots per inch";
  EXPECT_TRUE(panel->font().bold());
  EXPECT_EQ(RoleColour(rig.Find("client"), QPalette::Window), Rgb(64, 64, 64));
  EXPECT_EQ(RoleColour(rig.Find<PickList>("fileList"), QPalette::Base), Rgb(0, 0, 84));
  EXPECT_EQ(RoleColour(rig.Find<PickList>("entryList"), QPalette::Text), Rgb(254, 254, 254));
  EXPECT_EQ(RoleColour(rig.Find<QPushButton>("exitButton"), QPalette::Button), Rgb(200, 200, 200));
  EXPECT_EQ(RoleColour(rig.Find<QPushButton>("linearButton"), QPalette::Button),
            Rgb(200, 200, 200));
  for (const char *label : {"panelLineNote", "panelFileNote", "modeMarker"})
    EXPECT_FALSE(rig.Find<QLabel>(label)->autoFillBackground()) << label << " is transparent";
}

TEST(MainWindowTest, LayoutFollowsTheTwipsTable) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  // clang-format off
  const struct {
    const char *name;
    QRect twips;
  } places[] = {
      {"titleLine",          {  120,  120, 11295,  375}},
      {"jokePanel",          {  120,  600, 11295, 5895}},
      {"modeMarker",         {  240, 6240,  2055,  255}},
      {"panelFileNote",      { 8760, 6000,  2055,  255}},
      {"panelLineNote",      { 8760, 6240,  2535,  255}},
      {"readAloudNotice",    {  240, 6000,  8400,  255}},
      {"commandNote",        {  240, 6000,  8400,  255}},
      {"fileCountLabel",     {  120, 6600,  2775,  255}},
      {"currentFileLabel",   {  120, 6840,  2775,  255}},
      {"jokeCountLabel",     {  120, 7080,  2775,  255}},
      {"currentLineLabel",   {  120, 7320,  2775,  255}},
      {"fileProgressLabel",  {  120, 7560,  2775,  255}},
      {"lineProgressLabel",  {  120, 7800,  2775,  255}},
      {"timingLine",         {  120, 8040,  2775,  255}},
      {"fileList",           { 3000, 6600,  2175, 1620}},
      {"entryList",          { 5280, 6600,   735, 1620}},
      {"previousLineButton", { 6120, 6600,  1455,  375}},
      {"nextLineButton",     { 7560, 6600,  1455,  375}},
      {"previousFileButton", { 6120, 6960,  1455,  375}},
      {"nextFileButton",     { 7560, 6960,  1455,  375}},
      {"resetLinesButton",   { 6120, 7320,  1455,  495}},
      {"resetFilesButton",   { 7560, 7320,  1455,  495}},
      {"settingsButton",     { 6120, 7800,  2895,  495}},
      {"linearButton",       { 9000, 6600,  2415,  615}},
      {"randomButton",       { 9000, 7200,  2415,  615}},
      {"exitButton",         { 9000, 7800,  2415,  495}},
  };
  // clang-format on
  const QWidget *client = rig.Find("client");
  for (const auto &place : places) {
    const QWidget *widget = rig.Find(place.name);
    ASSERT_NE(widget, nullptr) << place.name;
    EXPECT_EQ(widget->parentWidget(), client) << place.name;
    EXPECT_EQ(widget->geometry(), QRect(place.twips.x() / 15, place.twips.y() / 15,
                                        place.twips.width() / 15, place.twips.height() / 15))
        << place.name;
  }
  // Every control of the window has its row above.
  int controls = 0;
  for (const QWidget *child : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    controls += qobject_cast<const QLabel *>(child) || qobject_cast<const PickList *>(child) ||
                qobject_cast<const QPushButton *>(child);
  EXPECT_EQ(controls, static_cast<int>(std::size(places)));

  // 11520 x 8370 twips of client area below the menu bar, top-left at 480, 1050.
  EXPECT_EQ(client->size(), QSize(768, 558));
  EXPECT_EQ(client->mapToGlobal(QPoint(0, 0)), QPoint(32, 70));
  MainWindow &window = rig.Window();
  EXPECT_EQ(window.minimumSize(), window.size()) << "never smaller than the design";
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);

  // The transparent labels are drawn above the joke panel they overlap.
  const QObjectList &children = client->children();
  const qsizetype panel = children.indexOf(rig.Find("jokePanel"));
  for (const char *label : {"panelLineNote", "panelFileNote", "modeMarker"})
    EXPECT_GT(children.indexOf(rig.Find(label)), panel) << label;
}

// A larger window gives its room to the joke panel, the title line and the lists; everything
// below the panel keeps its place relative to the lower edge, the notes and buttons relative to
// the right edge too, and the status labels to the left.
TEST(MainWindowTest, ALargerWindowGivesThePanelAndListsTheRoom) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  MainWindow &window = rig.Window();
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_GT(window.maximumWidth(), 4000);
  const QSize design = window.size();
  const char *names[] = {"titleLine",     "jokePanel",       "modeMarker",     "panelFileNote",
                         "panelLineNote", "readAloudNotice", "fileCountLabel", "timingLine",
                         "fileList",      "entryList",       "nextLineButton", "settingsButton",
                         "exitButton"};
  std::map<std::string, QRect> before;
  for (const char *name : names)
    before[name] = rig.Find(name)->geometry();

  window.resize(design + QSize(300, 200));
  // clang-format off
  const struct {
    const char *name;
    QPoint moved;
    QSize grown;
  } expected[] = {
      {"titleLine",       {  0,   0}, {300,   0}},
      {"jokePanel",       {  0,   0}, {300, 200}},
      {"modeMarker",      {  0, 200}, {  0,   0}},
      {"panelFileNote",   {300, 200}, {  0,   0}},
      {"panelLineNote",   {300, 200}, {  0,   0}},
      {"readAloudNotice", {  0, 200}, {  0,   0}},
      {"fileCountLabel",  {  0, 200}, {  0,   0}},
      {"timingLine",      {  0, 200}, {  0,   0}},
      {"fileList",        {  0, 200}, {200,   0}},
      {"entryList",       {200, 200}, {100,   0}},
      {"nextLineButton",  {300, 200}, {  0,   0}},
      {"settingsButton",  {300, 200}, {  0,   0}},
      {"exitButton",      {300, 200}, {  0,   0}},
  };
  // clang-format on
  for (const auto &row : expected) {
    const QRect was = before[row.name];
    EXPECT_EQ(rig.Find(row.name)->geometry(),
              QRect(was.topLeft() + row.moved, was.size() + row.grown))
        << row.name;
  }
  EXPECT_FALSE(rig.Find<QScrollArea>("clientView")->verticalScrollBar()->isVisible());

  // Back at the design size, every control is at its design place again; smaller is refused.
  window.resize(design - QSize(100, 100));
  EXPECT_EQ(window.size(), design);
  for (const char *name : names)
    EXPECT_EQ(rig.Find(name)->geometry(), before[name]) << name;
}

// Full screen: the joke panel alone fills the screen, larger, the keys of the window still work,
// and F11 or Escape brings the window back as it was, its focus too.
TEST(MainWindowTest, FullScreenFillsTheScreenWithThePanelAndComesBackAsItWas) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "One", "Two"}));
  ASSERT_TRUE(rig.Start());
  MainWindow &window = rig.Window();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.resize(window.size() + QSize(40, 30));
  const QRect geometry = window.geometry();
  auto *panel = rig.Find<JokePanel>("jokePanel");
  const QRect designPanel = panel->geometry();
  const int designSize = panel->ShownFont().pixelSize();
  QWidget *focus = rig.Find("nextFileButton");
  focus->setFocus(Qt::TabFocusReason);
  const QList<QAction *> items = rig.Find<QMenu>("preferencesMenu")->actions();
  ASSERT_TRUE(items.contains(rig.Find<QAction>("fullScreenItem")));
  EXPECT_EQ(rig.Find<QAction>("fullScreenItem")->shortcut(), QKeySequence(Qt::Key_F11));

  for (const Qt::Key leave : {Qt::Key_F11, Qt::Key_Escape}) {
    SCOPED_TRACE(leave == Qt::Key_F11 ? "F11" : "Escape");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isFullScreen(); }));
    EXPECT_TRUE(window.FullScreen());
    EXPECT_FALSE(window.menuBar()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return QRect(panel->mapToGlobal(QPoint()), panel->size()) == window.screen()->geometry();
    })) << "the panel fills the screen";
    const QWidget *client = rig.Find("client");
    EXPECT_EQ(client->children().last(), panel) << "drawn over every other control";
    EXPECT_GT(panel->ShownFont().pixelSize(), designSize) << "the text as large as fits";
    // The window's keys still work.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Text("jokePanel") == "One"; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Text("jokePanel") == "Two"; }));
    rig.ClickRow("entryList", 0);

    QTest::keyClick(QApplication::focusWidget(), leave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFullScreen(); }));
    EXPECT_FALSE(window.FullScreen());
    EXPECT_TRUE(window.menuBar()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == geometry; }))
        << "was " << geometry.width() << "x" << geometry.height() << ", now " << window.width()
        << "x" << window.height();
    EXPECT_EQ(panel->geometry(), designPanel);
    EXPECT_EQ(panel->ShownFont().pixelSize(), designSize);
    EXPECT_LT(client->children().indexOf(panel),
              client->children().indexOf(rig.Find("modeMarker")));
    focus->setFocus(Qt::TabFocusReason);
  }
  QTest::keyClick(focus, Qt::Key_F11);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFullScreen(); }));
  EXPECT_EQ(QApplication::focusWidget(), focus) << "the focus comes back";
  // Escape has no use of its own outside full screen.
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_FALSE(window.isFullScreen());
}

TEST(MainWindowTest, MenuBarHoldsTheCommandsInOrder) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  QStringList seen;
  for (QAction *menu : rig.Window().menuBar()->actions()) {
    QStringList items;
    for (QAction *item : menu->menu()->actions())
      items << (item->isSeparator() ? "-" : item->text());
    seen << menu->text() + ": " + items.join(", ");
  }
  EXPECT_EQ(
      seen,
      (QStringList{
          "&File: &Open Library..., -, Reset &Lines, Reset &Files, -, E&xit",
          "&Mode: &Linear Mode, -, &Random Mode",
          "&Jokes: &Previous Line, &Next Line, -, P&revious File, Ne&xt File, -, "
          "&Find..., &Copy Joke, &Keep This Joke, Kept Jok&es, Read &Status, -, C&ollections...",
          "&Preferences: &Settings, Read &Aloud, &Keep Settings Between Runs, -, &Full "
          "Screen, -, Zoom &In, Zoom O&ut, &Normal Size, -, Random &Draws, Joke &Length, "
          "Include &Offensive Collections",
          "&Help: &About",
      }));
}

// A button and its menu twin, each pressed in its own window after the same first step, leave
// the same screen behind.
TEST(MainWindowTest, EveryButtonAndItsMenuTwinDoTheSame) {
  const struct {
    const char *button;
    const char *menu;
  } twins[] = {
      {"previousLineButton", "previousLineItem"},
      {"nextLineButton", "nextLineItem"},
      {"previousFileButton", "previousFileItem"},
      {"nextFileButton", "nextFileItem"},
      {"resetLinesButton", "resetLinesItem"},
      {"resetFilesButton", "resetFilesItem"},
      {"linearButton", "linearItem"},
      {"randomButton", "randomItem"},
  };
  for (const auto &twin : twins) {
    WindowRig byButton, byMenu;
    for (WindowRig *rig : {&byButton, &byMenu}) {
      rig->TwoFiles();
      ASSERT_TRUE(rig->Start());
      // Moves off the first entry in both windows, so that commands which go back or reset have
      // something to undo.
      rig->Click("nextLineButton");
    }
    const auto before = byButton.Snapshot();
    byButton.Click(twin.button);
    byMenu.Trigger(twin.menu);
    // Guards the comparison below, which would also hold if neither the button nor the menu item
    // did anything.
    EXPECT_NE(byButton.Snapshot(), before) << twin.button << " changed nothing";
    EXPECT_EQ(byButton.Snapshot(), byMenu.Snapshot()) << twin.button << " vs " << twin.menu;
  }
}

TEST(MainWindowTest, SettingsAndExitWorkFromButtonAndMenu) {
  for (const char *command : {"settingsButton", "settingsItem"}) {
    WindowRig rig;
    rig.TwoFiles();
    ASSERT_TRUE(rig.Start());
    int shown = 0;
    // The handler has to be in place before the command runs: the settings window is modal, and
    // the handler is what closes it. The count is read straight after the command, so the window
    // must have come and gone by then.
    WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
              [&shown](QWidget *settings) {
                ++shown;
                settings->findChild<QPushButton *>("exitSettingsButton")->click();
              });
    // The name's ending picks the route: "settingsButton" is clicked, "settingsItem" is triggered
    // as a menu action.
    std::string_view(command).ends_with("Button") ? rig.Click(command) : rig.Trigger(command);
    EXPECT_EQ(shown, 1) << command;
  }
  for (const char *command : {"exitButton", "exitItem"}) {
    WindowRig rig;
    rig.TwoFiles();
    ASSERT_TRUE(rig.Start());
    std::string_view(command).ends_with("Button") ? rig.Click(command) : rig.Trigger(command);
    EXPECT_TRUE(rig.Main().Ended()) << command;
    // Ended() alone would not notice the end being carried out twice; the counter does.
    EXPECT_EQ(rig.programEnd.Ends, 1) << command;
  }
}

TEST(MainWindowTest, ClickingAndArrowingThroughTheListsShowsEntriesAndFiles) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  rig.ClickRow("entryList", 1); // the row reading 0 is the first joke
  EXPECT_EQ(rig.Text("jokePanel"), "One");
  QTest::keyClick(rig.Find<PickList>("entryList"), Qt::Key_Down);
  EXPECT_EQ(rig.Text("jokePanel"), "Two");
  EXPECT_EQ(rig.Text("currentLineLabel"), "Current Line   : 2  of  3");

  // A click on the row already selected shows that entry again with a fresh reading time.
  rig.clock.Advance(2);
  rig.ClickRow("entryList", 2);
  EXPECT_FLOAT_EQ(rig.shared.StartTime, static_cast<float>(rig.clock.Now()));

  rig.ClickRow("fileList", 1);
  EXPECT_EQ(rig.Text("jokePanel"), "Beta");
  EXPECT_EQ(rig.Window().windowTitle(), "Quibbix  [" + QIso("b.txt") + "]  ");
  EXPECT_EQ(Rows(rig.Find<PickList>("entryList")), (QStringList{" ", "0", "1"}));
  EXPECT_EQ(rig.Find<PickList>("fileList")->currentRow(), 1);
}

// Collections such as Debian's German quotes hold more than 9999 cookies: every row number of
// the narrow entry list is still drawn whole, and a short file has the list's own font again.
TEST(MainWindowTest, EntryRowsOfALongFileShowTheirWholeNumbers) {
  WindowRig rig;
  std::string many = "Quotes\n";
  for (int i = 0; i < 10005; ++i)
    many += "q\n";
  rig.Joke("a.txt", many);
  rig.Joke("b.txt", WindowRig::Entries({"Short", "One"}));
  ASSERT_TRUE(rig.Start());
  PickList *entries = rig.Find<PickList>("entryList");
  const QFont own = rig.Find<PickList>("fileList")->font();
  entries->scrollToBottom();
  QCoreApplication::processEvents();
  const int margin =
      entries->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, entries) + 1;
  const int room = entries->viewport()->width() - 2 * margin;
  for (const QString &row : {QStringLiteral("9999"), QStringLiteral("10004")})
    EXPECT_LE(entries->fontMetrics().horizontalAdvance(row), room) << row.toStdString();
  EXPECT_EQ(entries->RowText(10005), "10004");

  rig.ClickRow("fileList", 1);
  EXPECT_EQ(Rows(entries), (QStringList{" ", "0", "1"}));
  EXPECT_EQ(entries->font(), own);
}

TEST(MainWindowTest, RandomModeCountsDownThroughTheRealTimer) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  // The ticks come from a real Qt timer, while the time they read is the rig's clock, which moves
  // only when the test advances it. That is why each step advances the clock and then lets the
  // event loop run until the text appears.
  auto *timer3 = rig.Window().findChild<QTimer *>("countdownTimer");
  ASSERT_NE(timer3, nullptr);
  EXPECT_EQ(timer3->timerType(), Qt::PreciseTimer);
  EXPECT_EQ(timer3->interval(), 1);
  EXPECT_FALSE(timer3->isActive()) << "start-up switches both modes off";

  rig.Click("randomButton");
  EXPECT_TRUE(timer3->isActive());
  EXPECT_EQ(RoleColour(rig.Find<QPushButton>("randomButton"), QPalette::Button), Rgb(255, 255, 0));
  rig.clock.Advance(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Text("timingLine").startsWith("CountDown  : "); }))
      << rig.Text("timingLine").toStdString();
  rig.clock.Advance(60); // long past any reading time: the next tick draws a joke
  // The next tick comes within a frame of the display, and what it shows with the next frame.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // Which joke gets drawn is random, so any joke of either file will do. "Alpha", on display
    // since start-up, is not among them, so the wait cannot end before the panel has changed.
    return QStringList({"One", "Two", "Uno", ""}).contains(rig.Text("jokePanel"));
  })) << rig.Text("jokePanel").toStdString();
}

TEST(MainWindowTest, CloseBoxEndsTheProgram) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  rig.Window().close();
  EXPECT_TRUE(rig.Main().Ended());
  EXPECT_EQ(rig.programEnd.Ends, 1);
  EXPECT_FALSE(rig.Window().isVisible());
  const QString before = rig.Text("jokePanel");
  // click() works on a button whose window is hidden, so this press still reaches the button after
  // the end, and the panel must not react.
  rig.Find<QPushButton>("nextLineButton")->click();
  EXPECT_EQ(rig.Text("jokePanel"), before) << "no handler runs after the end";
}

TEST(MainWindowTest, TextThatLooksLikeMarkupIsShownAsWritten) {
  WindowRig rig;
  rig.Joke("R&D [*].txt", WindowRig::Entries({"<b>x</b>", "&amp; a & b"}));
  ASSERT_TRUE(rig.Start());
  const QLabel *panel = rig.Find<QLabel>("jokePanel");
  EXPECT_EQ(panel->text(), "<b>x</b>");
  EXPECT_EQ(panel->textFormat(), Qt::PlainText);
  rig.Click("nextLineButton");
  EXPECT_EQ(panel->text(), "&amp; a & b");
  EXPECT_EQ(rig.Text("currentFileLabel"), "Current File   : " + QIso("R&D [*].txt"));
  EXPECT_EQ(rig.Find<PickList>("fileList")->RowText(0), "R&D [*].txt");
  EXPECT_EQ(rig.Window().windowHandle()->title(), "Quibbix  [" + QIso("R&D [*].txt") + "]  ");
}

// What a title bar shows for a window's title: the platforms (xcb, Wayland) make it with this.
struct TitleBar : QPlatformWindow {
  using QPlatformWindow::formatWindowTitle;
};

// The title bar shows the main window's title as it is: none over an empty library, where the
// platform would put the program's name, and nothing added to a title there is. What the bar
// shows is what the platform makes of the window's title (the offscreen one shows no bar).
TEST(MainWindowTest, AnEmptyTitleStaysEmptyInTheTitleBar) {
  Program program;
  MainWindow &window = program.mainWindow();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto titleBar = [&] {
    return TitleBar::formatWindowTitle(window.windowHandle()->title(),
                                       QString::fromUtf8(" \u2014 "));
  };
  EXPECT_EQ(window.windowTitle(), "");
  EXPECT_EQ(titleBar(), "");
  program.reader().mainWindow.SetTitle("Quibbix  [a.txt]  ");
  EXPECT_EQ(titleBar(), "Quibbix  [a.txt]  ");
  program.reader().mainWindow.SetTitle("");
  EXPECT_EQ(titleBar(), "") << "emptied again, as when an empty library is opened";
  QWidget other;
  other.setWindowTitle(QStringLiteral("About"));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  EXPECT_EQ(TitleBar::formatWindowTitle(other.windowHandle()->title(), " - "), "About");
}

TEST(MainWindowTest, AssistiveTechnologiesReadCaptionsListsAndButtons) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  auto name = [](QWidget *widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
  };
  EXPECT_EQ(name(rig.Find("jokePanel")), "Alpha") << "a label reads its caption";
  EXPECT_EQ(rig.Find("jokePanel")->accessibleDescription(), "Joke");
  // A list has no caption to read out, so its name has to be set separately.
  EXPECT_EQ(name(rig.Find("fileList")), "File list");
  EXPECT_EQ(name(rig.Find("entryList")), "Entry list");
  EXPECT_EQ(name(rig.Find("previousFileButton")), "Previous File");
  QAccessibleInterface *list = QAccessible::queryAccessibleInterface(rig.Find("fileList"));
  // Stops the test here if the list exposes no rows, as child(0) would then give no interface to
  // read from.
  ASSERT_GE(list->childCount(), 1);
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "a.txt");
}

// Every press recolours both mode buttons. Colours the buttons have shown before must not cost
// memory again: 5,000 presses once grew the heap by about 7 MB, and on without end.
TEST(MainWindowTest, ModePressesDoNotGrowMemory) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  auto *linear = rig.Find<QPushButton>("linearButton");
  auto *random = rig.Find<QPushButton>("randomButton");
  auto press = [&](int times) {
    for (int i = 0; i < times; ++i) {
      linear->click();
      // repaint() draws at once, where update() could merge many presses into one drawing. Memory
      // taken by painting is therefore part of the measurement.
      linear->repaint(); // each press is drawn, as on screen
      random->repaint();
    }
  };
  // Warms up with 100 rounds of on and off, so that whatever is stored once per colour already
  // exists when the first reading is taken.
  press(200);
  const std::size_t before = HeapInUse();
  press(5000);
  const std::size_t after = HeapInUse();
  // 64 KiB over 5000 presses allows about 13 bytes a press, so even a small block kept on each
  // press goes over the limit. The allowance is added to before, not compared with a difference,
  // because the sizes are unsigned and a shrinking heap would wrap around.
  EXPECT_LT(after, before + 64 * 1024) << "grew by " << (after - before) << " bytes";
  // 200 + 5000 presses, each switching the mode over, end in the state the window started in.
  EXPECT_EQ(RoleColour(linear, QPalette::Button), Rgb(200, 200, 200)) << "an even count: off";
}

} // namespace
} // namespace quibbix
