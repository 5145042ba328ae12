#pragma once
// What comes next: draws without repetition over a cycle of files or of entries. For now the set
// of what a cycle has drawn.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace quibbix {

// Which slots of a table were drawn in the current cycle; grows with its table.
class DrawnSet {
public:
  explicit DrawnSet(std::size_t size) : drawn_(size) {}
  std::size_t size() const { return drawn_.size(); }
  bool test(std::size_t i) const { return i < drawn_.size() && drawn_[i]; }
  void set(std::size_t i) {
    if (i < drawn_.size())
      drawn_[i] = true;
  }
  void set() { std::fill(drawn_.begin(), drawn_.end(), true); }
  void reset() { std::fill(drawn_.begin(), drawn_.end(), false); }
  bool none() const { return std::find(drawn_.begin(), drawn_.end(), true) == drawn_.end(); }
  void GrowTo(std::size_t size) {
    if (drawn_.size() < size)
      drawn_.resize(size, false);
  }
  // Slot 0 last, as a bitset prints.
  std::string to_string() const {
    std::string out;
    out.reserve(drawn_.size());
    for (auto slot = drawn_.rbegin(); slot != drawn_.rend(); ++slot)
      out += *slot ? '1' : '0';
    return out;
  }

private:
  std::vector<bool> drawn_;
};

} // namespace quibbix
