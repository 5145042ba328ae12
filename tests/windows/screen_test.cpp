// The windows on other screens than the desk screen: each test here runs once for every screen
// of tests/CMakeLists.txt, in a process of its own started with QUIBBIX_TEST_SCREEN, since Qt
// takes its scale factor once per process.

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/windows/test_screen.h"
#include "tests/windows/window_rig.h"
#include "windows/qt_services.h"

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
// only as far as needed, and to the area's top or left where it is larger than the area.
TEST_F(ScreenTest, WindowsKeepTheirDesignPlaceOrMoveJustEnoughToFit) {
  // clang-format off
  const struct {
    const char *screen;
    Place mainX, mainY, settingsX, settingsY;
  } expected[] = {
      {"2560x2048", Place::Design,   Place::Design,   Place::Design,  Place::Design},
      {"1366x768",  Place::Design,   Place::FarEdge,  Place::Design,  Place::Design},
      {"1920x1200", Place::Design,   Place::FarEdge,  Place::Design,  Place::Design},
      {"800x600",   Place::NearEdge, Place::NearEdge, Place::FarEdge, Place::FarEdge},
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
  if (frame.width() <= available.width() && frame.height() <= available.height()) {
    EXPECT_TRUE(available.contains(frame));
  }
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

} // namespace
} // namespace quibbix
