// The splash and About windows, and the start-up run through the real splash and the real
// disclaimer box.

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "qt/program.h"
#include "qt/services/logo.h"
#include "qt/widgets/pick_list.h"
#include "qt/windows/about_window.h"
#include "qt/windows/splash_window.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// Reads back labels, geometry, visibility and icons from real windows, and drives the modal ones
// from inside. A modal window holds up its caller until it closes, so each handler is armed with
// WhenModal before the exec, menu command or start that opens the window. The start-up tests
// switch on the real splash and take away the rig's ready answer, so a single Start goes through
// the splash and then the disclaimer, each met by its own handler. The icon test changes settings
// of the whole process and puts them back at its end. A missing label reads as an empty text,
// which fails a comparison instead of crashing.
QString LabelText(QWidget *window, const char *name) {
  const QLabel *label = window->findChild<QLabel *>(name);
  return label ? label->text() : QString();
}

TEST(SplashTest, LooksAsDesigned) {
  SplashWindow splash;
  EXPECT_EQ(splash.size(), QSize(600, 277));
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  // Compared as a whole, not tested as a bit: Qt's window types share bits, so a mask with
  // Qt::Tool would also match other types.
  EXPECT_EQ(splash.windowType(), Qt::Tool) << "kept out of the task bar";
  EXPECT_EQ(splash.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
  // The name is drawn by two labels side by side, so only their joined text can be compared.
  EXPECT_EQ(LabelText(&splash, "productNameLabel") + LabelText(&splash, "productNameTailLabel"),
            "Quibbix");
  EXPECT_EQ(LabelText(&splash, "platformLabel"), "for Windows");
  EXPECT_EQ(LabelText(&splash, "versionLabel"), "0.11 beta");
  EXPECT_EQ(LabelText(&splash, "warningLabel"), "Warning: You Mght Laugh alot!");
  EXPECT_EQ(splash.findChild<QLabel *>("logo")->geometry(), QRect(0, 8, 313, 279));
  EXPECT_EQ(LogoPixmap().size(), QSize(867, 1200));
}

// A key that types a character closes the splash, and so do Enter, Escape and Backspace; keys
// that type none leave it open, Delete and Tab included although they carry a control code. Each
// key comes with the text the X11 platform gives it.
TEST(SplashTest, OnlyCharacterKeysCloseIt) {
  // clang-format off
  const struct {
    Qt::Key key;
    const char *text;
    bool closes;
  } keys[] = {
      {Qt::Key_Q,         "q",    true},  {Qt::Key_5,         "5",    true},
      {Qt::Key_Comma,     ",",    true},  {Qt::Key_Space,     " ",    true},
      {Qt::Key_Return,    "\r",   true},  {Qt::Key_Enter,     "\r",   true},
      {Qt::Key_Escape,    "\x1b", true},  {Qt::Key_Backspace, "\b",   true},
      {Qt::Key_Delete,    "\x7f", false}, {Qt::Key_Tab,       "\t",   false},
      {Qt::Key_Backtab,   "\t",   false}, {Qt::Key_Right,     "",     false},
      {Qt::Key_Up,        "",     false}, {Qt::Key_F1,        "",     false},
      {Qt::Key_Shift,     "",     false}, {Qt::Key_Control,   "",     false},
      {Qt::Key_Insert,    "",     false},
  };
  // clang-format on
  for (const auto &k : keys) {
    // A new splash for each key, since one that has closed cannot show what the next key does.
    SplashWindow splash;
    splash.show();
    // Makes sure the splash is really up first, so that finding it hidden afterwards can only come
    // from the key.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    // Built by hand so that the event carries exactly the text in the table. sendEvent delivers it
    // before returning and does not take ownership, so an event on the stack will do and the
    // result can be checked at once.
    QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
    QApplication::sendEvent(&splash, &press);
    EXPECT_EQ(splash.isVisible(), !k.closes) << QKeySequence(k.key).toString().toStdString();
  }

  // Shown modally, as at start-up, the first character key ends the wait.
  SplashWindow splash;
  // exec returns only when the splash has closed; without a key sent from within, the test would
  // wait here.
  WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
            [](QWidget *window) { QTest::keyClick(window, 'q'); });
  splash.exec();
  EXPECT_FALSE(splash.isVisible());
}

TEST(SplashTest, AClickOnTheBareFrameClosesItButNotOnThePictureOrALabel) {
  SplashWindow splash;
  bool stayedOpen = false;
  WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
            [&](QWidget *window) {
              // A plain QLabel leaves a mouse press unhandled and Qt then offers it to the parent,
              // so these clicks also show that one passed on to the frame does not count as a
              // click on the frame.
              for (const char *name : {"logo", "warningLabel", "platformLabel"})
                QTest::mouseClick(window->findChild<QWidget *>(name), Qt::LeftButton);
              // Noted before the last click, because after exec the splash is hidden whichever
              // click closed it.
              stayedOpen = window->isVisible();
              QWidget *frame = window->findChild<QWidget *>("splashFrame");
              // The point is given in the window's coordinates, 10 pixels from the right edge of
              // its 600, but mouseClick expects the frame's own, hence the mapping.
              QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier,
                                frame->mapFrom(window, QPoint(590, 150)));
            });
  splash.exec();
  EXPECT_TRUE(stayedOpen);
  EXPECT_FALSE(splash.isVisible());
}

TEST(AboutTest, OneWindowShownAgainByEveryAboutCommand) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  // Keeps the window met on each pass, to show afterwards that both commands brought up the same
  // object.
  std::vector<QWidget *> shown;
  for (int i = 0; i < 2; ++i) {
    WhenModal([](QWidget *w) { return Named(w, "aboutWindow"); },
              [&shown](QWidget *about) {
                shown.push_back(about);
                EXPECT_EQ(about->windowTitle(), "About");
                EXPECT_EQ(about->size(), QSize(452, 237));
                EXPECT_EQ(about->findChild<QWidget *>("okButton")->geometry(),
                          QRect(160, 184, 273, 41));
                QTest::mouseClick(about->findChild<QPushButton *>("okButton"), Qt::LeftButton);
              });
    rig.Trigger("aboutItem");
  }
  // Stops the test if a window did not appear, since the lines below index both entries.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(shown[0], rig.dialogs.About());
  EXPECT_FALSE(shown[0]->isVisible()) << "Ok hides it";
}

// The real splash and message box: a key closes the splash, No ends the program before any
// window shows.
TEST(StartUpTest, DecliningTheRealDisclaimerEndsWithNoWindowShown) {
  WindowRig rig;
  rig.TwoFiles();
  rig.dialogs.RealSplash = true;
  rig.dialogs.Answer = std::nullopt;
  WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
            [](QWidget *splash) { QTest::keyClick(splash, 'x'); });
  WhenModal([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [](QWidget *window) {
              auto *box = qobject_cast<QMessageBox *>(window);
              EXPECT_EQ(box->windowTitle(), "Quibbix: D i s c l a i m e r  ");
              EXPECT_EQ(box->icon(), QMessageBox::Question);
              EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
              EXPECT_EQ(box->textFormat(), Qt::PlainText);
              EXPECT_TRUE(box->text().startsWith("Disclaimer \r\n The tasteless jokes"));
              box->button(QMessageBox::No)->click();
            });
  EXPECT_FALSE(rig.Start());
  EXPECT_TRUE(rig.Main().Ended());
  EXPECT_EQ(rig.programEnd.Ends, 1);
  EXPECT_FALSE(rig.Window().isVisible());
  EXPECT_EQ(rig.Find<PickList>("fileList")->count(), 0) << "the library was never scanned";
}

// Nobody touches the splash: the main window's splash timer closes it, then Yes goes on.
TEST(StartUpTest, TheSplashTimerClosesTheSplashAndYesShowsTheMainWindow) {
  WindowRig rig;
  rig.TwoFiles();
  rig.dialogs.RealSplash = true;
  rig.dialogs.Answer = std::nullopt;
  // The splash timer goes on ticking under the disclaimer, so the count is taken as it closes.
  int ticksAtClose = -1;
  WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
            [&](QWidget *splash) {
              QObject::connect(qobject_cast<QDialog *>(splash), &QDialog::finished, splash,
                               [&] { ticksAtClose = rig.Main().State().SplashTicks; });
            });
  // Under the disclaimer the splash timer's ticks only count and the countdown's show nothing, so
  // neither wakes the program.
  const auto timer = [&](const char *name) {
    return rig.Window().findChild<QTimer *>(QLatin1String(name));
  };
  bool sleptUnderDisclaimer = false;
  WhenModal([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [&](QWidget *box) {
              sleptUnderDisclaimer = QTest::qWaitFor(
                  [&] {
                    return !timer("splashTimer")->isActive() &&
                           !timer("countdownTimer")->isActive();
                  },
                  1000);
              qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
            });
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(ticksAtClose, 31) << "the splash closes on the 31st tick";
  EXPECT_TRUE(sleptUnderDisclaimer);
  EXPECT_FALSE(timer("splashTimer")->isActive());
  EXPECT_TRUE(rig.Main().splashTimer.Enabled()) << "the engine's timer is never disabled";
  EXPECT_EQ(rig.Text("jokePanel"), "Alpha");
  EXPECT_TRUE(rig.Window().isVisible());
}

// Window managers and task bars show the icon the program installs in the icon theme, or, run
// from the build tree, the built-in logo.
TEST(ProgramIconTest, TheInstalledThemeIconOrElseTheLogo) {
  // The theme settings belong to the whole process, so they are saved here and restored for the
  // tests that follow.
  const QStringList searchPaths = QIcon::themeSearchPaths();
  const QString theme = QIcon::themeName();
  TempTree tree;
  // Leaves the test's own folder as the only search path, so an icon installed on the machine
  // cannot be found.
  QIcon::setThemeSearchPaths({QString::fromStdString(tree.Path("icons"))});
  QIcon::setThemeName(QStringLiteral("hicolor"));

  {
    // The inner block destroys this Program before the second one is made.
    Program program;
    const QIcon shown = program.mainWindow().windowIcon();
    EXPECT_TRUE(shown.name().isEmpty()) << "nothing installed: no theme icon";
    const QPixmap pixmap = shown.pixmap(64, 64);
    ASSERT_FALSE(pixmap.isNull());
    // The logo is 867 by 1200, so at a height of 64 it is about 46 wide and leaves some 9 pixels
    // free on either side. That is why the corner is transparent and the middle opaque.
    EXPECT_EQ(pixmap.size(), QSize(64, 64)) << "the logo on a square";
    EXPECT_EQ(pixmap.toImage().pixelColor(0, 0).alpha(), 0) << "transparent beside the portrait";
    EXPECT_EQ(pixmap.toImage().pixelColor(32, 32).alpha(), 255);
  }

  // 48 pixels match the fixed size the theme declares below, so the icon comes back unscaled.
  QImage red(48, 48, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QByteArray png;
  // The buffer writes straight into png, which must therefore outlive it.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  // Qt takes a folder for a theme only with this index, and looks only in the subfolders it lists.
  tree.File("icons/hicolor/index.theme", "[Icon Theme]\nName=hicolor\nDirectories=48x48/apps\n\n"
                                         "[48x48/apps]\nSize=48\nType=Fixed\n");
  tree.File("icons/hicolor/48x48/apps/org.quibbix.quibbix.png", png.toStdString());
  QIcon::setThemeSearchPaths({QString::fromStdString(tree.Path("icons"))}); // looks again
  {
    Program program;
    const QIcon shown = program.mainWindow().windowIcon();
    EXPECT_EQ(shown.name(), "org.quibbix.quibbix");
    EXPECT_EQ(shown.pixmap(48, 48).toImage().pixelColor(24, 24), QColor(Qt::red));
    EXPECT_EQ(QApplication::windowIcon().name(), "org.quibbix.quibbix") << "for every window";
  }
  QIcon::setThemeSearchPaths(searchPaths);
  QIcon::setThemeName(theme);
  // Program set the icon on the application, where it would outlast this test.
  QApplication::setWindowIcon(QIcon());
}

} // namespace
} // namespace quibbix
