// The windows on other screens than the desk screen: each test here runs once for every screen
// of tests/CMakeLists.txt, in a process of its own started with QUIBBIX_TEST_SCREEN, since Qt
// takes its scale factor once per process.

#include <QGuiApplication>
#include <QScreen>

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

} // namespace
} // namespace quibbix
