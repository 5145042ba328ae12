// Writing through an unnamed temporary file, a link and a rename, only over a plain file.

#include "qt/services/safe_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/library.h"

namespace quibbix {

namespace {

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The regular file that a write to path replaces or makes, or why there is none. A rename to
// the path itself would put a plain file in place of the link, or of the device it leads to.
QString Target(const QString &path, QString *target) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (lstat(native.constData(), &info) != 0) {
    if (errno != ENOENT)
      return SystemError(errno);
    *target = path; // a new file
    return {};
  }
  if (!S_ISLNK(info.st_mode)) {
    if (!S_ISREG(info.st_mode))
      return QStringLiteral("is not a plain file");
    *target = path;
    return {};
  }
  if (stat(native.constData(), &info) != 0)
    return errno == ENOENT ? QStringLiteral("is a link that leads nowhere") : SystemError(errno);
  if (!S_ISREG(info.st_mode))
    return QStringLiteral("is a link to something other than a plain file");
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(native.constData(), nullptr),
                                                             &std::free);
  if (!resolved)
    return SystemError(errno);
  *target = QFile::decodeName(resolved.get());
  return {};
}

// Names drawn for the new file until one is free.
constexpr int kNameTries = 100;

// A name beside the target for its new bytes: the prefix every listing skips, the target's name
// and six random letters, so two writers never meet and a person sees what it was for.
QByteArray TemporaryName(const QByteArray &folder, const QByteArray &name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray temporary = folder + '/' + kWritePrefix + name + '-';
  for (int i = 0; i < 6; ++i)
    temporary += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
  return temporary;
}

// The new file while it is written: unnamed until Name links it in beside the target, or named
// from the start where the file system has no unnamed files. Whatever name it was given goes
// again unless Commit renamed it over the target.
class NewFile {
public:
  NewFile(QByteArray folder, QByteArray name)
      : folder_(std::move(folder)), name_(std::move(name)) {}
  ~NewFile() {
    if (!named_.isEmpty())
      ::unlink(named_.constData());
    if (fd_ >= 0)
      ::close(fd_);
  }
  NewFile(const NewFile &) = delete;
  NewFile &operator=(const NewFile &) = delete;

  // mode: the permissions of a file made new (less the umask).
  QString Open(mode_t mode) {
    fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0)
      return {};
    // EISDIR: a kernel without unnamed files; EOPNOTSUPP: a file system without them.
    if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
      return SystemError(errno);
    for (int i = 0; i < kNameTries; ++i) {
      const QByteArray candidate = TemporaryName(folder_, name_);
      fd_ =
          ::open(candidate.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd_ >= 0) {
        named_ = candidate;
        return {};
      }
      if (errno != EEXIST)
        return SystemError(errno);
    }
    return SystemError(EEXIST);
  }

  // Writes all of contents and has it on disk; a full disk fails here, before anything is named.
  QString Write(const QByteArray &contents) {
    const char *at = contents.constData();
    for (qsizetype left = contents.size(); left > 0;) {
      const ssize_t wrote = ::write(fd_, at, static_cast<std::size_t>(left));
      if (wrote < 0 && errno == EINTR)
        continue;
      if (wrote < 0)
        return SystemError(errno);
      at += wrote;
      left -= wrote;
    }
    if (::fsync(fd_) != 0)
      return SystemError(errno);
    return {};
  }

  QString SetMode(mode_t mode) { return ::fchmod(fd_, mode) == 0 ? QString() : SystemError(errno); }

  // Links an unnamed file in beside the target: a link cannot replace a file, a rename can.
  QString Name() {
    if (!named_.isEmpty())
      return {};
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int i = 0; i < kNameTries; ++i) {
      const QByteArray candidate = TemporaryName(folder_, name_);
      // Without /proc, the descriptor itself, which some systems allow only to the privileged.
      if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(),
                   AT_SYMLINK_FOLLOW) == 0 ||
          (errno != EEXIST &&
           ::linkat(fd_, "", AT_FDCWD, candidate.constData(), AT_EMPTY_PATH) == 0)) {
        named_ = candidate;
        return {};
      }
      if (errno != EEXIST)
        return SystemError(errno);
    }
    return SystemError(EEXIST);
  }

  QString Commit(const QByteArray &target) {
    if (::rename(named_.constData(), target.constData()) != 0)
      return SystemError(errno);
    named_.clear();
    return {};
  }

private:
  QByteArray folder_, name_;
  QByteArray named_; // the name it has in the folder, until it is the target's
  int fd_ = -1;
};

} // namespace

QString WriteFileWhole(const QString &path, const QByteArray &contents,
                       const std::function<void()> &beforeCommit) {
  QString target;
  if (QString problem = Target(path, &target); !problem.isEmpty())
    return problem;
  const QFileInfo where(target);
  const QByteArray native = QFile::encodeName(target);
  // An old file keeps its permissions; the new one is private to its owner until it has them.
  struct stat old {};
  const bool replaces = ::stat(native.constData(), &old) == 0;
  NewFile file(QFile::encodeName(where.absolutePath()), QFile::encodeName(where.fileName()));
  QString problem = file.Open(replaces ? 0600 : 0666);
  if (problem.isEmpty())
    problem = file.Write(contents);
  if (problem.isEmpty() && replaces)
    problem = file.SetMode(old.st_mode & 07777);
  if (problem.isEmpty())
    problem = file.Name();
  if (!problem.isEmpty())
    return problem;
  if (beforeCommit)
    beforeCommit();
  return file.Commit(native);
}

void RemoveWriteLeftovers(const QString &folder) {
  const QDir dir(folder);
  const QStringList names = dir.entryList({QLatin1String(kWritePrefix) + QLatin1Char('*')},
                                          QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QString &name : names)
    QFile::remove(dir.filePath(name));
}

} // namespace quibbix
