#pragma once
// Fakes of the platform services for scenario tests: a clock the test sets and moves, a random
// source that plays a script, a fixed screen, dialogs that run test-supplied scripts in place of
// their modal windows, and a program end that only counts.

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace quibbix {

class Reader;

class FakeClock : public Clock {
public:
  static constexpr double kSecondsPerDay = 86400;

  // Ten in the morning, far from midnight.
  explicit FakeClock(double seconds = 36000) : seconds_(seconds) {}
  float SecondsSinceMidnight() override { return static_cast<float>(seconds_); }
  double Now() const { return seconds_; }
  void Set(double seconds) { seconds_ = seconds; }
  // Moves on, restarting at 0 after midnight as the real clock does.
  void Advance(double seconds);

private:
  double seconds_;
};

class FakeRandom : public RandomSource {
public:
  // Values handed out first, in order; after them Fallback for ever.
  void Push(std::initializer_list<float> values);
  // Queues the values that make draws over n yield these indices.
  void PushIndices(int n, std::initializer_list<int> indices);
  // The value in the middle of index's share of [0, 1) when drawing over n.
  static float For(int index, int n);
  float Fallback = 0;

  void Seed(float clockSeconds) override { Seeds.push_back(clockSeconds); }
  float Next() override;

  std::vector<float> Seeds;
  int Draws = 0;
  std::size_t Pending() const { return queue_.size(); }

private:
  std::deque<float> queue_;
};

class FakeDisplay : public DisplayMetrics {
public:
  ScreenSize Size{1024, 768};
  ScreenSize Resolution() override { return Size; }
};

class FakeDialogs : public Dialogs {
public:
  // Ticks of the default splash script before it gives up waiting for CloseSplash.
  static constexpr int kMaxSplashTicks = 1000;

  // The main window whose timers the default splash script ticks, and the clock it moves.
  void Attach(Reader &reader, FakeClock &clock);

  // Runs in place of the splash window while it is open. Unset: the main window's splashTimer and
  // countdownTimer tick with the clock moving 100 ms per tick, until CloseSplash or
  // kMaxSplashTicks.
  std::function<void()> SplashScript;
  void ShowSplashModal() override;
  void CloseSplash() override;
  bool SplashOpen = false;
  int SplashShows = 0;
  int SplashCloses = 0; // CloseSplash calls while the splash was open
  int CloseSplashCalls = 0;
  int SplashTicks = 0; // ticks the default script delivered

  struct Question {
    std::string text;
    std::string title;
  };
  bool Answer = true;
  std::vector<Question> Questions;
  bool AskYesNo(const std::string &text, const std::string &title) override;
  // What a question for a number yields; nullopt is a cancelled one.
  std::optional<int> Number;
  std::optional<int> AskNumber(const std::string &text, const std::string &title, int, int minimum,
                               int maximum) override {
    Questions.push_back({text, title});
    return Number ? std::optional<int>(std::clamp(*Number, minimum, maximum)) : std::nullopt;
  }

  // Runs in place of the settings window, typically building a Settings and pressing it.
  std::function<void()> SettingsScript;
  int SettingsShows = 0;
  void ShowSettingsModal() override;

  std::function<void()> AboutScript;
  int AboutShows = 0;
  void ShowAboutModal() override;

  // What the font chooser yields; nullopt is a cancelled chooser.
  std::optional<FontSpec> Font;
  std::vector<FontSpec> FontRequests;
  std::optional<FontSpec> ChooseFont(const FontSpec &current) override;

  // What the folder chooser yields; nullopt is a cancelled chooser.
  std::optional<std::string> Folder;
  std::vector<std::string> FolderRequests;
  std::optional<std::string> ChooseLibraryFolder(const std::string &current) override;

private:
  Reader *reader_ = nullptr;
  FakeClock *clock_ = nullptr;
};

class FakeLibraryMemory : public LibraryMemory {
public:
  std::vector<std::string> Remembered;
  void Remember(const std::string &folder) override { Remembered.push_back(folder); }
  std::vector<bool> ReadAloudRemembered;
  void RememberReadAloud(bool on) override { ReadAloudRemembered.push_back(on); }
  std::map<std::string, std::string> Texts;
  void RememberText(const std::string &key, const std::string &value) override {
    Texts[key] = value;
  }
  std::optional<std::string> RecallText(const std::string &key) override {
    const auto kept = Texts.find(key);
    return kept == Texts.end() ? std::nullopt : std::optional<std::string>(kept->second);
  }
};

class FakeProgramEnd : public ProgramEnd {
public:
  int Ends = 0;
  void End() override { ++Ends; }
};

} // namespace quibbix
