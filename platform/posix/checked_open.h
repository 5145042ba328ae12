#pragma once
// Opening a file for reading only when it is a regular file, and only the one that was looked at.

#include <functional>
#include <string>

#include <sys/stat.h>

namespace quibbix {

struct CheckedOpen {
  int fd = -1;           // open for reading when the entry is a regular file and the one looked at
  int error = 0;         // errno of the stat or the open that failed
  bool replaced = false; // something other than what was looked at was there to open
  struct stat info {};   // what was found: its type when it was not a regular file
};

// Looks at path, and opens it only if it is a regular file: opening a device can act on it (a
// terminal multiplexer makes a new terminal, a watchdog arms). It opens without blocking, so a
// FIFO put in its place meanwhile cannot stall, and checks that what it opened is what it looked
// at. afterCheck runs between the look and the open, so a test can swap the entry there.
CheckedOpen OpenIfRegular(const std::string &path,
                          const std::function<void(const std::string &)> &afterCheck = {});

} // namespace quibbix
