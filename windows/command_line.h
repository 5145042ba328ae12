#pragma once
// What the command line asks for: the library to read, or help, the version, or an error to
// report. Read before any window or display connection is made, so --help and --version work
// where there is no display at all.

#include <QString>
#include <QStringList>

namespace quibbix {

struct CommandLine {
  enum class Action { Run, Help, Version, Fail };
  Action action = Action::Run;
  // The FOLDER argument as an absolute path; empty when none was given.
  QString library;
  // --last-library: the library last opened, when it still exists, in place of jokes/.
  bool lastLibrary = false;
  // The text to print: help or version on standard output, the error on standard error.
  QString text;
  // The exit status for Help, Version and Fail.
  int status = 0;
};

// arguments as main receives them, the program's name first.
CommandLine ParseCommandLine(const QStringList &arguments);

// Why path cannot serve as a library, in the form "no such folder"; empty when it can.
QString LibraryFolderProblem(const QString &path);

} // namespace quibbix
