#pragma once
// What the command line asks for: the library to read, or help, the version, or an error to
// report. Read before any window or display connection is made, so --help and --version work
// where there is no display at all.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace quibbix {

struct CommandLine {
  enum class Action { Run, Help, Version, Fail };
  Action action = Action::Run;
  // The FOLDER argument as an absolute path, its bytes as given; empty when none was given.
  std::string library;
  // --last-library: the library last opened, when it still exists, in place of jokes/.
  bool lastLibrary = false;
  // The text to print: help or version on standard output, the error on standard error. Made of
  // arguments as ArgumentText gives them, so ArgumentBytes turns it into the bytes to print.
  QString text;
  // The exit status for Help, Version and Fail.
  int status = 0;
};

// arguments as main receives them, each through ArgumentText, the program's name first.
CommandLine ParseCommandLine(const QStringList &arguments);

// Why path cannot serve as a library, in the form "no such folder"; empty when it can.
QString LibraryFolderProblem(const QByteArray &path);

// A file name is any bytes but NUL; UTF-8 is only the usual case. An argument as text that keeps
// every byte: UTF-8 where it is valid, each other byte as the lone surrogate U+DC80 + byte.
QString ArgumentText(const QByteArray &argument);
// The bytes such a text stands for.
QByteArray ArgumentBytes(const QString &text);

// The library a run reads, and whether it is kept for the desktop menu once it is open.
struct LibraryChoice {
  std::string folder; // empty: jokes/ below the working folder
  bool remember = false;
};

// FOLDER when one was given (kept, once open); else the library recall names, with
// --last-library only; else jokes/.
LibraryChoice ChooseLibrary(const CommandLine &line,
                            const std::function<std::optional<std::string>()> &recall);

} // namespace quibbix
