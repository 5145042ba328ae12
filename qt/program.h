#pragma once
// The program as a user runs it: the real services, the shared state, the reader and its main
// window, wired once for the entry and for the tools that drive the real windows.

#include "engine/reader.h"
#include "engine/state.h"
#include "platform/posix/clock_random.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "qt/services/qt_services.h"
#include "qt/services/read_aloud.h"
#include "qt/windows/main_window.h"

namespace quibbix {

class Program {
public:
  // Reads libraryFolder (an absolute path) in place of jokes/ below the working directory when
  // it is not empty; memory keeps the library the user opens from the File menu, and with
  // rememberFolder libraryFolder too, once start-up has opened it.
  explicit Program(const std::string &libraryFolder = {}, LibraryMemory *memory = nullptr,
                   bool rememberFolder = false);
  Program(const Program &) = delete;
  Program &operator=(const Program &) = delete;

  Reader &reader() { return reader_; }
  MainWindow &mainWindow() { return mainWindow_; }

  // Runs the start-up sequence and shows the main window; false when the program ended during
  // start-up (the disclaimer was declined), in which case no window is shown.
  bool Start();

private:
  std::string libraryFolder_;
  LibraryMemory *memory_;
  bool rememberFolder_;
  // Declared before the reader, which holds references to all of them.
  SystemClock clock_;
  SystemRandom random_;
  PosixDirectoryListing directory_;
  PosixTextFiles files_;
  QtDisplayMetrics display_;
  QtDialogs dialogs_;
  QtProgramEnd programEnd_;
  std::unique_ptr<Voice> voice_; // null when built without speech
  SharedState shared_;
  Reader reader_;
  MainWindow mainWindow_;
};

} // namespace quibbix
