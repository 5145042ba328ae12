#pragma once
// Services for running the main window's engine without windows: a clock the benchmark sets,
// dialogs that answer at once, a fixed screen and a program end that does nothing; and the engine
// over them.

#include <functional>
#include <string>

#include "engine/reader.h"
#include "engine/state.h"
#include "platform/posix/clock_random.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "platform/services.h"

namespace quibbix::bench {

class SetClock : public Clock {
public:
  float SecondsSinceMidnight() override { return static_cast<float>(seconds); }
  // Ten in the morning, where a single-precision clock still resolves 2 ms.
  double seconds = 36000;
};

class AnsweringDialogs : public Dialogs {
public:
  void ShowSplashModal() override {}
  void CloseSplash() override {}
  bool AskYesNo(const std::string &, const std::string &) override { return true; }
  void ShowSettingsModal() override {}
  void ShowAboutModal() override {}
  std::optional<FontSpec> ChooseFont(const FontSpec &) override { return std::nullopt; }
  std::optional<std::string> ChooseLibraryFolder(const std::string &) override {
    return std::nullopt;
  }
};

class FixedDisplay : public DisplayMetrics {
public:
  ScreenSize Resolution() override { return {1920, 1080}; }
};

class NoProgramEnd : public ProgramEnd {
public:
  void End() override {}
};

// The main window's engine over the real files below root, started up; on library (a folder
// relative to root, or absolute) when one is given, else on jokes/.
struct ReaderBench {
  explicit ReaderBench(const std::string &root, const std::string &library = {})
      : directory(root), files(root),
        reader(shared, Services{directory, files, clock, random, display, dialogs, end}) {
    if (!library.empty())
      reader.SetLibraryFolder(library);
    reader.Deliver([this] { reader.Load(); });
  }
  void Do(const std::function<void()> &command) { reader.Deliver(command); }
  ReaderState &State() { return reader.State(); }

  PosixDirectoryListing directory;
  PosixTextFiles files;
  SetClock clock;
  SystemRandom random;
  FixedDisplay display;
  AnsweringDialogs dialogs;
  NoProgramEnd end;
  SharedState shared;
  Reader reader;
};

} // namespace quibbix::bench
