#pragma once
// Opening a joke file for sequential reading. Opening never blocks and only regular files are
// handed out, so a FIFO, a device or a folder in the library can never stall or break a load.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

// Which version of a file a path names: the file itself, its length and its last changes. A
// file whose stamp is unchanged holds the bytes it held, as far as a stamp can tell: a stamp
// taken soon after a change is not settled, since a second write in the same tick of the
// file system's clock would leave it as it was.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool settled = false;

  friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

class TextFileSource {
public:
  virtual ~TextFileSource() = default;
  virtual OpenResult Open(const std::string &path) = 0;
  // The stamp of the regular file at path, links followed; none when there is no such file or
  // the source cannot tell, and then nothing read from it is taken for unchanged.
  virtual std::optional<FileStamp> Stamp(const std::string & /*path*/) { return std::nullopt; }
};

} // namespace quibbix
