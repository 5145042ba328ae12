// The kept file and its index on disk, read and written whole under a lock.

#include "qt/services/kept_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/state.h"
#include "qt/binding/qt_text.h"
#include "qt/services/base_folders.h"
#include "qt/services/safe_write.h"

namespace quibbix {

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

// A file written longer ago than this shows every later write in its stamp, also where file
// times count whole seconds or two (FAT, older file systems): a write sets them to the present,
// which has moved past the old ones by then.
constexpr time_t kSettledSeconds = 2;

std::int64_t Nanoseconds(const timespec &t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Writes bytes to path as WriteFileWhole does; empty on success, else why not, as the end of
// the notice's sentence.
std::string WriteKeptFile(const QString &path, const std::string &bytes,
                          const std::function<void()> &beforeCommit) {
  const QString problem = WriteFileWhole(path, QByteArray::fromStdString(bytes), beforeCommit);
  if (problem.isEmpty())
    return {};
  // The writer's phrases about the path itself ("is not a plain file") read with its name.
  if (problem.startsWith(QLatin1String("is ")))
    return FromQt(QDir::toNativeSeparators(path) + QLatin1Char(' ') + problem);
  return FromQt(problem);
}

} // namespace

KeptFile::KeptFile() : KeptFile(DataHome() + QStringLiteral("/quibbix")) {}

KeptFile::KeptFile(const QString &folder) : folder_(folder) {}

KeptFile::~KeptFile() { Unlock(); }

std::string KeptFile::Location() { return FromQt(KeptPath()); }

std::string KeptFile::Folder() { return FromQt(folder_); }

bool KeptFile::Lock(std::string &error) {
  if (lock_ >= 0)
    return true;
  if (!QDir().mkpath(folder_)) {
    error = "the folder " + Isolated(FromQt(folder_)) + " could not be made";
    return false;
  }
  const QByteArray folder = QFile::encodeName(folder_);
  lock_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_ < 0) {
    error = ErrorText(errno);
    return false;
  }
  int locked;
  do
    locked = ::flock(lock_, LOCK_EX);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    error = ErrorText(errno);
    Unlock();
    return false;
  }
  return true;
}

void KeptFile::Unlock() {
  if (lock_ >= 0)
    ::close(lock_); // closing the last descriptor releases the lock
  lock_ = -1;
}

KeptFileRead KeptFile::Read() {
  QFile file(KeptPath());
  const QFileInfo info(file.fileName());
  if (!info.exists())
    return {};
  if (!info.isFile())
    return {KeptFileRead::Status::Failed, {}, "it is not a plain file"};
  if (info.size() > kMaxBytes)
    return {KeptFileRead::Status::Failed, {}, "it is larger than 16 MB"};
  if (!file.open(QIODevice::ReadOnly))
    return {KeptFileRead::Status::Failed, {}, FromQt(file.errorString())};
  const QByteArray bytes = file.read(kMaxBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return {KeptFileRead::Status::Failed, {}, FromQt(file.errorString())};
  return {KeptFileRead::Status::Read, bytes.toStdString(), {}};
}

std::optional<KeptFileStamp> KeptFile::Stamp() {
  struct stat info {};
  if (::stat(QFile::encodeName(KeptPath()).constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // A time in the future (a clock set back) settles nothing either.
  if (info.st_mtim.tv_sec + kSettledSeconds >= now.tv_sec)
    return std::nullopt;
  return KeptFileStamp{static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino),
                       static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim),
                       Nanoseconds(info.st_ctim)};
}

std::string KeptFile::Write(const std::string &text, const std::string &index) {
  // The text first: an index that lags behind it is only a hint to fortune, and the next
  // change writes both again.
  std::string error = WriteKeptFile(KeptPath(), text, beforeCommit);
  if (error.empty())
    error = WriteKeptFile(folder_ + QStringLiteral("/kept.dat"), index, beforeCommit);
  return error;
}

std::string KeptFile::MoveAside(std::string &error) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = folder_ + QStringLiteral("/kept.damaged-") + stamp;
  for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral(".dat"));
       ++n)
    aside =
        folder_ + QStringLiteral("/kept.damaged-") + stamp + QLatin1Char('-') + QString::number(n);
  const QByteArray from = QFile::encodeName(KeptPath());
  if (::rename(from.constData(), QFile::encodeName(aside).constData()) != 0) {
    error = ErrorText(errno);
    return {};
  }
  // The old index belongs to the damaged file; it goes with it, or goes.
  const QByteArray index = from + ".dat";
  if (::rename(index.constData(), QFile::encodeName(aside + QStringLiteral(".dat")).constData()) !=
          0 &&
      errno != ENOENT)
    ::unlink(index.constData());
  return FromQt(aside);
}

} // namespace quibbix
