#pragma once
// Services for running the main window's engine without windows: a clock the benchmark sets,
// dialogs that answer at once, a fixed screen and a program end that does nothing; and the engine
// over them.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// The naive peer of Find: every catalogued file read whole, its ASCII lowered and appended to
// text; the text's size then.
inline std::size_t NaiveReadAndLower(const ReaderState &state, std::string &text) {
  for (int file = 0; file < state.FileCount; ++file) {
    const JokeFile &joke = state.Catalogue[static_cast<std::size_t>(file)];
    std::error_code error;
    if (!std::filesystem::is_regular_file(joke.Path + joke.Name, error))
      continue;
    std::ifstream in(joke.Path + joke.Name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    for (const char c : bytes)
      text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text.size();
}

} // namespace quibbix::bench
