/*
 * Turns the argument list into one CommandLine value holding an action, a text and an exit status;
 * it prints nothing and does not exit. Parser errors win over help, help over version, and version
 * over the folder, so --help with a missing folder still shows help. A folder is checked on disk
 * before its path is stored, and both parser and folder errors come back as Fail with status 2.
 */
#include "windows/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quibbix {

namespace {

QString Line(const QString &message) { return QStringLiteral("quibbix: ") + message + '\n'; }

} // namespace

QString LibraryFolderProblem(const QString &path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  // stat follows links, so a link to a folder passes. ENOTDIR means an earlier part of the path is
  // a file, as in notes.txt/sub, and an empty path ends here as ENOENT.
  if (stat(native.constData(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? QStringLiteral("no such folder")
                                               : QStringLiteral("cannot be read");
  if (!S_ISDIR(info.st_mode))
    return QStringLiteral("is not a folder");
  // Listing the folder needs read permission and reaching the files in it needs search permission,
  // so both are required.
  if (access(native.constData(), R_OK | X_OK) != 0)
    return QStringLiteral("cannot be read");
  return {};
}

CommandLine ParseCommandLine(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Quibbix reads plain-text joke files, one joke at a time.\n\n"
                     "It reads the folder FOLDER with its subfolders; without it, the folder\n"
                     "jokes below the working directory. Fortune cookie files are read too:\n"
                     "  quibbix /usr/share/games/fortunes"));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  const QCommandLineOption lastLibrary(
      QStringLiteral("last-library"),
      QStringLiteral("Without FOLDER, read the library last opened, if it still exists (the "
                     "desktop menu starts Quibbix this way)."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(lastLibrary);
  parser.addPositionalArgument(QStringLiteral("FOLDER"),
                               QStringLiteral("The folder of joke files to read."),
                               QStringLiteral("[FOLDER]"));

  CommandLine line;
  const auto fail = [&line](QString message) {
    // Qt's parser speaks in sentences ("Unknown option 'x'."); this is one line of a message.
    if (message.endsWith('.'))
      message.chop(1);
    if (!message.isEmpty())
      message[0] = message[0].toLower();
    line.action = CommandLine::Action::Fail;
    line.text = Line(message + QStringLiteral(" (see 'quibbix --help')"));
    line.status = 2;
    return line;
  };
  // parse() reports an error by its result, where process() would print it and exit.
  if (!parser.parse(arguments))
    return fail(parser.errorText());
  if (parser.isSet(help)) {
    line.action = CommandLine::Action::Help;
    // The parser names the program by how it was started (or not at all before the application
    // object exists); the help names it as the user types it.
    line.text = parser.helpText();
    // When the text is not found, indexOf gives -1 and name becomes 6, so the test for at least 7
    // fails and the help stays as the parser wrote it.
    const qsizetype name = line.text.indexOf(QLatin1String("Usage: ")) + 7;
    const qsizetype options = line.text.indexOf(QLatin1String(" [options]"));
    if (name >= 7 && options > name)
      line.text.replace(name, options - name, QStringLiteral("quibbix"));
    return line;
  }
  if (parser.isSet(version)) {
    line.action = CommandLine::Action::Version;
    line.text = QStringLiteral("quibbix " QUIBBIX_VERSION "\n");
    return line;
  }
  const QStringList folders = parser.positionalArguments();
  if (folders.size() > 1)
    return fail(QStringLiteral("too many arguments: only one FOLDER"));
  line.lastLibrary = parser.isSet(lastLibrary);
  if (folders.size() == 1) {
    const QString &folder = folders.front();
    if (const QString problem = LibraryFolderProblem(folder); !problem.isEmpty()) {
      line.action = CommandLine::Action::Fail;
      // fail() is not used here: it would lower-case the first letter of the path, turning Jokes
      // into jokes.
      line.text = Line(folder + QStringLiteral(": ") + problem);
      line.status = 2;
      return line;
    }
    // Run from /home/u, ./jokes/ is stored as /home/u/jokes.
    line.library = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  }
  return line;
}

} // namespace quibbix
