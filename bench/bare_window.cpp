// The baselines: a bare Qt Widgets program that shows one window, and the same window whose
// label a precise timer rewrites every interval milliseconds, each time with a new number.
//
//   quibbix_bench_bare startup
//   quibbix_bench_bare label SECONDS INTERVAL_MS
//   quibbix_bench_bare open FILE COUNT
//   quibbix_bench_bare question SECONDS
//
// question shows a Yes/No message box with the disclaimer's length of text, answers it after
// SECONDS and reports the CPU time of the wait: the peer of Quibbix waiting on its disclaimer.
// open is the naive peer of opening a large joke file: COUNT times, it reads FILE's lines and
// fills a list widget with one row per line in one addItems call, and reports the time to that
// list laid out and painted, as "open MS".

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "bench/driver_common.h"

using namespace quibbix::bench;

namespace {

int Question(double seconds) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("A question"),
                  QString(QStringLiteral("Some words of a disclaimer. ")).repeated(20),
                  QMessageBox::Yes | QMessageBox::No);
  double cpu0 = 0, wall0 = 0;
  QTimer answer;
  answer.setSingleShot(true);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    ReportCpu(CpuSeconds() - cpu0, Now() - wall0);
    box.accept();
  });
  QTimer::singleShot(1000, [&] {
    cpu0 = CpuSeconds();
    wall0 = Now();
    answer.start(static_cast<int>(seconds * 1000));
  });
  box.exec();
  return 0;
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const bool startup = argc >= 2 && std::strcmp(argv[1], "startup") == 0;
  const bool label = argc >= 4 && std::strcmp(argv[1], "label") == 0;
  const bool open = argc >= 4 && std::strcmp(argv[1], "open") == 0;
  if (argc >= 3 && std::strcmp(argv[1], "question") == 0)
    return Question(std::atof(argv[2]));
  if (!startup && !label && !open) {
    std::fprintf(stderr, "usage: %s startup | label SECONDS INTERVAL_MS | open FILE COUNT\n",
                 argv[0]);
    return 2;
  }

  // The main window's size, with one status label where Quibbix shows its countdown.
  QWidget window;
  window.resize(768, 579);
  QLabel countdown(&window);
  countdown.setGeometry(8, 536, 185, 17);
  countdown.setFont(QFont(QStringLiteral("Arial"), 9));
  countdown.setText(QStringLiteral("CountDown  : 3333 ms"));
  // Where the main window has its entry list.
  QListWidget *list = open ? new QListWidget(&window) : nullptr;
  if (list) {
    list->setGeometry(352, 440, 49, 108);
    list->setUniformItemSizes(true);
  }
  window.show();

  QTimer writer;
  writer.setTimerType(Qt::PreciseTimer);
  int left = 3333;
  QObject::connect(&writer, &QTimer::timeout, &writer, [&] {
    left = left > 0 ? left - 1 : 3333;
    countdown.setText(QStringLiteral("CountDown  : %1 ms").arg(left));
  });

  WhenShown shown(window, [&] {
    if (open) {
      for (int i = 0; i < std::atoi(argv[3]); ++i) {
        list->clear();
        QCoreApplication::processEvents();
        const double start = Now();
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly))
          break;
        const QList<QByteArray> lines = file.readAll().split('\n');
        QStringList rows;
        rows.reserve(lines.size());
        for (qsizetype n = 0; n < lines.size(); ++n)
          rows.append(QString::number(n));
        list->addItems(rows);
        QCoreApplication::processEvents();
        window.repaint();
        std::printf("open %.4f\n", (Now() - start) * 1000.0);
      }
      std::fflush(stdout);
      app.quit();
      return;
    }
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
