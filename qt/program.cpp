// Making the real services, the reader and its windows, and running the start-up.

#include "qt/program.h"

#include <QApplication>
#include <QTimer>

#include "qt/services/logo.h"

namespace quibbix {

Program::Program(const std::string &libraryFolder, LibraryMemory *memory, bool rememberFolder)
    : libraryFolder_(libraryFolder), memory_(memory), rememberFolder_(rememberFolder),
      voice_(MakeDesktopVoice()),
      reader_(shared_, Services{directory_, files_, clock_, random_, display_, dialogs_,
                                programEnd_, memory, voice_.get()}),
      mainWindow_(reader_) {
  if (!libraryFolder.empty())
    reader_.SetLibraryFolder(libraryFolder);
  KeepToolkitSettingsOff();
  // The dialogs open the settings window over this reader, so they meet it only now.
  dialogs_.Attach(reader_, clock_);
  // Every window of the program, the main window first, shows it in title bars and task bars.
  QApplication::setWindowIcon(ProgramIcon());
  // Title bars show each window's own title and nothing else. The platform adds the display name
  // to every title, or where none is set shows the program's name in the bar of a window whose
  // title is empty, as the main window's is over an empty library; an empty one adds nothing.
  QApplication::setApplicationDisplayName(QStringLiteral(""));
}

bool Program::Start() {
  reader_.Deliver([this] { reader_.Load(); });
  if (reader_.Ended())
    return false; // declined: nothing is kept
  if (rememberFolder_ && memory_ && !libraryFolder_.empty())
    memory_->Remember(libraryFolder_);
  // The settings the user asked to keep come back over the defaults, and are kept as it ends.
  reader_.Deliver([this] { reader_.keptSettings.Begin(); });
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &mainWindow_,
                   [this] { reader_.keptSettings.Save(); });
  mainWindow_.show();
  // Read Aloud comes up once the window is on screen; its engine is made on its own thread.
  QTimer::singleShot(0, &mainWindow_, [this] {
    const bool on = memory_ && memory_->ReadAloudWasOn();
    reader_.Deliver([this, on] { reader_.readAloud.Begin(on); });
  });
  return true;
}

} // namespace quibbix
