// The Qt-backed services: screen size, program end and the font chooser.

#include <QApplication>
#include <QFontDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/windows/window_rig.h"
#include "windows/qt_services.h"

namespace quibbix {
namespace {

// Set in the copy of this test that runs on a desktop scaled by two.
constexpr const char *kScaledCopy = "QUIBBIX_SCALED_COPY";

// The offscreen platform has one screen of 800 x 800 device pixels; scaled by two, Qt gives it
// 400 x 400 pixels of its own, and the resolution must still be the device's.
TEST(QtServicesTest, DisplayMetricsGiveThePrimaryScreenInDevicePixels) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    GTEST_SKIP() << "the screen's size is known for the offscreen platform only";
  const bool scaled = qEnvironmentVariableIsSet(kScaledCopy);
  EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scaled ? 2.0 : 1.0);
  const ScreenSize size = QtDisplayMetrics().Resolution();
  EXPECT_EQ(QSize(size.width, size.height), QSize(800, 800));
  if (scaled)
    return;

  QProcess copy;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kScaledCopy), QStringLiteral("1"));
  environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  environment.remove(QStringLiteral("GTEST_OUTPUT"));
  copy.setProcessEnvironment(environment);
  copy.setProcessChannelMode(QProcess::ForwardedChannels);
  copy.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral(
          "--gtest_filter=QtServicesTest.DisplayMetricsGiveThePrimaryScreenInDevicePixels")});
  ASSERT_TRUE(copy.waitForFinished(30000));
  EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(copy.exitCode(), 0) << "the run on a desktop scaled by two failed; its output is above";
}

TEST(QtServicesTest, ProgramEndClosesEveryWindowAndStopsTheEventLoop) {
  QWidget window;
  window.show();
  QtProgramEnd end;
  QTimer::singleShot(0, &window, [&end] { end.End(); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window.isVisible());
}

TEST(QtServicesTest, FontChooserYieldsTheChoiceOrNothingWhenCancelled) {
  QtDialogs dialogs;
  const FontChoice current{"DejaVu Sans", 12, true, false, true};
  WhenModal([](QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; },
            [](QWidget *chooser) { qobject_cast<QFontDialog *>(chooser)->reject(); });
  EXPECT_FALSE(dialogs.ChooseFont(current).has_value());

  // Accepted as it opens, the chooser yields the font it was given. The two fonts set each style
  // the other way, so no style can stand in for another.
  for (const FontChoice &given : {current, FontChoice{"DejaVu Sans", 10, false, true, false}}) {
    WhenModal([](QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; },
              [](QWidget *chooser) { qobject_cast<QFontDialog *>(chooser)->accept(); });
    const std::optional<FontChoice> chosen = dialogs.ChooseFont(given);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, "DejaVu Sans");
    EXPECT_DOUBLE_EQ(chosen->size, given.size);
    EXPECT_EQ(chosen->bold, given.bold);
    EXPECT_EQ(chosen->italic, given.italic);
    EXPECT_EQ(chosen->strikethrough, given.strikethrough);
  }
}

} // namespace
} // namespace quibbix
