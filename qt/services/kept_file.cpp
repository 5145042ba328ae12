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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/cookie_format.h"
#include "engine/kept.h"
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

// The lock is tried this often, a pause apart, before it counts as busy: 8 ms in all, half a frame.
constexpr int kLockTries = 5;
constexpr long kLockPauseNanoseconds = 2'000'000;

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

KeptLock KeptFile::Lock(std::string &error) {
  if (lock_ >= 0)
    return KeptLock::Had;
  if (!QDir().mkpath(folder_)) {
    error = "the folder " + Isolated(FromQt(folder_)) + " could not be made";
    return KeptLock::Failed;
  }
  const QByteArray folder = QFile::encodeName(folder_);
  lock_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_ < 0) {
    error = ErrorText(errno);
    return KeptLock::Failed;
  }
  // The window waits here: another program that holds the lock for long leaves it busy, never
  // frozen. A change of ours takes far less than these few milliseconds.
  for (int tries = 0;;) {
    if (::flock(lock_, LOCK_EX | LOCK_NB) == 0)
      return KeptLock::Had;
    if (errno == EINTR)
      continue;
    if (errno != EWOULDBLOCK || ++tries == kLockTries)
      break;
    const timespec pause{0, kLockPauseNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
  const int why = errno;
  Unlock();
  if (why == EWOULDBLOCK)
    return KeptLock::Busy;
  error = ErrorText(why);
  return KeptLock::Failed;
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

namespace {

// What QSaveFile, which older versions wrote through, named its temporary file beside NAME:
// NAME, a dot and six random letters and digits. A kill before its rename left a copy of the kept
// jokes there, a second file in Kept Jokes. A file is taken for one only when nothing else would
// be so named and so made: six letters that are not all small ones (as a word like "backup" is),
// a plain file of this user's with no other link, holding exactly what Quibbix writes there.
bool IsOldWriteLeftover(const QString &path, const QString &name, bool index) {
  const QStringView letters = QStringView(name).right(6);
  const auto letter = [](QChar c) { return c.isDigit() || (c.isLetter() && c.unicode() < 128); };
  if (!std::all_of(letters.begin(), letters.end(), letter) ||
      std::all_of(letters.begin(), letters.end(), [](QChar c) { return c.isLower(); }))
    return false;
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_nlink != 1 || info.st_uid != ::geteuid() || info.st_size > KeptFile::kMaxBytes)
    return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const std::string bytes = file.readAll().toStdString();
  if (index)
    return ParseCookieIndex(bytes).has_value();
  const std::optional<std::vector<KeptJoke>> jokes = ParseKeptFile(bytes);
  return jokes && KeptFileText(*jokes) == bytes &&
         std::none_of(jokes->begin(), jokes->end(),
                      [](const KeptJoke &j) { return j.from.empty(); });
}

} // namespace

void KeptFile::RemoveLeftovers() {
  RemoveWriteLeftovers(folder_);
  const QDir dir(folder_);
  const QStringList names =
      dir.entryList({QStringLiteral("kept.??????"), QStringLiteral("kept.dat.??????")},
                    QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QString &name : names)
    if (IsOldWriteLeftover(dir.filePath(name), name, name.startsWith(QLatin1String("kept.dat."))))
      QFile::remove(dir.filePath(name));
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
