#pragma once
// The files read lately, kept parsed: coming back to a file that has not changed since it was
// read parses nothing. Random mode over the whole library lands in another file at nearly every
// advance, and the large collections, which hold most of the jokes, are drawn again and again.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/library.h"
#include "engine/state.h"
#include "platform/textfile.h"

namespace quibbix {

class LoadedFiles {
public:
  // What the kept files may take, in bytes of their entries and where each ends; the least recently
  // read go first. A file larger than this is never kept.
  static constexpr std::size_t kDefaultBudget = std::size_t{16} << 20;

  LoadedFiles() = default;
  explicit LoadedFiles(std::size_t budget) : budget_(budget) {}

  // ReadCurrentFile, from what was kept when the file and the index beside it are unchanged.
  LoadedFile ReadCurrent(TextFileSource &files, const ReaderState &state);
  std::size_t BytesKept() const { return used_; }

private:
  // The file as the loader read it: the stamps of its text and of the index beside it (which
  // decides how the text is split), the name the title was made of, and the entries laid end to
  // end, one allocation whatever their number.
  struct Kept {
    std::string path;
    std::string shownName;
    FileStamp text;
    std::optional<FileStamp> index;
    bool cookies = false;
    std::shared_ptr<const JoinedEntries> entries;
  };

  static std::size_t Cost(const Kept &kept);

  std::size_t budget_ = kDefaultBudget;
  std::size_t used_ = 0;
  std::list<Kept> kept_; // the most recently read first
};

} // namespace quibbix
