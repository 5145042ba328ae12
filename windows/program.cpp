#include "windows/program.h"

#include <QApplication>
#include <QTimer>

#include "windows/logo.h"

namespace quibbix {

Program::Program(const std::string &libraryFolder, LibraryMemory *memory)
    : voice_(MakeDesktopVoice()), memory_(memory),
      reader_(shared_, Services{directory_, files_, clock_, random_, display_, dialogs_,
                                programEnd_, memory, voice_.get()}),
      mainWindow_(reader_) {
  if (!libraryFolder.empty())
    reader_.SetLibraryFolder(libraryFolder);
  // The dialogs open the settings window over this reader, so they meet it only now.
  dialogs_.Attach(reader_, clock_);
  // Every window of the program, the main window first, shows it in title bars and task bars.
  QApplication::setWindowIcon(ProgramIcon());
}

bool Program::Start() {
  reader_.Deliver([this] { reader_.Load(); });
  if (reader_.Ended())
    return false;
  mainWindow_.show();
  // Read Aloud comes up once the window is on screen; its engine is made on its own thread.
  QTimer::singleShot(0, &mainWindow_, [this] {
    const bool on = memory_ && memory_->ReadAloudWasOn();
    reader_.Deliver([this, on] { reader_.readAloud.Begin(on); });
  });
  return true;
}

} // namespace quibbix
