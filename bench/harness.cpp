// Timing, statistics, scratch folders and the table.

#include "bench/harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace quibbix::bench {

// The monotonic clock is not moved when the wall clock is set, so a difference of two readings
// cannot go negative.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
    // The first two fields of statm are the total and the resident size, both in pages; if they
    // cannot be read the result is 0.
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

Figure Summarise(std::vector<double> samples) {
  Figure figure;
  if (samples.empty())
    return figure;
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  // An even count averages the two middle samples: 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
  figure.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  figure.low = samples.front();
  figure.high = samples.back();
  figure.runs = n;
  return figure;
}

double Percentile(std::vector<double> samples, double p) {
  if (samples.empty())
    return 0;
  std::sort(samples.begin(), samples.end());
  // The 99th percentile of 250 samples has rank ceil(247.5) = 248, so index 247; the result is a
  // measured sample, never an average as in Summarise.
  const double rank = std::ceil(p / 100.0 * static_cast<double>(samples.size()));
  // A p of 0 gives rank 0, and subtracting 1 from that unsigned would wrap, so it takes the lowest
  // sample.
  const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return samples[std::min(index, samples.size() - 1)];
}

std::vector<double> SecondsPerCall(const std::function<void()> &body, int rounds, double minSeconds,
                                   int calls) {
  body(); // once untimed: caches, first allocations
  std::vector<double> perCall;
  for (int round = 0; round < rounds; ++round) {
    long done = 0;
    const double start = Now();
    double elapsed = 0;
    // The body runs before the time is checked, so even a minSeconds of 0 leaves done above zero
    // for the division, given a positive calls.
    do {
      body();
      // One body counts as calls operations: with calls at 1000, 50 passes in 0.05 s come to 1 µs
      // each.
      done += calls;
      elapsed = Now() - start;
    } while (elapsed < minSeconds);
    perCall.push_back(elapsed / static_cast<double>(done));
  }
  return perCall;
}

ScratchFolder::ScratchFolder() {
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quibbix-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a scratch folder in " + pattern);
  root_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void ScratchFolder::File(const std::string &relative, const std::string &bytes) const {
  const std::filesystem::path path = std::filesystem::path(root_) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

} // namespace

std::string FormatFigure(const Figure &figure, int decimals) {
  return Fixed(figure.median, decimals) + " (" + Fixed(figure.low, decimals) + "–" +
         Fixed(figure.high, decimals) + ")";
}

std::string Table(const std::vector<Row> &rows) {
  std::string out = "| Measure | Median (min–max) | Runs | Baseline, same run | Ratio | Goal | "
                    "Met |\n|---|---|---|---|---|---|---|\n";
  for (const Row &row : rows) {
    const double magnitude = std::fabs(row.value.median);
    // The median alone picks the decimals, so the spread is printed alike: 250 gets none, 12.3
    // one, 0.05 three.
    const int decimals = magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : magnitude >= 1 ? 2 : 3;
    // A negative ratio or met leaves its cell blank, which keeps the column count.
    out += "| " + row.measure + " | " + FormatFigure(row.value, decimals) + " " + row.unit + " | " +
           std::to_string(row.value.runs) + " | " + row.baseline + " | " +
           (row.ratio < 0 ? std::string() : Fixed(row.ratio, 2) + "×") + " | " + row.goal + " | " +
           (row.met < 0 ? ""
            : row.met   ? "yes"
                        : "**no**") +
           " |\n";
  }
  return out;
}

} // namespace quibbix::bench
