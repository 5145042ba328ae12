// Temporary fixture trees for tests: a fresh folder from mkdtemp, removed recursively at the end.

#include "tests/fakes/temp_tree.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quibbix {

namespace fs = std::filesystem;

TempTree::TempTree() {
  const char *tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  std::string pattern = base + "/quibbix-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
    throw std::runtime_error("TempTree: cannot create a folder under " + base);
  root_ = buffer.data();
}

namespace {

// Opens the folder name of parent without following a link, giving back its owner's rights
// first when they were taken away (without read or search rights it cannot be opened) and then
// whatever of them it still lacks, so a test that took them away still leaves nothing behind.
// -1 for anything but a folder.
int OpenToEmpty(int parent, const char *name) {
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (fd < 0) {
    const int path = openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (path < 0)
      return -1;
    const bool folder = fstat(path, &info) == 0 && S_ISDIR(info.st_mode);
    close(path);
    if (!folder || fchmodat(parent, name, info.st_mode | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0)
      return -1;
    fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      return -1;
  }
  if (fstat(fd, &info) == 0 && (info.st_mode & S_IRWXU) != S_IRWXU)
    fchmod(fd, info.st_mode | S_IRWXU);
  return fd;
}

// Removes every entry of the open folder fd but its subfolders, and names the first of those.
std::optional<std::string> RemoveAllButSubfolders(int fd) {
  const int listed = dup(fd);
  DIR *dir = listed < 0 ? nullptr : fdopendir(listed);
  if (!dir) {
    if (listed >= 0)
      close(listed);
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (const dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  closedir(dir);
  std::optional<std::string> subfolder;
  for (const std::string &name : names) {
    struct stat info {};
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
      if (!subfolder)
        subfolder = name;
    } else {
      unlinkat(fd, name.c_str(), 0); // a link goes, never what it leads to
    }
  }
  return subfolder;
}

// Removes the folder root and everything below it a folder at a time through descriptors, never
// through a path below root: a tree deeper than the system's path limit goes too, and at most two
// folders are open at once, however deep it is. The way back up is checked against the folders
// passed on the way down, so it cannot climb out of the tree.
void RemoveTree(const std::string &root) {
  struct Passed {
    std::string name; // of the folder entered
    dev_t device;     // of the folder it was entered from
    ino_t inode;
  };
  std::vector<Passed> path;
  int fd = OpenToEmpty(AT_FDCWD, root.c_str());
  while (fd >= 0) {
    if (const std::optional<std::string> subfolder = RemoveAllButSubfolders(fd)) {
      struct stat here {};
      const int child = fstat(fd, &here) == 0 ? OpenToEmpty(fd, subfolder->c_str()) : -1;
      if (child >= 0) {
        path.push_back({*subfolder, here.st_dev, here.st_ino});
        close(fd);
        fd = child;
        continue;
      }
      // A subfolder that cannot be entered stays, and so does everything above it.
    }
    if (path.empty())
      break;
    const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = -1;
    struct stat info {};
    if (parent < 0 || fstat(parent, &info) != 0 || info.st_dev != path.back().device ||
        info.st_ino != path.back().inode) {
      if (parent >= 0)
        close(parent);
      return;
    }
    if (unlinkat(parent, path.back().name.c_str(), AT_REMOVEDIR) != 0) {
      close(parent);
      return;
    }
    path.pop_back();
    fd = parent;
  }
  if (fd >= 0)
    close(fd);
  rmdir(root.c_str());
}

// True when relative names a place inside the tree: not absolute, no ".." on the way.
bool StaysInside(const std::string &relative) {
  if (relative.empty() || relative.front() == '/')
    return false;
  for (const fs::path &part : fs::path(relative)) {
    if (part == "..")
      return false;
  }
  return true;
}

void RequireInside(const std::string &relative) {
  if (!StaysInside(relative))
    throw std::runtime_error("TempTree: " + relative + " leads out of the tree");
}

} // namespace

TempTree::~TempTree() { RemoveTree(root_); }

const std::string &TempTree::Root() const { return root_; }

std::string TempTree::Path(const std::string &relative) const { return root_ + "/" + relative; }

void TempTree::File(const std::string &relative, const std::string &bytes) {
  RequireInside(relative);
  const fs::path path = Path(relative);
  if (path.has_parent_path())
    fs::create_directories(path.parent_path());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::runtime_error("TempTree: cannot write " + path.string());
  struct stat info {};
  bool written = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    written = n > 0;
    done += written ? static_cast<std::size_t>(n) : 0;
  }
  close(fd);
  if (!written)
    throw std::runtime_error("TempTree: cannot write " + path.string());
}

void TempTree::Folder(const std::string &relative) {
  RequireInside(relative);
  fs::create_directories(Path(relative));
}

bool TempTree::SetMode(const std::string &relative, mode_t mode) const {
  if (!StaysInside(relative))
    return false;
  const std::string path = Path(relative);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
    return false;
  // With AT_SYMLINK_NOFOLLOW a link that took the file's place in between is refused.
  return fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace quibbix
