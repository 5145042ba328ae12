// Reading the command line: options, the library folder and arguments as bytes.

#include "qt/services/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/encoding.h"

namespace quibbix {

namespace {

QString Line(const QString &message) { return QStringLiteral("quibbix: ") + message + '\n'; }

// The option as it was typed ("--bogus", "-x", "--bogus" of "--bogus=1"), found by the name the
// parser gives it; one of a bundle of short options ("-xy") is named with its one dash.
QString TypedOption(const QStringList &arguments, const QString &name) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &argument = arguments[i];
    if (argument == QLatin1String("--"))
      break;
    const QString typed = argument.section(QLatin1Char('='), 0, 0);
    if (typed == QLatin1String("--") + name || typed == QLatin1String("-") + name)
      return typed;
  }
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

QString LibraryFolderProblem(const QByteArray &path) {
  struct stat info {};
  if (stat(path.constData(), &info) != 0) {
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("no such folder");
    case ENAMETOOLONG:
      return QStringLiteral("the name is too long");
    case ELOOP:
      return QStringLiteral("leads round a loop of links");
    default:
      return QStringLiteral("cannot be read");
    }
  }
  if (!S_ISDIR(info.st_mode))
    return QStringLiteral("is not a folder");
  if (access(path.constData(), R_OK | X_OK) != 0)
    return QStringLiteral("cannot be read");
  return {};
}

namespace {} // namespace

QString ArgumentText(const QByteArray &argument) {
  QString text;
  qsizetype i = 0;
  while (i < argument.size()) {
    qsizetype j = i;
    while (j < argument.size()) {
      const std::size_t length =
          ValidUtf8Length(std::string_view(argument.constData(), argument.size()), j);
      if (length == 0)
        break;
      j += static_cast<qsizetype>(length);
    }
    text += QString::fromUtf8(argument.mid(i, j - i));
    if (j < argument.size())
      text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(argument[j++])));
    i = j;
  }
  return text;
}

QByteArray ArgumentBytes(const QString &text) {
  QByteArray bytes;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // A lone surrogate of the escaped range; one of a pair is part of a character.
    if (c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate())) {
      bytes += text.mid(start, i - start).toUtf8();
      bytes += static_cast<char>(c - 0xDC00);
      start = i + 1;
    }
  }
  return bytes + text.mid(start).toUtf8();
}

LibraryChoice ChooseLibrary(const CommandLine &line,
                            const std::function<std::optional<std::string>()> &recall) {
  if (!line.library.empty())
    return {line.library, true};
  if (line.lastLibrary)
    return {recall().value_or(std::string()), false};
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
  if (!parser.parse(arguments)) {
    // Qt names an unknown option without its dashes; the user is shown what they typed.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return fail(QStringLiteral("unknown option '%1'").arg(TypedOption(arguments, unknown[0])));
    return fail(parser.errorText());
  }
  if (parser.isSet(help)) {
    line.action = CommandLine::Action::Help;
    // The parser names the program by how it was started (or not at all before the application
    // object exists); the help names it as the user types it.
    line.text = parser.helpText();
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
    const auto failFolder = [&](const QString &problem) {
      line.action = CommandLine::Action::Fail;
      line.text = Line(folder + QStringLiteral(": ") + problem);
      line.status = 2;
      return line;
    };
    if (const QString problem = LibraryFolderProblem(ArgumentBytes(folder)); !problem.isEmpty())
      return failFolder(problem);
    QString absolute = folder;
    if (!folder.startsWith('/')) {
      // Found however deep the working folder lies; the library is read by its full path, which
      // the system takes only up to PATH_MAX bytes.
      const std::unique_ptr<char, decltype(&std::free)> here(get_current_dir_name(), &std::free);
      if (!here)
        return failFolder(QStringLiteral("the working folder cannot be found"));
      absolute = ArgumentText(here.get()) + '/' + folder;
    }
    const QByteArray path = ArgumentBytes(QDir::cleanPath(absolute));
    if (path.size() >= PATH_MAX)
      return failFolder(
          QStringLiteral("lies too deep: its full path is longer than %1 bytes").arg(PATH_MAX - 1));
    line.library = path.toStdString();
  }
  return line;
}

} // namespace quibbix
