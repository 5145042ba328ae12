#pragma once
// Where the jokes the user keeps are stored: one file, replaced whole on every change, with its
// index beside it, and a lock that every process changing it takes first, so two windows keeping
// jokes at once lose neither's.

#include <string>

namespace quibbix {

struct KeptFileRead {
  enum class Status { Missing, Read, Failed };
  Status status = Status::Missing;
  std::string bytes; // Read: the whole file
  std::string error; // Failed: why, in a few words
};

class KeptStore {
public:
  virtual ~KeptStore() = default;
  // The kept file's path.
  virtual std::string Location() = 0;
  // The folder it lies in, which is read as a library of its own.
  virtual std::string Folder() = 0;
  // Waits for the lock, creating the folder if need be; false, with error set, when neither can
  // be had. Unlock releases it.
  virtual bool Lock(std::string &error) = 0;
  virtual void Unlock() = 0;
  virtual KeptFileRead Read() = 0;
  // Replaces the file with text and its index with index, each whole or not at all: empty on
  // success, else why not. A failed write leaves the file as it was.
  virtual std::string Write(const std::string &text, const std::string &index) = 0;
  // Moves the file (and its index) aside, to a name that holds the date and time: the new path,
  // or empty with error set.
  virtual std::string MoveAside(std::string &error) = 0;
};

} // namespace quibbix
