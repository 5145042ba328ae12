// Writing through a temporary file and a rename, only over a plain file.

#include "qt/services/safe_write.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace quibbix {

namespace {

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The regular file that a write to path replaces or makes, or why there is none. QSaveFile
// alone would follow a link to a device and rename its temporary file over the device.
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

} // namespace

QString WriteFileWhole(const QString &path, const QByteArray &contents,
                       const std::function<void()> &beforeCommit) {
  QString target;
  if (QString problem = Target(path, &target); !problem.isEmpty())
    return problem;
  QSaveFile file(target);
  // Unbuffered, so a full disk fails the write itself: QSaveFile misses an error that only the
  // flush inside commit meets, and would put an empty file in place of the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return file.errorString();
  if (file.write(contents) != contents.size()) {
    const QString problem = file.errorString();
    file.cancelWriting();
    return problem;
  }
  if (beforeCommit)
    beforeCommit();
  if (!file.commit())
    return file.errorString();
  return {};
}

} // namespace quibbix
