// After every dialog the program opens, the window that opened it is active again and its
// control that had the focus has it back, whichever way the dialog was closed.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// A machine busy with other tests can take a while to hand the activation on: the checks wait
// for the state they check, and only one that never comes fails.
constexpr int kActivationMs = 30000;

// Activates window as a window manager would, and lets every activation the platform still holds
// arrive now: one left queued would land after a dialog has closed and take the activation from
// the window the program gave it back to.
void Activate(QWidget *window) {
  QWindowSystemInterface::flushWindowSystemEvents();
  if (!window->isActiveWindow())
    window->activateWindow();
  QWindowSystemInterface::flushWindowSystemEvents();
}

// The button of a dialog's button box that plays role.
QPushButton *BoxButton(QWidget *dialog, QDialogButtonBox::ButtonRole role) {
  for (auto *box : dialog->findChildren<QDialogButtonBox *>())
    for (QAbstractButton *button : box->buttons())
      if (box->buttonRole(button) == role)
        return qobject_cast<QPushButton *>(button);
  return nullptr;
}

// Closes a dialog by the keyboard or by the pointer. Qt's file dialog, closed by Enter in its
// path field, can leave no window active in Qt's eyes; the test leaves none active, as the worst
// a dialog leaves behind.
using Close = std::function<void(QWidget *dialog)>;

void LeaveNoWindowActive() { QApplication::setActiveWindow(nullptr); }

Close Key(Qt::Key key) {
  return [key](QWidget *dialog) {
    Activate(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, kActivationMs));
    QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
    LeaveNoWindowActive();
  };
}

Close Press(QDialogButtonBox::ButtonRole role) {
  return [role](QWidget *dialog) {
    QPushButton *button = BoxButton(dialog, role);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    LeaveNoWindowActive();
  };
}

Close PressNamed(const char *name) {
  return [name](QWidget *dialog) {
    auto *button = dialog->findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    LeaveNoWindowActive();
  };
}

// Types a folder into the chooser's path field and presses Enter, as a keyboard user does.
Close TypeFolder(std::string folder) {
  return [folder](QWidget *dialog) {
    auto *path = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(path, nullptr);
    path->setFocus();
    path->setText(QString::fromStdString(folder));
    QTest::keyClick(path, Qt::Key_Return);
    LeaveNoWindowActive();
  };
}

// A dialog that did not close as asked fails the test and is closed, so the test never hangs.
void CloseOrFail(QWidget *dialog, const Close &close, const std::string &how) {
  close(dialog);
  QTimer::singleShot(3000, dialog, [dialog, how] {
    if (!dialog->isVisible())
      return;
    ADD_FAILURE() << how << ": the dialog stayed open";
    static_cast<QDialog *>(dialog)->reject();
  });
}

void ExpectFocusBack(QWidget *window, QWidget *control, const std::string &how) {
  QWindowSystemInterface::flushWindowSystemEvents();
  const bool back = QTest::qWaitFor(
      [&] { return QApplication::activeWindow() == window && control->hasFocus(); }, kActivationMs);
  EXPECT_TRUE(back) << how;
  EXPECT_EQ(QApplication::activeWindow(), window) << how;
  EXPECT_EQ(QApplication::focusWidget(), control) << how;
  EXPECT_TRUE(control->hasFocus()) << how;
}

bool IsFileDialog(QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; }
bool IsFontDialog(QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; }

TEST(DialogFocusTest, TheMainWindowHasItsFocusBackAfterEachDialog) {
  WindowRig rig;
  rig.TwoFiles();
  rig.tree.File("other/c.txt", WindowRig::Entries({"Gamma", "Tres"}));
  rig.dialogs.RealFolderChooser = true;
  ASSERT_TRUE(rig.Start());
  const std::string other = rig.tree.Root() + "/other";
  const auto isAbout = [](QWidget *w) { return Named(w, "aboutWindow"); };
  const auto isSettings = [](QWidget *w) { return Named(w, "settingsWindow"); };
  const struct {
    const char *how;
    const char *focus; // the control that has the focus before
    const char *opens; // the menu item that opens the dialog
    std::function<bool(QWidget *)> match;
    Close close;
  } cases[] = {
      {"folder typed, Enter", "entryList", "openLibraryItem", IsFileDialog, TypeFolder(other)},
      {"folder chooser, Escape", "nextFileButton", "openLibraryItem", IsFileDialog,
       Key(Qt::Key_Escape)},
      {"folder chooser, Choose", "fileList", "openLibraryItem", IsFileDialog,
       Press(QDialogButtonBox::AcceptRole)},
      {"folder chooser, Cancel", "exitButton", "openLibraryItem", IsFileDialog,
       Press(QDialogButtonBox::RejectRole)},
      {"About, Enter", "randomButton", "aboutItem", isAbout, Key(Qt::Key_Return)},
      {"About, Ok", "entryList", "aboutItem", isAbout, PressNamed("okButton")},
      {"Settings, Escape", "previousLineButton", "settingsItem", isSettings, Key(Qt::Key_Escape)},
      {"Settings, Exit", "fileList", "settingsItem", isSettings, PressNamed("exitSettingsButton")},
  };
  for (const auto &step : cases) {
    rig.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.Window())) << step.how;
    QWidget *control = rig.Find(step.focus);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus()) << step.how;
    bool shown = false;
    WhenModal(step.match, [&](QWidget *dialog) {
      shown = true;
      CloseOrFail(dialog, step.close, step.how);
    });
    rig.Trigger(step.opens);
    ASSERT_TRUE(shown) << step.how;
    ExpectFocusBack(&rig.Window(), control, step.how);
  }
  EXPECT_EQ(rig.Text("jokePanel"), "Gamma") << "the typed folder was opened";
}

TEST(DialogFocusTest, TheSettingsWindowHasItsFocusBackAfterTheFontChooser) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.StartActive());
  QWidget *settingsButton = rig.Find("settingsButton");
  settingsButton->setFocus(Qt::TabFocusReason);
  const Close closes[] = {Key(Qt::Key_Escape), Key(Qt::Key_Return),
                          Press(QDialogButtonBox::AcceptRole), Press(QDialogButtonBox::RejectRole)};
  int closed = 0;
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&](QWidget *settings) {
              // What the chooser gives the focus back to is the window that was active when it
              // opened, so the settings window must be active first, as a window manager makes
              // it; with none, a late activation of the main window could still win.
              Activate(settings);
              EXPECT_TRUE(QTest::qWaitForWindowActive(settings, kActivationMs));
              auto *change = settings->findChild<QPushButton *>(QStringLiteral("changeFontButton"));
              for (const Close &close : closes) {
                change->setFocus(Qt::TabFocusReason);
                WhenModal(IsFontDialog, [&](QWidget *chooser) {
                  CloseOrFail(chooser, close, "font chooser " + std::to_string(closed));
                  ++closed;
                });
                QTest::mouseClick(change, Qt::LeftButton);
                ExpectFocusBack(settings, change, "font chooser closed " + std::to_string(closed));
              }
              settings->findChild<QPushButton *>(QStringLiteral("exitSettingsButton"))->click();
            });
  QTest::mouseClick(settingsButton, Qt::LeftButton);
  EXPECT_EQ(closed, 4);
  ExpectFocusBack(&rig.Window(), settingsButton, "settings closed");
}

} // namespace
} // namespace quibbix
