// The real main window for the benchmark: MainWindow and its Reader with the real services, the
// splash and the disclaimer answered at once, on the library below the working directory.
//
//   quibbix_bench_window startup
//   quibbix_bench_window advance SECONDS [BASE_DELAY PER_CHAR_DELAY] [fine]
//
// advance switches random mode on with the mode button and reports the process's CPU time over
// SECONDS, and for every advance how late it came after its reading time ran out. BASE_DELAY and
// PER_CHAR_DELAY set the reading time as the settings window would; "fine" replaces the clock by
// one of microsecond resolution.

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/driver_common.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "platform/posix/clock_random.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "windows/main_window.h"
#include "windows/qt_services.h"

using namespace quibbix;
using namespace quibbix::bench;

namespace {

class AnsweringQtDialogs : public QtDialogs {
public:
  void ShowSplashModal() override {}
  bool AskYesNo(const std::string &, const std::string &) override { return true; }
};

// Seconds since the program started, in single precision: far finer than a clock of seconds
// since midnight late in the day.
class FineClock : public Clock {
public:
  float SecondsSinceMidnight() override { return static_cast<float>(Now() - start_); }

private:
  double start_ = Now() - 1;
};

// Watches the countdown after each tick: a new StartTime means the tick advanced.
class AdvanceWatch {
public:
  explicit AdvanceWatch(const SharedState &shared) : shared_(shared) { Restart(); }
  void Restart() {
    start_ = shared_.StartTime;
    deadline_ = Now() + shared_.TimeDelay / 1000.0;
  }
  void AfterTick() {
    if (shared_.StartTime == start_)
      return;
    std::printf("late %.4f\n", (Now() - deadline_) * 1000.0);
    Restart();
  }

private:
  const SharedState &shared_;
  float start_ = 0;
  double deadline_ = 0;
};

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const bool startup = argc >= 2 && std::strcmp(argv[1], "startup") == 0;
  // startup FOLDER: start on that library in place of jokes/.
  const char *library = startup && argc >= 3 ? argv[2] : nullptr;
  const bool advance = argc >= 3 && std::strcmp(argv[1], "advance") == 0;
  if (!startup && !advance) {
    std::fprintf(stderr, "usage: %s startup [FOLDER] | advance SECONDS [BASE PER_CHAR] [fine]\n",
                 argv[0]);
    return 2;
  }
  const bool fine = advance && std::strcmp(argv[argc - 1], "fine") == 0;
  const int baseDelay = advance && argc >= 5 ? std::atoi(argv[3]) : 0;
  const int perCharDelay = advance && argc >= 5 ? std::atoi(argv[4]) : 0;

  SystemClock systemClock;
  FineClock fineClock;
  Clock &clock = fine ? static_cast<Clock &>(fineClock) : systemClock;
  SystemRandom random;
  PosixDirectoryListing directory;
  PosixTextFiles files;
  QtDisplayMetrics display;
  AnsweringQtDialogs dialogs;
  QtProgramEnd programEnd;
  SharedState shared;
  Reader reader(shared, Services{directory, files, clock, random, display, dialogs, programEnd});
  dialogs.Attach(reader, clock);
  if (library)
    reader.SetLibraryFolder(library);
  MainWindow form(reader);
  reader.Deliver([&reader] { reader.Load(); });
  if (reader.Ended())
    return 1;
  form.show();

  AdvanceWatch watch(shared);
  double cpu0 = 0, wall0 = 0;
  WhenShown shown(form, [&] {
    if (startup) {
      ReportShown();
      app.quit();
      return;
    }
    if (baseDelay > 0) {
      shared.BaseDelay = static_cast<std::int16_t>(baseDelay);
      shared.PerCharDelay = static_cast<std::int16_t>(perCharDelay);
    }
    auto *timer3 = form.findChild<QTimer *>(QStringLiteral("countdownTimer"));
    // Connected after the binding's own slot, so it runs once the tick is done.
    QObject::connect(timer3, &QTimer::timeout, &app, [&] { watch.AfterTick(); });
    cpu0 = CpuSeconds();
    wall0 = Now();
    form.findChild<QPushButton *>(QStringLiteral("randomButton"))->click();
    watch.Restart();
    QTimer::singleShot(static_cast<int>(std::atof(argv[2]) * 1000), &app, [&] {
      ReportCpu(CpuSeconds() - cpu0, Now() - wall0);
      app.quit();
    });
  });
  return app.exec();
}
