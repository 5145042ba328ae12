// The baselines: a bare Qt Widgets program that shows one window, and the same window whose
// label a precise timer rewrites every interval milliseconds, each time with a new number.
//
//   quibbix_bench_bare startup
//   quibbix_bench_bare label SECONDS INTERVAL_MS

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "bench/driver_common.h"

using namespace quibbix::bench;

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const bool startup = argc >= 2 && std::strcmp(argv[1], "startup") == 0;
  const bool label = argc >= 4 && std::strcmp(argv[1], "label") == 0;
  if (!startup && !label) {
    std::fprintf(stderr, "usage: %s startup | label SECONDS INTERVAL_MS\n", argv[0]);
    return 2;
  }

  // The main window's size, with one status label where Quibbix shows its countdown.
  QWidget window;
  window.resize(768, 579);
  QLabel countdown(&window);
  countdown.setGeometry(8, 536, 185, 17);
  countdown.setFont(QFont(QStringLiteral("Arial"), 9));
  countdown.setText(QStringLiteral("CountDown  : 3333 ms"));
  window.show();

  QTimer writer;
  writer.setTimerType(Qt::PreciseTimer);
  int left = 3333;
  QObject::connect(&writer, &QTimer::timeout, &writer, [&] {
    left = left > 0 ? left - 1 : 3333;
    countdown.setText(QStringLiteral("CountDown  : %1 ms").arg(left));
  });

  WhenShown shown(window, [&] {
    if (startup) {
      ReportShown();
      QTimer::singleShot(kStartupSettleMs, &app, &QApplication::quit);
      return;
    }
    const double seconds = std::atof(argv[2]);
    writer.start(std::atoi(argv[3]));
    const double cpu0 = CpuSeconds();
    const double wall0 = Now();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, [&, cpu0, wall0] {
      ReportCpu(CpuSeconds() - cpu0, Now() - wall0);
      app.quit();
    });
  });
  return app.exec();
}
