// Quibbix's entry. The command line is read first, before any display is touched, so --help and
// --version work anywhere. The start-up sequence runs before the main window first shows; a
// declined disclaimer ends the program there, with no window shown.

#include <QApplication>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qt/program.h"
#include "qt/services/command_line.h"
#include "qt/services/logo.h"
#include "qt/services/qt_services.h"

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

// Help and version succeed only once they are written out whole: a full disk or a closed
// standard output is an error, said on standard error (as GNU programs do).
int Print(const QString &text) {
  const QByteArray bytes = quibbix::ArgumentBytes(text);
  errno = 0; // only what the writing below meets is reported
  const bool written = std::fwrite(bytes.constData(), 1, bytes.size(), stdout) ==
                       static_cast<std::size_t>(bytes.size());
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (written && flushed && !std::ferror(stdout))
    return 0;
  std::fprintf(stderr, "quibbix: write error: %s\n", std::strerror(error ? error : EIO));
  return 1;
}

// Without a session bus, the bus library would start one of its own ("autolaunch") that lives on
// after the program ends. Its own way to say there is none stops that; a bus that is set stays.
void NoBusOfOurOwn() {
  const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus)
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace

int main(int argc, char *argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << quibbix::ArgumentText(argv[i]);
  const quibbix::CommandLine line = quibbix::ParseCommandLine(arguments);
  switch (line.action) {
  case quibbix::CommandLine::Action::Help:
  case quibbix::CommandLine::Action::Version:
    return Print(line.text);
  case quibbix::CommandLine::Action::Fail:
    std::fputs(quibbix::ArgumentBytes(line.text).constData(), stderr);
    return line.status;
  case quibbix::CommandLine::Action::Run:
    break;
  }
  if (!DisplayAnnounced()) {
    std::fprintf(stderr, "%s (DISPLAY and WAYLAND_DISPLAY are not set).\n", kNoDisplay);
    return 1;
  }

  NoBusOfOurOwn();
  qtHandler = qInstallMessageHandler(StartupMessages);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtHandler);
  for (const QString &warning : pendingWarnings)
    qWarning().noquote() << warning;
  QApplication::setApplicationName(QStringLiteral("Quibbix"));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QLatin1String(quibbix::kApplicationId));

  quibbix::QtLibraryMemory memory;
  const quibbix::LibraryChoice library =
      quibbix::ChooseLibrary(line, [&memory] { return memory.Recall(); });
  quibbix::Program program(library.folder, &memory, library.remember);
  if (!program.Start())
    return 0;
  return app.exec();
}
