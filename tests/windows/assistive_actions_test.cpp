// An assistive technology's actions: they return at once and their command runs right after, and
// a window under a modal dialog refuses them as it refuses clicks.

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "qt/widgets/pick_list.h"
#include "tests/windows/accessibility_events.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// Presses controls through their accessible action interface, as assistive technology does, and
// checks when the command runs and whether it may. Controls are looked up by object name or menu
// text and pressed without mouse or keyboard input. A handler armed beforehand with WhenModal
// looks at the dialog from inside and closes it, and the test then checks the flags that handler
// set.
QAccessibleInterface *Accessible(QObject *object) {
  return QAccessible::queryAccessibleInterface(object);
}

// The item of a menu named name, as assistive technology reaches it.
QAccessibleInterface *MenuItem(WindowRig &rig, const char *menu, const char *name) {
  QAccessibleInterface *items = Accessible(rig.Find<QMenu>(menu));
  // The text must match exactly, dots included. A menu without an interface skips the loop and
  // ends in the failure below.
  for (int i = 0; items && i < items->childCount(); ++i)
    if (items->child(i)->text(QAccessible::Name) == QLatin1String(name))
      return items->child(i);
  ADD_FAILURE() << "no item " << name << " in " << menu;
  return nullptr;
}

void Press(QAccessibleInterface *control) {
  // A failed assertion leaves only this function, so the calling test goes on; a null from
  // MenuItem is reported here and not dereferenced.
  ASSERT_NE(control, nullptr);
  ASSERT_NE(control->actionInterface(), nullptr);
  control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

TEST(AssistiveActionsTest, AnActionReturnsBeforeTheDialogItOpensShows) {
  // Declared before the rig and so destroyed after it, which keeps accessibility on for the whole
  // life of the windows.
  AccessibilityEvents events; // as while a screen reader listens
  WindowRig rig;
  rig.TwoFiles();
  rig.dialogs.RealFolderChooser = true;
  ASSERT_TRUE(rig.Start());
  const struct {
    const char *how;
    std::function<QAccessibleInterface *()> control;
    std::function<bool(QWidget *)> match;
  } cases[] = {
      {"About item", [&] { return MenuItem(rig, "helpMenu", "About"); },
       [](QWidget *w) { return Named(w, "aboutWindow"); }},
      {"Open Library item", [&] { return MenuItem(rig, "fileMenu", "Open Library..."); },
       [](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; }},
      {"Settings button", [&] { return Accessible(rig.Find("settingsButton")); },
       [](QWidget *w) { return Named(w, "settingsWindow"); }},
  };
  for (const auto &step : cases) {
    // Set only after Press comes back. Had the action run the dialog itself, the handler would be
    // called inside Press and find returned still false.
    bool returned = false, shown = false;
    WhenModal(step.match, [&](QWidget *dialog) {
      shown = true;
      EXPECT_TRUE(returned) << step.how << ": the action waited for the dialog";
      if (auto *exit = dialog->findChild<QPushButton *>(QStringLiteral("exitSettingsButton")))
        exit->click();
      else
        static_cast<QDialog *>(dialog)->reject();
    });
    Press(step.control());
    returned = true;
    // Waiting runs the event loop, which gives the command its chance to start and open the
    // dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; })) << step.how << ": no dialog";
    QTest::qWait(0);
  }
}

TEST(AssistiveActionsTest, AWindowUnderAModalDialogRefusesActions) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  rig.tree.File("other/c.txt", WindowRig::Entries({"Gamma"}));
  rig.dialogs.Folder = rig.tree.Root() + "/other";
  ASSERT_TRUE(rig.Start());
  // Taken before any action, to be compared once the settings window has closed.
  const std::map<std::string, std::string> before = rig.Snapshot();
  bool inside = false;
  WhenModal(
      [](QWidget *w) { return Named(w, "settingsWindow"); },
      [&](QWidget *settings) {
        inside = true;
        Press(Accessible(rig.Find("nextFileButton")));
        Press(Accessible(rig.Find("linearButton")));
        Press(MenuItem(rig, "fileMenu", "Open Library..."));
        Press(MenuItem(rig, "jokesMenu", "Next Line"));
        Press(MenuItem(rig, "preferencesMenu", "Settings"));
        Press(MenuItem(rig, "jokesMenu", "Find..."));
        // A row picked some other way than by input, as a screen reader's selection would.
        rig.Find<PickList>("fileList")->onUserPick(1);
        // Commands run after their action returns, so a check made at once would pass even if one
        // had been accepted.
        QTest::qWait(300); // longer than a button's press lasts
        EXPECT_EQ(QApplication::activeModalWidget(), settings) << "a second dialog opened";
        // The modal window's own controls still act.
        Press(Accessible(settings->findChild<QPushButton *>(QStringLiteral("exitSettingsButton"))));
      });
  rig.Click("settingsButton");
  // Without this stop, a settings window that never opened would let the checks below pass with
  // nothing tried.
  ASSERT_TRUE(inside);
  // Lets anything still queued run before the comparison, so that a command merely put off until
  // the dialog closed is caught too.
  QTest::qWait(0);
  EXPECT_EQ(rig.Snapshot(), before);
  EXPECT_TRUE(rig.dialogs.FolderRequests.empty());
  // The Find window may not exist at all, which is as good as hidden here.
  auto *find = rig.Window().findChild<QWidget *>(QStringLiteral("findWindow"));
  EXPECT_FALSE(find && find->isVisible()) << "Find opened under the settings window";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Exit left the settings window";
}

} // namespace
} // namespace quibbix
