// stat/open/fstat/read behind the text file interface.

#include "platform/posix/posix_files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

PosixTextFiles::PosixTextFiles(std::string root, CheckedHook afterCheck)
    : root_(std::move(root)), afterCheck_(std::move(afterCheck)) {}

OpenResult PosixTextFiles::Open(const std::string &path) {
  if (path.empty())
    return {nullptr, OpenFailure::Missing};
  // Opening a device can act on it (a terminal multiplexer makes a new terminal, a watchdog
  // arms), so the entry is looked at first and only a regular file is opened.
  const std::string resolved = ResolveAgainst(root_, path);
  struct stat checked {};
  if (stat(resolved.c_str(), &checked) != 0)
    return {nullptr, FailureOf(errno)};
  if (const OpenFailure kind = KindOf(checked); kind != OpenFailure::None)
    return {nullptr, kind};
  if (afterCheck_)
    afterCheck_(resolved);

  // Something else may have taken the entry's place since: O_NONBLOCK keeps a FIFO without a
  // writer from stalling the open, and the file opened must be the one looked at.
  const int fd = open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return {nullptr, FailureOf(errno)};
  struct stat opened {};
  OpenFailure failure = OpenFailure::None;
  if (fstat(fd, &opened) != 0)
    failure = OpenFailure::Unreadable;
  else if (const OpenFailure kind = KindOf(opened); kind != OpenFailure::None)
    failure = kind;
  else if (opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino)
    failure = OpenFailure::Missing; // replaced by another file: the one looked at is gone
  if (failure != OpenFailure::None) {
    close(fd);
    return {nullptr, failure};
  }
  return {std::make_unique<FileStream>(fd), OpenFailure::None};
}

} // namespace quibbix
