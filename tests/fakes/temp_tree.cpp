// Temporary fixture trees for tests: a fresh folder from mkdtemp, removed recursively at the end.

#include "tests/fakes/temp_tree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <stdlib.h>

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

// Gives back the owner's rights on every real folder below (links are not followed), so that a
// test that took them away still leaves nothing behind.
void RestoreAccess(const fs::path &folder) {
  std::error_code error;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error))
      RestoreAccess(it->path());
  }
}

} // namespace

TempTree::~TempTree() {
  RestoreAccess(root_);
  std::error_code error;
  fs::remove_all(root_, error);
}

const std::string &TempTree::Root() const { return root_; }

std::string TempTree::Path(const std::string &relative) const { return root_ + "/" + relative; }

void TempTree::File(const std::string &relative, const std::string &bytes) {
  const fs::path path = Path(relative);
  if (path.has_parent_path())
    fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("TempTree: cannot write " + path.string());
}

void TempTree::Folder(const std::string &relative) { fs::create_directories(Path(relative)); }

} // namespace quibbix
