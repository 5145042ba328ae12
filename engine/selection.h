#pragma once
// What comes next: draws without repetition over a cycle of files or of entries, and the linear
// order. Arithmetic over counts, drawn sets and the random source only; what the controls show of
// a draw is the reader's business.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quibbix {

class RandomSource;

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

// floor(n * r) for one value r of the random source, kept inside 0..n-1: a source straying outside
// [0, 1) still gives an index (0 for NaN or a negative value). n < 1 gives 0 and takes no value.
int DrawOver(RandomSource &random, int n);

// What a draw chooses from: count indices from first, of which the eligible ones may be drawn.
// A pool of no indices still yields first, as one of a single index would, but takes no value.
struct DrawPool {
  // No eligible test: every index may be drawn.
  DrawPool(int first, int count, std::function<bool(int)> eligible = {})
      : first(first), count(count), eligible(std::move(eligible)) {}

  int first;
  int count;
  std::function<bool(int)> eligible;

  int Last() const { return first + std::max(count, 1) - 1; }
  bool Allows(int index) const { return !eligible || eligible(index); }
};

// One cycle of draws, kept in three fields of the reader's state: the count of draws (FilesOpened,
// LinesRead), their history by count (OpenedHistory, ReadHistory; slot 0 unused) and the drawn
// set (FilesDrawn, LinesDrawn). Only a draw marks the set, while steps that draw nothing move the
// count too (Next File, Next Line, the linear walk); so a cycle ends by its count, and a draw
// rejects by the set.
class DrawCycle {
public:
  DrawCycle(int &count, std::vector<int> &history, DrawnSet &drawn)
      : count_(count), history_(history), drawn_(drawn) {}

  // An index of pool, drawn again while the candidate was drawn in this cycle or is not
  // eligible, but only while an eligible undrawn index remains. A source that repeats one value
  // for ever still ends: after a bounded number of rejections the next such index is taken.
  int Draw(RandomSource &random, const DrawPool &pool) const;
  // Marks index drawn and counts it, writing it to the history slot of the new count if the
  // history has one.
  void Record(int index);
  // How many of total the count leaves to draw; below 1 the cycle is complete.
  int Left(int total) const { return total - count_; }
  bool Complete(int total) const { return Left(total) < 1; }
  // Whether pool holds an eligible index not drawn in this cycle.
  bool UndrawnLeft(const DrawPool &pool) const;
  // A fresh cycle: nothing counted, the history zeroed, nothing drawn.
  void Restart();

private:
  bool Available(const DrawPool &pool, int index) const;

  int &count_;
  std::vector<int> &history_;
  DrawnSet &drawn_;
};

// One step of the linear walk from entry line of file, in a file of lineCount entries and a
// library of fileCount files: the next entry; past the empty slot after the last entry, the next
// file's title; past the last file, the first file's. The walk counts by place: entries read is
// the entry number reached (one past the empty slot when it leaves the file), files opened the
// file number reached (fileCount when it comes round).
struct LinearStep {
  int file = 0;
  int line = 0;
  int linesRead = 0;
  std::optional<int> filesOpened; // only when the walk leaves the file
  bool cameRound = false;         // back at the first file
};
LinearStep NextInOrder(int file, int line, int lineCount, int fileCount);

} // namespace quibbix
