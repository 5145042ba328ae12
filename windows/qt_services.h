#pragma once
// The services the engine takes from the windowing runtime, backed by Qt: the modal windows and
// questions, the display metrics and program end.

#include <memory>

#include "engine/reader.h"
#include "platform/services.h"

namespace quibbix {

class AboutWindow;
class SplashWindow;

// Where Debian and its relatives install the fortune cookie collections.
inline constexpr const char *kSystemCookieFolder = "/usr/share/games/fortunes";

class QtDialogs : public Dialogs {
public:
  QtDialogs();
  ~QtDialogs() override;

  // The reader takes these dialogs in its constructor and the settings window needs the reader,
  // so the reader is handed over once it exists.
  void Attach(Reader &reader, Clock &clock);

  void ShowSplashModal() override;
  void CloseSplash() override;
  bool AskYesNo(const std::string &text, const std::string &title) override;
  // A new settings window bound to a new Settings engine; loaded before it shows.
  void ShowSettingsModal() override;
  void ShowAboutModal() override;
  std::optional<FontChoice> ChooseFont(const FontChoice &current) override;
  std::optional<std::string> ChooseLibraryFolder(const std::string &current) override;

  // The splash window while it is shown, else null.
  SplashWindow *Splash() const { return splash_; }
  // The About window once it has been made, else null.
  AboutWindow *About() const { return about_.get(); }

private:
  Reader *reader_ = nullptr;
  Clock *clock_ = nullptr;
  SplashWindow *splash_ = nullptr;
  std::unique_ptr<AboutWindow> about_;
};

// The library last opened, in the user's settings file (QSettings, native format: on Linux
// $XDG_CONFIG_HOME/quibbix/quibbix.conf), and whether Read Aloud is on: all Quibbix writes. A
// settings file that cannot be read or names nothing usable is ignored, and one that cannot be
// written is left as it is.
class QtLibraryMemory : public LibraryMemory {
public:
  void Remember(const std::string &folder) override;
  void RememberReadAloud(bool on) override;
  bool ReadAloudWasOn() override;
  // The folder remembered, when there is one and it is still a folder; else nothing.
  std::optional<std::string> Recall() const;
};

class QtDisplayMetrics : public DisplayMetrics {
public:
  // The primary screen in device pixels.
  ScreenSize Resolution() override;
};

class QtProgramEnd : public ProgramEnd {
public:
  void End() override;
};

} // namespace quibbix
