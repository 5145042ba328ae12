#pragma once
// Opening joke files on POSIX systems. Only regular files are handed out, and nothing else is
// ever opened: a FIFO, socket, device or folder in the library is refused with the reason.

#include <functional>
#include <string>

#include "platform/textfile.h"

namespace quibbix {

class PosixTextFiles : public TextFileSource {
public:
  // Runs between looking at an entry and opening it, with the path as resolved; lets a test
  // swap the entry in that gap.
  using CheckedHook = std::function<void(const std::string &resolved)>;

  // Relative paths are taken below root; absolute paths stay as they are.
  explicit PosixTextFiles(std::string root = ".", CheckedHook afterCheck = {});
  OpenResult Open(const std::string &path) override;
  std::optional<FileStamp> Stamp(const std::string &path) override;

private:
  std::string root_;
  CheckedHook afterCheck_;
};

} // namespace quibbix
