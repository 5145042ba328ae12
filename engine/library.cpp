// The library walk and the file loader, which return what they read.
//
// The walk lists each folder twice (subfolders first, then every entry matching the pattern),
// catalogues the entries and then walks the subfolders depth first. It stops for good once the
// catalogue is full, and walks no folder twice, so neither a huge tree nor a link cycle can hold
// it up. The loader streams a file through the entry reader in chunks, with bounded memory, and
// commits the entries only when the whole read succeeded.

#include "engine/library.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/cookie_format.h"
#include "engine/encoding.h"
#include "engine/entries.h"

namespace quibbix {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

bool CatalogueFull(std::int16_t fileCount) { return fileCount >= kMaxCatalogue; }

// The name of the entry a listing has just delivered.
std::string EntryName(const FindData &data) {
  std::string name(data.fileName, kMaxPath);
  return TrimAtNul(name);
}

bool IsDotEntry(const std::string &name) { return name == "." || name == ".."; }

// A file in the middle of being written, or one a write cut short left, is no file of the library.
bool IsBeingWritten(const std::string &name) { return name.starts_with(kWritePrefix); }

constexpr const char *kUtf8TwinSuffix = ".u8";

// Names that may be part of a cookie collection rather than files of their own.
bool IsCollectionPartName(const std::string &name) {
  return name.ends_with(kCookieIndexSuffix) || name.ends_with(kUtf8TwinSuffix);
}

// A pattern the listing matches against every name.
bool MatchesEverything(const std::string &pattern) {
  return pattern == "*" || pattern == kAllEntries;
}

// Subfolders of path, in listing order. When the file pass will list the same entries, and there
// are enough of them to fill the catalogue, none of these subfolders can ever be walked, so the
// pass ends there: past reading the names, a folder of 100,000 files costs what one of 101 does.
std::vector<std::string> ListSubfolders(DirectoryListing &directory, const std::string &path,
                                        const std::string &pattern, std::int16_t fileCount,
                                        std::int16_t &folderCount) {
  const int room = kMaxCatalogue - fileCount;
  int seen = 0;
  std::vector<std::string> subfolders;
  FindData data;
  auto handle = directory.FindFirstFile(path + "*", data);
  for (bool more = handle != nullptr; more; more = handle->FindNextFile(data)) {
    std::string name = EntryName(data);
    if (IsDotEntry(name) || IsBeingWritten(name))
      continue;
    // A collection's index and UTF-8 twin may take no row, so they cannot fill the catalogue.
    if (MatchesEverything(pattern) && !IsCollectionPartName(name) && ++seen > room)
      break;
    // An unanswerable query has every bit set; it names no folder.
    const std::uint32_t attributes = directory.GetFileAttributes(path + name);
    if (attributes != kInvalidAttributes && (attributes & kAttributeDirectory) != 0) {
      subfolders.push_back(std::move(name));
      ++folderCount;
    }
  }
  return subfolders;
}

// The entries of path that match pattern, in listing order, as far as the catalogue can take
// them, and the names past them that an index among them is named after.
struct ListedEntries {
  std::vector<std::string> names;
  std::set<std::string> textsPastCut;
};

// Past the room-th name that takes a row, no name is ever catalogued, so none is kept: a folder
// of millions of files costs what the catalogue holds. A collection's index and UTF-8 twin may
// take no row, so they do not count; an index is a collection's only when its text is in the
// folder too, so the listing goes on past the cut, keeping nothing else, while an index kept
// still waits for its text.
ListedEntries ListEntries(DirectoryListing &directory, const std::string &path,
                          const std::string &pattern, int room) {
  ListedEntries listed;
  FindData data;
  auto handle = directory.FindFirstFile(path + pattern, data);
  bool more = handle != nullptr;
  for (int rows = 0; more; more = handle->FindNextFile(data)) {
    std::string name = EntryName(data);
    if (IsDotEntry(name) || IsBeingWritten(name))
      continue;
    if (!IsCollectionPartName(name) && ++rows > room)
      break;
    listed.names.push_back(std::move(name));
  }
  if (!more)
    return listed;
  std::set<std::string> wanted;
  for (const std::string &name : listed.names)
    if (name.ends_with(kCookieIndexSuffix))
      wanted.insert(name.substr(0, name.size() - std::strlen(kCookieIndexSuffix)));
  for (const std::string &name : listed.names)
    wanted.erase(name);
  // The name the cut stopped at is the first one looked at again.
  for (; more && !wanted.empty(); more = handle->FindNextFile(data)) {
    std::string name = EntryName(data);
    if (!IsDotEntry(name) && wanted.erase(name) != 0)
      listed.textsPastCut.insert(std::move(name));
  }
  return listed;
}

// Whether the file at twin is empty or holds the bytes of the file at text, as far as both can
// be read; a file that cannot be read holds nothing the other has.
bool EmptyOrSameBytes(TextFileSource &files, const std::string &twin, const std::string &text) {
  OpenResult second = files.Open(twin);
  if (!second.stream)
    return false;
  std::vector<char> theirs(kReadChunk), ours(kReadChunk);
  long got = second.stream->Read(theirs.data(), theirs.size());
  if (got == 0)
    return true;
  OpenResult first = files.Open(text);
  if (got < 0 || !first.stream)
    return false;
  for (std::size_t total = 0; total < kMaxFileBytes; total += static_cast<std::size_t>(got)) {
    // Read the same amount from the text: a short read of either ends in the comparison below.
    std::size_t have = 0;
    while (have < static_cast<std::size_t>(got)) {
      const long more =
          first.stream->Read(ours.data() + have, static_cast<std::size_t>(got) - have);
      if (more <= 0)
        return false;
      have += static_cast<std::size_t>(more);
    }
    if (std::memcmp(ours.data(), theirs.data(), have) != 0)
      return false;
    got = second.stream->Read(theirs.data(), theirs.size());
    if (got < 0)
      return false;
    if (got == 0)
      return first.stream->Read(ours.data(), 1) == 0;
  }
  return false;
}

// A cookie collection takes one row: its strfile index NAME.dat beside the text NAME, and NAME.u8
// (Debian's name for the collection in UTF-8) beside NAME, are parts of it, not files of their
// own. A NAME.u8 is a part when it is a link, wherever it leads (a link to a file of the same
// folder is one even without NAME), an empty file (Debian ships empty ones for collections that
// are UTF-8 already), or NAME's bytes again; any other NAME.u8 is a joke file of its own.
bool IsCollectionPart(DirectoryListing &directory, TextFileSource &files, const std::string &path,
                      const std::string &name, const std::set<std::string_view> &names,
                      LibraryCatalogue &catalogue) {
  if (name.ends_with(kCookieIndexSuffix)) {
    const std::string text = name.substr(0, name.size() - std::strlen(kCookieIndexSuffix));
    if (text.empty() || !names.contains(text))
      return false;
    const std::uint32_t attributes = directory.GetFileAttributes(path + text);
    if (attributes == kInvalidAttributes || (attributes & kAttributeDirectory) != 0)
      return false;
    const std::optional<CookieIndex> index = ReadCookieIndex(files, path + text);
    if (index)
      catalogue.indexedCookies[path + text] = index->count;
    return index.has_value();
  }
  if (!name.ends_with(kUtf8TwinSuffix))
    return false;
  if (directory.LinksWithinFolder(path + name))
    return true;
  const std::string text = name.substr(0, name.size() - std::strlen(kUtf8TwinSuffix));
  if (text.empty() || !names.contains(text))
    return false;
  const std::uint32_t attributes = directory.GetFileAttributes(path + text);
  if (attributes == kInvalidAttributes || (attributes & kAttributeDirectory) != 0)
    return false;
  return directory.IsLink(path + name) || EmptyOrSameBytes(files, path + name, path + text);
}

// What the walk has reached so far: folders, so a link cycle cannot loop it, and files, so a file
// reached again through a link takes no second row.
struct Reached {
  std::set<FolderId> folders;
  std::set<FolderId> files;
};

void CatalogueEntries(DirectoryListing &directory, TextFileSource &files, const std::string &path,
                      const std::string &pattern, LibraryCatalogue &catalogue,
                      std::set<FolderId> &reachedFiles) {
  std::int16_t &fileCount = catalogue.fileCount;
  const ListedEntries listed = ListEntries(directory, path, pattern, kMaxCatalogue - fileCount);
  std::optional<std::set<std::string_view>> known; // made for the first name that needs it
  for (const std::string &name : listed.names) {
    if (CatalogueFull(fileCount))
      break;
    if (IsCollectionPartName(name)) {
      if (!known) {
        known.emplace(listed.names.begin(), listed.names.end());
        known->insert(listed.textsPastCut.begin(), listed.textsPastCut.end());
      }
      if (IsCollectionPart(directory, files, path, name, *known, catalogue))
        continue;
    }
    if (fileCount < 0)
      break; // a counter handed in below zero counts no file
    const std::optional<FolderId> id = directory.IdentifyFile(path + name);
    if (id && !reachedFiles.insert(*id).second)
      continue;
    const std::uint32_t attributes = id ? 0 : directory.GetFileAttributes(path + name);
    catalogue.folders.push_back(attributes != kInvalidAttributes &&
                                (attributes & kAttributeDirectory) != 0);
    catalogue.files.push_back({path, name, std::nullopt});
    ++fileCount;
  }
}

void Walk(DirectoryListing &directory, TextFileSource &files, std::string path,
          const std::string &pattern, LibraryCatalogue &catalogue, Reached &reached) {
  if (path.empty() || path.back() != '/')
    path += '/';
  if (CatalogueFull(catalogue.fileCount))
    return;
  const std::optional<FolderId> id = directory.IdentifyFolder(path);
  if (id && !reached.folders.insert(*id).second)
    return;
  const std::vector<std::string> subfolders =
      ListSubfolders(directory, path, pattern, catalogue.fileCount, catalogue.folderCount);
  CatalogueEntries(directory, files, path, pattern, catalogue, reached.files);
  for (const std::string &subfolder : subfolders) {
    if (CatalogueFull(catalogue.fileCount))
      break;
    Walk(directory, files, path + subfolder + "/", pattern, catalogue, reached);
  }
}

// A file's name in quotes, for the notices. Built by appending: GCC 12 misreads a short string
// inserted in front of a temporary ("\"" + name) as an overlapping copy and warns when optimising.
std::string Quoted(const std::string &shownName) {
  std::string quoted(1, '"');
  quoted += Isolated(shownName);
  quoted += '"';
  return quoted;
}

// Plain sentences for the joke panel when an entry cannot be read.
std::string FailureNotice(OpenFailure failure, const std::string &shownName) {
  const std::string quoted = Quoted(shownName);
  switch (failure) {
  case OpenFailure::Missing:
    return quoted + " is no longer there.";
  case OpenFailure::Folder:
    return quoted + " is a folder, not a joke file.";
  case OpenFailure::NotRegular:
    return quoted + " is not a plain file.";
  case OpenFailure::TooLong:
    // The walk cannot enter such a folder either, so this row is all that shows of it.
    return quoted + " lies too deep to be opened: its path is longer than the system allows.";
  case OpenFailure::Unreadable:
  case OpenFailure::None:
    break;
  }
  return quoted + " could not be read.";
}

struct ReadOutcome {
  std::vector<std::string> entries;
  OpenFailure failure = OpenFailure::None;
  bool binary = false;           // read, but not text: no entries to show
  bool cookies = false;          // read as a cookie file: the entries are its cookies
  bool looksLikeCookies = false; // read as a comma file, it showed itself a cookie file
  std::size_t bytes = 0;         // bytes read
};

} // namespace

// One reading of a file in one format: at most kMaxFileBytes through the entry reader, a chunk
// at a time, as many chunks a step as the step may take.
class JokeFileReading::Attempt {
public:
  Attempt(TextFileSource &files, const std::string &path, std::optional<CookieFormat> cookies)
      // A cookie file's title is its name, which takes one of the entries.
      : reader_({static_cast<std::size_t>(kMaxEntries) - (cookies ? 1 : 0), kMaxEntryCharacters},
                cookies),
        cookies_(cookies.has_value()) {
    opened_ = files.Open(path);
    if (!opened_.stream && opened_.failure == OpenFailure::None)
      opened_.failure = OpenFailure::Unreadable;
  }

  // Reads on for at least one chunk and about budget bytes, then decodes the entries as many
  // bytes of them a step; true once the attempt is over.
  bool Step(std::size_t budget) {
    if (!closed_) {
      if (!opened_.stream || failed_)
        return true;
      const std::size_t taken = Read(budget);
      if (!closed_)
        return failed_;
      // What the step may still take goes to decoding, so a small file takes one step.
      budget -= std::min(budget, taken);
    }
    // A comma reading that showed a cookie file is read again as one: its entries are not worth
    // decoding.
    if (!cookies_ && reader_.LooksLikeCookies())
      return true;
    return !reader_.Decode(budget);
  }

  ReadOutcome Finish() {
    if (!closed_ && !failed_)
      return {{}, opened_.failure};
    if (failed_)
      return {{}, OpenFailure::Unreadable};
    return {reader_.TakeEntries(),      OpenFailure::None,
            reader_.Binary(),           cookies_,
            reader_.LooksLikeCookies(), total_};
  }

private:
  // Reads on for about budget bytes and returns how many it took; closes the reader once reading
  // is over (unless reading failed).
  std::size_t Read(std::size_t budget) {
    buffer_.resize(kReadChunk);
    std::size_t taken = 0;
    bool over = false;
    while (!over && taken < budget) {
      if (total_ >= kMaxFileBytes)
        break;
      const long got =
          opened_.stream->Read(buffer_.data(), std::min(kReadChunk, kMaxFileBytes - total_));
      if (got < 0) {
        failed_ = true;
        break;
      }
      if (got == 0) {
        reachedEnd_ = true;
        break;
      }
      total_ += static_cast<std::size_t>(got);
      taken += static_cast<std::size_t>(got);
      // A text that shows itself a cookie file is read again as one: the comma reading is thrown
      // away, so it goes on only until the binary rule has seen its bytes.
      over = !reader_.Feed({buffer_.data(), static_cast<std::size_t>(got)}) ||
             (!cookies_ && reader_.LooksLikeCookies() && total_ >= kBinaryWindow);
    }
    if (over || total_ >= kMaxFileBytes || failed_ || reachedEnd_) {
      opened_.stream.reset(); // closed before the entries are handed on
      if (!failed_) {
        reader_.Close(reachedEnd_);
        closed_ = true;
      }
    }
    return taken;
  }

  OpenResult opened_;
  EntryReader reader_;
  bool cookies_;
  std::vector<char> buffer_;
  std::size_t total_ = 0;
  bool reachedEnd_ = false;
  bool failed_ = false;
  bool closed_ = false; // read to its end or its limit: the entries are being decoded
};

// A file is a cookie file when a valid index stands beside it that was made of this text, or else
// when its text gives evidence no comma file gives (CookieEvidenceScan); otherwise it is a comma
// file, "%" lines and all. A file whose format its text alone tells is read as a comma file only
// until it does.
JokeFileReading::JokeFileReading(TextFileSource &files, const JokeFile &file) : files_(files) {
  loaded_.path = file.Path + file.Name;
  loaded_.shownName = ShownFileName(file.NameShown());
  if (file.Name.empty()) {
    loaded_.notice = "There is no joke file here.";
    return;
  }
  if (const std::optional<CookieIndex> index = ReadCookieIndex(files, loaded_.path)) {
    indexedSize_ = index->textSize;
    attempt_ = std::make_unique<Attempt>(files, loaded_.path,
                                         CookieFormat{index->delimiter, index->Rotated()});
    stage_ = Stage::Indexed;
  } else {
    attempt_ = std::make_unique<Attempt>(files, loaded_.path, std::nullopt);
    stage_ = Stage::Comma;
  }
}

JokeFileReading::~JokeFileReading() = default;

bool JokeFileReading::Step(std::size_t budget) {
  if (!attempt_)
    return false;
  if (!attempt_->Step(budget))
    return true;
  ReadOutcome outcome = attempt_->Finish();
  attempt_.reset();
  const bool read = outcome.failure == OpenFailure::None && !outcome.binary;
  // An index left over from an earlier text no longer tells where its cookies are.
  if (stage_ == Stage::Indexed && read && outcome.bytes != indexedSize_) {
    attempt_ = std::make_unique<Attempt>(files_, loaded_.path, std::nullopt);
    stage_ = Stage::Comma;
    return true;
  }
  if (stage_ == Stage::Comma && read && outcome.looksLikeCookies) {
    attempt_ = std::make_unique<Attempt>(files_, loaded_.path, CookieFormat{});
    stage_ = Stage::Cookies;
    return true;
  }
  if (outcome.failure != OpenFailure::None) {
    loaded_.notice = FailureNotice(outcome.failure, loaded_.shownName);
  } else if (outcome.binary) {
    loaded_.notice = Quoted(loaded_.shownName) + " is not a text file.";
  } else {
    loaded_.cookies = outcome.cookies;
    loaded_.entries = std::move(outcome.entries);
    if (outcome.cookies)
      loaded_.entries.insert(loaded_.entries.begin(), loaded_.shownName);
  }
  return false;
}

LoadedFile JokeFileReading::Take() { return std::move(loaded_); }

std::string &TrimAtNul(std::string &text) {
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
    text.resize(nul);
  return text;
}

void FindFilesAPI(DirectoryListing &directory, TextFileSource &files, std::string path,
                  const std::string &pattern, LibraryCatalogue &catalogue) {
  Reached reached;
  Walk(directory, files, std::move(path), pattern, catalogue, reached);
}

LibraryCatalogue ReadCatalogue(DirectoryListing &directory, TextFileSource &files,
                               const std::string &folder) {
  LibraryCatalogue catalogue;
  FindFilesAPI(directory, files, folder, kAllEntries, catalogue);
  // Nothing found in a folder that could not be listed is no empty library.
  catalogue.unreadable = catalogue.fileCount == 0 && directory.FolderUnreadable(folder);
  return catalogue;
}

LoadedFile ReadJokeFile(TextFileSource &files, const JokeFile &file) {
  JokeFileReading reading(files, file);
  while (reading.Step(kMaxFileBytes)) {
  }
  return reading.Take();
}

LoadedFile ReadCurrentFile(TextFileSource &files, const ReaderState &state) {
  // CurrentFile may lie anywhere; outside the table it names the same nothing as an empty slot.
  static const JokeFile kNoFile;
  const JokeFile *current = state.Current();
  const JokeFile &file = current ? *current : kNoFile;
  LoadedFile loaded = ReadJokeFile(files, file);
  if (file.Name.empty() && state.FileCount <= 0)
    loaded.notice = state.LibraryUnreadable ? "The jokes folder could not be read."
                                            : "No joke files were found in the jokes folder.";
  return loaded;
}

} // namespace quibbix
