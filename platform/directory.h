#pragma once
// Directory listing as the library walk expects it: a listing started with a path and a
// wildcard pattern, entries read one at a time into a fixed NUL-terminated name buffer, and an
// attribute query for one path. Tests drive the walk through their own implementation.

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quibbix {

constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;
constexpr std::size_t kMaxPath = 260;

struct FindData {
  std::uint32_t attributes = 0;
  char fileName[kMaxPath] = {};
};

// The folder (or file) a path leads to, links followed: two paths reach the same one exactly when
// their ids are equal.
struct FolderId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FolderId &) const = default;
};

// An open listing; closed when destroyed.
class FindHandle {
public:
  virtual ~FindHandle() = default;
  // Fills data with the next entry; false at the end.
  virtual bool FindNextFile(FindData &data) = 0;
};

class DirectoryListing {
public:
  virtual ~DirectoryListing() = default;
  // Starts a listing of folder + pattern ("jokes/*.*") and fills data with its first entry.
  // Returns null (the invalid handle) when nothing matches or the folder is missing.
  virtual std::unique_ptr<FindHandle> FindFirstFile(const std::string &pathAndPattern,
                                                    FindData &data) = 0;
  // kAttributeDirectory set for a folder; kInvalidAttributes when the path cannot be queried.
  virtual std::uint32_t GetFileAttributes(const std::string &path) = 0;
  // Absolute form of a path relative to the working directory, for messages to the user.
  virtual std::string FullPath(const std::string &relative) = 0;
  // True when path is a folder that is there but cannot be listed (no read permission, say), so
  // a walk that found nothing can tell an unreadable folder from an empty one.
  virtual bool FolderUnreadable(const std::string &path) {
    (void)path;
    return false;
  }
  // Lets a walk see that it has reached a folder again through a link, so a link cycle cannot
  // loop it. Nothing when the path is no folder or the listing cannot tell; a listing without
  // links need not answer.
  virtual std::optional<FolderId> IdentifyFolder(const std::string &path) {
    (void)path;
    return std::nullopt;
  }
  // The regular file a path leads to, links followed, so a walk can tell a file it reached before
  // through another link. Nothing when the path is no regular file or the listing cannot tell.
  virtual std::optional<FolderId> IdentifyFile(const std::string &path) {
    (void)path;
    return std::nullopt;
  }
  // True when path itself is a symbolic link, wherever it leads; a listing without links answers
  // false.
  virtual bool IsLink(const std::string &path) {
    (void)path;
    return false;
  }
  // True when path is a symbolic link that leads to a regular file of the folder holding the
  // link, another name for a file listed beside it; a listing without links answers false.
  virtual bool LinksWithinFolder(const std::string &path) {
    (void)path;
    return false;
  }
};

} // namespace quibbix
