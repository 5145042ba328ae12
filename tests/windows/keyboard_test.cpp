// Every command from the keyboard alone: the Tab order of both windows, the access keys of the
// main window (also those a button shares with a menu), the menus by arrow keys, and the
// settings window's scroll bars.

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

std::string FocusIn(QWidget *window) {
  QWidget *focus = window->focusWidget();
  return focus ? focus->objectName().toStdString() : "<none>";
}

// The widgets Tab reaches from the first, in order, until it comes back to the first.
std::vector<std::string> TabCycle(QWidget *window, QWidget *first) {
  first->setFocus(Qt::TabFocusReason);
  std::vector<std::string> seen{FocusIn(window)};
  for (int i = 0; i < 30; ++i) {
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    if (window->focusWidget() == first)
      return seen;
    seen.push_back(FocusIn(window));
  }
  ADD_FAILURE() << "Tab never came back to " << first->objectName().toStdString();
  return seen;
}

QMenu *OpenMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

void CloseMenus() {
  while (QWidget *popup = QApplication::activePopupWidget())
    QTest::keyClick(popup, Qt::Key_Escape);
}

void Activate(QWidget *window) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST(KeyboardTest, TabWalksTheMainWindowInLayoutOrder) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(TabCycle(&rig.Window(), rig.Find("fileList")),
            (std::vector<std::string>{"fileList", "entryList", "previousLineButton",
                                      "nextLineButton", "previousFileButton", "nextFileButton",
                                      "resetLinesButton", "resetFilesButton", "settingsButton",
                                      "linearButton", "randomButton", "exitButton"}));
  // Taking the focus by Tab picks no row: the file on display stays.
  EXPECT_EQ(rig.Text("currentFileLabel"), "Current File   : " + QIso("a.txt"));
}

TEST(KeyboardTest, APanelThatScrollsALongJokeComesFirstInTheTabOrder) {
  WindowRig rig;
  std::string longJoke;
  for (int i = 0; i < 400; ++i)
    longJoke += "word" + std::to_string(i) + " ";
  rig.Joke("a.txt", WindowRig::Entries({"Long", longJoke.c_str()}));
  ASSERT_TRUE(rig.Start());
  rig.Click("nextLineButton");
  ASSERT_EQ(rig.Find("jokePanel")->focusPolicy(), Qt::StrongFocus) << "the panel scrolls";
  const std::vector<std::string> cycle = TabCycle(&rig.Window(), rig.Find("jokePanel"));
  ASSERT_GE(cycle.size(), 3u);
  EXPECT_EQ(cycle[1], "fileList");
  EXPECT_EQ(cycle.back(), "exitButton");
}

// Every menu and every item has an access key of its own within its menu.
TEST(KeyboardTest, EveryMenuAndItemHasAnAccessKeyApartFromItsNeighbours) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  const auto keysOf = [](const QList<QAction *> &actions, const std::string &where) {
    std::set<std::string> keys;
    for (QAction *action : actions) {
      if (action->isSeparator())
        continue;
      const std::string key = QKeySequence::mnemonic(action->text()).toString().toStdString();
      EXPECT_FALSE(key.empty()) << where << ": " << action->text().toStdString();
      EXPECT_TRUE(keys.insert(key).second) << where << ": " << key << " twice";
    }
  };
  keysOf(rig.Window().menuBar()->actions(), "menu bar");
  for (QAction *menu : rig.Window().menuBar()->actions())
    keysOf(menu->menu()->actions(), menu->text().toStdString());

  // Alt and the menu's key open it; the item's key runs it.
  Activate(&rig.Window());
  QTest::keyClick(&rig.Window(), Qt::Key_M, Qt::AltModifier);
  ASSERT_NE(OpenMenu(), nullptr);
  ASSERT_EQ(OpenMenu()->objectName(), "modeMenu");
  QTest::keyClick(OpenMenu(), Qt::Key_R);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(rig.shared.RandomMode, kModeOn);
}

TEST(KeyboardTest, AccessKeysPressTheirButtons) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  Activate(&rig.Window());
  QTest::keyClick(&rig.Window(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&rig] { return rig.Text("jokePanel") == "One"; }));
  QTest::keyClick(&rig.Window(), Qt::Key_T, Qt::AltModifier); // Reset Files
  EXPECT_TRUE(QTest::qWaitFor([&rig] { return rig.Text("jokePanel") == "Alpha"; }));
  rig.Click("nextFileButton");
  QTest::keyClick(&rig.Window(), Qt::Key_R, Qt::AltModifier); // Previous File
  EXPECT_TRUE(QTest::qWaitFor(
      [&rig] { return rig.Text("currentFileLabel") == "Current File   : " + QIso("a.txt"); }));
  QTest::keyClick(&rig.Window(), Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&rig] { return rig.Main().Ended(); }));
}

// Alt with an arrow steps through lines and files wherever the focus is in the main window, and
// the Jokes menu shows the keys.
TEST(KeyboardTest, AltArrowsStepLinesAndFilesFromEveryControl) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "One", "Two", "Three"}));
  rig.Joke("b.txt", WindowRig::Entries({"Beta", "Uno"}));
  ASSERT_TRUE(rig.Start());
  Activate(&rig.Window());
  const QString fileA = "Current File   : " + QIso("a.txt");
  const QString fileB = "Current File   : " + QIso("b.txt");
  for (const char *name :
       {"fileList", "entryList", "previousLineButton", "nextLineButton", "previousFileButton",
        "nextFileButton", "resetLinesButton", "resetFilesButton", "settingsButton", "linearButton",
        "randomButton", "exitButton"}) {
    SCOPED_TRACE(name);
    rig.ClickRow("fileList", 0);
    rig.ClickRow("entryList", 1);
    QWidget *control = rig.Find(name);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&rig] { return rig.Text("jokePanel") == "Two"; }));
    QTest::keyClick(control, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&rig] { return rig.Text("jokePanel") == "One"; }));
    QTest::keyClick(control, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Text("currentFileLabel") == fileB; }));
    QTest::keyClick(control, Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.Text("currentFileLabel") == fileA; }));
    EXPECT_EQ(QApplication::focusWidget(), control) << "the focus stays";
  }
  // clang-format off
  const struct { const char *item; QKeySequence key; } shown[] = {
      {"previousLineItem", QKeySequence(Qt::ALT | Qt::Key_Left)},
      {"nextLineItem",     QKeySequence(Qt::ALT | Qt::Key_Right)},
      {"previousFileItem", QKeySequence(Qt::ALT | Qt::Key_Up)},
      {"nextFileItem",     QKeySequence(Qt::ALT | Qt::Key_Down)},
  };
  // clang-format on
  for (const auto &row : shown)
    EXPECT_EQ(rig.Find<QAction>(row.item)->shortcut(), row.key) << row.item;
}

// Ctrl+plus and Ctrl+minus step the joke panel's font through the font chooser's sizes from any
// control, Ctrl+0 brings back the design size, and the face chosen stays.
TEST(KeyboardTest, ZoomKeysStepThePanelFontAndResetIt) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  Activate(&rig.Window());
  const auto points = [&rig] { return rig.Main().jokePanel.Font().size; };
  const auto pixels = [&rig] { return rig.Find<QLabel>("jokePanel")->font().pixelSize(); };
  ASSERT_EQ(points(), 18);
  QWidget *list = rig.Find("fileList");
  list->setFocus(Qt::TabFocusReason);
  // clang-format off
  const struct { QKeySequence key; double size; int pixels; } steps[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Plus),  20, 27},
      {QKeySequence(Qt::CTRL | Qt::Key_Equal), 22, 29},
      {QKeySequence(Qt::CTRL | Qt::Key_Minus), 20, 27},
      {QKeySequence(Qt::CTRL | Qt::Key_Minus), 18, 24},
      {QKeySequence(Qt::CTRL | Qt::Key_Minus), 16, 21},
      {QKeySequence(Qt::CTRL | Qt::Key_0),     18, 24},
  };
  // clang-format on
  for (const auto &step : steps) {
    QTest::keySequence(list, step.key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return points() == step.size; }))
        << step.key.toString().toStdString() << " gives " << points();
    EXPECT_EQ(pixels(), step.pixels);
  }
  EXPECT_EQ(rig.Main().jokePanel.Font().name, "Arial");
  EXPECT_TRUE(rig.Main().jokePanel.Font().bold);
}

// Alt+F, Alt+P and Alt+S each belong to two commands. Each press moves on to the next of them:
// a button takes the focus, to be pressed with Space, and a menu opens.
TEST(KeyboardTest, SharedAccessKeysTakeTurnsAndSpacePressesTheButton) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  Activate(&rig.Window());
  QWidget *window = &rig.Window();
  const struct {
    Qt::Key key;
    const char *button;
    const char *then; // a menu, or a second button
  } shared[] = {
      {Qt::Key_F, "nextFileButton", "fileMenu"},
      {Qt::Key_P, "previousLineButton", "preferencesMenu"},
      {Qt::Key_S, "resetLinesButton", "settingsButton"},
  };
  for (const auto &keys : shared) {
    const std::string name = QKeySequence(Qt::ALT | keys.key).toString().toStdString();
    QTest::keyClick(window->focusWidget(), keys.key, Qt::AltModifier);
    EXPECT_EQ(FocusIn(window), keys.button) << name;
    QTest::keyClick(window->focusWidget(), keys.key, Qt::AltModifier);
    QMenu *menu = OpenMenu();
    EXPECT_EQ(menu ? menu->objectName().toStdString() : FocusIn(window), keys.then) << name;
    CloseMenus();
  }
  // Nothing was pressed so far; Space presses the button that has the focus.
  EXPECT_EQ(rig.Text("currentFileLabel"), "Current File   : " + QIso("a.txt"));
  QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
  ASSERT_EQ(FocusIn(window), "nextFileButton");
  QTest::keyClick(window->focusWidget(), Qt::Key_Space);
  EXPECT_EQ(rig.Text("currentFileLabel"), "Current File   : " + QIso("b.txt"));
}

// The Mode menu has no access key of its own; the arrow keys reach it and every other item from
// any open menu.
TEST(KeyboardTest, ArrowKeysReachEveryMenuItem) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  Activate(&rig.Window());
  std::set<std::string> reached;
  QTest::keyClick(&rig.Window(), Qt::Key_J, Qt::AltModifier);
  for (int menus = 0; menus < 5 && OpenMenu(); ++menus) {
    QMenu *menu = OpenMenu();
    // Down once for each item, so the last is active when Right moves on: on a submenu's item,
    // Right would open it instead.
    int items = 0;
    for (const QAction *action : menu->actions())
      items += !action->isSeparator() && action->isEnabled();
    for (int i = 0; i < items; ++i) {
      QTest::keyClick(menu, Qt::Key_Down);
      if (menu->activeAction())
        reached.insert(menu->activeAction()->objectName().toStdString());
    }
    QTest::keyClick(menu, Qt::Key_Right);
  }
  EXPECT_EQ(reached, (std::set<std::string>{
                         "openLibraryItem",  "resetLinesItem", "resetFilesItem",   "exitItem",
                         "linearItem",       "randomItem",     "previousLineItem", "nextLineItem",
                         "previousFileItem", "nextFileItem",   "findItem",         "copyItem",
                         "keepItem",         "keptJokesItem",  "collectionsItem",  "settingsItem",
                         "randomDrawsMenu",  "jokeLengthMenu", "offensiveItem",    "aboutItem",
                         "keepSettingsItem", "fullScreenItem", "zoomInItem",       "zoomOutItem",
                         "normalSizeItem",   "statusItem"}));
  CloseMenus();

  // A submenu of Preferences (right of Jokes) opens by its access key; Down reaches its items.
  QTest::keyClick(&rig.Window(), Qt::Key_J, Qt::AltModifier);
  ASSERT_NE(OpenMenu(), nullptr);
  QTest::keyClick(OpenMenu(), Qt::Key_Right);
  ASSERT_NE(OpenMenu(), nullptr);
  ASSERT_EQ(OpenMenu()->objectName(), "preferencesMenu");
  QTest::keyClick(OpenMenu(), Qt::Key_D);
  ASSERT_NE(OpenMenu(), nullptr);
  ASSERT_EQ(OpenMenu()->objectName(), "randomDrawsMenu");
  std::set<std::string> rules;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(OpenMenu(), Qt::Key_Down);
    if (QAction *active = OpenMenu()->activeAction())
      rules.insert(active->objectName().toStdString());
  }
  EXPECT_EQ(rules, (std::set<std::string>{"fileRuleItem", "jokesRuleItem", "collectionRuleItem"}));
  CloseMenus();

  // Enter runs the item: Mode, from Jokes one to the left, opens on its first item.
  QTest::keyClick(&rig.Window(), Qt::Key_J, Qt::AltModifier);
  QTest::keyClick(OpenMenu(), Qt::Key_Left);
  ASSERT_EQ(OpenMenu()->objectName(), "modeMenu");
  ASSERT_EQ(OpenMenu()->activeAction()->objectName(), "linearItem");
  QTest::keyClick(OpenMenu(), Qt::Key_Return);
  QCoreApplication::sendPostedEvents(); // the item's command runs once the trigger is over
  EXPECT_EQ(rig.Find<QPushButton>("linearButton")->text().toStdString(), "Linear  Off");
}

void CheckSettingsKeys(QWidget *settings) {
  EXPECT_EQ(TabCycle(settings, settings->findChild<QWidget *>("baseDelayBar")),
            (std::vector<std::string>{"baseDelayBar", "perCharDelayBar", "defaultDelaysButton",
                                      "textRedBar", "textGreenBar", "textBlueBar", "backRedBar",
                                      "backGreenBar", "backBlueBar", "changeFontButton",
                                      "exitSettingsButton"}));
  auto *perChar = settings->findChild<QScrollBar *>("perCharDelayBar");
  QTest::keyClick(perChar, Qt::Key_Right);
  EXPECT_EQ(settings->findChild<QLabel *>("perCharDelayValue")->text().toStdString(), "34")
      << "Right raises the value";
  auto *backRed = settings->findChild<QScrollBar *>("backRedBar");
  QTest::keyClick(backRed, Qt::Key_End);
  EXPECT_EQ(settings->findChild<QLabel *>("backRedValue")->text().toStdString(), "255");
  auto *deflt = settings->findChild<QPushButton *>("defaultDelaysButton");
  QTest::keyClick(deflt, Qt::Key_Space);
  EXPECT_EQ(perChar->value(), 33);
}

TEST(KeyboardTest, SettingsWindowTabsThroughItsGroupsAndArrowsMoveTheScrollBars) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  bool ran = false;
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&ran](QWidget *settings) {
              ran = true;
              CheckSettingsKeys(settings);
              QTest::keyClick(settings, Qt::Key_Escape);
            });
  rig.Click("settingsButton");
  EXPECT_TRUE(ran);
}

} // namespace
} // namespace quibbix
