// Temporary fixture trees for tests: a fresh folder from mkdtemp, removed recursively at the end.

#include "tests/fakes/temp_tree.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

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

// Gives back the owner's rights on every real folder below, so that a test that took them away
// still leaves nothing behind. Each folder is opened without following a link and changed
// through its own descriptor, so a link swapped in for a folder is left alone.
void RestoreAccess(int parent, const char *name, bool retry = true) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (!retry)
      return;
    // A folder without read or search rights cannot be opened: open it as a path, check it is
    // still a folder, give the rights back and try again.
    const int path = openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (path < 0)
      return;
    struct stat info {};
    const bool folder = fstat(path, &info) == 0 && S_ISDIR(info.st_mode);
    close(path);
    if (!folder || fchmodat(parent, name, info.st_mode | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0)
      return;
    return RestoreAccess(parent, name, false);
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && (info.st_mode & S_IRWXU) != S_IRWXU)
    fchmod(fd, info.st_mode | S_IRWXU);
  std::error_code error;
  std::vector<std::string> subfolders;
  for (fs::directory_iterator it("/proc/self/fd/" + std::to_string(fd), error), end;
       !error && it != end; it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error))
      subfolders.push_back(it->path().filename());
  }
  for (const std::string &subfolder : subfolders)
    RestoreAccess(fd, subfolder.c_str());
  close(fd);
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

TempTree::~TempTree() {
  RestoreAccess(AT_FDCWD, root_.c_str());
  // remove_all removes links themselves, never what they point to.
  std::error_code error;
  fs::remove_all(root_, error);
}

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
