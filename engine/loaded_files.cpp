// Keeping the files read lately, keyed by what their stamps say.

#include "engine/loaded_files.h"

#include <utility>

#include "engine/cookie_format.h"
#include "engine/encoding.h"

namespace quibbix {

namespace {

// A stamp that can vouch for the bytes: there is a file, and it has not changed too lately.
bool Vouches(const std::optional<FileStamp> &stamp) { return stamp && stamp->settled; }

// The index beside a text: unsettled as well when it has changed too lately, so that it keeps
// nothing; absent when there is none, which is a state of its own.
std::optional<FileStamp> IndexStamp(TextFileSource &files, const std::string &path) {
  return files.Stamp(path + kCookieIndexSuffix);
}

bool Usable(const std::optional<FileStamp> &index) { return !index || index->settled; }

} // namespace

LoadedFile LoadedFiles::ReadCurrent(TextFileSource &files, const ReaderState &state) {
  const JokeFile *file = state.Current();
  if (!file || file->Name.empty() || budget_ == 0)
    return ReadCurrentFile(files, state);
  const std::string path = file->Path + file->Name;
  const std::string shownName = ShownFileName(file->NameShown());
  const std::optional<FileStamp> text = files.Stamp(path);
  const std::optional<FileStamp> index = IndexStamp(files, path);

  for (auto at = kept_.begin(); at != kept_.end(); ++at) {
    if (at->path != path)
      continue;
    // What is kept was stamped settled, so stamps equal to its own vouch for it.
    if (text && at->text == *text && at->index == index && at->shownName == shownName) {
      kept_.splice(kept_.begin(), kept_, at);
      return {path, shownName, {}, {}, kept_.front().cookies, kept_.front().entries};
    }
    // Changed since: what was kept of it is of no more use.
    used_ -= Cost(*at);
    kept_.erase(at);
    break;
  }

  LoadedFile loaded = ReadCurrentFile(files, state);
  // Only a file that read well and whose stamps held still while it was read is kept: a stamp
  // that moved meanwhile might belong to bytes other than those read.
  if (!loaded.notice.empty() || !Vouches(text) || !Usable(index) || files.Stamp(path) != text ||
      IndexStamp(files, path) != index)
    return loaded;
  std::size_t size = 0;
  for (const std::string &entry : loaded.entries)
    size += entry.size();
  if (size > UINT32_MAX || size + loaded.entries.size() * sizeof(std::uint32_t) > budget_)
    return loaded;
  auto joined = std::make_shared<JoinedEntries>();
  joined->bytes.reserve(size);
  joined->ends.reserve(loaded.entries.size());
  for (const std::string &entry : loaded.entries) {
    joined->bytes += entry;
    joined->ends.push_back(static_cast<std::uint32_t>(joined->bytes.size()));
  }
  Kept kept{path, shownName, *text, index, loaded.cookies, joined};
  used_ += Cost(kept);
  kept_.push_front(std::move(kept));
  while (used_ > budget_) {
    used_ -= Cost(kept_.back());
    kept_.pop_back();
  }
  return loaded;
}

std::size_t LoadedFiles::Cost(const Kept &kept) {
  return kept.entries->bytes.size() + kept.entries->Count() * sizeof(std::uint32_t);
}

} // namespace quibbix
