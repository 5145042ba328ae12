// Quibbix's entry: the real services, the shared state, the reader and its main window. The
// start-up sequence runs before the window first shows; a declined disclaimer ends the program
// there, with no window shown.

#include <QApplication>

#include "engine/reader.h"
#include "engine/state.h"
#include "platform/posix/clock_random.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "windows/form1.h"
#include "windows/qt_services.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quibbix"));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quibbix.Quibbix"));

  quibbix::SystemClock clock;
  quibbix::SystemRandom random;
  quibbix::PosixDirectoryListing directory;
  quibbix::PosixTextFiles files;
  quibbix::QtDisplayMetrics display;
  quibbix::QtDialogs dialogs;
  quibbix::QtProgramEnd programEnd;

  quibbix::SharedState shared;
  quibbix::Reader reader(
      shared, quibbix::Services{directory, files, clock, random, display, dialogs, programEnd});
  dialogs.Attach(reader, clock);
  quibbix::Form1 form(reader);

  reader.Deliver([&reader] { reader.Load(); });
  if (reader.Ended())
    return 0;
  form.show();
  return app.exec();
}
