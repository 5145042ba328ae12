// stat/open/fstat/read behind the text file interface.

#include "platform/posix/posix_files.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/checked_open.h"
#include "platform/posix/posix_path.h"

namespace quibbix {

namespace {

class FileStream : public ByteStream {
public:
  explicit FileStream(int fd) : fd_(fd) {}
  ~FileStream() override { close(fd_); }
  FileStream(const FileStream &) = delete;
  FileStream &operator=(const FileStream &) = delete;

  long Read(char *buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = read(fd_, buffer, size);
      if (got >= 0)
        return static_cast<long>(got);
      if (errno != EINTR)
        return -1;
    }
  }

private:
  int fd_;
};

OpenFailure FailureOf(int error) {
  switch (error) {
  case ENOENT:
  case ENOTDIR:
    return OpenFailure::Missing;
  case ENXIO: // a socket, or a device with nothing behind it, put in place after the check
  case ENODEV:
    return OpenFailure::NotRegular;
  case ENAMETOOLONG:
    return OpenFailure::TooLong;
  default:
    return OpenFailure::Unreadable;
  }
}

// What an entry is, links followed; None for a regular file.
OpenFailure KindOf(const struct stat &info) {
  if (S_ISREG(info.st_mode))
    return OpenFailure::None;
  return S_ISDIR(info.st_mode) ? OpenFailure::Folder : OpenFailure::NotRegular;
}

std::int64_t Nanoseconds(const struct timespec &at) {
  return std::int64_t{at.tv_sec} * 1'000'000'000 + at.tv_nsec;
}

// How long after its last change a file's stamp is trusted. The file system's clock ticks in
// steps of a few milliseconds; this leaves room for a clock set back a little as well.
constexpr std::int64_t kSettledNs = 2'000'000'000;

} // namespace

PosixTextFiles::PosixTextFiles(std::string root, CheckedHook afterCheck)
    : root_(std::move(root)), afterCheck_(std::move(afterCheck)) {}

OpenResult PosixTextFiles::Open(const std::string &path) {
  if (path.empty())
    return {nullptr, OpenFailure::Missing};
  const CheckedOpen opened = OpenIfRegular(ResolveAgainst(root_, path), afterCheck_);
  if (opened.fd >= 0)
    return {std::make_unique<FileStream>(opened.fd), OpenFailure::None};
  if (opened.replaced)
    return {nullptr, OpenFailure::Missing}; // replaced by another file: the one looked at is gone
  if (opened.error != 0)
    return {nullptr, FailureOf(opened.error)};
  return {nullptr, KindOf(opened.info)};
}

std::optional<FileStamp> PosixTextFiles::Stamp(const std::string &path) {
  struct stat info {};
  if (path.empty() || stat(ResolveAgainst(root_, path).c_str(), &info) != 0 ||
      !S_ISREG(info.st_mode))
    return std::nullopt;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  FileStamp stamp;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modifiedNs = Nanoseconds(info.st_mtim);
  stamp.changedNs = Nanoseconds(info.st_ctim);
  // A change stamped in the future is never settled.
  stamp.settled = Nanoseconds(now) - std::max(stamp.modifiedNs, stamp.changedNs) >= kSettledNs;
  return stamp;
}

} // namespace quibbix
