// Quibbix's entry. The command line is read first, before any display is touched, so --help and
// --version work anywhere. The start-up sequence runs before the main window first shows; a
// declined disclaimer ends the program there, with no window shown.

#include <QApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "windows/command_line.h"
#include "windows/logo.h"
#include "windows/program.h"
#include "windows/qt_services.h"

namespace {

constexpr const char *kNoDisplay =
    "quibbix: Quibbix needs a graphical display, and none could be opened";

// Qt reports a display it cannot reach as a fatal error and aborts with a core dump; while the
// application is being made, such an error becomes one plain line and exit status 1, naming the
// first thing Qt said went wrong ("could not connect to display :1"). Qt's warnings of that
// moment are held back until the application exists.
QStringList pendingWarnings;
QtMessageHandler qtHandler = nullptr;

void StartupMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type != QtFatalMsg) {
    pendingWarnings << message;
    return;
  }
  const QString reason =
      pendingWarnings.isEmpty() ? message.section('\n', 0, 0) : pendingWarnings.constFirst();
  std::fprintf(stderr, "%s (%s).\n", kNoDisplay, qPrintable(reason));
  std::_Exit(1);
}

// Without a platform named, Qt looks for an X11 or a Wayland display; with neither announced
// there is nothing to try.
bool DisplayAnnounced() {
  for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char *value = std::getenv(name);
    if (value && *value)
      return true;
  }
  return false;
}

} // namespace

int main(int argc, char *argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QFile::decodeName(argv[i]);
  const quibbix::CommandLine line = quibbix::ParseCommandLine(arguments);
  switch (line.action) {
  case quibbix::CommandLine::Action::Help:
  case quibbix::CommandLine::Action::Version:
    std::fputs(qPrintable(line.text), stdout);
    return line.status;
  case quibbix::CommandLine::Action::Fail:
    std::fputs(qPrintable(line.text), stderr);
    return line.status;
  case quibbix::CommandLine::Action::Run:
    break;
  }
  if (!DisplayAnnounced()) {
    std::fprintf(stderr, "%s (DISPLAY and WAYLAND_DISPLAY are not set).\n", kNoDisplay);
    return 1;
  }

  qtHandler = qInstallMessageHandler(StartupMessages);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtHandler);
  for (const QString &warning : pendingWarnings)
    qWarning().noquote() << warning;
  QApplication::setApplicationName(QStringLiteral("Quibbix"));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QLatin1String(quibbix::kApplicationId));

  // A folder named on the command line is the library, and the one the desktop menu reopens.
  quibbix::QtLibraryMemory memory;
  std::string library = QFile::encodeName(line.library).toStdString();
  if (!library.empty())
    memory.Remember(library);
  else if (line.lastLibrary)
    library = memory.Recall().value_or(std::string());

  quibbix::Program program(library, &memory);
  if (!program.Start())
    return 0;
  return app.exec();
}
