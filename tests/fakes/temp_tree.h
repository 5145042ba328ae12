#pragma once
// A throw-away folder tree for tests that need real files: created fresh under $TMPDIR (or /tmp)
// and removed with everything in it when the object goes away.

#include <string>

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
  // Writes bytes exactly as given (no line-end translation); creates parent folders.
  void File(const std::string &relative, const std::string &bytes);
  // Creates the folder and its parents; an existing folder is fine.
  void Folder(const std::string &relative);

private:
  std::string root_;
};

} // namespace quibbix
