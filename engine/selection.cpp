// Draws without repetition and the linear order.

#include "engine/selection.h"

#include <cmath>

#include "platform/services.h"

namespace quibbix {

namespace {

// A random source may repeat one value for ever; after this many rejected candidates the draw
// takes the next allowed index instead, so it always ends.
constexpr int kMaxRejectedDraws = 64;

} // namespace

int DrawOver(RandomSource &random, int n) {
  if (n < 1)
    return 0;
  const double r = random.Next();
  const double scaled = std::floor(static_cast<double>(n) * r);
  // Written so that NaN, which fails every comparison, lands here too.
  if (!(scaled >= 0))
    return 0;
  return scaled >= n ? n - 1 : static_cast<int>(scaled);
}

bool DrawCycle::Available(const DrawPool &pool, int index) const {
  return !drawn_.test(static_cast<std::size_t>(index)) && pool.Allows(index);
}

bool DrawCycle::UndrawnLeft(const DrawPool &pool) const {
  for (int i = pool.first; i <= pool.Last(); ++i)
    if (Available(pool, i))
      return true;
  return false;
}

int DrawCycle::Draw(RandomSource &random, const DrawPool &pool) const {
  const auto candidateOf = [&] { return pool.first + DrawOver(random, pool.count); };
  int candidate = candidateOf();
  if (!UndrawnLeft(pool))
    return candidate;
  for (int rejected = 1; !Available(pool, candidate); ++rejected) {
    if (rejected >= kMaxRejectedDraws) {
      while (!Available(pool, candidate))
        candidate = candidate >= pool.Last() ? pool.first : candidate + 1;
      break;
    }
    candidate = candidateOf();
  }
  return candidate;
}

void DrawCycle::Record(int index) {
  drawn_.set(static_cast<std::size_t>(index));
  ++count_;
  if (count_ >= 1 && static_cast<std::size_t>(count_) < history_.size())
    history_[static_cast<std::size_t>(count_)] = index;
}

void DrawCycle::Restart() {
  count_ = 0;
  std::fill(history_.begin(), history_.end(), 0);
  drawn_.reset();
}

LinearStep NextInOrder(int file, int line, int lineCount, int fileCount) {
  LinearStep step;
  step.file = file;
  step.line = line + 1;
  step.linesRead = step.line;
  if (step.line > lineCount) {
    step.line = 0;
    ++step.file;
    step.filesOpened = step.file;
    if (step.file >= fileCount) {
      step.file = 0;
      step.cameRound = true;
    }
  }
  return step;
}

} // namespace quibbix
