// What assistive technologies see: the accessibility interfaces of the main window, the settings
// window, the splash and the About window, walked from the window down, name every button, list,
// label, scroll bar and menu, and the joke panel reads the joke on display.

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qt/access/assistive.h"
#include "qt/windows/about_window.h"
#include "qt/windows/splash_window.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// Flattens a window's accessibility tree into a list of role, name and object, and checks that
// list against tables of expected controls. Tree starts Walk at the window's interface, Find looks
// up one role and name, and ExpectFound compares the object name of the hit, so a missing control,
// a name used twice and a name on the wrong widget fail alike. ExpectLabelsReadable goes the other
// way, from the QLabel children to the list. The nodes hold raw pointers and a snapshot of the
// names, so a list must not outlive its window and has to be built again after a change.
struct Node {
  QAccessible::Role role;
  QString name;
  QObject *object;
};

void Walk(QAccessibleInterface *node, std::vector<Node> &seen, int depth = 0) {
  if (!node || depth > 20)
    return;
  seen.push_back({node->role(), node->text(QAccessible::Name), node->object()});
  // What a notification holds is the news last told, no control.
  if (node->role() == QAccessible::Notification)
    return;
  for (int i = 0; i < node->childCount(); ++i)
    Walk(node->child(i), seen, depth + 1);
}

// Everything reachable from the window's own interface.
std::vector<Node> Tree(QWidget *window) {
  std::vector<Node> seen;
  Walk(QAccessible::queryAccessibleInterface(window), seen);
  return seen;
}

// The object of the one node with this role and name, or null.
QObject *Find(const std::vector<Node> &tree, QAccessible::Role role, const QString &name) {
  // Null stands for no match as well as for two. With two push buttons named "Exit" in one tree,
  // the second match returns null and the lookup counts as failed.
  QObject *found = nullptr;
  for (const Node &node : tree) {
    if (node.role != role || node.name != name)
      continue;
    if (found)
      return nullptr; // two controls a screen reader could not tell apart
    found = node.object;
  }
  return found;
}

std::string NameOf(QObject *object) {
  return object ? object->objectName().toStdString() : "<none>";
}

// One expected control: role and name are what is looked up, objectName is what the widget found
// must be called.
struct Control {
  QAccessible::Role role;
  const char *name;
  const char *objectName;
};

void ExpectFound(const std::vector<Node> &tree, const std::vector<Control> &controls) {
  for (const Control &control : controls)
    EXPECT_EQ(NameOf(Find(tree, control.role, QString::fromUtf8(control.name))), control.objectName)
        << control.name;
}

// Every label is reached by the walk, reads its caption and says what it is for.
void ExpectLabelsReadable(QWidget *window, const std::vector<Node> &tree) {
  for (QLabel *label : window->findChildren<QLabel *>()) {
    const std::string name = label->objectName().toStdString();
    const auto node = std::find_if(tree.begin(), tree.end(),
                                   [label](const Node &n) { return n.object == label; });
    ASSERT_NE(node, tree.end()) << name << " is not in the tree";
    EXPECT_EQ(node->role, QAccessible::StaticText) << name;
    // An empty caption is named by a space, which keeps Qt from naming the label itself; a
    // caption of two lines (the settings banner) is one line, as braille shows it.
    EXPECT_EQ(node->name,
              label->text().isEmpty() ? QStringLiteral(" ") : OneLine(Spoken(label->text())))
        << name;
    EXPECT_FALSE(node->name.contains(QLatin1Char('\n'))) << name;
    EXPECT_FALSE(node->name.trimmed().isEmpty() && label->accessibleDescription().isEmpty())
        << name << " says nothing";
  }
}

TEST(AccessibilityTest, MainWindowNamesEveryButtonListAndLabel) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  std::vector<Node> tree = Tree(&rig.Window());
  ExpectFound(tree, {
                        {QAccessible::PushButton, "Previous Line", "previousLineButton"},
                        {QAccessible::PushButton, "Next Line", "nextLineButton"},
                        {QAccessible::PushButton, "Previous File", "previousFileButton"},
                        {QAccessible::PushButton, "Next File", "nextFileButton"},
                        {QAccessible::PushButton, "Reset Lines", "resetLinesButton"},
                        {QAccessible::PushButton, "Reset Files", "resetFilesButton"},
                        {QAccessible::PushButton, "Settings", "settingsButton"},
                        {QAccessible::CheckBox, "Linear mode", "linearButton"},
                        {QAccessible::CheckBox, "Random mode", "randomButton"},
                        {QAccessible::PushButton, "Exit", "exitButton"},
                        {QAccessible::List, "File list", "fileList"},
                        {QAccessible::List, "Entry list", "entryList"},
                        {QAccessible::StaticText, "Alpha", "jokePanel"},
                        {QAccessible::StaticText, "Joke Files     : 2", "fileCountLabel"},
                    });
  ExpectLabelsReadable(&rig.Window(), tree);
  // The rows of the lists are read too.
  QAccessibleInterface *files = QAccessible::queryAccessibleInterface(rig.Find("fileList"));
  // Stops the test on a wrong count, because child(0) and child(1) are used without a null check
  // below.
  ASSERT_EQ(files->childCount(), 2);
  EXPECT_EQ(files->child(0)->role(), QAccessible::ListItem);
  EXPECT_EQ(files->child(1)->text(QAccessible::Name), "b.txt");

  // The panel follows the joke on display.
  rig.Click("nextLineButton");
  // The panel's accessible name is brought up to date from the event loop, not inside the click,
  // so a tree built without this pass could still read "Alpha".
  QTest::qWait(0); // once the click is over
  EXPECT_EQ(NameOf(Find(Tree(&rig.Window()), QAccessible::StaticText, "One")), "jokePanel");
}

TEST(AccessibilityTest, MenuBarAndEveryMenuItemAreNamed) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  const std::vector<Node> bar = Tree(rig.Window().menuBar());
  for (const char *menu : {"File", "Mode", "Jokes", "Preferences", "Help"})
    EXPECT_NE(Find(bar, QAccessible::MenuItem, menu), nullptr) << menu;
  const struct {
    const char *menu;
    std::vector<const char *> items;
    QAccessible::Role role = QAccessible::MenuItem; // the modes' items are check boxes
  } menus[] = {
      {"fileMenu", {"Reset Lines", "Reset Files", "Exit"}},
      {"modeMenu", {"Linear Mode", "Random Mode"}, QAccessible::CheckBox},
      {"jokesMenu", {"Previous Line", "Next Line", "Previous File", "Next File"}},
      {"preferencesMenu", {"Settings"}},
      {"helpMenu", {"About"}},
  };
  for (const auto &menu : menus) {
    auto *qmenu = rig.Find<QMenu>(menu.menu);
    ASSERT_NE(qmenu, nullptr) << menu.menu;
    const std::vector<Node> items = Tree(qmenu);
    for (const char *item : menu.items)
      EXPECT_NE(Find(items, menu.role, item), nullptr) << menu.menu << ": " << item;
  }
}

// Kept apart from the test because an ASSERT returns from the function it stands in. If one fails
// here, the caller still goes on to click Exit and the dialog does not stay open.
void ExpectSettingsReadable(QWidget *settings) {
  const std::vector<Node> tree = Tree(settings);
  ExpectFound(tree, {
                        {QAccessible::Slider, "Base delay", "baseDelayBar"},
                        {QAccessible::Slider, "Delay per character", "perCharDelayBar"},
                        {QAccessible::Slider, "Text red", "textRedBar"},
                        {QAccessible::Slider, "Text green", "textGreenBar"},
                        {QAccessible::Slider, "Text blue", "textBlueBar"},
                        {QAccessible::Slider, "Background red", "backRedBar"},
                        {QAccessible::Slider, "Background green", "backGreenBar"},
                        {QAccessible::Slider, "Background blue", "backBlueBar"},
                        {QAccessible::PushButton, "Default", "defaultDelaysButton"},
                        {QAccessible::PushButton, "Change Font..", "changeFontButton"},
                        {QAccessible::PushButton, "Exit", "exitSettingsButton"},
                        {QAccessible::Grouping, "TimeDelay", "delayGroup"},
                        {QAccessible::Grouping, "Font Color", "textColorGroup"},
                        {QAccessible::Grouping, "Background Color", "backColorGroup"},
                        {QAccessible::Grouping, "Font Face", "fontGroup"},
                        {QAccessible::StaticText, "3333", "baseDelayValue"},
                    });
  ExpectLabelsReadable(settings, tree);
  // A bar reads its value.
  QAccessibleInterface *bar =
      QAccessible::queryAccessibleInterface(settings->findChild<QWidget *>("backRedBar"));
  ASSERT_NE(bar->valueInterface(), nullptr);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
  // Its name says all: no caption beside it or group around it labels it, which a screen reader
  // would read in place of the name ("Red" for "Background red").
  EXPECT_TRUE(bar->relations(QAccessible::Label).empty());
}

TEST(AccessibilityTest, SettingsWindowNamesEveryScrollBarButtonAndValue) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  bool ran = false;
  // Must be set up before the click: ran is checked straight after Click returns, so the callback
  // has to run while the settings window is open.
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&ran](QWidget *settings) {
              // Without this flag the test would pass when the window never opened, as none of the
              // checks would have run.
              ran = true;
              ExpectSettingsReadable(settings);
              settings->findChild<QPushButton *>("exitSettingsButton")->click();
            });
  rig.Click("settingsButton");
  EXPECT_TRUE(ran);
}

// Neither window is shown, so the names have to be in place once the constructors are done.
TEST(AccessibilityTest, SplashAndAboutNameTheirLogoTextsAndButton) {
  SplashWindow splash;
  ExpectFound(Tree(&splash),
              {
                  {QAccessible::Graphic, "Quibbix logo", "logo"},
                  {QAccessible::StaticText, "Quib", "productNameLabel"},
                  {QAccessible::StaticText, "bix", "productNameTailLabel"},
                  {QAccessible::StaticText, "0.11 beta", "versionLabel"},
                  {QAccessible::StaticText, "Warning: You Mght Laugh alot!", "warningLabel"},
              });
  // The logo and product name labels share their names with the splash, which does not make them
  // duplicates: each tree starts at its own window.
  AboutWindow about;
  ExpectFound(Tree(&about), {
                                {QAccessible::Graphic, "Quibbix logo", "logo"},
                                {QAccessible::StaticText, "Quib", "productNameLabel"},
                                {QAccessible::StaticText, "bix", "productNameTailLabel"},
                                {QAccessible::PushButton, "Ok", "okButton"},
                            });
}

} // namespace
} // namespace quibbix
