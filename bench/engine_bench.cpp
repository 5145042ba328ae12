// Loader, scan and command benchmarks on real files in a scratch folder, with a clock the
// benchmark moves and dialogs that answer at once.

#include "bench/engine_bench.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/bench_services.h"
#include "engine/entries.h"
#include "engine/library.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "platform/posix/clock_random.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"

namespace quibbix::bench {

namespace {

constexpr double kMegabyte = 1e6;

// Deterministic text: words of the sample library's kind, now and then a character outside
// ASCII, so the encoding check sees real work.
class TextMaker {
public:
  std::string Words(std::size_t bytes) {
    static const char *const words[] = {"the",   "owl",   "runs",  "a",     "night", "school",
                                        "and",   "café",  "keeps", "every", "pupil", "awake",
                                        "until", "dawn",  "when",  "sheep", "knit",  "jumpers",
                                        "for",   "naïve", "bees",  "who",   "buzz",  "loudly"};
    std::string text;
    while (text.size() < bytes) {
      state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
      if (!text.empty())
        text += ' ';
      text += words[(state_ >> 33) % (sizeof words / sizeof *words)];
    }
    return text;
  }

private:
  unsigned long long state_ = 42;
};

// Long entries, unquoted lines and quoted ones with commas and line breaks inside, to size.
std::string LongEntryFile(std::size_t bytes) {
  TextMaker maker;
  std::string file = "A file of long entries\n";
  for (int i = 0; file.size() < bytes; ++i) {
    if (i % 2 == 0)
      file += maker.Words(3000) + "\n";
    else // appended piece by piece: GCC 12 reads a false overlap into "\"" + ...
      file.append(1, '"')
          .append(maker.Words(1500))
          .append(", and then,\r\n")
          .append(maker.Words(1500))
          .append("\"\n");
  }
  return file;
}

// A joke file of count entries (the title first), each about as long as a real joke.
std::string JokeFile(int count) {
  TextMaker maker;
  std::string file = "Five hundred jokes\n";
  for (int i = 1; i < count; ++i)
    file += maker.Words(120) + "\n";
  return file;
}

std::size_t CountLineEnds(const std::string &bytes) {
  std::size_t count = 0;
  const char *at = bytes.data();
  const char *end = at + bytes.size();
  while (
      (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))))
    ++count, ++at;
  return count;
}

constexpr const char *kCookieFile = "/usr/share/games/fortunes/cookie";

std::string ReadWhole(const std::string &path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return bytes;
  char buffer[65536];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

// What the walk and the loader read, over a scratch folder.
struct LibraryBench {
  explicit LibraryBench(const std::string &root) : directory(root), files(root) {}
  LibraryCatalogue Scan() { return ReadCatalogue(directory, files, kLibraryFolder); }
  PosixDirectoryListing directory;
  PosixTextFiles files;
};

Figure Scaled(const std::vector<double> &samples, double by) {
  const Figure f = Summarise(samples);
  return {f.median * by, f.low * by, f.high * by, f.runs};
}

// Per-run throughput from seconds per pass.
Figure Throughput(const std::vector<double> &secondsPerPass, double bytes) {
  std::vector<double> rates;
  for (double s : secondsPerPass)
    rates.push_back(bytes / s / kMegabyte);
  return Summarise(rates);
}

} // namespace

std::vector<Row> LoaderRows(int rounds) {
  std::vector<Row> rows;
  const std::string bytes = LongEntryFile(16u << 20);
  const EntryLimits limits{std::size_t{1} << 30, kMaxEntryCharacters};
  std::size_t sink = 0;
  std::vector<double> parse, scan, copy;
  std::string copied(bytes.size(), '\0');
  for (int round = 0; round < rounds; ++round) { // interleaved, so all see the same machine
    parse.push_back(
        SecondsPerCall([&] { sink += ReadEntries(bytes, limits).size(); }, 1, 0.2).front());
    scan.push_back(SecondsPerCall([&] { sink += CountLineEnds(bytes); }, 1, 0.2).front());
    copy.push_back(SecondsPerCall(
                       [&] {
                         std::memcpy(copied.data(), bytes.data(), bytes.size());
                         sink += static_cast<unsigned char>(copied[sink % copied.size()]);
                       },
                       1, 0.2)
                       .front());
  }
  const Figure parseRate = Throughput(parse, static_cast<double>(bytes.size()));
  const Figure scanRate = Throughput(scan, static_cast<double>(bytes.size()));
  const double ratio = parseRate.median / scanRate.median;
  rows.push_back({"Parse, 16 MB of long quoted and unquoted entries", parseRate, "MB/s",
                  "memchr scan " + FormatFigure(scanRate, 0) + " MB/s", ratio, "≥ 0.5× memchr",
                  ratio >= 0.5});
  rows.push_back({"Context: memcpy of the same bytes, the floor of any parser that copies its "
                  "entries out",
                  Throughput(copy, static_cast<double>(bytes.size())), "MB/s", "", -1, "", -1});

  ScratchFolder folder;
  folder.File("jokes/jokes500.txt", JokeFile(500));
  LibraryBench library(folder.Root());
  const LibraryCatalogue catalogue = library.Scan();
  LoadedFile loaded;
  std::vector<double> load = SecondsPerCall(
      [&] { loaded = ReadJokeFile(library.files, catalogue.files.at(0)); }, rounds, 0.1);
  const Figure loadMs = Scaled(load, 1e3);
  rows.push_back({"Load a 500-entry file (" + std::to_string(JokeFile(500).size() / 1000) +
                      " kB), ReadJokeFile",
                  loadMs, "ms", "", -1, "< 1 ms", loadMs.median < 1.0});
  if (loaded.entries.size() != 500 || sink == 0)
    rows.back().measure += " (wrong entry count!)";

  // The largest installed cookie collection against a comma file of the same size: the same
  // text with every delimiter line left empty, so it reads as the comma format.
  const std::string cookieText = ReadWhole(kCookieFile);
  const std::string cookieIndex = ReadWhole(std::string(kCookieFile) + ".dat");
  if (cookieText.empty() || cookieIndex.empty()) {
    std::fprintf(stderr, "no %s: install fortunes-min\n", kCookieFile);
    return rows;
  }
  std::string commaText = cookieText;
  for (std::size_t at = 0; (at = commaText.find("\n%\n", at)) != std::string::npos; at += 2)
    commaText[at + 1] = ' ';
  folder.File("jokes/cookie", cookieText);
  folder.File("jokes/cookie.dat", cookieIndex);
  folder.File("jokes/same-size.txt", commaText);
  LibraryBench both(folder.Root());
  const LibraryCatalogue bothCatalogue = both.Scan();
  const auto fileNamed = [&](const std::string &name) {
    for (const quibbix::JokeFile &file : bothCatalogue.files)
      if (file.Name == name)
        return file;
    return quibbix::JokeFile{};
  };
  const quibbix::JokeFile cookieFile = fileNamed("cookie"), commaFile = fileNamed("same-size.txt");
  std::vector<double> cookieLoad, commaLoad;
  int cookies = 0;
  for (int round = 0; round < rounds; ++round) { // interleaved, so both see the same machine
    for (const auto &[file, samples] :
         {std::pair{&cookieFile, &cookieLoad}, {&commaFile, &commaLoad}})
      samples->push_back(
          SecondsPerCall([&, file = file] { loaded = ReadJokeFile(both.files, *file); }, 1, 0.1)
              .front());
    cookies = static_cast<int>(ReadJokeFile(both.files, cookieFile).entries.size()) - 1;
  }
  const Figure cookieMs = Scaled(cookieLoad, 1e3), commaMs = Scaled(commaLoad, 1e3);
  const double cookieRatio = cookieMs.median / commaMs.median;
  rows.push_back({"Load cookie (" + std::to_string(cookieText.size() / 1000) + " kB, " +
                      std::to_string(cookies) + " cookies), ReadJokeFile",
                  cookieMs, "ms", "comma file of the same size " + FormatFigure(commaMs, 3) + " ms",
                  cookieRatio, "≤ 2× comma file", cookieRatio <= 2.0});
  return rows;
}

namespace {

// An empty file; the scan never opens what it catalogues.
void Touch(const std::string &path) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd >= 0)
    ::close(fd);
}

void MakeFolder(const std::string &path) { ::mkdir(path.c_str(), 0755); }

// jokes/ holding ten subfolders that share the files: the walk reads the names of the first
// subfolder, a tenth of the tree, before the table is full.
void SpreadTree(const ScratchFolder &folder, int files) {
  const std::string jokes = folder.Root() + "/jokes";
  MakeFolder(jokes);
  for (int f = 0; f < 10; ++f) {
    const std::string sub = jokes + "/topic" + std::to_string(f);
    MakeFolder(sub);
    for (int i = 0; i < files / 10; ++i)
      Touch(sub + "/joke" + std::to_string(100000 + i) + ".txt");
  }
}

// jokes/ and every folder below it holding 100 files and up to ten subfolders, as a library
// grows by adding folders; depth levels of subfolders at most.
void BoundedTree(const std::string &path, int &left, int depth) {
  MakeFolder(path);
  for (int i = 0; i < 100 && left > 0; ++i, --left)
    Touch(path + "/joke" + std::to_string(100 + i) + ".txt");
  for (int f = 0; f < 10 && left > 0 && depth > 0; ++f)
    BoundedTree(path + "/topic" + std::to_string(f), left, depth - 1);
}

// Dates every folder's modification an hour back, as in a library that is not being changed
// while Quibbix starts (the listing reuses the names of such a folder for its second pass).
void SettleFolders(const ScratchFolder &folder) {
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  utimensat(AT_FDCWD, (folder.Root() + "/jokes").c_str(), times, 0);
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder.Root() + "/jokes"))
    if (entry.is_directory())
      utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
}

std::vector<double> TimeScan(const ScratchFolder &folder, int rounds, int &catalogued) {
  LibraryBench library(folder.Root());
  return SecondsPerCall([&] { catalogued = library.Scan().fileCount; }, rounds, 0.1);
}

} // namespace

std::vector<Row> ScanRows(int rounds) {
  std::vector<Row> rows;
  const struct {
    const char *shape;
    bool spread;
  } shapes[] = {{"10 folders sharing the files", true}, {"folders of 100 files", false}};
  for (const auto &shape : shapes) {
    Figure first;
    for (int files : {1000, 10000, 100000}) {
      ScratchFolder folder;
      if (shape.spread) {
        SpreadTree(folder, files);
      } else {
        int left = files;
        BoundedTree(folder.Root() + "/jokes", left, 3);
      }
      SettleFolders(folder);
      int catalogued = 0;
      const Figure ms = Scaled(TimeScan(folder, rounds, catalogued), 1e3);
      Row row{
          "Scan, " + std::to_string(files) + " files, " + shape.shape, ms, "ms", "", -1, "", -1};
      // Every file and folder, up to what the catalogue holds.
      int entries = 0;
      for ([[maybe_unused]] const auto &entry :
           std::filesystem::recursive_directory_iterator(folder.Root() + "/jokes"))
        ++entries;
      const int expected = std::min(entries, kMaxCatalogue);
      if (catalogued != expected)
        row.measure += " (catalogued " + std::to_string(catalogued) + "!)";
      if (files == 1000) {
        first = ms;
      } else {
        row.ratio = ms.median / first.median;
        row.baseline = "1,000 files " + FormatFigure(first, 3) + " ms";
      }
      rows.push_back(row);
    }
  }
  return rows;
}

namespace {

// Seconds per command over rounds: each batch sets up untimed, then times calls commands.
std::vector<double> TimeCommands(int rounds, const std::function<void()> &setUp, int calls,
                                 const std::function<void(int)> &command) {
  std::vector<double> perCall;
  for (int round = 0; round < rounds; ++round) {
    double timed = 0;
    long done = 0;
    while (timed < 0.05) {
      setUp();
      const double start = Now();
      for (int i = 0; i < calls; ++i)
        command(i);
      timed += Now() - start;
      done += calls;
    }
    perCall.push_back(timed / static_cast<double>(done));
  }
  return perCall;
}

} // namespace

std::vector<Row> CommandRows(int rounds) {
  ScratchFolder folder;
  const std::string jokes = JokeFile(500);
  for (int i = 0; i < kCatalogueSize + 19; ++i)
    folder.File("jokes/file" + std::to_string(1000 + i) + ".txt", jokes);
  // The main window's engine on a full catalogue of 500-entry files.
  ReaderBench bench(folder.Root());
  Reader &r = bench.reader;
  const int files = bench.State().FileCount;
  const int lines = bench.State().CurrentLineCount();
  const auto nothing = [] {};
  const auto firstFile = [&] { bench.Do([&] { r.fileList.UserClick(0); }); };
  const auto lastLine = [&] {
    firstFile();
    bench.Do([&] { r.entryList.UserClick(lines); });
  };
  const auto lastFile = [&] { bench.Do([&] { r.fileList.UserClick(files - 1); }); };
  const auto mode = [&](bool random) {
    return [&, random] {
      bench.Do([&] { r.ResetFilesCommand(); });
      bench.shared.RandomMode = bench.shared.LinearMode = kModeOff;
      bench.Do([&] { random ? r.RandomToggle() : r.LinearToggle(); });
    };
  };
  // A tick long after the reading time ran out: every tick advances.
  const auto expiredTick = [&](int) {
    bench.clock.seconds += 100;
    bench.Do([&] { r.countdownTimer.Tick(); });
  };

  struct Case {
    std::string name;
    std::function<void()> setUp;
    int calls;
    std::function<void(int)> command;
  };
  const Case cases[] = {
      {"Next Line", firstFile, lines, [&](int) { bench.Do([&] { r.NextLine(); }); }},
      {"Previous Line", lastLine, lines, [&](int) { bench.Do([&] { r.PreviousLine(); }); }},
      {"Next File (loads the file)", firstFile, files - 1,
       [&](int) { bench.Do([&] { r.NextFile(); }); }},
      {"Previous File (loads the file)", lastFile, files - 1,
       [&](int) { bench.Do([&] { r.PreviousFile(); }); }},
      {"Reset Lines (loads the file)", nothing, 20,
       [&](int) { bench.Do([&] { r.ResetLinesCommand(); }); }},
      {"Reset Files (loads the file)", nothing, 20,
       [&](int) { bench.Do([&] { r.ResetFilesCommand(); }); }},
      {"File-list click (loads the file)", nothing, files,
       [&](int i) { bench.Do([&] { r.fileList.UserClick(i); }); }},
      {"Entry-list click", firstFile, lines + 1,
       [&](int i) { bench.Do([&] { r.entryList.UserClick(i); }); }},
      {"Countdown tick, counting", mode(true), 1000,
       [&](int) {
         bench.clock.seconds += 0.001;
         bench.Do([&] { r.countdownTimer.Tick(); });
       }},
      {"Countdown tick, random advance (file change every 500)", mode(true), 1000, expiredTick},
      {"Countdown tick, linear advance (file change every 501)", mode(false), 1000, expiredTick},
  };
  std::vector<Row> rows;
  for (const Case &c : cases) {
    const Figure us = Scaled(TimeCommands(rounds, c.setUp, c.calls, c.command), 1e6);
    rows.push_back({"Command: " + c.name, us, "µs", "", -1, "", -1});
  }
  bench.Do([&] { r.RandomToggle(); });
  if (files != kCatalogueSize + 19 || lines != 500)
    rows.front().measure +=
        " (catalogue " + std::to_string(files) + ", entries " + std::to_string(lines) + "!)";
  return rows;
}

} // namespace quibbix::bench
