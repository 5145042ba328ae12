// Quibbix's entry. The start-up sequence runs before the main window first shows; a declined
// disclaimer ends the program there, with no window shown.

#include <QApplication>

#include "windows/program.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quibbix"));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quibbix.quibbix"));

  quibbix::Program program;
  if (!program.Start())
    return 0;
  return app.exec();
}
