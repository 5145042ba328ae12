// Fuzzes the library walk and the loader on small real trees built from the input: files with odd
// names and bytes, folders, deep chains, crowded folders, links (to files, folders, the tree
// itself, devices, nowhere, themselves), FIFOs, entries made unreadable, and a cookie collection
// whose index is good, stale, cut short or missing, perhaps with a .u8 link; then some catalogued
// entries vanish or change kind between the scan and the loads.
//
// Checked: the catalogue matches a plain depth-first walk of the same tree (sorted, links followed,
// no folder twice, a collection's index and .u8 link left out); no folder is listed twice; the
// library counts as unreadable only when its folder is shut and nothing was found; every read of
// a catalogued file, and of the slots before and past them, ends and gives the entries or notice
// of what the file really is, under its name as shown. A read that blocks shows as a libFuzzer
// timeout.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/cookie_format.h"
#include "engine/encoding.h"
#include "engine/entries.h"
#include "engine/library.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "tests/fakes/isolated.h"
#include "tests/fakes/temp_tree.h"

namespace {

namespace fs = std::filesystem;
using namespace quibbix;

[[noreturn]] void Fail(const std::string &what) {
  std::fprintf(stderr, "scan_fuzz: %s\n", what.c_str());
  std::abort();
}

// The message is only built when the check fails: most checks run hundreds of times an input.
#define EXPECT_OR_FAIL(holds, what)                                                                \
  do {                                                                                             \
    if (!(holds))                                                                                  \
      Fail(what);                                                                                  \
  } while (false)

// ---- Building the tree ----

class TreeBuilder {
public:
  TreeBuilder(const TempTree &tree, FuzzedDataProvider &in) : tree_(tree), in_(in) {}

  void Build() {
    switch (in_.ConsumeIntegralInRange(0, 7)) {
    case 4: // the library is a link to a folder beside it
      Folder("", "elsewhere");
      Symlink("jokes", tree_.Path("elsewhere"));
      folders_.push_back("jokes");
      break;
    case 5: // no library at all
      break;
    case 6:
      File("", "jokes", "not a folder\n");
      break;
    case 7:
      Symlink("jokes", "nowhere");
      break;
    default:
      Folder("", "jokes");
    }
    for (int ops = 0; ops < 24 && in_.remaining_bytes() > 0; ++ops)
      Step();
    // Last, so inputs that end within the steps above build the trees they always built.
    if (in_.remaining_bytes() > 0)
      Collection();
  }

  // Every path made, relative to the tree.
  const std::vector<std::string> &Nodes() const { return nodes_; }

private:
  enum Op { kFile, kFolder, kLink, kOddLink, kFifo, kCrowd, kDeep, kUnreadable, kLastOp };

  void Step() {
    const std::string parent =
        folders_[in_.ConsumeIntegralInRange<std::size_t>(0, folders_.size() - 1)];
    switch (in_.ConsumeIntegralInRange<int>(0, kLastOp - 1)) {
    case kFile:
      File(parent, Name(), in_.ConsumeRandomLengthString(96));
      break;
    case kFolder:
      Folder(parent, Name());
      break;
    case kLink:
      if (!nodes_.empty())
        Symlink(Join(parent, Name()),
                tree_.Path(nodes_[in_.ConsumeIntegralInRange<std::size_t>(0, nodes_.size() - 1)]));
      break;
    case kOddLink: {
      const std::string name = Name();
      // ".." is kept inside the tree: the walk must never depend on what lies outside it.
      const std::string targets[] = {
          ".",         parent.empty() ? "." : "..", "/dev/zero", "/dev/null", "nowhere", name,
          tree_.Root()};
      Symlink(Join(parent, name), targets[in_.ConsumeIntegralInRange<std::size_t>(0, 6)]);
      break;
    }
    case kFifo: {
      const std::string path = Join(parent, Name());
      if (mkfifo(tree_.Path(path).c_str(), 0644) == 0)
        nodes_.push_back(path);
      break;
    }
    case kCrowd: {
      // More entries than the catalogue holds, in one folder.
      const std::string folder = Folder(parent, Name());
      const int count = in_.ConsumeIntegralInRange(0, 130);
      for (int i = 0; i < count && !folder.empty(); ++i)
        File(folder, "m" + std::to_string(1000 + i), "");
      break;
    }
    case kDeep: {
      std::string folder = parent;
      const int depth = in_.ConsumeIntegralInRange(1, 40);
      for (int i = 0; i < depth && (i == 0 || !folder.empty()); ++i)
        folder = Folder(folder, "d");
      if (!folder.empty())
        File(folder, "bottom.txt", "Bottom\nof the tree\n");
      break;
    }
    case kUnreadable:
      // Only a real file or folder of the tree: the nodes include links to devices and to the
      // tree's parents, whose targets must never change.
      if (!nodes_.empty())
        tree_.SetMode(nodes_[in_.ConsumeIntegralInRange<std::size_t>(0, nodes_.size() - 1)], 0);
      break;
    }
  }

  // A cookie file, its strfile index (made here, as strfile lays it out, or spoilt) and perhaps a
  // .u8 link to it or to a file of another folder.
  void Collection() {
    const std::string parent =
        folders_[in_.ConsumeIntegralInRange<std::size_t>(0, folders_.size() - 1)];
    const std::string name = Name();
    const char delimiter = in_.ConsumeBool() ? '%' : '@';
    std::string text;
    std::vector<std::uint32_t> offsets{0};
    for (int k = in_.ConsumeIntegralInRange(0, 4); k > 0; --k) {
      text += in_.ConsumeRandomLengthString(32) + "\n" + delimiter + "\n";
      offsets.push_back(static_cast<std::uint32_t>(text.size()));
    }
    File(parent, name, text);
    const auto put = [](std::string &out, std::uint32_t value) {
      for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
    };
    std::string index;
    put(index, 2);
    put(index, static_cast<std::uint32_t>(offsets.size() - 1));
    put(index, 0);
    put(index, 0);
    put(index, in_.ConsumeBool() ? 0x4 : 0);
    index += std::string{delimiter, '\0', '\0', '\0'};
    switch (in_.ConsumeIntegralInRange(0, 3)) {
    case 1: // made of an earlier text
      ++offsets.back();
      break;
    case 2: // cut short
      offsets.pop_back();
      break;
    case 3: // none
      index.clear();
      break;
    }
    for (const std::uint32_t offset : offsets)
      put(index, offset);
    if (!index.empty())
      File(parent, name + ".dat", index);
    if (in_.ConsumeBool())
      Symlink(Join(parent, name + ".u8"), in_.ConsumeBool() ? name : "../" + name);
  }

  // A name of arbitrary bytes, as the file system allows them.
  std::string Name() {
    std::string name = in_.ConsumeRandomLengthString(24);
    std::erase(name, '/');
    std::erase(name, '\0');
    if (name.empty() || name == "." || name == "..")
      name = "n" + std::to_string(counter_++);
    return name;
  }

  static std::string Join(const std::string &parent, const std::string &name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  std::string Folder(const std::string &parent, const std::string &name) {
    const std::string path = Join(parent, name);
    if (mkdir(tree_.Path(path).c_str(), 0755) != 0)
      return std::string();
    nodes_.push_back(path);
    folders_.push_back(path);
    return path;
  }

  void File(const std::string &parent, const std::string &name, const std::string &bytes) {
    const std::string path = Join(parent, name);
    const int fd =
        open(tree_.Path(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
      return;
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (written)
      nodes_.push_back(path);
  }

  void Symlink(const std::string &path, const std::string &target) {
    if (symlink(target.c_str(), tree_.Path(path).c_str()) == 0)
      nodes_.push_back(path);
  }

  const TempTree &tree_;
  FuzzedDataProvider &in_;
  std::vector<std::string> folders_{""};
  std::vector<std::string> nodes_;
  int counter_ = 0;
};

// ---- What the walk should find ----

bool FoldedBefore(const std::string &a, const std::string &b) {
  const auto fold = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return static_cast<unsigned char>(u >= 'A' && u <= 'Z' ? u + 32 : u);
  };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (fold(a[i]) != fold(b[i]))
      return fold(a[i]) < fold(b[i]);
  }
  if (a.size() != b.size())
    return a.size() < b.size();
  return a < b;
}

std::optional<std::pair<dev_t, ino_t>> FolderIdOf(const std::string &path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return std::nullopt;
  return std::make_pair(info.st_dev, info.st_ino);
}

using Catalogue = std::vector<std::pair<std::string, std::string>>; // Path, Name

std::optional<std::string> RegularFileBytes(const std::string &path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return bytes;
}

// A valid strfile index at path.
std::optional<CookieIndex> IndexAt(const std::string &path) {
  const std::optional<std::string> bytes = RegularFileBytes(path);
  return bytes ? ParseCookieIndex(*bytes) : std::nullopt;
}

// NAME.dat with a valid index beside its text NAME (anything but a folder), or NAME.u8 linking
// to a regular file of the same folder: part of a collection, with no row of its own.
bool CollectionPart(const std::string &folder, const std::string &name,
                    const std::vector<std::string> &names) {
  if (name.ends_with(".dat")) {
    const std::string text = name.substr(0, name.size() - 4);
    struct stat info {};
    return !text.empty() && std::find(names.begin(), names.end(), text) != names.end() &&
           stat((folder + text).c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
           IndexAt(folder + name);
  }
  if (!name.ends_with(".u8"))
    return false;
  struct stat info {};
  if (lstat((folder + name).c_str(), &info) != 0 || !S_ISLNK(info.st_mode) ||
      stat((folder + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  char *target = realpath((folder + name).c_str(), nullptr);
  char *home = realpath(folder.c_str(), nullptr);
  const bool within = target && home && fs::path(target).parent_path() == fs::path(home);
  std::free(target);
  std::free(home);
  return within;
}

void ExpectedWalk(const std::string &root, const std::string &path,
                  std::set<std::pair<dev_t, ino_t>> &walked, Catalogue &out) {
  if (out.size() >= kMaxCatalogue)
    return;
  const std::string folder = root + "/" + path;
  if (const auto id = FolderIdOf(folder); id && !walked.insert(*id).second)
    return;
  std::vector<std::string> names;
  if (DIR *dir = opendir(folder.c_str())) {
    while (const dirent *entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // A write in progress (or one cut short) names its file so that no listing takes it.
      if (name != "." && name != ".." && !name.starts_with(kWritePrefix))
        names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end(), FoldedBefore);
  std::vector<std::string> subfolders;
  for (const std::string &name : names) {
    if (FolderIdOf(folder + name))
      subfolders.push_back(name);
  }
  for (const std::string &name : names) {
    if (out.size() >= kMaxCatalogue)
      break;
    if (!CollectionPart(folder, name, names))
      out.emplace_back(path, name);
  }
  for (const std::string &subfolder : subfolders)
    ExpectedWalk(root, path + subfolder + "/", walked, out);
}

// The names a listing of folder must hand out, in order: all of them, "." and ".." included,
// sorted by folded name; nothing when the folder cannot be read.
std::vector<std::string> ListingOf(const std::string &folder) {
  std::vector<std::string> names;
  if (DIR *dir = opendir(folder.c_str())) {
    while (const dirent *entry = readdir(dir))
      names.push_back(entry->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end(), FoldedBefore);
  return names;
}

// Fails when a listing hands out anything but the folder's names as they are when it starts, in
// order (the walk may stop before the end).
class CheckedHandle : public FindHandle {
public:
  CheckedHandle(std::unique_ptr<FindHandle> inner, std::vector<std::string> names, std::string what,
                const FindData &first)
      : inner_(std::move(inner)), names_(std::move(names)), what_(std::move(what)) {
    Saw(first);
  }
  ~CheckedHandle() override {
    EXPECT_OR_FAIL(!ended_ || seen_ == names_.size(), "a listing of " + what_ + " ended early");
  }
  bool FindNextFile(FindData &data) override {
    const bool more = inner_->FindNextFile(data);
    if (more)
      Saw(data);
    ended_ = !more;
    return more;
  }

private:
  void Saw(const FindData &data) {
    const std::string name(data.fileName, strnlen(data.fileName, kMaxPath));
    EXPECT_OR_FAIL(seen_ < names_.size() && names_[seen_] == name,
                   "a listing of " + what_ + " handed out \"" + name + "\" at " +
                       std::to_string(seen_));
    ++seen_;
  }

  std::unique_ptr<FindHandle> inner_;
  std::vector<std::string> names_;
  std::string what_;
  std::size_t seen_ = 0;
  bool ended_ = false;
};

// Passes everything on, fails when a folder is listed a second time for the same pass, and checks
// every listing against the folder itself. When meddling, it changes each folder's files just
// before their second listing (the files pass), which a listing must not miss.
class GuardedListing : public DirectoryListing {
public:
  GuardedListing(DirectoryListing &inner, std::string root, bool meddle)
      : inner_(inner), root_(std::move(root)), meddle_(meddle) {}
  std::unique_ptr<FindHandle> FindFirstFile(const std::string &pathAndPattern,
                                            FindData &data) override {
    const std::size_t slash = pathAndPattern.rfind('/');
    const std::string folder = root_ + "/" + pathAndPattern.substr(0, slash + 1);
    const std::string pattern = pathAndPattern.substr(slash + 1);
    if (const auto id = FolderIdOf(folder))
      EXPECT_OR_FAIL(listed_.insert({*id, pattern}).second,
                     "a folder was listed twice: " + pathAndPattern);
    if (meddle_ && pattern == kAllEntries)
      Meddle(folder);
    std::vector<std::string> names = ListingOf(folder);
    auto handle = inner_.FindFirstFile(pathAndPattern, data);
    EXPECT_OR_FAIL(!handle == names.empty(), "listing " + pathAndPattern + " found nothing");
    if (!handle)
      return nullptr;
    return std::make_unique<CheckedHandle>(std::move(handle), std::move(names), pathAndPattern,
                                           data);
  }
  std::uint32_t GetFileAttributes(const std::string &path) override {
    return inner_.GetFileAttributes(path);
  }
  std::string FullPath(const std::string &relative) override { return inner_.FullPath(relative); }
  std::optional<FolderId> IdentifyFolder(const std::string &path) override {
    return inner_.IdentifyFolder(path);
  }
  bool FolderUnreadable(const std::string &path) override { return inner_.FolderUnreadable(path); }
  bool LinksWithinFolder(const std::string &path) override {
    return inner_.LinksWithinFolder(path);
  }

private:
  // A file more, or one less: neither changes which subfolders the walk goes on to.
  void Meddle(const std::string &folder) {
    if (++meddled_ % 2 == 0) {
      const int fd = open((folder + "late" + std::to_string(meddled_)).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd >= 0)
        close(fd);
      return;
    }
    for (const std::string &name : ListingOf(folder)) {
      struct stat info {};
      if (lstat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        unlink((folder + name).c_str());
        return;
      }
    }
  }

  DirectoryListing &inner_;
  std::string root_;
  bool meddle_;
  int meddled_ = 0;
  std::set<std::pair<std::pair<dev_t, ino_t>, std::string>> listed_;
};

// Sets the modification time of every folder of the tree an hour back, as in a library that has
// not changed for a while: a listing may then keep what it read.
void AgeFolders(const std::string &root) {
  const timespec anHourAgo[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error))
      utimensat(AT_FDCWD, it->path().c_str(), anHourAgo, AT_SYMLINK_NOFOLLOW);
  }
  utimensat(AT_FDCWD, root.c_str(), anHourAgo, 0);
}

// ---- What a load should give ----

// A name as shown: repaired, each direction mark (U+061C, U+200E, U+200F, U+202A..U+202E,
// U+2066..U+2069) and each control character (U+0000..U+001F, U+007F..U+009F) spelled out as
// "[U+XXXX]".
std::string Shown(const std::string &name) {
  const std::string text = RepairUtf8(name);
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::uint32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k)
      cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    const bool mark = cp == 0x061C || cp == 0x200E || cp == 0x200F ||
                      (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
                      cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
    if (mark) {
      char spelled[16];
      std::snprintf(spelled, sizeof spelled, "[U+%04X]", static_cast<unsigned>(cp));
      shown += spelled;
    } else {
      shown.append(text, i, n);
    }
    i += n;
  }
  return shown;
}

// A folder that is there but cannot be listed.
bool FolderShut(const std::string &path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  DIR *dir = opendir(path.c_str());
  if (dir)
    closedir(dir);
  return dir == nullptr;
}

struct ExpectedLoad {
  std::string notice; // empty when the file is read
  std::vector<std::string> entries;
};

ExpectedLoad Expected(const std::string &fullPath, const std::string &name) {
  const std::string quoted = "\"" + Iso(Shown(name)) + "\"";
  // Only a regular file is ever opened: what an entry is comes from stat.
  struct stat info {};
  if (stat(fullPath.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return {quoted + " is no longer there.", {}};
    if (errno == ENAMETOOLONG)
      return {quoted + " lies too deep to be opened: its path is longer than the system allows.",
              {}};
    return {quoted + " could not be read.", {}};
  }
  if (S_ISDIR(info.st_mode))
    return {quoted + " is a folder, not a joke file.", {}};
  if (!S_ISREG(info.st_mode))
    return {quoted + " is not a plain file.", {}};
  const int fd = open(fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return {quoted + (errno == ENOENT ? " is no longer there." : " could not be read."), {}};
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  // A NUL among the first 8000 bytes of a file without a UTF-16 mark: no text.
  const std::string_view head = std::string_view(bytes).substr(0, 8000);
  const bool utf16 = head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
  if (!utf16 && head.find('\0') != std::string_view::npos)
    return {quoted + " is not a text file.", {}};
  // A cookie file by an index made of exactly this text, or else by what its text shows. Which
  // UTF-16 is binary the entries fuzzer checks; here the reader says.
  bool binary = false;
  const auto read = [&](std::optional<CookieFormat> format) {
    EntryReader reader({kMaxEntries - (format ? 1u : 0u), kMaxEntryCharacters}, format);
    reader.Feed(bytes);
    std::vector<std::string> entries = reader.Finish(true);
    binary = reader.Binary();
    if (format)
      entries.insert(entries.begin(), Shown(name));
    return std::make_pair(entries, reader.LooksLikeCookies());
  };
  const std::optional<CookieIndex> index = IndexAt(fullPath + ".dat");
  if (index && index->textSize == bytes.size()) {
    std::vector<std::string> cookies = read(CookieFormat{index->delimiter, index->Rotated()}).first;
    if (utf16 && binary)
      return {quoted + " is not a text file.", {}};
    return {{}, std::move(cookies)};
  }
  const auto [entries, looksLikeCookies] = read(std::nullopt);
  if (utf16 && binary)
    return {quoted + " is not a text file.", {}};
  return {{}, looksLikeCookies ? read(CookieFormat{}).first : entries};
}

// Reads catalogue slot index (-1 and the slot past the last file name nothing) and checks what
// the loader gives against what the file really is.
void CheckLoad(TextFileSource &files, const LibraryCatalogue &catalogue, const TempTree &tree,
               int index) {
  const bool catalogued = index >= 0 && static_cast<std::size_t>(index) < catalogue.files.size();
  const JokeFile file = catalogued ? catalogue.files[static_cast<std::size_t>(index)] : JokeFile{};
  const LoadedFile loaded = ReadJokeFile(files, file);

  ExpectedLoad expected;
  if (file.Name.empty())
    expected.notice = "There is no joke file here.";
  else
    expected = Expected(tree.Path(file.Path + file.Name), file.Name);

  const std::string where = " (loading " + std::to_string(index) + ": " + loaded.path + ")";
  EXPECT_OR_FAIL(loaded.notice == expected.notice,
                 "notice \"" + loaded.notice + "\", expected \"" + expected.notice + "\"" + where);
  EXPECT_OR_FAIL(loaded.entries.size() == expected.entries.size(), "LineCount differs" + where);
  for (std::size_t k = 0; k < loaded.entries.size(); ++k)
    EXPECT_OR_FAIL(loaded.entries[k] == expected.entries[k],
                   "entry " + std::to_string(k) + " differs" + where);
  EXPECT_OR_FAIL(loaded.path == file.Path + file.Name, "CurrentPath" + where);
  EXPECT_OR_FAIL(loaded.shownName == Shown(file.Name), "shown name" + where);
}

// Changes a catalogued entry after the scan: gone, a folder, a FIFO or new bytes.
void Disturb(FuzzedDataProvider &in, const TempTree &tree, const LibraryCatalogue &catalogue) {
  if (catalogue.files.empty())
    return;
  const JokeFile &file =
      catalogue.files[in.ConsumeIntegralInRange<std::size_t>(0, catalogue.files.size() - 1)];
  const std::string path = tree.Path(file.Path + file.Name);
  std::error_code error;
  switch (in.ConsumeIntegralInRange(0, 3)) {
  case 0:
    fs::remove_all(path, error);
    break;
  case 1:
    fs::remove_all(path, error);
    mkdir(path.c_str(), 0755);
    break;
  case 2:
    fs::remove_all(path, error);
    mkfifo(path.c_str(), 0644);
    break;
  case 3: {
    // New bytes for a real file only; a link in its place is not followed.
    struct stat info {};
    const std::string bytes = in.ConsumeRandomLengthString(64);
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      break;
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      if (write(fd, bytes.data(), bytes.size()) < 0)
        Fail("cannot rewrite " + path);
      close(fd);
    }
    break;
  }
  }
}

// One input: a tree, its scan against the expected walk, and every load.
void RunOne(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  TempTree tree;
  TreeBuilder builder(tree, in);
  builder.Build();

  const bool aged = in.ConsumeBool();
  if (aged)
    AgeFolders(tree.Root());
  PosixDirectoryListing directory(tree.Root());
  GuardedListing guarded(directory, tree.Root(), aged && in.ConsumeBool());
  PosixTextFiles files(tree.Root());
  const LibraryCatalogue catalogue = ReadCatalogue(guarded, files, kLibraryFolder);

  Catalogue expected;
  std::set<std::pair<dev_t, ino_t>> walked;
  ExpectedWalk(tree.Root(), kLibraryFolder, walked, expected);
  const int fileCount = catalogue.fileCount;
  EXPECT_OR_FAIL(fileCount >= 0 && fileCount <= kMaxCatalogue, "FileCount out of the table");
  EXPECT_OR_FAIL(catalogue.files.size() == static_cast<std::size_t>(fileCount),
                 "catalogued files differ from FileCount");
  if (catalogue.files.size() != expected.size()) {
    std::size_t i = 0;
    while (i < expected.size() && i < catalogue.files.size() &&
           catalogue.files[i].Path == expected[i].first &&
           catalogue.files[i].Name == expected[i].second)
      ++i;
    const std::string got =
        i < catalogue.files.size() ? catalogue.files[i].Path + catalogue.files[i].Name : "nothing";
    const std::string wanted =
        i < expected.size() ? expected[i].first + expected[i].second : "nothing";
    Fail("FileCount " + std::to_string(fileCount) + ", expected " +
         std::to_string(expected.size()) + "; entry " + std::to_string(i) + " is " + got +
         ", expected " + wanted);
  }
  for (std::size_t i = 0; i < catalogue.files.size(); ++i) {
    const JokeFile &file = catalogue.files[i];
    EXPECT_OR_FAIL(file.Path == expected[i].first && file.Name == expected[i].second,
                   "catalogue entry " + std::to_string(i) + " is " + file.Path + file.Name +
                       ", expected " + expected[i].first + expected[i].second);
    EXPECT_OR_FAIL(!file.LineCount.has_value(), "LineCount set by the scan");
  }
  EXPECT_OR_FAIL(catalogue.unreadable == (fileCount == 0 && FolderShut(tree.Path("jokes"))),
                 "LibraryUnreadable does not match the folder");

  for (int disturbances = in.ConsumeIntegralInRange(0, 3); disturbances > 0; --disturbances)
    Disturb(in, tree, catalogue);
  for (int i = -1; i <= fileCount; ++i)
    CheckLoad(files, catalogue, tree, i);
}

// What an input must leave as it found it outside its tree: the devices its links point to. A
// change is a fault of the fuzzer itself, caught at the input that made it.
std::string SystemDevices() {
  std::string seen;
  for (const char *path : {"/dev/null", "/dev/zero"}) {
    struct stat info {};
    if (lstat(path, &info) == 0)
      seen += std::string(path) + " mode " + std::to_string(info.st_mode) + " owner " +
              std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " device " +
              std::to_string(info.st_rdev) + "; ";
  }
  return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const std::string devices = SystemDevices();
  RunOne(data, size);
  EXPECT_OR_FAIL(SystemDevices() == devices, "the input changed a device outside its tree: was " +
                                                 devices + "now " + SystemDevices());
  return 0;
}
