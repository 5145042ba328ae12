#pragma once
// What every benchmark shares: a monotonic clock, repeated timing of a piece of work, the median
// and spread of a set of runs, a throw-away folder, and the one table the runner prints.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quibbix::bench {

// Seconds on the monotonic clock, comparable between processes.
double Now();
// The resident memory of this process now, in MB.
double ResidentMegabytes();

// The median of a set of runs and its spread (lowest and highest run).
struct Figure {
  double median = 0;
  double low = 0;
  double high = 0;
  std::size_t runs = 0;
};
Figure Summarise(std::vector<double> samples);
// The p-th percentile (0..100) by nearest rank; 0 for no samples.
double Percentile(std::vector<double> samples, double p);

// Seconds per call of body in each of rounds rounds; a round repeats body (calls at a time)
// until it has run at least minSeconds, so short work is timed over many calls.
std::vector<double> SecondsPerCall(const std::function<void()> &body, int rounds,
                                   double minSeconds = 0.05, int calls = 1);

// A folder under $TMPDIR (or /tmp), removed with everything in it when the object goes away.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  const std::string &Root() const { return root_; }
  // Writes bytes to Root()/relative, creating the folders on the way.
  void File(const std::string &relative, const std::string &bytes) const;

private:
  std::string root_;
};

// One row of the table: a figure, what it is measured against in the same run, and its goal.
struct Row {
  std::string measure;
  Figure value;
  std::string unit;
  std::string baseline; // the baseline's own figure, already formatted; empty when none
  double ratio = -1;    // value against the baseline; negative when none
  std::string goal;     // empty when the row only informs
  int met = -1;         // 1 met, 0 missed, -1 no goal
};

// Formats a figure as "median (low–high)" with the given number of decimals.
std::string FormatFigure(const Figure &figure, int decimals);
// The rows as one Markdown table.
std::string Table(const std::vector<Row> &rows);

} // namespace quibbix::bench
