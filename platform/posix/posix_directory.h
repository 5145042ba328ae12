#pragma once
// The directory listing on POSIX systems: readdir behind the find-first/find-next interface the
// library walk expects. Entries come out sorted by name, case-folded, so a library is catalogued
// in the same order on every run and every file system.

#include <memory>
#include <string>

#include "platform/directory.h"

namespace quibbix {

class PosixDirectoryListing : public DirectoryListing {
public:
  // Relative paths are taken below root; absolute paths stay as they are.
  explicit PosixDirectoryListing(std::string root = ".");

  std::unique_ptr<FindHandle> FindFirstFile(const std::string &pathAndPattern,
                                            FindData &data) override;
  // The entry a listing has just handed out is answered from readdir's d_type, so a walk that
  // asks about every entry it lists costs no stat per entry (links excepted).
  std::uint32_t GetFileAttributes(const std::string &path) override;
  std::string FullPath(const std::string &relative) override;
  std::optional<FolderId> IdentifyFolder(const std::string &path) override;
  bool FolderUnreadable(const std::string &path) override;
  bool LinksWithinFolder(const std::string &path) override;
  std::optional<FolderId> IdentifyFile(const std::string &path) override;
  bool IsLink(const std::string &path) override;

  struct Listing;
  struct FolderRead;

private:
  std::shared_ptr<const FolderRead> Read(const std::string &resolved);

  std::string root_;
  // The most recent listing, alive only while its handle is open.
  std::weak_ptr<Listing> latest_;
  // The walk lists every folder twice in a row, once for subfolders and once for files; the
  // names read the first time serve the second, provided the folder is unchanged.
  std::shared_ptr<const FolderRead> lastRead_;
};

// Win32-style wildcard match, ASCII case-insensitive: '*' any run, '?' one byte, and "*.*"
// matches every name, with or without a dot.
bool MatchesPattern(const std::string &name, const std::string &pattern);
// The listing order: case-folded name, ties broken by byte order.
bool NameBefore(const std::string &a, const std::string &b);

} // namespace quibbix
