#pragma once
// Opening a joke file for sequential reading. Opening never blocks and only regular files are
// handed out, so a FIFO, a device or a folder in the library can never stall or break a load.

#include <cstddef>
#include <memory>
#include <string>

namespace quibbix {

class ByteStream {
public:
  virtual ~ByteStream() = default;
  // Reads up to size bytes; 0 at the end of the file, -1 on a read error.
  virtual long Read(char *buffer, std::size_t size) = 0;
};

enum class OpenFailure {
  None,
  Missing,    // the entry no longer exists (or a link points nowhere)
  Folder,     // the entry is a folder
  NotRegular, // a FIFO, socket or device
  TooLong,    // its path is longer than the system lets a program open, as deep in a tree can be
  Unreadable, // no permission or any other error
};

struct OpenResult {
  std::unique_ptr<ByteStream> stream; // set exactly when failure == None
  OpenFailure failure = OpenFailure::None;
};

class TextFileSource {
public:
  virtual ~TextFileSource() = default;
  virtual OpenResult Open(const std::string &path) = 0;
};

} // namespace quibbix
