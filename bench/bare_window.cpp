// The baselines: a bare Qt Widgets program that shows one window, and the same window whose
// label a precise timer rewrites every interval milliseconds, each time with a new number.
//
//   quibbix_bench_bare startup [widgets]
//   quibbix_bench_bare label SECONDS INTERVAL_MS
//   quibbix_bench_bare open FILE COUNT
//   quibbix_bench_bare question SECONDS
//
// startup widgets shows, in place of the one label, a plain window with the main window's menus,
// labels, lists and buttons where it has them, the lists filled from the sample library's folder,
// and no engine: the floor of Quibbix's start-up.
// question shows a Yes/No message box with the disclaimer's length of text, answers it after
// SECONDS and reports the CPU time of the wait: the peer of Quibbix waiting on its disclaimer.
// open is the naive peer of opening a large joke file: COUNT times, it reads FILE's lines and
// fills a list widget with one row per line in one addItems call, and reports the time to that
// list laid out and painted, as "open MS".

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/driver_common.h"

using namespace quibbix::bench;

namespace {

// A rectangle of the main window's layout, given in twips as it is.
QRect Twips(int left, int top, int width, int height) {
  return {left / 15, top / 15, width / 15, height / 15};
}

// The main window's menus, labels, lists and buttons, without their engine.
void FillAsTheMainWindow(QMainWindow &window) {
  // clang-format off
  const struct { const char *menu; std::vector<const char *> items; } menus[] = {
      {"&File", {"&Open Library...", "", "Reset &Lines", "Reset &Files", "", "E&xit"}},
      {"&Mode", {"&Linear", "", "&Random"}},
      {"&Jokes", {"&Previous Joke", "&Next Joke", "", "P&revious File", "Ne&xt File", "",
                  "&Find...", "&Copy Joke", "&Keep This Joke", "Kept &Jokes"}},
      {"&Preferences", {"&Settings...", "Read &Aloud"}},
      {"&Help", {"&About"}},
  };
  const int labels[][4] = {
      {120, 120, 11295, 375}, {120, 600, 11295, 5895}, {240, 6240, 2055, 255},
      {8760, 6000, 2055, 255}, {8760, 6240, 2535, 255}, {120, 6600, 2775, 255},
      {120, 6840, 2775, 255}, {120, 7080, 2775, 255}, {120, 7320, 2775, 255},
      {120, 7560, 2775, 255}, {120, 7800, 2775, 255}, {120, 8040, 2775, 255},
  };
  const int buttons[][4] = {
      {6120, 6600, 1455, 375}, {7560, 6600, 1455, 375}, {6120, 6960, 1455, 375},
      {7560, 6960, 1455, 375}, {6120, 7320, 1455, 495}, {7560, 7320, 1455, 495},
      {6120, 7800, 2895, 495}, {9000, 6600, 2415, 615}, {9000, 7200, 2415, 615},
      {9000, 7800, 2415, 495},
  };
  // clang-format on
  for (const auto &menu : menus) {
    QMenu *added = window.menuBar()->addMenu(QString::fromLatin1(menu.menu));
    for (const char *item : menu.items) {
      if (*item)
        added->addAction(QString::fromLatin1(item));
      else
        added->addSeparator();
    }
  }
  auto *client = new QWidget(&window);
  window.setCentralWidget(client);
  for (const auto &r : labels) {
    auto *label = new QLabel(QStringLiteral("Data"), client);
    label->setGeometry(Twips(r[0], r[1], r[2], r[3]));
    label->setWordWrap(true);
  }
  for (const auto &r : buttons)
    (new QPushButton(QStringLiteral("Button"), client))->setGeometry(Twips(r[0], r[1], r[2], r[3]));
  auto *files = new QListWidget(client);
  files->setGeometry(Twips(3000, 6600, 2175, 1620));
  files->addItems(QDir(QStringLiteral("jokes")).entryList(QDir::Files));
  auto *entries = new QListWidget(client);
  entries->setGeometry(Twips(5280, 6600, 735, 1620));
  entries->addItems({QStringLiteral(" "), QStringLiteral("0"), QStringLiteral("1")});
}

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

  // The main window's size, with one status label where Quibbix shows its countdown; or, for
  // "startup widgets", all of the main window's controls.
  const bool widgets = startup && argc >= 3 && std::strcmp(argv[2], "widgets") == 0;
  const std::unique_ptr<QWidget> made =
      widgets ? std::make_unique<QMainWindow>() : std::make_unique<QWidget>();
  QWidget &window = *made;
  window.resize(768, 579);
  if (widgets)
    FillAsTheMainWindow(static_cast<QMainWindow &>(window));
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
