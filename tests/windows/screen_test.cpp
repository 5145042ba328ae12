// The windows on other screens than the desk screen: each test here runs once for every screen
// of tests/CMakeLists.txt, in a process of its own started with QUIBBIX_TEST_SCREEN, since Qt
// takes its scale factor once per process.

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "qt/services/qt_services.h"
#include "qt/windows/find_window.h"
#include "tests/windows/test_screen.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

class ScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!screen.named)
      GTEST_SKIP() << "runs on the screen QUIBBIX_TEST_SCREEN names";
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), screen.scale);
  }
  const TestScreen screen = TestScreen::FromEnvironment();
};

// At a fractional scale Qt's own units are rounded: 2560 pixels at 1.5 are 1707 units.
TEST_F(ScreenTest, TheTitleLineGivesTheScreenInDevicePixels) {
  const ScreenSize size = QtDisplayMetrics().Resolution();
  EXPECT_EQ(size.width, screen.width);
  EXPECT_EQ(size.height, screen.height);

  WindowRig rig;
  rig.RealDisplay = true;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  EXPECT_TRUE(
      rig.Text("titleLine").endsWith(QString("]   (%1x%2)").arg(screen.width).arg(screen.height)))
      << rig.Text("titleLine").toStdString();
}

// Where a window's frame stands on one axis, against its design place and the available area.
enum class Place { Design, FarEdge, NearEdge };

Place Along(int start, int size, int designStart, int first, int last) {
  if (start == designStart)
    return Place::Design;
  if (start + size - 1 == last)
    return Place::FarEdge;
  return start == first ? Place::NearEdge : Place::Design; // anywhere else fails the comparison
}

// Each window keeps its design place where its frame fits the available area; otherwise it moves
// only as far as needed, and the main window, larger than the area, fits it and scrolls.
TEST_F(ScreenTest, WindowsKeepTheirDesignPlaceOrMoveJustEnoughToFit) {
  // clang-format off
  const struct {
    const char *screen;
    Place mainX, mainY, settingsX, settingsY;
  } expected[] = {
      {"2560x2048", Place::Design,   Place::Design,   Place::Design,  Place::Design},
      {"1366x768",  Place::Design,   Place::FarEdge,  Place::Design,  Place::Design},
      {"1920x1200", Place::Design,   Place::FarEdge,  Place::Design,  Place::Design},
      {"800x600",   Place::FarEdge,  Place::FarEdge,  Place::FarEdge, Place::FarEdge},
      {"640x480",   Place::FarEdge,  Place::FarEdge,  Place::Design,  Place::Design},
      {"1280x1024", Place::FarEdge,  Place::FarEdge,  Place::Design,  Place::Design},
  };
  // clang-format on
  const QString size = QString("%1x%2").arg(screen.width).arg(screen.height);
  const auto *row = std::find_if(std::begin(expected), std::end(expected),
                                 [&](const auto &r) { return size == r.screen; });
  ASSERT_NE(row, std::end(expected)) << "no expectation for " << size.toStdString();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  MainWindow &main = rig.Window();
  const QRect frame = main.frameGeometry();
  EXPECT_TRUE(available.contains(frame));
  // The design puts the client area's top-left at 32, 70.
  const QPoint design =
      frame.topLeft() + (QPoint(32, 70) - rig.Find("client")->mapToGlobal(QPoint()));
  EXPECT_EQ(Along(frame.x(), frame.width(), design.x(), available.left(), available.right()),
            row->mainX);
  EXPECT_EQ(Along(frame.y(), frame.height(), design.y(), available.top(), available.bottom()),
            row->mainY);
  EXPECT_EQ(rig.Find("client")->size(), QSize(768, 558)) << "the layout inside stays";
  EXPECT_EQ(rig.Find("jokePanel")->geometry(), QRect(8, 40, 753, 393));

  bool seen = false;
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&](QWidget *settings) {
              seen = true;
              const QRect at = settings->frameGeometry();
              EXPECT_TRUE(available.contains(at));
              const QPoint place =
                  at.topLeft() + (QPoint(178, 120) - settings->geometry().topLeft());
              EXPECT_EQ(Along(at.x(), at.width(), place.x(), available.left(), available.right()),
                        row->settingsX);
              EXPECT_EQ(Along(at.y(), at.height(), place.y(), available.top(), available.bottom()),
                        row->settingsY);
              EXPECT_EQ(settings->size(), QSize(441, 353));
              settings->findChild<QPushButton *>("exitSettingsButton")->click();
            });
  rig.Click("settingsButton");
  EXPECT_TRUE(seen);
}

// Every window the program places, from the splash on, lies inside the available area with its
// frame, however small the screen: the ones it places beside or over another, or centres, too.
TEST_F(ScreenTest, EveryWindowLiesInsideTheAvailableAreaWithItsFrame) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList seen;
  const auto inside = [&](QWidget *window) {
    seen << window->objectName();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << window->objectName().toStdString() << " at " << frame.x() << "," << frame.y() << " "
        << frame.width() << "x" << frame.height();
  };
  WindowRig rig;
  rig.TwoFiles();
  rig.dialogs.RealSplash = true;
  rig.dialogs.Answer = std::nullopt;
  WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
            [&](QWidget *splash) {
              inside(splash);
              QTest::keyClick(splash, 'x');
            });
  WhenModal([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [&](QWidget *box) {
              box->setObjectName("disclaimer");
              inside(box);
              qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
            });
  ASSERT_TRUE(rig.Start());
  inside(&rig.Window());

  rig.Trigger("findItem");
  auto *find = rig.Window().findChild<FindWindow *>("findWindow");
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
  inside(find);

  WhenModal([](QWidget *w) { return Named(w, "aboutWindow"); },
            [&](QWidget *about) {
              inside(about);
              qobject_cast<QDialog *>(about)->accept();
            });
  rig.Trigger("aboutItem");
  EXPECT_EQ(seen,
            (QStringList{"splashWindow", "disclaimer", "mainWindow", "findWindow", "aboutWindow"}));
}

// Where the window is larger than the screen its content scrolls: every control comes into view
// when Tab reaches it, and every label and list when scrolled to, at its designed size.
TEST_F(ScreenTest, EveryControlCanBeReachedWhereTheWindowDoesNotFit) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  MainWindow &main = rig.Window();
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(available.contains(main.frameGeometry()));
  auto *view = rig.Find<QScrollArea>("clientView");
  ASSERT_NE(view, nullptr);
  QWidget *client = rig.Find("client");
  const bool scrolls =
      view->horizontalScrollBar()->maximum() > 0 || view->verticalScrollBar()->maximum() > 0;
  EXPECT_EQ(scrolls, available.width() < 768 || available.height() < 600) << "only if it must";

  const auto shown = [&](QWidget *w) {
    const QRect at(w->mapTo(view->viewport(), QPoint()), w->size());
    return view->viewport()->rect().contains(at);
  };
  // Every control that takes the focus comes into view, by Tab round the window and by a
  // shortcut or a screen reader moving the focus there.
  QWidget *first = rig.Find("fileList");
  rig.Find("exitButton")->setFocus(Qt::OtherFocusReason);
  EXPECT_TRUE(shown(rig.Find("exitButton")));
  first->setFocus(Qt::OtherFocusReason);
  int tabbed = 0;
  for (QWidget *at = first; tabbed == 0 || at != first; at = QApplication::focusWidget()) {
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(shown(at)) << at->objectName().toStdString() << " out of view";
    QTest::keyClick(at, Qt::Key_Tab);
    ASSERT_LT(++tabbed, 40) << "Tab does not come round";
  }
  EXPECT_GE(tabbed, 12);
  for (QWidget *w : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (!qobject_cast<QLabel *>(w) && !qobject_cast<QAbstractButton *>(w) &&
        !qobject_cast<QAbstractItemView *>(w))
      continue; // not one of the window's controls
    view->ensureWidgetVisible(w, 0, 0);
    if (w->width() <= view->viewport()->width() && w->height() <= view->viewport()->height()) {
      EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
    }
  }
  EXPECT_EQ(rig.Find("jokePanel")->size(), QSize(753, 393)) << "nothing shrinks";
}

} // namespace
} // namespace quibbix
