#pragma once
// Opening joke files on POSIX systems. Only regular files are handed out, and opening never
// blocks: a FIFO, socket, device or folder in the library is refused with the reason.

#include <string>

#include "platform/textfile.h"

namespace quibbix {

class PosixTextFiles : public TextFileSource {
public:
  // Relative paths are taken below root; absolute paths stay as they are.
  explicit PosixTextFiles(std::string root = ".");
  OpenResult Open(const std::string &path) override;

private:
  std::string root_;
};

} // namespace quibbix
