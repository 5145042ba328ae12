// readdir-based directory listing. A folder is read whole and closed at once, so no directory
// stream stays open while the walk recurses; its entries are then handed out in order.
//
// Reading the names is most of what a listing costs, so the names of a folder are kept for its
// next listing, once. They are reused only when the folder's identity, modification and change
// times are still those seen before it was read, and it had been modified well before the read:
// a change made after it then always shows as a newer time, even on coarse file-system clocks.

#include "platform/posix/posix_directory.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/posix/posix_path.h"

namespace quibbix {

namespace {

// What a plain file reports; anything that is not a folder counts as one here.
constexpr std::uint32_t kAttributeNormal = 0x80;
constexpr std::uint32_t kNotYetKnown = 0;

unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

std::uint32_t AttributesByStat(const std::string &resolved) {
  struct stat info {};
  if (stat(resolved.c_str(), &info) != 0)
    return kInvalidAttributes;
  return S_ISDIR(info.st_mode) ? kAttributeDirectory : kAttributeNormal;
}

// Splits "jokes/old/*.*" into the folder prefix "jokes/old/" and the last component "*.*".
std::pair<std::string, std::string> SplitLast(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

} // namespace

struct PosixDirectoryListing::FolderRead {
  struct Name {
    std::string name;
    unsigned char type;
  };
  std::string resolved;
  struct stat stamp {};
  std::vector<Name> names;
};

namespace {

// Older than this when read, a folder's times tell every later change.
constexpr long kSettledSeconds = 2;

bool SameFolderState(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Every change of a folder's entries sets its modification time to the present.
bool SettledBefore(const struct stat &stamp, const timespec &readAt) {
  return stamp.st_mtim.tv_sec + kSettledSeconds < readAt.tv_sec;
}

} // namespace

struct PosixDirectoryListing::Listing {
  // An entry points at its name in the folder read, so a listing copies no names.
  struct Entry {
    const std::string *name;
    unsigned char type = DT_UNKNOWN;
    std::uint32_t attributes = kNotYetKnown;
  };

  std::string prefix;   // the folder as the caller wrote it, ending with "/" (or empty)
  std::string resolved; // the same folder below the root
  std::shared_ptr<const FolderRead> read; // holds the names
  std::vector<Entry> entries;

  // d_type answers for everything but links (and file systems that do not fill it); only those
  // cost a stat, which follows the link as the walk needs.
  std::uint32_t AttributesOf(Entry &entry) const {
    if (entry.attributes == kNotYetKnown) {
      if (entry.type == DT_DIR)
        entry.attributes = kAttributeDirectory;
      else if (entry.type == DT_LNK || entry.type == DT_UNKNOWN)
        entry.attributes = AttributesByStat(ResolveAgainst(resolved, *entry.name));
      else
        entry.attributes = kAttributeNormal;
    }
    return entry.attributes;
  }

  // Entries come out in order one at a time from a heap, so a walk that stops early pays for
  // the entries it took, not for sorting the whole folder.
  static bool After(const Entry &a, const Entry &b) { return NameBefore(*b.name, *a.name); }
  Entry *Next() {
    if (heapEnd == 0)
      return nullptr;
    std::pop_heap(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(heapEnd), After);
    return &entries[--heapEnd];
  }

  std::size_t heapEnd = 0;
  Entry *latest = nullptr; // the entry handed out last
};

namespace {

class PosixFindHandle : public FindHandle {
public:
  explicit PosixFindHandle(std::shared_ptr<PosixDirectoryListing::Listing> listing)
      : listing_(std::move(listing)) {}

  bool FindNextFile(FindData &data) override {
    PosixDirectoryListing::Listing::Entry *entry = listing_->Next();
    listing_->latest = entry;
    if (!entry)
      return false;
    data.attributes = listing_->AttributesOf(*entry);
    std::memset(data.fileName, 0, sizeof data.fileName);
    // POSIX names are at most 255 bytes, so they always fit with their NUL.
    std::memcpy(data.fileName, entry->name->data(), std::min(entry->name->size(), kMaxPath - 1));
    return true;
  }

private:
  std::shared_ptr<PosixDirectoryListing::Listing> listing_;
};

} // namespace

bool MatchesPattern(const std::string &name, const std::string &pattern) {
  if (pattern == "*" || pattern == "*.*")
    return true;
  // Greedy match with one backtrack point: the most recent '*'.
  std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldCase(static_cast<unsigned char>(pattern[p])) ==
                                         FoldCase(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

bool NameBefore(const std::string &a, const std::string &b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y)
      return x < y;
  }
  if (a.size() != b.size())
    return a.size() < b.size();
  return a < b;
}

PosixDirectoryListing::PosixDirectoryListing(std::string root) : root_(std::move(root)) {}

std::unique_ptr<FindHandle> PosixDirectoryListing::FindFirstFile(const std::string &pathAndPattern,
                                                                 FindData &data) {
  auto [prefix, pattern] = SplitLast(pathAndPattern);
  auto listing = std::make_shared<Listing>();
  listing->prefix = prefix;
  listing->resolved = ResolveAgainst(root_, prefix);
  // Without its last "/", a folder's path is as long as its row's: a folder too deep to be listed
  // is exactly one too deep to be opened, and its row says so.
  if (listing->resolved.size() > 1 && listing->resolved.back() == '/')
    listing->resolved.pop_back();

  const std::shared_ptr<const FolderRead> read = Read(listing->resolved);
  if (!read)
    return nullptr;
  listing->read = read;
  for (const FolderRead::Name &entry : read->names) {
    if (MatchesPattern(entry.name, pattern))
      listing->entries.push_back({&entry.name, entry.type, kNotYetKnown});
  }
  if (listing->entries.empty())
    return nullptr;

  std::make_heap(listing->entries.begin(), listing->entries.end(), Listing::After);
  listing->heapEnd = listing->entries.size();
  latest_ = listing;
  auto handle = std::make_unique<PosixFindHandle>(std::move(listing));
  handle->FindNextFile(data);
  return handle;
}

std::shared_ptr<const PosixDirectoryListing::FolderRead>
PosixDirectoryListing::Read(const std::string &resolved) {
  struct stat stamp {};
  if (stat(resolved.c_str(), &stamp) != 0)
    return nullptr;
  // Kept names serve one more listing at most.
  std::shared_ptr<const FolderRead> kept = std::move(lastRead_);
  if (kept && kept->resolved == resolved && SameFolderState(kept->stamp, stamp))
    return kept;

  timespec readAt{};
  clock_gettime(CLOCK_REALTIME, &readAt);
  DIR *dir = opendir(resolved.c_str());
  if (!dir)
    return nullptr;
  auto read = std::make_shared<FolderRead>();
  read->resolved = resolved;
  read->stamp = stamp;
  while (const dirent *entry = readdir(dir))
    read->names.push_back({entry->d_name, entry->d_type});
  closedir(dir);
  if (SettledBefore(stamp, readAt))
    lastRead_ = read;
  return read;
}

std::uint32_t PosixDirectoryListing::GetFileAttributes(const std::string &path) {
  const auto [prefix, name] = SplitLast(path);
  if (auto listing = latest_.lock();
      listing && listing->latest && listing->prefix == prefix && *listing->latest->name == name)
    return listing->AttributesOf(*listing->latest);
  return AttributesByStat(ResolveAgainst(root_, path));
}

std::string PosixDirectoryListing::FullPath(const std::string &relative) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(ResolveAgainst(root_, relative), error);
  return error ? ResolveAgainst(root_, relative) : absolute.lexically_normal().string();
}

std::optional<FolderId> PosixDirectoryListing::IdentifyFolder(const std::string &path) {
  struct stat info {};
  if (stat(ResolveAgainst(root_, path).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return std::nullopt;
  return FolderId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FolderId> PosixDirectoryListing::IdentifyFile(const std::string &path) {
  struct stat info {};
  if (stat(ResolveAgainst(root_, path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return FolderId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool PosixDirectoryListing::IsLink(const std::string &path) {
  struct stat info {};
  return lstat(ResolveAgainst(root_, path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool PosixDirectoryListing::FolderUnreadable(const std::string &path) {
  const std::string resolved = ResolveAgainst(root_, path);
  struct stat info {};
  if (stat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  DIR *dir = opendir(resolved.c_str());
  if (!dir)
    return true;
  closedir(dir);
  return false;
}

bool PosixDirectoryListing::LinksWithinFolder(const std::string &path) {
  namespace fs = std::filesystem;
  const fs::path link = ResolveAgainst(root_, path);
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(link, error)))
    return false;
  const fs::path target = fs::canonical(link, error);
  if (error || !fs::is_regular_file(fs::status(target, error)))
    return false;
  const fs::path folder =
      fs::canonical(link.parent_path().empty() ? "." : link.parent_path(), error);
  return !error && target.parent_path() == folder;
}

} // namespace quibbix
