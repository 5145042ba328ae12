// The fakes' behaviour: scripted values and dialogs, and the default splash that ticks the main
// window's timers as the real event loop would while the splash is up.

#include "tests/fakes/fake_services.h"

#include <cmath>

#include "engine/reader.h"

namespace quibbix {

void FakeClock::Advance(double seconds) {
  // fmod takes off whole days however large the step is: from 86000, a step of 1000 gives 87000
  // and lands on 600.
  seconds_ = std::fmod(seconds_ + seconds, kSecondsPerDay);
  // fmod keeps the sign of its first argument, so a step back past midnight is still negative
  // here: from 36000, a step of -40000 gives -4000, which becomes 82400.
  if (seconds_ < 0)
    seconds_ += kSecondsPerDay;
}

void FakeRandom::Push(std::initializer_list<float> values) {
  queue_.insert(queue_.end(), values.begin(), values.end());
}

void FakeRandom::PushIndices(int n, std::initializer_list<int> indices) {
  for (int index : indices)
    queue_.push_back(For(index, n));
}

float FakeRandom::For(int index, int n) {
  // The midpoint keeps float rounding away from the borders between shares: index 2 of 4 gives
  // 0.625, and 0.625 * 4 = 2.5 truncates back to 2. An n below 1 counts as 1, so nothing is
  // divided by zero.
  return static_cast<float>((index + 0.5) / (n < 1 ? 1 : n));
}

float FakeRandom::Next() {
  ++Draws;
  if (queue_.empty())
    return Fallback;
  const float value = queue_.front();
  queue_.pop_front();
  return value;
}

void FakeDialogs::Attach(Reader &reader, FakeClock &clock) {
  reader_ = &reader;
  clock_ = &clock;
}

void FakeDialogs::ShowSplashModal() {
  ++SplashShows;
  SplashOpen = true;
  if (SplashScript) {
    SplashScript();
  } else if (reader_) {
    // SplashTicks is not reset between shows, so the limit covers all default splashes of one
    // FakeDialogs together.
    while (SplashOpen && SplashTicks < kMaxSplashTicks) {
      ++SplashTicks;
      if (clock_)
        clock_->Advance(0.1);
      reader_->splashTimer.Tick();
      reader_->countdownTimer.Tick();
    }
  }
  SplashOpen = false;
}

void FakeDialogs::CloseSplash() {
  ++CloseSplashCalls;
  if (SplashOpen)
    ++SplashCloses;
  SplashOpen = false;
}

bool FakeDialogs::AskYesNo(const std::string &text, const std::string &title) {
  Questions.push_back({text, title});
  return Answer;
}

void FakeDialogs::ShowSettingsModal() {
  ++SettingsShows;
  if (SettingsScript)
    SettingsScript();
}

void FakeDialogs::ShowAboutModal() {
  ++AboutShows;
  if (AboutScript)
    AboutScript();
}

std::optional<FontSpec> FakeDialogs::ChooseFont(const FontSpec &current) {
  FontRequests.push_back(current);
  return Font;
}

std::optional<std::string> FakeDialogs::ChooseLibraryFolder(const std::string &current) {
  FolderRequests.push_back(current);
  return Folder;
}

} // namespace quibbix
