// Entry of the window tests: GoogleTest inside a QApplication. The tests draw off screen unless
// the caller picked another platform, so they also run where no display exists (test discovery
// too). The offscreen screen is the one QUIBBIX_TEST_SCREEN names, as width x height @ scale
// ("1366x768@1.25"); without it a desk screen of 1280 x 1024 at scale 1. The fonts are the
// test run's own few, so a machine with more installed measures the same.

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/windows/test_screen.h"

int main(int argc, char *argv[]) {
  qputenv("FONTCONFIG_FILE", QUIBBIX_TEST_FONTS);
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    const quibbix::TestScreen screen = quibbix::TestScreen::FromEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.ConfigFile().toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(screen.scale));
  }
  // What the program keeps for the user (kept jokes, settings) goes to folders of the run's own,
  // and so does what Qt's own dialogs keep where a test opens them without the program's guard.
  QTemporaryDir data;
  QTemporaryDir config;
  // The copies of this program that some tests start set up their own.
  if (qEnvironmentVariableIsEmpty("QUIBBIX_KEPT_CHILD") &&
      qEnvironmentVariableIsEmpty("QUIBBIX_FRESH_ROOT")) {
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  }
  // No desktop bus: a screen reader running on the desktop would silence Read Aloud in the tests,
  // and the bus library would start a bus of its own where there is none.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
