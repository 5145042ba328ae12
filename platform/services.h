#pragma once
// The services the engine takes from outside: the directory listing and the text files (their own
// headers), clock, random source, display metrics, dialogs, program end, the memory of the last
// library and the voice (voice.h). Each has one real implementation and a fake for tests; all are
// passed in.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/directory.h"
#include "platform/font.h"
#include "platform/textfile.h"
#include "platform/voice.h"

namespace quibbix {

class Clock {
public:
  virtual ~Clock() = default;
  // Seconds since midnight, single precision, with a fractional part.
  virtual float SecondsSinceMidnight() = 0;
};

// Uniform over [0, 1) in single precision; never returns 1.0.
class RandomSource {
public:
  virtual ~RandomSource() = default;
  virtual void Seed(float clockSeconds) = 0;
  virtual float Next() = 0;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class DisplayMetrics {
public:
  virtual ~DisplayMetrics() = default;
  // Horizontal and vertical resolution of the screen in pixels.
  virtual ScreenSize Resolution() = 0;
};

// Modal windows and questions. Each modal call returns when its window is hidden or closed;
// while it waits, timer ticks and the modal window's own handlers go on.
class Dialogs {
public:
  virtual ~Dialogs() = default;
  virtual void ShowSplashModal() = 0;
  // Closes the splash window if it is open; nothing otherwise.
  virtual void CloseSplash() = 0;
  // A question box with Yes and No and the question icon; true for Yes.
  virtual bool AskYesNo(const std::string &text, const std::string &title) = 0;
  virtual void ShowSettingsModal() = 0;
  virtual void ShowAboutModal() = 0;
  // The font chooser (screen fonts, effects, font must exist); nothing when cancelled.
  virtual std::optional<FontSpec> ChooseFont(const FontSpec &current) = 0;
  // A folder chooser opened on current; the chosen folder's path, nothing when cancelled.
  virtual std::optional<std::string> ChooseLibraryFolder(const std::string &current) = 0;
  // The Collections window, modal; returns when it is closed.
  virtual void ShowCollectionsModal() {}
  // A question for a whole number in minimum..maximum, offered at value; nothing when cancelled.
  virtual std::optional<int> AskNumber(const std::string &text, const std::string &title, int value,
                                       int minimum, int maximum) {
    (void)text, (void)title, (void)value, (void)minimum, (void)maximum;
    return std::nullopt;
  }
};

// Where the library the user last opened is kept between runs. Keeping it may fail (a read-only
// home, a full disk); that is not the reader's concern, so nothing is reported.
class LibraryMemory {
public:
  virtual ~LibraryMemory() = default;
  virtual void Remember(const std::string &folder) = 0;
  // Whether Read Aloud was left on, kept in the same place.
  virtual void RememberReadAloud(bool) {}
  virtual bool ReadAloudWasOn() { return false; }
  // Any other choice, as text under its key; nothing when none was kept.
  virtual void RememberText(const std::string &key, const std::string &value) {
    (void)key;
    (void)value;
  }
  virtual std::optional<std::string> RecallText(const std::string &key) {
    (void)key;
    return std::nullopt;
  }
  // Several choices at once, in one write, each a key and its text (RecallText reads them back);
  // every other key stays as it is.
  using Values = std::vector<std::pair<std::string, std::string>>;
  virtual void RememberSettings(const Values &) {}
};

class ProgramEnd {
public:
  virtual ~ProgramEnd() = default;
  // Closes every window and stops the event loop with exit status 0.
  virtual void End() = 0;
};

struct Services {
  DirectoryListing &directory;
  TextFileSource &files;
  Clock &clock;
  RandomSource &random;
  DisplayMetrics &display;
  Dialogs &dialogs;
  ProgramEnd &programEnd;
  // Null: nothing is kept between runs.
  LibraryMemory *memory = nullptr;
  // Null: nothing is read aloud.
  Voice *voice = nullptr;
};

} // namespace quibbix
