// The real main window for the benchmark: MainWindow and its Reader with the real services, the
// splash and the disclaimer answered at once, on the library below the working directory.
//
//   quibbix_bench_window startup [FOLDER]
//   quibbix_bench_window advance SECONDS [BASE_DELAY PER_CHAR_DELAY] [fine|fortunes|typing]
//   quibbix_bench_window jokes SECONDS CHARACTERS
//   quibbix_bench_window switches COUNT [chooser]
//   quibbix_bench_window chooser FILES
//
// advance switches random mode on with the mode button and reports the process's CPU time over
// SECONDS, and for every advance how late it came after its reading time ran out. BASE_DELAY and
// PER_CHAR_DELAY set the reading time as the settings window would; "fine" replaces the clock by
// one of microsecond resolution; "fortunes" reads Debian's fortune collections in place of the
// library below the working directory, and "typing" does too while a script types into the Find
// window, a key every 120 ms.
//
// jokes reads a library of its own: one file of jokes CHARACTERS long each, which linear mode
// walks with a reading time of 1 ms, so every tick advances onto one of them. It reports the
// CPU time and one "late" line per advance, as advance does.
//
// switches switches COUNT times between the sample library and one of 100 files of its own,
// through the engine's switch or, with chooser, File > Open Library and its folder chooser, and
// reports the resident memory after every tenth: "rss N MB".
// chooser opens the folder chooser on a folder of FILES files, closes it once it has listed them,
// and reports the resident memory before it opened and after it closed.

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/driver_common.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "platform/posix/clock_random.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "qt/services/qt_services.h"
#include "qt/services/read_aloud.h"
#include "qt/windows/joke_actions.h"
#include "qt/windows/main_window.h"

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

// A title and forty different jokes of that many characters, words of varied length.
std::string LongJokes(int characters) {
  static const char *const words[] = {"why",  "did",     "the", "programmer", "quit", "his",
                                      "job?", "because", "he",  "didn't",     "get",  "arrays."};
  std::string file = "Long jokes\n";
  for (int n = 0; n < 40; ++n) {
    // Each one its own text, so every advance shows a new caption.
    std::string joke = std::to_string(n) + ". ";
    for (std::size_t i = static_cast<std::size_t>(n); static_cast<int>(joke.size()) < characters;
         ++i)
      joke += std::string(words[i % std::size(words)]) + " ";
    joke.resize(static_cast<std::size_t>(std::max(characters, 1)));
    file += joke + "\n";
  }
  return file;
}

// Each switch through File > Open Library, with the real folder chooser answered at once when
// byChooser is set, else through the engine's switch alone.
void Switches(Reader &reader, int count, bool byChooser) {
  ScratchFolder other;
  for (int i = 0; i < 100; ++i) {
    // Appended rather than "f" + std::to_string(i): GCC 12 reads a false overlap into the
    // latter in Release builds (-Wrestrict).
    const std::string number = std::to_string(i);
    other.File(std::string("f").append(number).append(".txt"),
               std::string("File ").append(number).append("\nA joke\n"));
  }
  const std::string sample = std::filesystem::absolute("jokes");
  QTimer answer;
  std::string target;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
      chooser->setDirectory(QString::fromStdString(target));
      QMetaObject::invokeMethod(chooser, "accept");
    }
  });
  answer.start(20);
  for (int i = 1; i <= count; ++i) {
    target = i % 2 ? other.Root() : sample;
    if (byChooser)
      reader.Deliver([&] { reader.OpenLibraryCommand(); });
    else
      reader.Deliver([&] { reader.SwitchLibrary(target); });
    QCoreApplication::processEvents(); // painted, as on screen
    if (i % 10 == 0)
      std::printf("rss %d %.3f\n", i, ResidentMegabytes());
  }
  std::fflush(stdout);
}

void Chooser(QtDialogs &dialogs, int files) {
  ScratchFolder crowd;
  for (int i = 0; i < files; ++i)
    crowd.File("joke" + std::to_string(i) + ".txt", "x\n");
  QCoreApplication::processEvents();
  std::printf("before %.3f\n", ResidentMegabytes());
  // Closed once the chooser has listed the folder; the model tells nothing, so it is given time.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
      chooser->reject();
  });
  closer.start(4000);
  dialogs.ChooseLibraryFolder(crowd.Root());
  closer.stop();
  QCoreApplication::processEvents();
  std::printf("after %.3f\n", ResidentMegabytes());
  std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const bool startup = argc >= 2 && std::strcmp(argv[1], "startup") == 0;
  // startup FOLDER: start on that library in place of jokes/.
  const char *library = startup && argc >= 3 ? argv[2] : nullptr;
  const bool jokes = argc >= 4 && std::strcmp(argv[1], "jokes") == 0;
  const bool advance = jokes || (argc >= 3 && std::strcmp(argv[1], "advance") == 0);
  const bool switches = argc >= 3 && std::strcmp(argv[1], "switches") == 0;
  const bool chooser = argc >= 3 && std::strcmp(argv[1], "chooser") == 0;
  if (!startup && !advance && !switches && !chooser) {
    std::fprintf(stderr,
                 "usage: %s startup [FOLDER] | advance SECONDS [BASE PER_CHAR] [fine] | "
                 "jokes SECONDS CHARACTERS | switches COUNT [chooser] | chooser FILES\n",
                 argv[0]);
    return 2;
  }
  const std::string last = argv[argc - 1];
  const bool fine = advance && last == "fine";
  const bool typing = advance && last == "typing";
  const bool fortunes = typing || (advance && last == "fortunes");
  const int baseDelay = jokes ? 1 : advance && argc >= 5 ? std::atoi(argv[3]) : 0;
  const int perCharDelay = jokes ? 0 : advance && argc >= 5 ? std::atoi(argv[4]) : 0;
  ScratchFolder longJokes;
  if (jokes)
    longJokes.File("long.txt", LongJokes(std::atoi(argv[3])));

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
  if (jokes)
    reader.SetLibraryFolder(longJokes.Root());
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
    if (switches || chooser) {
      if (switches)
        Switches(reader, std::atoi(argv[2]), argc >= 4 && std::strcmp(argv[3], "chooser") == 0);
      else
        Chooser(dialogs, std::atoi(argv[2]));
      app.quit();
      return;
    }
    if (baseDelay > 0) {
      shared.BaseDelay = static_cast<std::int16_t>(baseDelay);
      shared.PerCharDelay = static_cast<std::int16_t>(perCharDelay);
      if (jokes) // from the first entry on, not only from the next
        shared.TimeDelay = baseDelay;
    }
    auto *timer3 = form.findChild<QTimer *>(QStringLiteral("countdownTimer"));
    // Connected after the binding's own slot, so it runs once the tick is done.
    QObject::connect(timer3, &QTimer::timeout, &app, [&] { watch.AfterTick(); });
    cpu0 = CpuSeconds();
    wall0 = Now();
    form.findChild<QPushButton *>(QLatin1String(jokes ? "linearButton" : "randomButton"))->click();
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
