// The real main window for the benchmark: MainWindow and its Reader with the real services, the
// splash and the disclaimer answered at once, on the library below the working directory.
//
//   quibbix_bench_window startup [FOLDER]
//   quibbix_bench_window advance SECONDS [BASE_DELAY PER_CHAR_DELAY] [fine|fortunes|typing]
//   quibbix_bench_window jokes SECONDS CHARACTERS
//   quibbix_bench_window switches COUNT [chooser]
//   quibbix_bench_window chooser FILES
//   quibbix_bench_window collections COUNT
//   quibbix_bench_window open FILE COUNT
//   quibbix_bench_window disclaimer SECONDS
//   quibbix_bench_window find LIBRARY
//   quibbix_bench_window relayout long|art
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
//
// collections starts on Debian's fortune collections and COUNT times opens the Collections
// window, painted, and changes a weight in it, shares repainted: "open MS" and "weight MS" lines.
// "alljokes" in place of "fortunes" after advance runs random mode under From All Jokes.
// find opens the Find window on LIBRARY and types "e", found in nearly every joke, then reports
// the time until the library is read ("read MS") and the longest pass of the event loop meanwhile
// ("pass MS"), from the gaps between the ticks of a 1 ms timer.
// disclaimer shows the real disclaimer question, answers it after SECONDS and reports the CPU
// time of the wait, then quits.
// open switches COUNT times between the library of FILE's folder and the sample library, and
// reports for each switch to FILE how long the window was frozen: the switch, the layout it
// leaves and the paint after it, as "open MS".
// relayout shows a 10,000-character joke (long) or an ASCII-art cookie (art) and reports, in
// milliseconds, each step of a window resized as by dragging its corner ("resize MS"), each
// switch into and out of full screen until it is drawn ("enter MS", "leave MS"; the window takes
// the screen's geometry itself, as a window manager would), and the same for a bare word-wrapped
// label of the same text in a window of its own ("resizepeer", "enterpeer", "leavepeer").

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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
#include "qt/windows/collections_window.h"
#include "qt/windows/joke_actions.h"
#include "qt/windows/main_window.h"

using namespace quibbix;
using namespace quibbix::bench;

namespace {

class AnsweringQtDialogs : public QtDialogs {
public:
  void ShowSplashModal() override {}
  // Above 0, the real disclaimer is shown and answered Yes after this many seconds, and the
  // process's CPU time while it waited is reported.
  double disclaimerSeconds = 0;
  bool AskYesNo(const std::string &text, const std::string &title) override {
    if (disclaimerSeconds <= 0)
      return true;
    QTimer answer;
    double cpu0 = 0, wall0 = 0;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      ReportCpu(CpuSeconds() - cpu0, Now() - wall0);
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
        box->button(QMessageBox::Yes)->click();
    });
    // Timed from a second in, once the box is up and painted.
    QTimer::singleShot(1000, [&] {
      cpu0 = CpuSeconds();
      wall0 = Now();
      answer.start(static_cast<int>(disclaimerSeconds * 1000));
    });
    return QtDialogs::AskYesNo(text, title);
  }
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

// Find's first search with "e" typed: how long until the library is read, and the longest pass
// of the event loop meanwhile, the one that opens the window among them.
void FindPasses(MainWindow &form) {
  const double opening = Now();
  form.Actions().Find();
  auto *edit = form.findChild<QLineEdit *>(QStringLiteral("findEdit"));
  const QWidget *note = form.findChild<QWidget *>(QStringLiteral("readingNote"));
  QEventLoop loop;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  double last = Now(), longest = last - opening;
  const double start = opening;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const double now = Now();
    longest = std::max(longest, now - last);
    last = now;
    if (note && note->property("text").toString().isEmpty())
      loop.quit();
  });
  ticks.start(1);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
  QApplication::sendEvent(edit, &press);
  loop.exec();
  std::printf("read %.3f\npass %.3f\n", (Now() - start) * 1000.0, longest * 1000.0);
  std::fflush(stdout);
}

// The time from a switch to FILE's library until its rows are laid out and painted.
void Opens(Reader &reader, QWidget &form, const std::string &file, int count) {
  const std::string folder = std::filesystem::path(file).parent_path();
  const std::string sample = std::filesystem::absolute("jokes");
  for (int i = 0; i < count; ++i) {
    const double start = Now();
    reader.Deliver([&] { reader.SwitchLibrary(folder); });
    QCoreApplication::processEvents(); // the delayed layout of the lists
    form.repaint();
    std::printf("open %.4f\n", (Now() - start) * 1000.0);
    reader.Deliver([&] { reader.SwitchLibrary(sample); });
    QCoreApplication::processEvents();
    form.repaint();
  }
  std::fflush(stdout);
}

} // namespace

// Opens the Collections window count times, and changes a weight in it each time; every figure
// runs until the window has painted what changed.
void Collections(Reader &reader, QWidget &form, int count) {
  for (int n = 0; n < count; ++n) {
    const double opening = Now();
    CollectionsWindow window(reader, &form);
    window.show();
    window.repaint();
    QApplication::processEvents();
    std::printf("open %.4f\n", (Now() - opening) * 1000.0);
    auto *table = window.findChild<QTableView *>(QStringLiteral("collectionTable"));
    const QModelIndex weight = table->model()->index(n % table->model()->rowCount(), 4);
    const double changing = Now();
    table->model()->setData(weight, 2 + n % 5, Qt::EditRole);
    window.repaint();
    QApplication::processEvents();
    std::printf("weight %.4f\n", (Now() - changing) * 1000.0);
  }
}

// An ASCII-art cookie: a framed picture of 24 lines of 64 columns, and a second cookie.
std::string ArtCookies() {
  const std::string rule = "+" + std::string(62, '-') + "+\n";
  std::string art = rule;
  for (int line = 0; line < 22; ++line) {
    std::string row = "|";
    for (int column = 0; column < 62; ++column)
      row += "/\\_|#*"[(line * 7 + column * 3) % 7];
    art += row + "|\n";
  }
  return art + rule + "%\nThe end.\n%\n";
}

// Milliseconds until done() holds, the events of the window system handled meanwhile; at most
// two seconds.
double MillisecondsUntil(const std::function<bool()> &done) {
  const double start = Now();
  while (!done() && Now() - start < 2)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  return (Now() - start) * 1e3;
}

// Resizes window as a drag of its corner would, out and back, and toggles it into and out of
// full screen, printing the milliseconds each took until drawn, under name.
void Relayout(QWidget &window, QWidget &drawn, const std::function<void(bool)> &fullScreen,
              const char *name) {
  const QSize design = window.size();
  for (int step = 0; step < 120; ++step) {
    const int reach = step < 60 ? step : 119 - step;
    const double start = Now();
    window.resize(design + QSize(10 * reach, 7 * reach));
    QCoreApplication::sendPostedEvents();
    window.repaint();
    std::printf("resize%s %.4f\n", name, (Now() - start) * 1e3);
  }
  window.resize(design);
  const QSize screen = window.screen()->geometry().size();
  for (int round = 0; round < 10; ++round) {
    const double start = Now();
    fullScreen(true);
    // The virtual display has no window manager to give the window the screen: it takes it
    // itself, as one would.
    if (window.size() != screen)
      window.setGeometry(window.screen()->geometry());
    MillisecondsUntil([&] { return drawn.size() == screen; });
    drawn.repaint();
    std::printf("enter%s %.4f\n", name, (Now() - start) * 1e3);
    const double back = Now();
    fullScreen(false);
    MillisecondsUntil([&] { return drawn.size() != screen; });
    drawn.repaint();
    std::printf("leave%s %.4f\n", name, (Now() - back) * 1e3);
  }
}

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  const bool relayout = argc >= 3 && std::strcmp(argv[1], "relayout") == 0;
  const bool startup = argc >= 2 && std::strcmp(argv[1], "startup") == 0;
  // startup FOLDER: start on that library in place of jokes/.
  const char *library = startup && argc >= 3 ? argv[2] : nullptr;
  const bool jokes = argc >= 4 && std::strcmp(argv[1], "jokes") == 0;
  const bool advance = jokes || (argc >= 3 && std::strcmp(argv[1], "advance") == 0);
  const bool switches = argc >= 3 && std::strcmp(argv[1], "switches") == 0;
  const bool chooser = argc >= 3 && std::strcmp(argv[1], "chooser") == 0;
  const bool collections = argc >= 3 && std::strcmp(argv[1], "collections") == 0;
  const bool open = argc >= 4 && std::strcmp(argv[1], "open") == 0;
  const bool disclaimer = argc >= 3 && std::strcmp(argv[1], "disclaimer") == 0;
  const bool find = argc >= 3 && std::strcmp(argv[1], "find") == 0;
  if (!startup && !advance && !switches && !chooser && !collections && !open && !disclaimer &&
      !find && !relayout) {
    std::fprintf(stderr,
                 "usage: %s startup [FOLDER] | advance SECONDS [BASE PER_CHAR] [fine] | "
                 "jokes SECONDS CHARACTERS | switches COUNT [chooser] | chooser FILES | "
                 "open FILE COUNT | disclaimer SECONDS | find LIBRARY | collections COUNT | "
                 "relayout long|art\n",
                 argv[0]);
    return 2;
  }
  const std::string last = argv[argc - 1];
  const bool fine = advance && last == "fine";
  const bool typing = advance && last == "typing";
  const bool allJokes = advance && last == "alljokes";
  const bool fortunes = typing || allJokes || collections || (advance && last == "fortunes");
  const int baseDelay = jokes ? 1 : advance && argc >= 5 ? std::atoi(argv[3]) : 0;
  const int perCharDelay = jokes ? 0 : advance && argc >= 5 ? std::atoi(argv[4]) : 0;
  ScratchFolder longJokes;
  if (jokes)
    longJokes.File("long.txt", LongJokes(std::atoi(argv[3])));
  const bool art = relayout && std::strcmp(argv[2], "art") == 0;
  if (relayout)
    longJokes.File(art ? "art" : "long.txt", art ? ArtCookies() : LongJokes(10000));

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
  if (disclaimer)
    dialogs.disclaimerSeconds = std::atof(argv[2]);
  if (library)
    reader.SetLibraryFolder(library);
  MainWindow form(reader);
  if (jokes || relayout)
    reader.SetLibraryFolder(longJokes.Root());
  if (fortunes)
    reader.SetLibraryFolder("/usr/share/games/fortunes");
  if (find)
    reader.SetLibraryFolder(argv[2]);
  reader.Deliver([&reader] { reader.Load(); });
  if (reader.Ended())
    return 1;
  if (disclaimer)
    return 0;
  if (allJokes)
    reader.Deliver([&reader] { reader.choices.jokesRuleItem.Click(); });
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
    if (collections) {
      Collections(reader, form, std::atoi(argv[2]));
      app.quit();
      return;
    }
    if (find) {
      FindPasses(form);
      app.quit();
      return;
    }
    if (open) {
      Opens(reader, form, argv[2], std::atoi(argv[3]));
      app.quit();
      return;
    }
    if (relayout) {
      form.findChild<QPushButton *>(QStringLiteral("nextLineButton"))->click();
      QCoreApplication::sendPostedEvents();
      auto *panel = form.findChild<QLabel *>(QStringLiteral("jokePanel"));
      Relayout(
          form, *panel, [&form](bool on) { form.SetFullScreen(on); }, "");
      // The peer: the toolkit's own word-wrapped label of the same text, in the same room.
      QLabel peer(panel->text());
      peer.setWordWrap(true);
      peer.setFont(panel->font());
      peer.resize(form.size());
      peer.show();
      // Drawn only once the window system has shown it.
      MillisecondsUntil(
          [&peer] { return peer.windowHandle() && peer.windowHandle()->isExposed(); });
      // Back at the size it had, as the main window puts itself back.
      const QSize normal = peer.size();
      const auto peerFullScreen = [&peer, normal](bool on) {
        if (on) {
          peer.showFullScreen();
          return;
        }
        peer.showNormal();
        peer.resize(normal);
      };
      Relayout(peer, peer, peerFullScreen, "peer");
      app.quit();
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
