#pragma once
// The services the engine takes from the windowing runtime, backed by Qt: the modal windows and
// questions, the memory of the last library and of the Read Aloud choice (in the settings file),
// the display metrics and program end.

#include <memory>

#include <QString>

#include "platform/services.h"

namespace quibbix {

class Reader;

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
  std::optional<FontSpec> ChooseFont(const FontSpec &current) override;
  std::optional<std::string> ChooseLibraryFolder(const std::string &current) override;
  // A new Collections window over the reader's collections.
  void ShowCollectionsModal() override;
  std::optional<int> AskNumber(const std::string &text, const std::string &title, int value,
                               int minimum, int maximum) override;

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

// The library last opened, whether Read Aloud is on and the choices of Preferences and the
// Collections window, in the user's settings file ($XDG_CONFIG_HOME/quibbix/quibbix.conf, keys
// "library", "readAloud", "randomDraws", "jokeLength", "shortJoke", "collections" and
// "offensiveConfirmed" in [General], as
// QSettings would keep them): all Quibbix writes there, only ever as a plain file written whole
// (WriteFileWhole). A settings file that cannot be read, is larger than kMaxSettingsBytes or
// names nothing usable is ignored; one that cannot be written is left as it is, and says so once
// on standard error.
class QtLibraryMemory : public LibraryMemory {
public:
  // The user's settings file.
  QtLibraryMemory();
  // The settings file at file instead.
  explicit QtLibraryMemory(QString file);

  void Remember(const std::string &folder) override;
  void RememberReadAloud(bool on) override;
  bool ReadAloudWasOn() override;
  // Any other choice under its key in [General]; keys are Quibbix's own words.
  void RememberText(const std::string &key, const std::string &value) override;
  std::optional<std::string> RecallText(const std::string &key) override;
  void RememberSettings(const Values &values) override;
  // The folder remembered, byte for byte, when there is one and it is still a folder.
  std::optional<std::string> Recall() const;

private:
  void Keep(const char *what, const char *key, const QByteArray &value);
  // Sets every key to its value in one write.
  void Keep(const char *what, const std::vector<std::pair<QByteArray, QByteArray>> &values);
  QString file_;
};

// Qt's file dialog keeps a history, a side bar and its column layout in a settings file of Qt's
// own, read whole when it opens and written back when it closes, on Cancel too. After this call
// Qt's own settings have nothing to read and nowhere to write; Quibbix keeps its own elsewhere.
void KeepToolkitSettingsOff();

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
