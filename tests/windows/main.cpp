// Entry of the window tests: GoogleTest inside a QApplication. The tests draw off screen unless
// the caller picked a platform, so they also run where no display exists (test discovery too).

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
