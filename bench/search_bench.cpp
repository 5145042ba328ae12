// Find over Debian's fortune collections: the first search, which reads the library, against
// loading every file of it once through the loader; and each keystroke after it against one
// memmem pass over the same text.

#include "bench/search_bench.h"

#include <string.h> // memmem

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "bench/bench_services.h"
#include "engine/library.h"
#include "engine/reader.h"
#include "engine/search.h"
#include "engine/state.h"
#include "platform/posix/clock_random.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"

namespace quibbix::bench {

namespace {

constexpr const char *kFortunes = "/usr/share/games/fortunes";

// Every catalogued file read once by the loader.
void LoadEveryFile(Reader &reader, std::size_t &entries) {
  for (int file = 0; file < reader.State().FileCount; ++file)
    entries += ReadJokeFile(reader.Library().files,
                            reader.State().Catalogue[static_cast<std::size_t>(file)])
                   .entries.size();
}

Row Ratio(const std::string &measure, const Figure &ours, const Figure &base,
          const std::string &baseName, double limit) {
  const double ratio = ours.median / base.median;
  char goal[64];
  std::snprintf(goal, sizeof goal, "≤ %g× %s", limit, baseName.c_str());
  return {measure, ours, "ms",          baseName + " " + FormatFigure(base, 2) + " ms",
          ratio,   goal, ratio <= limit};
}

// Seconds of CPU time this process spends in body.
double CpuSeconds(const std::function<void()> &body) {
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  body();
  return now() - start;
}

// The library read as the Find window reads it with a query typed: slices of at least one file
// and at most sliceSeconds, each followed by a search that shows the results found so far.
void ReadInSlices(JokeFinder &finder, double sliceSeconds) {
  for (bool more = true; more;) {
    const double start = Now();
    while ((more = finder.ReadStep()) && Now() - start < sliceSeconds) {
    }
    finder.Refresh();
  }
}

Figure Milliseconds(std::vector<double> seconds) {
  for (double &s : seconds)
    s *= 1e3;
  return Summarise(seconds);
}

} // namespace

std::unique_ptr<ScratchFolder> CopiedLibrary(Reader &source, std::size_t jokes) {
  namespace fs = std::filesystem;
  auto folder = std::make_unique<ScratchFolder>();
  const ReaderState &state = source.State();
  std::vector<std::size_t> counts(static_cast<std::size_t>(state.FileCount));
  std::size_t total = 0;
  for (int file = 0; file < state.FileCount; ++file) {
    const JokeFile &joke = state.Catalogue[static_cast<std::size_t>(file)];
    std::error_code error;
    if (fs::is_regular_file(joke.Path + joke.Name, error))
      total += counts[static_cast<std::size_t>(file)] =
          ReadJokeFile(source.Library().files, joke).entries.size();
  }
  if (total == 0)
    return folder;
  std::size_t copied = 0;
  for (std::size_t n = 0; copied < jokes; ++n) {
    const auto file = n % counts.size();
    if (counts[file] == 0)
      continue;
    copied += counts[file];
    const JokeFile &joke = state.Catalogue[file];
    const fs::path from = fs::path(joke.Path + joke.Name);
    const fs::path to = fs::path(folder->Root()) / ("copy" + std::to_string(n / counts.size())) /
                        (std::to_string(file) + "-" + from.filename().string());
    fs::create_directories(to.parent_path());
    // Copied, not linked: the walk catalogues a file it reaches again through a hard link once,
    // so a library of links would hold each collection once however many times it is linked.
    for (const std::string suffix : {"", ".dat"}) {
      std::error_code error;
      const fs::path real = fs::canonical(from.string() + suffix, error);
      if (!error)
        fs::copy_file(real, to.string() + suffix, error);
    }
  }
  return folder;
}

std::unique_ptr<ScratchFolder> CopiedFortunes(std::size_t jokes) {
  ReaderBench source(".", kFortunes);
  if (source.reader.State().FileCount == 0)
    return nullptr;
  return CopiedLibrary(source.reader, jokes);
}

namespace {

// The naive peer of a first search: every catalogued file read whole and its ASCII lowered into
// one text, then one memmem pass for the query.
std::size_t NaiveReadAndFold(const Reader &reader, const std::string &query, std::string &text) {
  text.clear();
  NaiveReadAndLower(reader.State(), text);
  std::size_t found = 0;
  for (const char *at = text.data(), *end = text.data() + text.size();
       (at = static_cast<const char *>(
            memmem(at, static_cast<std::size_t>(end - at), query.data(), query.size())));
       ++at)
    ++found;
  return found;
}

} // namespace

std::vector<Row> ScaledSearchRows(int rounds) {
  ReaderBench source(".", kFortunes);
  if (source.reader.State().FileCount == 0)
    return {};
  std::vector<Row> rows;
  for (const std::size_t size : {15000, 150000, 1500000}) {
    std::fprintf(stderr, "find: %zu jokes of the fortune collections\n", size);
    const auto folder = CopiedLibrary(source.reader, size);
    ReaderBench bench(".", folder->Root());
    std::vector<double> ours, naive;
    std::size_t jokes = 0, sink = 0;
    std::string text;
    // The largest library is read once a round: a round of it takes seconds. The smaller ones
    // take milliseconds, where one busy moment of the machine moves a single round's ratio a
    // long way: they are read more often for a steadier median.
    const int runs = size > 1000000  ? std::min(rounds, 3)
                     : size > 100000 ? 3 * rounds
                                     : 10 * rounds;
    for (int round = 0; round < runs; ++round) {
      {
        JokeFinder finder(bench.reader);
        const double start = Now();
        finder.SetQuery("c");
        while (finder.ReadStep()) {
        }
        finder.Refresh();
        ours.push_back(Now() - start);
        jokes = finder.Index().Size();
        sink += finder.ResultCount();
      }
      const double start = Now();
      sink += NaiveReadAndFold(bench.reader, "c", text);
      naive.push_back(Now() - start);
      std::string().swap(text);
    }
    rows.push_back(Ratio("Find, first search over " + std::to_string(jokes) +
                             " jokes of the fortune collections",
                         Milliseconds(ours), Milliseconds(naive), "naive read-and-fold", 1.5));
    if (sink == 0)
      rows.back().measure += " (nothing found!)";
  }
  return rows;
}

std::vector<Row> SearchRows(int rounds) {
  ReaderBench bench(".", kFortunes);
  Reader &reader = bench.reader;
  if (reader.State().FileCount == 0)
    return {{std::string("Find: ") + kFortunes + " is missing (tools/deps bench installs it)",
             {},
             "",
             "",
             -1,
             "",
             -1}};

  // The first search, interleaved with its baseline so both see the same machine.
  std::vector<double> first, loadAll;
  std::size_t entries = 0, jokes = 0;
  for (int round = 0; round < rounds; ++round) {
    // Each finder lives on past its timing: dropping an index is no part of a search.
    std::vector<std::unique_ptr<JokeFinder>> finders;
    first.push_back(SecondsPerCall(
                        [&] {
                          auto &finder = finders.emplace_back(std::make_unique<JokeFinder>(reader));
                          finder->SetQuery("c");
                          while (finder->ReadStep()) {
                          }
                          finder->Refresh();
                          jokes = finder->Index().Size();
                        },
                        1, 0.2)
                        .front());
    loadAll.push_back(SecondsPerCall([&] { LoadEveryFile(reader, entries); }, 1, 0.2).front());
  }

  // The whole library read with a common word typed, searched after each slice of the window's
  // 8 ms, and after each file, as slices are where files take longer to read (a cold cache, a
  // slow disk); CPU time, as the reading shares the main thread with all else the program does.
  const double slices[] = {0.008, 0};
  std::vector<double> sliced[2], slicedBase;
  std::size_t slicedFound = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int kind = 0; kind < 2; ++kind) {
      JokeFinder finder(reader);
      sliced[kind].push_back(CpuSeconds([&] {
        finder.SetQuery("the");
        ReadInSlices(finder, slices[kind]);
        slicedFound = finder.ResultCount();
      }));
    }
    slicedBase.push_back(CpuSeconds([&] { LoadEveryFile(reader, entries); }));
  }

  // Keystrokes once the library is read: each prefix of a few queries as typed, against one
  // memmem pass for a word found nowhere over the jokes' own text.
  JokeFinder finder(reader);
  while (finder.ReadStep()) {
  }
  std::string text;
  for (std::size_t i = 0; i < finder.Index().Size(); ++i) {
    text += finder.Index().Folded(i);
    text += '\n';
  }
  const std::string absent = "zqxj-not-in-any-joke";
  std::size_t sink = 0;
  std::vector<std::string> typed;
  for (const char *query : {"knock knock", "the cat", "computer", "cafe", "xyzzy"})
    for (std::size_t n = 1; n <= std::strlen(query); ++n)
      typed.emplace_back(query, n);
  std::vector<double> keystroke, slowest, pass;
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> perPrefix;
    for (const std::string &q : typed)
      perPrefix.push_back(SecondsPerCall(
                              [&] {
                                finder.SetQuery(q);
                                sink += finder.ResultCount();
                              },
                              1, 0.01)
                              .front());
    keystroke.push_back(Percentile(perPrefix, 50));
    slowest.push_back(Percentile(perPrefix, 100));
    pass.push_back(SecondsPerCall(
                       [&] {
                         sink += memmem(text.data(), text.size(), absent.data(), absent.size()) ==
                                 nullptr;
                       },
                       1, 0.05)
                       .front());
  }

  const std::string library = std::to_string(reader.State().FileCount) + " files, " +
                              std::to_string(jokes) + " jokes, " +
                              std::to_string(text.size() / 1000) + " kB";
  std::vector<Row> rows;
  rows.push_back(Ratio("Find, first search (reads the library): " + library, Milliseconds(first),
                       Milliseconds(loadAll), "loading every file", 2));
  for (int kind = 0; kind < 2; ++kind)
    rows.push_back(Ratio(std::string("Find, the library read with \"the\" typed, a search after "
                                     "each ") +
                             (kind == 0 ? "8 ms slice" : "file") + " (CPU; " +
                             std::to_string(slicedFound) + " found)",
                         Milliseconds(sliced[kind]), Milliseconds(slicedBase), "loading every file",
                         2));
  rows.push_back(Ratio("Find, one keystroke after the first search (median of " +
                           std::to_string(typed.size()) + " prefixes typed)",
                       Milliseconds(keystroke), Milliseconds(pass), "one memmem pass", 2));
  rows.push_back({"Context: the slowest keystroke, a single letter found in most jokes",
                  Milliseconds(slowest), "ms", "", -1, "", -1});
  if (sink == 0 || entries == 0)
    rows.back().measure += " (nothing found!)";
  return rows;
}

} // namespace quibbix::bench
