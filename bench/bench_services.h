#pragma once
// Services for running the main window's engine without windows: a clock the benchmark sets,
// dialogs that answer at once, a fixed screen and a program end that does nothing.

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
  std::optional<FontChoice> ChooseFont(const FontChoice &) override { return std::nullopt; }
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

} // namespace quibbix::bench
