#pragma once
// A throw-away folder tree for tests that need real files: created fresh under $TMPDIR (or /tmp)
// and removed with everything in it when the object goes away. Nothing it does reaches outside
// the tree: relative paths may not climb out of it, and no change of mode, no write and no
// removal follows a link, so a tree full of links to devices and to its own parents is safe.

#include <string>
#include <sys/types.h>

namespace quibbix {

class TempTree {
public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree &) = delete;
  TempTree &operator=(const TempTree &) = delete;

  const std::string &Root() const;
  // Root() + "/" + relative.
  std::string Path(const std::string &relative) const;
  // Writes bytes exactly as given (no line-end translation); creates parent folders. An existing
  // regular file is overwritten; a link in its place is refused.
  void File(const std::string &relative, const std::string &bytes);
  // Creates the folder and its parents; an existing folder is fine.
  void Folder(const std::string &relative);
  // Sets the mode of a regular file or a folder of the tree, never of what a link points to.
  // Returns false, changing nothing, for anything else (links, FIFOs, devices, missing paths).
  bool SetMode(const std::string &relative, mode_t mode) const;

private:
  std::string root_;
};

} // namespace quibbix
