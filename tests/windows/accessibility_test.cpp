// What assistive technologies see: the accessibility interfaces of the main window, the settings
// window, the splash and the About window, walked from the window down, name every button, list,
// label, scroll bar and menu, and the joke panel reads the joke on display.

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/windows/window_rig.h"
#include "windows/frm_about.h"
#include "windows/frm_splash.h"

namespace quibbix {
namespace {

struct Node {
  QAccessible::Role role;
  QString name;
  QObject *object;
};

void Walk(QAccessibleInterface *node, std::vector<Node> &seen, int depth = 0) {
  if (!node || depth > 20)
    return;
  seen.push_back({node->role(), node->text(QAccessible::Name), node->object()});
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
    EXPECT_EQ(node->name, label->text()) << name;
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
                        {QAccessible::PushButton, "Previous Line", "cmdPrevLine"},
                        {QAccessible::PushButton, "Next Line", "cmdNextLine"},
                        {QAccessible::PushButton, "Previous File", "cmdPrevFile"},
                        {QAccessible::PushButton, "Next File", "cmdNextFile"},
                        {QAccessible::PushButton, "Reset Lines", "cmdResetLines"},
                        {QAccessible::PushButton, "Reset Files", "cmdResetFiles"},
                        {QAccessible::PushButton, "Settings", "cmdSettings"},
                        {QAccessible::PushButton, "Linear  on", "cmdLinear"},
                        {QAccessible::PushButton, "Random   On", "cmdAutoJoke"},
                        {QAccessible::PushButton, "Exit", "cmdExit"},
                        {QAccessible::List, "File list", "List1"},
                        {QAccessible::List, "Entry list", "List2"},
                        {QAccessible::StaticText, "Alpha", "Label1"},
                        {QAccessible::StaticText, "Joke Files     : 2", "Label2"},
                    });
  ExpectLabelsReadable(&rig.Window(), tree);
  // The rows of the lists are read too.
  QAccessibleInterface *files = QAccessible::queryAccessibleInterface(rig.Find("List1"));
  ASSERT_EQ(files->childCount(), 2);
  EXPECT_EQ(files->child(0)->role(), QAccessible::ListItem);
  EXPECT_EQ(files->child(1)->text(QAccessible::Name), "b.txt");

  // The panel follows the joke on display.
  rig.Click("cmdNextLine");
  EXPECT_EQ(NameOf(Find(Tree(&rig.Window()), QAccessible::StaticText, "One")), "Label1");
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
  } menus[] = {
      {"mnuFile", {"Reset Lines", "Reset Files", "Exit"}},
      {"mnuMode", {"Linear Mode", "Random Mode"}},
      {"mnuJokes", {"Previous Line", "Next Line", "Previous File", "Next File"}},
      {"mnuPrefrences", {"Settings"}},
      {"mnuHelp", {"About"}},
  };
  for (const auto &menu : menus) {
    auto *qmenu = rig.Find<QMenu>(menu.menu);
    ASSERT_NE(qmenu, nullptr) << menu.menu;
    const std::vector<Node> items = Tree(qmenu);
    for (const char *item : menu.items)
      EXPECT_NE(Find(items, QAccessible::MenuItem, item), nullptr) << menu.menu << ": " << item;
  }
}

void ExpectSettingsReadable(QWidget *settings) {
  const std::vector<Node> tree = Tree(settings);
  ExpectFound(tree, {
                        {QAccessible::ScrollBar, "Base delay", "HScroll4"},
                        {QAccessible::ScrollBar, "Delay per character", "HScroll8"},
                        {QAccessible::ScrollBar, "Text red", "HScroll1"},
                        {QAccessible::ScrollBar, "Text green", "HScroll2"},
                        {QAccessible::ScrollBar, "Text blue", "HScroll3"},
                        {QAccessible::ScrollBar, "Background red", "HScroll7"},
                        {QAccessible::ScrollBar, "Background green", "HScroll6"},
                        {QAccessible::ScrollBar, "Background blue", "HScroll5"},
                        {QAccessible::PushButton, "Default", "cmdDefaultTimeDelay"},
                        {QAccessible::PushButton, "Change Font..", "cmdFont"},
                        {QAccessible::PushButton, "Exit", "cmdExitSettings"},
                        {QAccessible::Grouping, "TimeDelay", "Frame3Delay"},
                        {QAccessible::Grouping, "Font Color", "Frame2"},
                        {QAccessible::Grouping, "Background Color", "Frame4"},
                        {QAccessible::Grouping, "Font Face", "Frame3"},
                        {QAccessible::StaticText, "3333", "Label7"},
                    });
  ExpectLabelsReadable(settings, tree);
  // A scroll bar reads its value.
  QAccessibleInterface *bar =
      QAccessible::queryAccessibleInterface(settings->findChild<QWidget *>("HScroll7"));
  ASSERT_NE(bar->valueInterface(), nullptr);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 0);
  // Its labels are the caption beside it and the group around it.
  std::vector<std::string> labels;
  for (const auto &relation : bar->relations(QAccessible::Label))
    labels.push_back(NameOf(relation.first->object()));
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"Frame4", "Label14"}));
}

TEST(AccessibilityTest, SettingsWindowNamesEveryScrollBarButtonAndValue) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  bool ran = false;
  WhenModal([](QWidget *w) { return Named(w, "Form2"); },
            [&ran](QWidget *settings) {
              ran = true;
              ExpectSettingsReadable(settings);
              settings->findChild<QPushButton *>("cmdExitSettings")->click();
            });
  rig.Click("cmdSettings");
  EXPECT_TRUE(ran);
}

TEST(AccessibilityTest, SplashAndAboutNameTheirLogoTextsAndButton) {
  frmSplash splash;
  ExpectFound(Tree(&splash),
              {
                  {QAccessible::Graphic, "Quibbix logo", "imgLogo"},
                  {QAccessible::StaticText, "Quib", "lblProductName"},
                  {QAccessible::StaticText, "bix", "Label1"},
                  {QAccessible::StaticText, "0.11 beta", "lblVersion"},
                  {QAccessible::StaticText, "Warning: You Mght Laugh alot!", "lblWarning"},
              });
  frmAbout about;
  ExpectFound(Tree(&about), {
                                {QAccessible::Graphic, "Quibbix logo", "Image1"},
                                {QAccessible::StaticText, "Quib", "Label1"},
                                {QAccessible::StaticText, "bix", "Label2"},
                                {QAccessible::PushButton, "Ok", "cmdOK"},
                            });
}

} // namespace
} // namespace quibbix
