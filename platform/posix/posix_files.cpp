// open/fstat/read behind the text file interface.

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
  case ENXIO: // a socket, or a device with nothing behind it
  case ENODEV:
    return OpenFailure::NotRegular;
  default:
    return OpenFailure::Unreadable;
  }
}

} // namespace

PosixTextFiles::PosixTextFiles(std::string root) : root_(std::move(root)) {}

OpenResult PosixTextFiles::Open(const std::string &path) {
  if (path.empty())
    return {nullptr, OpenFailure::Missing};
  // O_NONBLOCK keeps a FIFO without a writer from stalling the open; the fstat below then
  // refuses it. A regular file reads the same with or without the flag.
  const int fd =
      open(ResolveAgainst(root_, path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return {nullptr, FailureOf(errno)};

  struct stat info {};
  OpenFailure failure = OpenFailure::None;
  if (fstat(fd, &info) != 0)
    failure = OpenFailure::Unreadable;
  else if (S_ISDIR(info.st_mode))
    failure = OpenFailure::Folder;
  else if (!S_ISREG(info.st_mode))
    failure = OpenFailure::NotRegular;
  if (failure != OpenFailure::None) {
    close(fd);
    return {nullptr, failure};
  }
  return {std::make_unique<FileStream>(fd), OpenFailure::None};
}

} // namespace quibbix
