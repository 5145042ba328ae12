// Model-based stress of the main window's engine: long random runs of every command, menu item,
// list click, mode toggle, settings change (leaving by Exit and by the close box), About window,
// timer tick and clock jump (across midnight too), on real fixture libraries, with the invariants
// checked after every step against a shadow model kept by the test:
//   - every index inside its table, the lists matching the catalogue and the loaded file,
//     Lines(LineCount) empty on a catalogued file and nothing past the loaded entries, and the
//     reading time matching the joke panel;
//   - the mode flags as the toggles made them, never both on;
//   - countdownTimer enabled exactly while a mode is on, except after the settings window was left
//   by its
//     close box, until a mode button or the settings window's Exit arms it again;
//   - no file drawn twice in one cycle of files and no entry twice in one file while an undrawn
//     one remains, judged from the draws the test saw happen;
//   - nothing runs once the program has ended (Exit, or a declined disclaimer), after which a new
//     program starts on the same library.
//
// A failure prints its seed; QUIBBIX_STRESS_SEED=<seed> replays it and QUIBBIX_STRESS_STEPS sets
// the steps per library (for longer soaks).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reader.h"
#include "engine/settings.h"
#include "engine/state.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "tests/fakes/fake_services.h"
#include "tests/fakes/hostile_library.h"
#include "tests/fakes/temp_tree.h"

namespace quibbix {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Instrumented builds run each step several times slower; the plain build does the full count.
constexpr long kDefaultSteps = 40000;
#else
constexpr long kDefaultSteps = 130000;
#endif

// ---- Fixture libraries ----

// A file of exactly this many entries, the title first.
std::string FileOf(const std::string &title, int entries) {
  std::string text;
  for (int k = 0; k < entries; ++k)
    text += (k == 0 ? title : "Joke " + std::to_string(k) + " of " + title) + "\n";
  return text;
}

struct Library {
  const char *name;
  std::function<void(TempTree &)> make;
};

// Entries per file in the large libraries: empty, tiny, full, over the table, and in between.
int SizeOf(int i) {
  static const int sizes[] = {0, 1, 2, 3, 7, 500, 600, 12, 1, 0, 40};
  return sizes[i % 11];
}

const Library kLibraries[] = {
    {"NoLibraryFolder", [](TempTree &) {}},
    {"EmptyFolder", [](TempTree &t) { t.Folder("jokes"); }},
    {"OnlyASubfolder", [](TempTree &t) { t.Folder("jokes/old"); }},
    {"OneFileOfOneEntry", [](TempTree &t) { t.File("jokes/one.txt", "Only the title\n"); }},
    {"OneEmptyFile", [](TempTree &t) { t.File("jokes/empty.txt", ""); }},
    {"TwoFilesOf0And500Entries",
     [](TempTree &t) {
       t.File("jokes/a.txt", "");
       t.File("jokes/b.txt", FileOf("Full", 500));
     }},
    {"TwoFilesOf1And3Entries",
     [](TempTree &t) {
       t.File("jokes/a.txt", "Alpha\n");
       t.File("jokes/b.txt", "Beta, one, \"two, quoted\"\n");
     }},
    {"FullCatalogue",
     [](TempTree &t) {
       for (int i = 0; i < 100; ++i)
         t.File("jokes/f" + std::to_string(100 + i) + ".txt",
                FileOf(std::string("F").append(std::to_string(i)), SizeOf(i)));
       t.Folder("jokes/zz-folder"); // catalogued, and no joke file
     }},
    {"MoreThanTheCatalogue",
     [](TempTree &t) {
       for (int i = 0; i < 90; ++i)
         t.File("jokes/g" + std::to_string(100 + i),
                FileOf(std::string("G").append(std::to_string(i)), i % 4));
       for (int i = 0; i < 40; ++i)
         t.File("jokes/sub/h" + std::to_string(100 + i),
                FileOf(std::string("H").append(std::to_string(i)), 2));
     }},
};

// ---- The run ----

std::optional<std::uint64_t> SeedFromEnvironment() {
  const char *text = std::getenv("QUIBBIX_STRESS_SEED");
  if (!text || !*text)
    return std::nullopt;
  return std::strtoull(text, nullptr, 0);
}

long StepsFromEnvironment() {
  const char *text = std::getenv("QUIBBIX_STRESS_STEPS");
  return text && *text ? std::strtol(text, nullptr, 0) : kDefaultSteps;
}

bool IsBareNumber(const std::string &text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class StressRun {
public:
  StressRun(const Library &library, std::uint64_t seed) : rng_(seed) {
    library.make(tree_);
    random_.Fallback = 0.5f;
  }

  // Runs until steps are done or an invariant fails; returns the failure, empty when none.
  std::string Run(long steps) {
    StartProgram();
    for (step_ = 0; step_ < steps && violation_.empty(); ++step_) {
      TopUpRandomSource();
      Step();
      if (violation_.empty())
        CheckInvariants();
    }
    if (violation_.empty())
      return {};
    std::ostringstream out;
    out << "step " << step_ << " of program run " << runs_ << ": " << violation_
        << "\nlast actions:";
    for (const std::string &action : recent_)
      out << "\n  " << action;
    return out.str();
  }

  long Runs() const { return runs_; }

private:
  // ---- Programs: start, end, start again ----

  void StartProgram() {
    for (;;) {
      ++runs_;
      reader_.reset();
      shared_ = std::make_unique<SharedState>();
      programEnd_ = FakeProgramEnd();
      reader_ = std::make_unique<Reader>(
          *shared_, Services{directory_, files_, clock_, random_, display_, dialogs_, programEnd_});
      dialogs_.Attach(*reader_, clock_);
      dialogs_.SplashTicks = 0;
      dialogs_.SettingsScript = [this] { SettingsWindow(); };
      dialogs_.AboutScript = [this] { AboutWindow(); };
      WatchDraws();
      randomMode_ = linearMode_ = kModeOff;
      timerOn_ = false;
      filesDrawn_.clear();
      linesDrawn_.clear();

      dialogs_.Answer = !Chance(1, 40);
      Note(dialogs_.Answer ? "start" : "start, declining the disclaimer");
      const bool started = reader_->Deliver([this] { reader_->Load(); });
      if (started == !dialogs_.Answer)
        return Violate("start-up ended the program " + std::string(started ? "not " : "") +
                       "although the disclaimer was " + (started ? "declined" : "accepted"));
      if (started)
        return;
      if (reader_->State().FileCount != 0 || reader_->fileList.ListCount() != 0)
        return Violate("the library was scanned after the disclaimer was declined");
      ExpectNothingRunsAfterEnd();
      if (!violation_.empty())
        return;
    }
  }

  // Every kind of event delivered after the end must run nothing at all.
  void ExpectNothingRunsAfterEnd() {
    if (programEnd_.Ends != 1)
      return Violate("the program end ran " + std::to_string(programEnd_.Ends) + " times");
    int notifications = 0;
    for (Label *label :
         {&reader_->jokePanel, &reader_->titleLine, &reader_->timingLine, &reader_->panelFileNote})
      label->SetObserver([&](unsigned) { ++notifications; });
    Reader &r = *reader_;
    const std::function<void()> events[] = {
        [&] { r.countdownTimer.Tick(); },  [&] { r.splashTimer.Tick(); },
        [&] { r.nextLineButton.Click(); }, [&] { r.randomItem.Click(); },
        [&] { r.fileList.UserClick(0); },  [&] { r.entryList.UserClick(0); },
        [&] { r.exitButton.Click(); },     [&] { r.settingsItem.Click(); },
    };
    bool ran = false;
    for (const auto &event : events) {
      clock_.Advance(60);
      if (r.Deliver([&] {
            ran = true;
            event();
          }))
        Violate("an event was delivered after the program ended");
    }
    for (Label *label :
         {&reader_->jokePanel, &reader_->titleLine, &reader_->timingLine, &reader_->panelFileNote})
      label->SetObserver(nullptr);
    if (ran || notifications != 0 || programEnd_.Ends != 1)
      Violate("a handler ran after the program ended");
  }

  void EndedByExit() {
    if (!reader_->Ended())
      return Violate("Exit did not end the program");
    ExpectNothingRunsAfterEnd();
    if (violation_.empty())
      StartProgram();
  }

  // ---- Watching the draws ----
  //
  // The engine announces each accepted draw in its labels, and the order of those writes is fixed:
  //   - an entry draw writes the bare entry number into timingLine, and nothing else ever does;
  //   - ResetLines writes the short title form into titleLine, which starts a new cycle of entries;
  //   - a file draw writes panelFileNote right after the short title form of its ResetLines, while
  //   every
  //     other writer of panelFileNote writes the long title form first or writes no title at all.
  // The engine never reads these three captions, so each is set to a mark after every write; then
  // every write shows, even one that repeats the caption before it.

  static constexpr const char *kMark = "\x01";

  void WatchDraws() {
    Reader &r = *reader_;
    r.timingLine.SetObserver([this](unsigned changes) {
      const std::string &caption = reader_->timingLine.Caption();
      if ((changes & kCaptionChanged) && IsBareNumber(caption))
        OnEntryDrawn(std::stoi(caption));
    });
    r.titleLine.SetObserver([this](unsigned changes) {
      const std::string caption = reader_->titleLine.Caption();
      if (!(changes & kCaptionChanged) || caption == kMark)
        return;
      shortTitleLast_ = caption.find("]   (") == std::string::npos;
      if (shortTitleLast_)
        linesDrawn_.clear();
      reader_->titleLine.SetCaption(kMark);
    });
    r.panelFileNote.SetObserver([this](unsigned changes) {
      const std::string caption = reader_->panelFileNote.Caption();
      if (!(changes & kCaptionChanged) || caption == kMark)
        return;
      if (shortTitleLast_)
        OnFileDrawn(caption);
      shortTitleLast_ = false;
      reader_->panelFileNote.SetCaption(kMark);
    });
  }

  void OnFileDrawn(const std::string &caption) {
    const ReaderState &s = reader_->State();
    const std::string prefix = "File :  ";
    if (caption.rfind(prefix, 0) != 0)
      return Violate("unexpected file draw caption \"" + caption + "\"");
    const int file = std::stoi(caption.substr(prefix.size()));
    Note("  drew file " + std::to_string(file));
    if (file != s.CurrentFile || file < 0 || file >= s.FileCount)
      return Violate("drew file " + std::to_string(file) + " of " + std::to_string(s.FileCount));
    if (filesDrawn_.count(file) && static_cast<int>(filesDrawn_.size()) < s.FileCount)
      return Violate("drew file " + std::to_string(file) + " twice in one cycle while " +
                     std::to_string(s.FileCount - static_cast<int>(filesDrawn_.size())) +
                     " were undrawn");
    filesDrawn_.insert(file);
    if (s.FileCount - s.FilesOpened < 1)
      filesDrawn_.clear(); // the cycle is complete
  }

  void OnEntryDrawn(int line) {
    const ReaderState &s = reader_->State();
    Note("  drew entry " + std::to_string(line));
    const int last = std::max(s.CurrentLineCount(), 1);
    if (line < 1 || line > last)
      return Violate("drew entry " + std::to_string(line) + " outside 1.." + std::to_string(last));
    bool undrawnLeft = false;
    for (int k = 1; k <= last && !undrawnLeft; ++k)
      undrawnLeft = !linesDrawn_.count(k);
    if (linesDrawn_.count(line) && undrawnLeft)
      return Violate("drew entry " + std::to_string(line) + " twice in one file");
    linesDrawn_.insert(line);
  }

  // ---- Steps ----

  bool Chance(int in, int of) { return std::uniform_int_distribution<int>(1, of)(rng_) <= in; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double Seconds(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }

  // The random source mostly gives fair values, but now and then its extremes, or one value over
  // and over, so the draws must end even with a source stuck on an index already drawn.
  void TopUpRandomSource() {
    while (random_.Pending() < 256) {
      if (Chance(1, 50)) {
        const float stuck = std::uniform_real_distribution<float>(0, 1)(rng_);
        for (int i = 0; i < 100; ++i)
          random_.Push({stuck});
      } else if (Chance(1, 50)) {
        random_.Push({0.0f, 0.99999994f});
      } else {
        random_.Push({static_cast<float>(Pick(0, (1 << 24) - 1)) / 16777216.0f});
      }
    }
  }

  void Note(std::string action) {
    recent_.push_back(std::move(action));
    if (recent_.size() > 24)
      recent_.pop_front();
  }

  void Violate(const std::string &what) {
    if (violation_.empty())
      violation_ = what;
  }

  void Deliver(const std::string &what, const std::function<void()> &event) {
    Note(what);
    if (!reader_->Deliver(event) && violation_.empty())
      Violate(what + " ended the program");
  }

  void ToggledRandom() {
    randomMode_ = -randomMode_;
    linearMode_ = kModeOff;
    timerOn_ = randomMode_ == kModeOn;
  }
  void ToggledLinear() {
    linearMode_ = -linearMode_;
    randomMode_ = kModeOff;
    timerOn_ = linearMode_ == kModeOn;
  }
  bool ModeOn() const { return randomMode_ == kModeOn || linearMode_ == kModeOn; }

  void Step() {
    Reader &r = *reader_;
    // Spells of a busy user alternate with spells of watching a mode run for a long while, so
    // whole files and whole cycles of files get drawn between the commands.
    if (Chance(1, 400))
      watching_ = !watching_;
    const int roll = watching_ && !Chance(1, 30) ? 0 : Pick(0, 999);
    if (roll < 420) {
      // Countdown ticks, the clock mostly creeping, sometimes running well past the reading time.
      const int kind = Pick(0, 9);
      const double by = watching_  ? Seconds(0, 25)
                        : kind < 6 ? Seconds(0, 0.05)
                        : kind < 9 ? Seconds(0.5, 5)
                                   : Seconds(5, 30);
      clock_.Advance(by);
      Deliver("tick after " + std::to_string(by) + " s", [&] { r.countdownTimer.Tick(); });
    } else if (roll < 430) {
      Deliver("splash timer tick", [&] { r.splashTimer.Tick(); });
    } else if (roll < 450) {
      JumpClock();
    } else if (roll < 540) {
      const int rows = r.fileList.ListCount();
      const int row = Pick(-1, rows);
      Deliver("click file row " + std::to_string(row) + " of " + std::to_string(rows),
              [&] { r.fileList.UserClick(row); });
    } else if (roll < 640) {
      const int rows = r.entryList.ListCount();
      const int row = Chance(1, 2) ? Pick(-1, rows) : Pick(0, std::min(rows, 3));
      Deliver("click entry row " + std::to_string(row) + " of " + std::to_string(rows),
              [&] { r.entryList.UserClick(row); });
    } else {
      Command(roll);
    }
  }

  void JumpClock() {
    const int kind = Pick(0, 2);
    const double to = kind == 0 ? FakeClock::kSecondsPerDay - Seconds(0, 2) // just before midnight
                      : kind == 1 ? Seconds(0, FakeClock::kSecondsPerDay)
                                  : std::max(0.0, clock_.Now() - Seconds(0, 100)); // backwards
    Note("clock set to " + std::to_string(to));
    clock_.Set(to);
  }

  void Command(int roll) {
    Reader &r = *reader_;
    struct Entry {
      const char *name;
      std::function<void()> click;
    };
    const Entry buttons[] = {
        {"previousLineButton", [&] { r.previousLineButton.Click(); }},
        {"previousLineItem", [&] { r.previousLineItem.Click(); }},
        {"nextLineButton", [&] { r.nextLineButton.Click(); }},
        {"nextLineItem", [&] { r.nextLineItem.Click(); }},
        {"previousFileButton", [&] { r.previousFileButton.Click(); }},
        {"previousFileItem", [&] { r.previousFileItem.Click(); }},
        {"nextFileButton", [&] { r.nextFileButton.Click(); }},
        {"nextFileItem", [&] { r.nextFileItem.Click(); }},
    };
    if (roll < 820) {
      const Entry &b = buttons[static_cast<std::size_t>(roll % 8)];
      return Deliver(b.name, b.click);
    }
    if (roll < 850) {
      const bool menu = Chance(1, 2);
      filesDrawn_.clear(); // both resets start a new cycle of files
      return Deliver(menu ? "resetLinesItem" : "resetLinesButton",
                     [&] { menu ? r.resetLinesItem.Click() : r.resetLinesButton.Click(); });
    }
    if (roll < 870) {
      const bool menu = Chance(1, 2);
      filesDrawn_.clear();
      return Deliver(menu ? "resetFilesItem" : "resetFilesButton",
                     [&] { menu ? r.resetFilesItem.Click() : r.resetFilesButton.Click(); });
    }
    if (roll < 910) {
      const bool menu = Chance(1, 2);
      ToggledRandom();
      return Deliver(menu ? "randomItem" : "randomButton",
                     [&] { menu ? r.randomItem.Click() : r.randomButton.Click(); });
    }
    if (roll < 950) {
      const bool menu = Chance(1, 2);
      ToggledLinear();
      return Deliver(menu ? "linearItem" : "linearButton",
                     [&] { menu ? r.linearItem.Click() : r.linearButton.Click(); });
    }
    if (roll < 980) {
      const bool menu = Chance(1, 2);
      if (ModeOn())
        timerOn_ = false; // paused while the settings window is open
      return Deliver(menu ? "settingsItem" : "settingsButton",
                     [&] { menu ? r.settingsItem.Click() : r.settingsButton.Click(); });
    }
    if (roll < 998)
      return Deliver("aboutItem", [&] { r.aboutItem.Click(); });
    if (Chance(1, 40)) {
      const bool menu = Chance(1, 2);
      Note(menu ? "exitItem" : "exitButton");
      if (reader_->Deliver([&] { menu ? r.exitItem.Click() : r.exitButton.Click(); }))
        return Violate("Exit returned to the event loop");
      EndedByExit();
    }
  }

  // The settings window, run modally inside the settings command: a few changes and ticks, then
  // Exit or the close box.
  void SettingsWindow() {
    Settings window(*shared_, *reader_, clock_, dialogs_);
    bool open = true;
    window.SetCloser([&] { open = false; });
    window.Load();
    ScrollBar *bars[] = {&window.textRedBar,   &window.textGreenBar,   &window.textBlueBar,
                         &window.baseDelayBar, &window.backBlueBar,    &window.backGreenBar,
                         &window.backRedBar,   &window.perCharDelayBar};
    for (int changes = Pick(0, 6); changes > 0; --changes) {
      const int kind = Pick(0, 9);
      if (kind < 6) {
        ScrollBar &bar = *bars[Pick(0, 7)];
        const int value = Pick(bar.Min() - 2, bar.Max() + 2);
        Note("  settings: scroll bar to " + std::to_string(value));
        bar.SetValue(value);
      } else if (kind == 6) {
        Note("  settings: Default");
        window.defaultDelaysButton.Click();
      } else if (kind == 7) {
        dialogs_.Font =
            Chance(1, 3)
                ? std::nullopt
                : std::optional<FontSpec>(FontSpec{"Serif", static_cast<double>(Pick(6, 40)),
                                                   Chance(1, 2), Chance(1, 2), Chance(1, 2)});
        Note("  settings: Change Font");
        window.changeFontButton.Click();
      } else {
        // Ticks go on behind a modal window; the paused countdown must ignore them.
        clock_.Advance(Seconds(0, 20));
        Note("  settings: tick");
        reader_->countdownTimer.Tick();
      }
    }
    if (Chance(2, 3)) {
      Note("  settings: Exit");
      window.exitSettingsButton.Click();
      if (open)
        Violate("Exit did not close the settings window");
      if (ModeOn())
        timerOn_ = true;
    } else {
      Note("  settings: close box");
    }
  }

  // The About window: a mode that is on keeps advancing behind it.
  void AboutWindow() {
    for (int ticks = Pick(0, 5); ticks > 0; --ticks) {
      clock_.Advance(Seconds(0, 10));
      Note("  about: tick");
      reader_->countdownTimer.Tick();
    }
  }

  // ---- Invariants ----

  // The invariants every state must keep (shared with the hostile-library tests), then those
  // only the shadow model knows.
  void CheckInvariants() {
    if (reader_->Ended())
      return Violate("the program ended without Exit");
    const Reader &r = *reader_;
    const ReaderState &s = r.State();
    const SharedState &shared = *shared_;
    const auto fail = [&](const std::string &what) {
      Violate(what + " (CurrentFile " + std::to_string(s.CurrentFile) + " of " +
              std::to_string(s.FileCount) + ", CurrentLine " + std::to_string(s.CurrentLine) +
              ", LineCount " + std::to_string(s.CurrentLineCount()) + ")");
    };
    if (const std::string wrong = Inconsistencies(*reader_); !wrong.empty())
      return fail(wrong);
    if (shared.RandomMode != randomMode_ || shared.LinearMode != linearMode_)
      return fail("the mode flags differ from what the toggles made them");
    if (r.countdownTimer.Enabled() != timerOn_)
      return fail(std::string("countdownTimer is ") +
                  (r.countdownTimer.Enabled() ? "enabled" : "disabled") + " but should not be");
  }

  TempTree tree_;
  PosixDirectoryListing directory_{tree_.Root()};
  PosixTextFiles files_{tree_.Root()};
  FakeClock clock_;
  FakeRandom random_;
  FakeDisplay display_;
  FakeDialogs dialogs_;
  FakeProgramEnd programEnd_;
  std::unique_ptr<SharedState> shared_;
  std::unique_ptr<Reader> reader_;

  std::mt19937_64 rng_;
  long step_ = 0;
  long runs_ = 0;
  std::deque<std::string> recent_;
  std::string violation_;

  // The shadow model.
  int randomMode_ = kModeOff;
  int linearMode_ = kModeOff;
  bool timerOn_ = false;
  std::set<int> filesDrawn_;
  std::set<int> linesDrawn_;
  bool shortTitleLast_ = false;
  bool watching_ = false;
};

class StressTest : public testing::TestWithParam<std::size_t> {};

TEST_P(StressTest, RandomStepsKeepEveryInvariant) {
  const Library &library = kLibraries[GetParam()];
  const std::uint64_t seed = SeedFromEnvironment().value_or(0x5EED0000u + GetParam());
  const long steps = StepsFromEnvironment();
  StressRun run(library, seed);
  const std::string failure = run.Run(steps);
  EXPECT_EQ(failure, "") << "replay with QUIBBIX_STRESS_SEED=" << seed << " --gtest_filter="
                         << testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()
                         << "." << testing::UnitTest::GetInstance()->current_test_info()->name();
  RecordProperty("programs", static_cast<int>(run.Runs()));
}

INSTANTIATE_TEST_SUITE_P(Libraries, StressTest,
                         testing::Range<std::size_t>(0, std::size(kLibraries)),
                         [](const testing::TestParamInfo<std::size_t> &info) {
                           return std::string(kLibraries[info.param].name);
                         });

} // namespace
} // namespace quibbix
