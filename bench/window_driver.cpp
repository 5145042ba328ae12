// The real main window for the benchmark: MainWindow and its Reader with the real services, the
// splash and the disclaimer answered at once, on the library below the working directory.
//
//   quibbix_bench_window startup
//   quibbix_bench_window advance SECONDS [BASE_DELAY PER_CHAR_DELAY] [fine|fortunes|typing]
//
// advance switches random mode on with the mode button and reports the process's CPU time over
// SECONDS, and for every advance how late it came after its reading time ran out. BASE_DELAY and
// PER_CHAR_DELAY set the reading time as the settings window would; "fine" replaces the clock by
// one of microsecond resolution; "fortunes" reads Debian's fortune collections in place of the
// library below the working directory, and "typing" does too while a script types into the Find
// window, a key every 120 ms.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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
#include "windows/joke_actions.h"
#include "windows/main_window.h"
#include "windows/qt_services.h"
#include "windows/read_aloud.h"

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
  const std::string last = argv[argc - 1];
  const bool fine = advance && last == "fine";
  const bool typing = advance && last == "typing";
  const bool fortunes = typing || (advance && last == "fortunes");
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
  // Read Aloud as the program has it, left off: once the window shows, the speech thread looks
  // whether an engine is installed.
  const std::unique_ptr<Voice> voice = MakeDesktopVoice();
  Reader reader(shared, Services{directory, files, clock, random, display, dialogs, programEnd,
                                 nullptr, voice.get()});
  dialogs.Attach(reader, clock);
  if (library)
    reader.SetLibraryFolder(library);
  MainWindow form(reader);
  if (fortunes)
    reader.SetLibraryFolder("/usr/share/games/fortunes");
  reader.Deliver([&reader] { reader.Load(); });
  if (reader.Ended())
    return 1;
  form.show();
  QTimer::singleShot(0, &form,
                     [&reader] { reader.Deliver([&reader] { reader.readAloud.Begin(false); }); });

  AdvanceWatch watch(shared);
  double cpu0 = 0, wall0 = 0;
  WhenShown shown(form, [&] {
    if (startup) {
      ReportShown();
      // The peak memory includes what the program does right after it shows.
      QTimer::singleShot(kStartupSettleMs, &app, &QApplication::quit);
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
    if (typing) {
      form.Actions().Find();
      auto *edit = form.findChild<QLineEdit *>(QStringLiteral("findEdit"));
      auto *keys = new QTimer(&app);
      QObject::connect(keys, &QTimer::timeout, &app, [edit, at = std::size_t{0}]() mutable {
        static const std::string script = "knock knock who is there\bthe cat\bcomputer cafe\b";
        const char c = script[at++ % script.size()];
        if (c == '\b') {
          edit->clear(); // a new search
          return;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
        QApplication::sendEvent(edit, &press);
      });
      keys->start(120);
    }
    QTimer::singleShot(static_cast<int>(std::atof(argv[2]) * 1000), &app, [&] {
      ReportCpu(CpuSeconds() - cpu0, Now() - wall0);
      app.quit();
    });
  });
  return app.exec();
}
