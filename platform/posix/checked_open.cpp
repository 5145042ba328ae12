// stat, open without blocking, fstat: the one way files are opened for reading.

#include "platform/posix/checked_open.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace quibbix {

// On success the caller owns fd and must close it; otherwise fd stays -1 and error, replaced or
// the type in info tells why.
CheckedOpen OpenIfRegular(const std::string &path,
                          const std::function<void(const std::string &)> &afterCheck) {
  CheckedOpen result;
  if (stat(path.c_str(), &result.info) != 0) {
    result.error = errno;
    return result;
  }
  if (!S_ISREG(result.info.st_mode))
    return result;
  if (afterCheck)
    afterCheck(path);
  // O_NOCTTY keeps a terminal swapped in after the stat from becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    result.error = errno;
  } else if (!S_ISREG(opened.st_mode)) {
    // Overwrites the regular type seen first, so the caller learns what was really opened.
    result.info = opened;
  } else if (opened.st_dev != result.info.st_dev || opened.st_ino != result.info.st_ino) {
    result.replaced = true;
  } else {
    result.fd = fd;
    return result;
  }
  // Refusals after the open end here, or the descriptor would leak.
  close(fd);
  return result;
}

} // namespace quibbix
