#pragma once
// The program's real windows over a fixture library: a temporary jokes folder, the service
// fakes for clock, random source, screen and program end, and the Qt dialogs with the splash and
// the disclaimer answered by the test unless it asks for the real ones.

#include <QPalette>
#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/reader.h"
#include "engine/state.h"
#include "platform/posix/clock_random.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "qt/services/qt_services.h"
#include "qt/windows/main_window.h"
#include "tests/fakes/fake_services.h"
#include "tests/fakes/temp_tree.h"

class QWidget;

// Readable failure messages for the texts the window tests compare.
inline void PrintTo(const QString &text, std::ostream *out) {
  *out << '"' << text.toStdString() << '"';
}

namespace quibbix {

class RigDialogs : public QtDialogs {
public:
  // The real splash window; otherwise none is shown.
  bool RealSplash = false;
  // The answer to every question; nullopt shows the real message box.
  std::optional<bool> Answer = true;
  std::vector<std::string> Questions;

  void ShowSplashModal() override;
  bool AskYesNo(const std::string &text, const std::string &title) override;

  // The real folder chooser; otherwise Folder is what it yields.
  bool RealFolderChooser = false;
  // What the folder chooser yields (nullopt: cancelled), and where each one opened.
  std::optional<std::string> Folder;
  std::vector<std::string> FolderRequests;
  std::optional<std::string> ChooseLibraryFolder(const std::string &current) override;
};

class WindowRig {
public:
  WindowRig();
  ~WindowRig();
  WindowRig(const WindowRig &) = delete;
  WindowRig &operator=(const WindowRig &) = delete;

  // Writes jokes/<relative>.
  void Joke(const std::string &relative, const std::string &bytes);
  // One entry a line, the title first.
  static std::string Entries(std::initializer_list<const char *> entries);
  // Two small files: a.txt "Alpha", "One", "Two" and b.txt "Beta", "Uno".
  void TwoFiles();

  // Makes the reader and the main window, runs start-up and shows the window unless the
  // program ended in it; false when it ended.
  bool Start();
  // Start, then the main window made the active one; false unless both happened.
  bool StartActive();

  Reader &Main() { return *reader_; }
  MainWindow &Window() { return *form_; }
  template <typename T = QWidget> T *Find(const char *name) const {
    return form_->findChild<T *>(QLatin1String(name));
  }
  QString Text(const char *label) const;
  // A real mouse click on a button of the main window; then, while a mode is on, waits for
  // the countdown to show.
  void Click(const char *button);
  void Trigger(const char *action);
  void Settle();
  void ClickRow(const char *list, int row);
  // Every caption, list position and title the user can see.
  std::map<std::string, std::string> Snapshot() const;

  TempTree tree;
  PosixDirectoryListing directory;
  PosixTextFiles files;
  FakeClock clock;
  FakeRandom random;
  FakeDisplay display;
  // The real screen's size in place of display's.
  bool RealDisplay = false;
  QtDisplayMetrics realDisplay;
  RigDialogs dialogs;
  FakeProgramEnd programEnd;
  SharedState shared;

private:
  std::unique_ptr<Reader> reader_;
  std::unique_ptr<MainWindow> form_;
};

// The real main window on the real clock, for tests that meet real deadlines: write the library
// into tree, then Start() runs start-up and shows the window.
class RealClockRig {
public:
  // voice, when given, is the voice Read Aloud speaks through.
  explicit RealClockRig(Voice *voice = nullptr);
  ~RealClockRig();
  RealClockRig(const RealClockRig &) = delete;
  RealClockRig &operator=(const RealClockRig &) = delete;
  bool Start();

  TempTree tree;
  PosixDirectoryListing directory;
  PosixTextFiles files;
  SystemClock clock;
  FakeRandom random;
  FakeDisplay display;
  RigDialogs dialogs;
  FakeProgramEnd programEnd;
  SharedState shared;
  Reader reader;
  MainWindow form;
};

// Runs act on the first modal window that match accepts, once it is up. A window that never
// comes fails the test after half a minute and whatever modal is up is rejected, so a test
// never hangs in a modal loop.
void WhenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> act);
bool Named(const QWidget *widget, const char *name);

// Text as it shows inside one of the program's own texts: between U+2068 and U+2069.
inline QString QIso(const QString &text) {
  return text.isEmpty() ? text : QChar(0x2068) + text + QChar(0x2069);
}

inline void PrintTo(const FontSpec &font, std::ostream *out) {
  *out << font.name << ' ' << font.size << (font.bold ? " bold" : "")
       << (font.italic ? " italic" : "") << (font.strikethrough ? " struck" : "");
}

// The colour a widget paints for a palette role, as red, green, blue.
Colour RoleColour(const QWidget *widget, QPalette::ColorRole role);

} // namespace quibbix
