#pragma once
// Where the jokes the user keeps are stored: one file, replaced whole on every change, with its
// index beside it, and a lock that every process changing it takes first, so two windows keeping
// jokes at once lose neither's.

#include <cstdint>
#include <optional>
#include <string>

namespace quibbix {

// What tells one state of the kept file from another without reading it: a replacing rename
// changes the inode, a write the size or the times, and the change time cannot be set back.
struct KeptFileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0; // nanoseconds since the epoch
  std::int64_t changed = 0;  // nanoseconds since the epoch
  bool operator==(const KeptFileStamp &) const = default;
};

struct KeptFileRead {
  enum class Status { Missing, Read, Failed };
  Status status = Status::Missing;
  std::string bytes; // Read: the whole file
  std::string error; // Failed: why, in a few words
};

enum class KeptLock { Had, Busy, Failed };

class KeptStore {
public:
  virtual ~KeptStore() = default;
  // The kept file's path.
  virtual std::string Location() = 0;
  // The folder it lies in, which is read as a library of its own.
  virtual std::string Folder() = 0;
  // Takes the lock, creating the folder if need be, waiting for it no longer than a moment a
  // window may stand still: Busy while another program holds it, Failed with error set when the
  // folder or the lock cannot be had. Unlock releases it.
  virtual KeptLock Lock(std::string &error) = 0;
  virtual void Unlock() = 0;
  // Removes what a change cut short by a kill left beside the file; only under the lock.
  virtual void RemoveLeftovers() {}
  virtual KeptFileRead Read() = 0;
  // The file's stamp now. Nothing when it is missing, is no plain file, or was written so lately
  // that a second write within the same tick of the file system's clock could leave the stamp as
  // it is; a store that cannot tell answers nothing, and the file is read at every look.
  virtual std::optional<KeptFileStamp> Stamp() { return std::nullopt; }
  // Replaces the file with text and its index with index, each whole or not at all: empty on
  // success, else why not. A failed write leaves the file as it was.
  virtual std::string Write(const std::string &text, const std::string &index) = 0;
  // Moves the file (and its index) aside, to a name that holds the date and time: the new path,
  // or empty with error set.
  virtual std::string MoveAside(std::string &error) = 0;
};

} // namespace quibbix
