#pragma once
// The offscreen screen a window test process runs on, from QUIBBIX_TEST_SCREEN
// ("width x height @ scale", for example "1366x768@1.25"). Each size has its screen description
// in QUIBBIX_SCREEN_DIR, written by the build.

#include <QByteArray>
#include <QString>

namespace quibbix {

struct TestScreen {
  int width = 1280;
  int height = 1024;
  double scale = 1;
  // Whether QUIBBIX_TEST_SCREEN named this screen; otherwise it is the desk screen.
  bool named = false;

  static TestScreen FromEnvironment() {
    TestScreen screen;
    const QString described = QString::fromLocal8Bit(qgetenv("QUIBBIX_TEST_SCREEN"));
    const qsizetype x = described.indexOf(QLatin1Char('x'));
    const qsizetype at = described.indexOf(QLatin1Char('@'));
    if (x > 0 && at > x) {
      screen.width = described.left(x).toInt();
      screen.height = described.mid(x + 1, at - x - 1).toInt();
      screen.scale = described.mid(at + 1).toDouble();
      screen.named = true;
    }
    return screen;
  }

  QString ConfigFile() const {
    return QStringLiteral(QUIBBIX_SCREEN_DIR "/%1x%2.json").arg(width).arg(height);
  }
};

} // namespace quibbix
