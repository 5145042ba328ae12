// The benchmark command: runs every benchmark several times and prints one table, each figure
// the median of its runs with their spread, each goal against a baseline from the same run.
//
//   quibbix_bench --examples DIR [--runs N] [--seconds S]
//                 [--only advance|jokes|memory|scan-memory|startup|open|engine|find|find-scale|
//                         collections|relayout]
//                 [--peer OTHER_BUILD/bench/quibbix_bench_window]
//
// The window benchmarks start the two window programs beside this one, in DIR (which holds the
// sample library in jokes/), on the X display of the environment; tools/bench runs this under
// xvfb-run. The engine benchmarks run in this process.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/engine_bench.h"
#include "bench/harness.h"
#include "bench/search_bench.h"

using namespace quibbix::bench;

namespace {

struct Options {
  std::string examples = "examples";
  int runs = 5;
  double seconds = 10;
  std::string only; // one part of the table; all of it when empty
  // Another build's quibbix_bench_window (today's, say), which the collection rows start on the
  // same library beside this one's; none when empty.
  std::string peer;
};

// What one child process left behind. When ok is false the other fields may hold only part of a
// run, or their defaults.
struct ChildResult {
  std::string output;
  double started = 0; // monotonic seconds just before the process was made
  double peakMegabytes = 0;
  bool ok = false;
};

// Absolute path of the folder holding this executable. main sets it before the first Run, which
// builds each program's path from it.
std::string Folder;

// Runs program with args in the examples folder, collecting what it prints.
ChildResult Run(const Options &options, const std::string &program,
                const std::vector<std::string> &args) {
  ChildResult result;
  int out[2];
  if (pipe(out) != 0)
    return result;
  // A program by its absolute path is another build's (--peer); the others are this one's.
  std::vector<std::string> argv{program.starts_with('/') ? program : Folder + "/" + program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char *> raw;
  for (std::string &a : argv)
    raw.push_back(a.data());
  raw.push_back(nullptr);

  result.started = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (chdir(options.examples.c_str()) != 0)
      _exit(126);
    execv(raw[0], raw.data());
    _exit(127);
  }
  close(out[1]);
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  if (!result.ok)
    std::fprintf(stderr, "%s failed:\n%s\n", argv[0].c_str(), result.output.c_str());
  return result;
}

// The numbers after each word of the output that starts a line.
std::map<std::string, std::vector<std::vector<double>>> Parse(const std::string &output) {
  std::map<std::string, std::vector<std::vector<double>>> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    std::vector<double> values;
    // Stops at the first word that isn't a number, so whatever follows it on the line is dropped.
    for (double v; words >> v;)
      values.push_back(v);
    lines[key].push_back(values);
  }
  return lines;
}

// The "cpu" line carries CPU seconds, then elapsed seconds: "cpu 0.25 10" gives 2.5 % of one core.
// Without both numbers the answer is NAN, since 0 would look like a very cheap run.
double CpuPercent(const ChildResult &child) {
  const auto parsed = Parse(child.output);
  const auto found = parsed.find("cpu");
  if (found == parsed.end() || found->second.front().size() < 2)
    return NAN;
  return 100.0 * found->second.front()[0] / found->second.front()[1];
}

// One figure in milliseconds for each "late" line, in the order the advances came; empty when the
// run never advanced.
std::vector<double> Lateness(const ChildResult &child) {
  std::vector<double> late;
  const auto parsed = Parse(child.output);
  if (const auto found = parsed.find("late"); found != parsed.end())
    for (const auto &values : found->second)
      late.push_back(values.front());
  return late;
}

// The form passed on the command line and shown in the table: %g writes 10 as "10" and 2.5 as
// "2.5", without trailing zeros.
std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", s);
  return text;
}

// One configuration's figures over its runs. cpu gets an entry from each run, median and p99 only
// from runs that advanced, so the vectors can differ in length and must not be paired by index.
struct AdvanceRuns {
  std::vector<double> cpu;
  std::vector<double> median; // lateness per run
  std::vector<double> p99;
  std::size_t advances = 0;
};

void AddAdvanceRun(AdvanceRuns &runs, const ChildResult &child) {
  runs.cpu.push_back(CpuPercent(child));
  const std::vector<double> late = Lateness(child);
  runs.advances += late.size();
  // A run without advances has no percentiles to add, though its CPU figure above still counts.
  if (!late.empty()) {
    runs.median.push_back(Percentile(late, 50));
    runs.p99.push_back(Percentile(late, 99));
  }
}

std::vector<Row> AutoAdvanceRows(const Options &o) {
  const std::string s = Seconds(o.seconds);
  AdvanceRuns quibbix, shortDelay, fine;
  std::vector<double> naive, sixty, paced;
  for (int run = 0; run < o.runs; ++run) {
    std::fprintf(stderr, "auto-advance, run %d of %d\n", run + 1, o.runs);
    AddAdvanceRun(quibbix, Run(o, "quibbix_bench_window", {"advance", s}));
    naive.push_back(CpuPercent(Run(o, "quibbix_bench_bare", {"label", s, "1"})));
    paced.push_back(CpuPercent(Run(o, "quibbix_bench_bare", {"label", s, "25"})));
    sixty.push_back(CpuPercent(Run(o, "quibbix_bench_bare", {"label", s, "16"})));
    AddAdvanceRun(shortDelay, Run(o, "quibbix_bench_window", {"advance", s, "250", "0"}));
    AddAdvanceRun(fine, Run(o, "quibbix_bench_window", {"advance", s, "250", "0", "fine"}));
  }
  std::vector<Row> rows;
  const Figure ours = Summarise(quibbix.cpu);
  const Figure base = Summarise(naive);
  const Figure peer = Summarise(paced);
  const double ratio = ours.median / base.median;
  const double peerRatio = ours.median / peer.median;
  // The honest peer repaints its label at the 40 Hz the countdown is shown at.
  rows.push_back({"Auto-advance CPU: main window, random mode, sample library, " + s + " s", ours,
                  "% of a core", "label written at 40 Hz " + FormatFigure(peer, 2) + " %",
                  peerRatio, "≤ 3 % and ≤ 1.5× the 40 Hz label",
                  ours.median <= 3.0 && peerRatio <= 1.5});
  rows.push_back({"Old baseline: the same CPU", ours, "% of a core",
                  "naive 1 ms label timer " + FormatFigure(base, 1) + " %", ratio, "≤ 0.2× naive",
                  ratio <= 0.2});
  rows.push_back(
      {"Context: bare label written at 60 Hz", Summarise(sixty), "% of a core", "", -1, "", -1});
  rows.push_back({"Context: CPU with an advance every 250 ms", Summarise(shortDelay.cpu),
                  "% of a core", "", -1, "", -1});
  const auto lateRow = [](const std::string &what, const AdvanceRuns &runs, bool p99) {
    const Figure f = Summarise(p99 ? runs.p99 : runs.median);
    Row row{what + " (" + std::to_string(runs.advances) + " advances)", f, "ms", "", -1, "", -1};
    if (p99) {
      row.goal = "≤ 2 ms";
      row.met = f.median <= 2.0;
    }
    return row;
  };
  rows.push_back(lateRow("Advance lateness, median, 250 ms reading time", shortDelay, false));
  rows.push_back(
      lateRow("Advance lateness, 99th percentile, 250 ms reading time", shortDelay, true));
  rows.push_back(lateRow("Advance lateness, 99th percentile, sample reading times", quibbix, true));
  rows.push_back(lateRow("Proposal: lateness, 99th percentile, microsecond clock", fine, false));
  return rows;
}

// Where Debian installs the fortune cookie collections.
constexpr const char *kCookieCollections = "/usr/share/games/fortunes";

// CPU per advance: the run's CPU time over its advances.
double MillisecondsPerAdvance(const ChildResult &child) {
  const std::size_t advances = Lateness(child).size();
  const auto parsed = Parse(child.output);
  const auto found = parsed.find("cpu");
  // Without advances there is nothing to divide by, and NAN keeps that apart from a cost of zero.
  if (advances == 0 || found == parsed.end() || found->second.front().empty())
    return NAN;
  // CPU seconds to milliseconds, then shared out: 0.6 s over 1200 advances is 0.5 ms each.
  return 1e3 * found->second.front()[0] / static_cast<double>(advances);
}

// Compares CPU per advance, not percent of a core, because long jokes may get through fewer
// advances in the same time, which would hide their cost.
std::vector<Row> JokeLengthRows(const Options &o) {
  // Two programs run per round, each for half the time asked for but at least 2 s: 10 gives 5, and
  // 3 gives 2.
  const std::string s = Seconds(std::max(2.0, o.seconds / 2));
  std::vector<double> longer, shorter;
  for (int run = 0; run < o.runs; ++run) {
    std::fprintf(stderr, "long jokes, run %d of %d\n", run + 1, o.runs);
    shorter.push_back(MillisecondsPerAdvance(Run(o, "quibbix_bench_window", {"jokes", s, "60"})));
    longer.push_back(MillisecondsPerAdvance(Run(o, "quibbix_bench_window", {"jokes", s, "10000"})));
  }
  const Figure ours = Summarise(longer), base = Summarise(shorter);
  const double ratio = ours.median / base.median;
  return {{"Advance onto a 10,000-character joke: CPU, linear mode at 1 ms", ours, "ms",
           "60-character joke " + FormatFigure(base, 2) + " ms", ratio, "≤ 3× short",
           ratio <= 3.0}};
}

// The resident memory a switches run reported after that many switches; NAN when it did not.
double ResidentAfter(const ChildResult &child, int switches) {
  const auto parsed = Parse(child.output);
  if (const auto found = parsed.find("rss"); found != parsed.end())
    for (const auto &values : found->second)
      if (values.size() >= 2 && values[0] == switches)
        return values[1];
  return NAN;
}

// The first number on the first line with this key, or NAN when the line or its number is absent.
double Reported(const ChildResult &child, const char *key) {
  const auto parsed = Parse(child.output);
  const auto found = parsed.find(key);
  return found == parsed.end() || found->second.front().empty() ? NAN
                                                                : found->second.front().front();
}

// The values of every line of a child's output that starts with key, in order.
std::vector<double> Values(const ChildResult &child, const std::string &key) {
  std::vector<double> values;
  const auto parsed = Parse(child.output);
  if (const auto found = parsed.find(key); found != parsed.end())
    for (const auto &line : found->second)
      if (!line.empty())
        values.push_back(line.front());
  return values;
}

// A row of ratios, one a run, against what the same run measured of its peer.
Row RatioRow(const std::string &measure, const std::vector<double> &ours,
             const std::vector<double> &peers, const std::string &unit, const std::string &peer,
             double goal) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size() && i < peers.size(); ++i)
    ratios.push_back(ours[i] / peers[i]);
  const Figure ratio = Summarise(ratios);
  char goalText[32];
  std::snprintf(goalText, sizeof goalText, "≤ %g×", goal);
  return {measure + " (ours " + FormatFigure(Summarise(ours), 2) + " " + unit + ")",
          ratio,
          "×",
          peer + " " + FormatFigure(Summarise(peers), 2) + " " + unit,
          ratio.median,
          goalText,
          ratio.median <= goal};
}

// Start-up until the window is shown, and the peak memory of it, against the --peer build run
// alternately with this one: two rows, each within goal times the peer.
void AddStartupAgainstPeer(const Options &o, const std::vector<std::string> &args,
                           const std::string &where, double goal, std::vector<Row> &rows) {
  std::vector<double> ours, peer, oursMb, peerMb;
  const auto shownAfter = [](const ChildResult &child) {
    const std::vector<double> shown = Values(child, "shown");
    return shown.empty() ? NAN : (shown.front() - child.started) * 1e3;
  };
  for (int run = 0; run < 2 * o.runs; ++run) {
    std::fprintf(stderr, "start-up %s against the peer, run %d of %d\n", where.c_str(), run + 1,
                 2 * o.runs);
    const ChildResult q = Run(o, "quibbix_bench_window", args);
    const ChildResult p = Run(o, o.peer, args);
    ours.push_back(shownAfter(q));
    peer.push_back(shownAfter(p));
    oursMb.push_back(q.peakMegabytes);
    peerMb.push_back(p.peakMegabytes);
  }
  rows.push_back(RatioRow("Start-up " + where, ours, peer, "ms", "peer build", goal));
  rows.push_back(
      RatioRow("Peak memory at start-up " + where, oursMb, peerMb, "MB", "peer build", goal));
}

// Relaying out the window on a resize step and on a switch into or out of full screen, against
// the toolkit's own word-wrapped label of the same text: each run's median, and the goal of one
// frame at 60 Hz.
std::vector<Row> RelayoutRows(const Options &o) {
  std::vector<Row> rows;
  for (const char *kind : {"long", "art"}) {
    std::vector<double> resize, resizePeer, enter, enterPeer, leave, leavePeer;
    for (int run = 0; run < o.runs; ++run) {
      std::fprintf(stderr, "relayout %s, run %d of %d\n", kind, run + 1, o.runs);
      const ChildResult child = Run(o, "quibbix_bench_window", {"relayout", kind});
      resize.push_back(Percentile(Values(child, "resize"), 50));
      resizePeer.push_back(Percentile(Values(child, "resizepeer"), 50));
      enter.push_back(Percentile(Values(child, "enter"), 50));
      enterPeer.push_back(Percentile(Values(child, "enterpeer"), 50));
      leave.push_back(Percentile(Values(child, "leave"), 50));
      leavePeer.push_back(Percentile(Values(child, "leavepeer"), 50));
    }
    const std::string what = std::string(kind) == "long" ? "a 10,000-character joke" : "ASCII art";
    const auto row = [&](const std::string &measure, const std::vector<double> &value,
                         const std::vector<double> &peer) {
      const Figure v = Summarise(value), p = Summarise(peer);
      return Row{measure,
                 v,
                 "ms",
                 "bare wrapped label " + FormatFigure(p, 2) + " ms",
                 v.median / p.median,
                 "≤ 16 ms",
                 v.median <= 16};
    };
    rows.push_back(row("Relayout per resize step, " + what, resize, resizePeer));
    rows.push_back(row("Relayout into full screen, " + what, enter, enterPeer));
    rows.push_back(row("Relayout out of full screen, " + what, leave, leavePeer));
  }
  // A window that can grow must start as it did at the size it was designed for.
  if (!o.peer.empty())
    AddStartupAgainstPeer(o, {"startup"}, "at the design size, sample library", 1.05, rows);
  return rows;
}

std::vector<Row> MemoryRows(const Options &o) {
  std::vector<double> early, late, chooserEarly, chooserLate, before, after;
  for (int run = 0; run < o.runs; ++run) {
    std::fprintf(stderr, "memory, run %d of %d\n", run + 1, o.runs);
    // Both figures come from the same process, so each run is its own baseline. Starting from the
    // 20th switch leaves warm-up costs out, and what remains is growth over 180 switches: from 50
    // MB, the 1.02 limit allows 1 MB, or under 6 kB a switch.
    const ChildResult plain = Run(o, "quibbix_bench_window", {"switches", "200"});
    early.push_back(ResidentAfter(plain, 20));
    late.push_back(ResidentAfter(plain, 200));
    const ChildResult chosen = Run(o, "quibbix_bench_window", {"switches", "200", "chooser"});
    chooserEarly.push_back(ResidentAfter(chosen, 20));
    chooserLate.push_back(ResidentAfter(chosen, 200));
    const ChildResult crowd = Run(o, "quibbix_bench_window", {"chooser", "100000"});
    before.push_back(Reported(crowd, "before"));
    after.push_back(Reported(crowd, "after"));
  }
  // Builds a row from medians over the runs, with the goal's text and its test made from the same
  // number so they can't disagree.
  const auto row = [](const std::string &what, const std::vector<double> &value,
                      const std::vector<double> &base, const std::string &baseName, double goal) {
    const Figure v = Summarise(value), b = Summarise(base);
    const double ratio = v.median / b.median;
    char text[32];
    std::snprintf(text, sizeof text, "≤ %.2f×", goal);
    return Row{what,  v,    "MB",         baseName + " " + FormatFigure(b, 1) + " MB",
               ratio, text, ratio <= goal};
  };
  return {
      row("Resident memory after 200 library switches", late, early, "after 20:", 1.02),
      row("Resident memory after 200 switches through the folder chooser", chooserLate,
          chooserEarly, "after 20:", 1.05),
      row("Resident memory after the folder chooser listed 100,000 files and closed", after, before,
          "before it opened:", 1.2),
  };
}

// Peak memory of a scan of one folder far fuller than the catalogue, against one of a folder
// that fills it exactly: past the names the catalogue takes, a name costs only what the listing
// needs to hand the names out in order.
std::vector<Row> ScanMemoryRows(const Options &o) {
  constexpr int kCrowded = 200000;
  constexpr int kFull = 32767; // what the catalogue holds
  std::fprintf(stderr, "scan memory: making folders of %d and %d files\n", kCrowded, kFull);
  // Both folders have to last until the runs below are done, as the scan processes read them from
  // disk.
  ScratchFolder crowded, full;
  for (int i = 0; i < kCrowded; ++i) {
    // Counting from 1000000 keeps every number at seven digits, so all names are equally long and
    // sort in the order they were made. The full folder gets the same first 32,767 names, and the
    // two differ only in how many follow.
    const std::string name = "jokes/joke" + std::to_string(1000000 + i) + ".txt";
    crowded.File(name, "");
    if (i < kFull)
      full.File(name, "");
  }
  // Dated an hour back, as a library not being changed while Quibbix starts: the listing then
  // reads each folder's names once for both passes.
  const timespec anHourAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  // This has to follow the loop above, since adding a file sets its folder's modification time to
  // now.
  for (const ScratchFolder *folder : {&crowded, &full})
    utimensat(AT_FDCWD, (folder->Root() + "/jokes").c_str(), anHourAgo, 0);
  std::vector<double> crowdedMb, fullMb;
  for (int run = 0; run < o.runs; ++run) {
    const ChildResult c = Run(o, "quibbix_bench_scan", {crowded.Root()});
    const ChildResult f = Run(o, "quibbix_bench_scan", {full.Root()});
    // Counted only when both scans succeeded. A scan that failed early would report a small peak
    // and pull its median down, and a lone result would leave the two sides with different runs.
    if (c.ok && f.ok) {
      crowdedMb.push_back(c.peakMegabytes);
      fullMb.push_back(f.peakMegabytes);
    }
  }
  const Figure value = Summarise(crowdedMb), base = Summarise(fullMb);
  const double ratio = value.median / base.median;
  return {{"Peak memory (max RSS) of a scan of one folder of 200,000 files", value, "MB",
           "a folder of 32,767, what the catalogue holds: " + FormatFigure(base, 1) + " MB", ratio,
           "≤ 2×", ratio <= 2}};
}

// What Find leaves behind after searching Debian's fortune collections and following the switch
// to the sample library, against a process that loaded every file of the collections (the same
// code, no index) before the same switch and search.
std::vector<Row> FindMemoryRows(const Options &o) {
  if (!std::filesystem::is_directory(kCookieCollections))
    return {};
  // Appended rather than joined with +: GCC 12 reads a false overlap into the joined form.
  std::string big = kCookieCollections, sample = o.examples;
  big += '/';
  sample += "/jokes/";
  std::vector<double> rss, peerRss, heap, peerHeap;
  for (int run = 0; run < o.runs; ++run) {
    std::fprintf(stderr, "find memory, run %d of %d\n", run + 1, o.runs);
    const ChildResult after = Run(o, "quibbix_bench_find", {big, sample});
    const ChildResult peer = Run(o, "quibbix_bench_find", {"--load-first", big, sample});
    if (!after.ok || !peer.ok)
      continue;
    rss.push_back(Reported(after, "rss"));
    peerRss.push_back(Reported(peer, "rss"));
    heap.push_back(Reported(after, "heap"));
    peerHeap.push_back(Reported(peer, "heap"));
  }
  const Figure r = Summarise(rss), pr = Summarise(peerRss), h = Summarise(heap),
               ph = Summarise(peerHeap);
  const std::string peerName = "the collections only loaded: ";
  return {
      {"Resident memory after Find read the fortune collections and the library switched to the "
       "sample",
       r, "MB", peerName + FormatFigure(pr, 2) + " MB", r.median / pr.median, "≤ 1.2×",
       r.median <= 1.2 * pr.median},
      {"Context: heap in use after the same", h, "MB", peerName + FormatFigure(ph, 3) + " MB",
       h.median / ph.median, "", -1},
  };
}

// Find over 150,000 and 1.5 million jokes: the peak memory of reading them into the index,
// against a naive program that reads every file into one lowered text; and in the window, the
// longest pass of the event loop while it reads them with "e" typed, against one frame.
std::vector<Row> FindScaleRows(const Options &o) {
  std::vector<Row> rows;
  for (const std::size_t size : {150000, 1500000}) {
    const auto folder = CopiedFortunes(size);
    if (!folder)
      return rows;
    std::vector<double> peak, naive, pass, read;
    const int runs = size > 1000000 ? std::min(o.runs, 3) : o.runs;
    for (int run = 0; run < runs; ++run) {
      std::fprintf(stderr, "find memory and passes, %zu jokes, run %d of %d\n", size, run + 1,
                   runs);
      const ChildResult ours = Run(o, "quibbix_bench_find", {folder->Root()});
      const ChildResult peer = Run(o, "quibbix_bench_find", {"--naive", folder->Root()});
      if (ours.ok && peer.ok) {
        peak.push_back(Reported(ours, "peak"));
        naive.push_back(Reported(peer, "peak"));
      }
      const ChildResult window = Run(o, "quibbix_bench_window", {"find", folder->Root()});
      pass.push_back(Reported(window, "pass"));
      read.push_back(Reported(window, "read"));
    }
    const Figure p = Summarise(peak), n = Summarise(naive);
    const std::string jokes = std::to_string(size) + " jokes";
    rows.push_back({"Find, peak memory (VmHWM) of reading " + jokes, p, "MB",
                    "naive read-and-fold " + FormatFigure(n, 1) + " MB", p.median / n.median,
                    "≤ 1.2× naive", p.median <= 1.2 * n.median});
    const Figure longest = Summarise(pass);
    rows.push_back(
        {"Find window, longest event-loop pass while reading " + jokes + " with \"e\" typed",
         longest, "ms", "", -1, "≤ 16 ms", longest.median <= 16.0});
    rows.push_back({"Context: Find window, the same reading, start to end", Summarise(read), "ms",
                    "", -1, "", -1});
  }
  return rows;
}

std::vector<Row> StartUpRows(const Options &o) {
  std::vector<double> ours, bare, same, oursMb, bareMb, sameMb, cookies, cookiesMb;
  const bool haveCookies = std::filesystem::is_directory(kCookieCollections);
  const auto shownAfter = [](const ChildResult &child) {
    const auto parsed = Parse(child.output);
    const auto found = parsed.find("shown");
    return found == parsed.end() ? NAN : (found->second.front().front() - child.started) * 1e3;
  };
  for (int run = 0; run < 4 * o.runs; ++run) {
    const ChildResult q = Run(o, "quibbix_bench_window", {"startup"});
    const ChildResult b = Run(o, "quibbix_bench_bare", {"startup"});
    const ChildResult w = Run(o, "quibbix_bench_bare", {"startup", "widgets"});
    ours.push_back(shownAfter(q));
    bare.push_back(shownAfter(b));
    same.push_back(shownAfter(w));
    oursMb.push_back(q.peakMegabytes);
    bareMb.push_back(b.peakMegabytes);
    sameMb.push_back(w.peakMegabytes);
    if (haveCookies) {
      const ChildResult c = Run(o, "quibbix_bench_window", {"startup", kCookieCollections});
      cookies.push_back(shownAfter(c));
      cookiesMb.push_back(c.peakMegabytes);
    }
  }
  const Figure time = Summarise(ours), baseTime = Summarise(bare);
  const Figure mb = Summarise(oursMb), baseMb = Summarise(bareMb);
  const double timeRatio = time.median / baseTime.median;
  const double mbRatio = mb.median / baseMb.median;
  const Figure sameTime = Summarise(same), sameMem = Summarise(sameMb);
  const double sameRatio = time.median / sameTime.median;
  const double sameMbRatio = mb.median / sameMem.median;
  std::vector<Row> rows{
      {"Start-up: process start to main window shown", time, "ms",
       "same widgets, no engine " + FormatFigure(sameTime, 1) + " ms", sameRatio,
       "≤ 1.25× same widgets", sameRatio <= 1.25},
      {"Peak memory (max RSS) at start-up", mb, "MB",
       "same widgets, no engine " + FormatFigure(sameMem, 1) + " MB", sameMbRatio,
       "≤ 1.2× same widgets", sameMbRatio <= 1.2},
      {"Old baseline: start-up", time, "ms", "bare window " + FormatFigure(baseTime, 1) + " ms",
       timeRatio, "≤ 1.25× bare", timeRatio <= 1.25},
      {"Old baseline: peak memory at start-up", mb, "MB",
       "bare window " + FormatFigure(baseMb, 1) + " MB", mbRatio, "≤ 1.2× bare", mbRatio <= 1.2},
  };
  if (!haveCookies) {
    std::fprintf(stderr, "no %s: install fortunes-min and fortunes\n", kCookieCollections);
    return rows;
  }
  const Figure cookieTime = Summarise(cookies), cookieMb = Summarise(cookiesMb);
  const double cookieTimeRatio = cookieTime.median / time.median;
  const double cookieMbRatio = cookieMb.median / mb.median;
  rows.push_back({std::string("Start-up on ") + kCookieCollections, cookieTime, "ms",
                  "sample library " + FormatFigure(time, 1) + " ms", cookieTimeRatio,
                  "≤ 1.3× sample", cookieTimeRatio <= 1.3});
  rows.push_back({"Peak memory at start-up on the cookie collections", cookieMb, "MB",
                  "sample library " + FormatFigure(mb, 1) + " MB", cookieMbRatio, "≤ 1.1× sample",
                  cookieMbRatio <= 1.1});
  return rows;
}

// The CPU the program takes while its disclaimer waits for an answer, against a plain Qt program
// showing a message box as long.
std::vector<Row> DisclaimerRows(const Options &o) {
  const std::string s = Seconds(std::max(2.0, o.seconds / 2));
  std::vector<double> ours, peer;
  for (int run = 0; run < o.runs; ++run) {
    std::fprintf(stderr, "disclaimer, run %d of %d\n", run + 1, o.runs);
    ours.push_back(CpuPercent(Run(o, "quibbix_bench_window", {"disclaimer", s})));
    peer.push_back(CpuPercent(Run(o, "quibbix_bench_bare", {"question", s})));
  }
  const Figure f = Summarise(ours), p = Summarise(peer);
  return {{"CPU while the disclaimer waits, " + s + " s", f, "% of a core",
           "a bare message box " + FormatFigure(p, 3) + " %", f.median / std::max(p.median, 1e-3),
           "≤ 0.05 %", f.median <= 0.05}};
}

// The "open" times a run reported: the first, and the median of the others.
struct Opens {
  double first = NAN;
  double again = NAN;
};
Opens OpenTimes(const ChildResult &child) {
  std::vector<double> times;
  const auto parsed = Parse(child.output);
  if (const auto found = parsed.find("open"); found != parsed.end())
    for (const auto &values : found->second)
      times.push_back(values.front());
  if (times.empty())
    return {};
  const double first = times.front();
  times.erase(times.begin());
  return {first, times.empty() ? NAN : Percentile(times, 50)};
}

// Opening one file of many entries: the main window switched to its library, against a plain Qt
// program that reads the file and fills a list widget with a row per line in one call. The first
// switch reads the file; the later ones find it kept, as the program keeps the files it read
// lately while they are unchanged.
std::vector<Row> OpenRows(const Options &o) {
  std::vector<Row> rows;
  for (const int entries : {10000, 100000}) {
    ScratchFolder folder;
    std::string text = "Many jokes\n";
    for (int n = 0; n < entries; ++n)
      text += "Joke " + std::to_string(n) + ": a bear walks into a bar and asks for a beer.\n";
    folder.File("many.txt", text);
    const std::string file = folder.Root() + "/many.txt";
    // As old as any file of a library: a file changed within two seconds is never kept, since a
    // second change in the same tick of the file system's clock would not show.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    std::vector<double> ours, peer, oursAgain, peerAgain;
    for (int run = 0; run < o.runs; ++run) {
      std::fprintf(stderr, "open %d entries, run %d of %d\n", entries, run + 1, o.runs);
      const Opens q = OpenTimes(Run(o, "quibbix_bench_window", {"open", file, "5"}));
      const Opens b = OpenTimes(Run(o, "quibbix_bench_bare", {"open", file, "5"}));
      ours.push_back(q.first);
      peer.push_back(b.first);
      oursAgain.push_back(q.again);
      peerAgain.push_back(b.again);
    }
    for (const bool again : {false, true}) {
      const Figure f = Summarise(again ? oursAgain : ours), p = Summarise(again ? peerAgain : peer);
      const double ratio = f.median / p.median;
      char what[128];
      std::snprintf(what, sizeof what, "Open a file of %d entries%s: switch, layout and paint",
                    entries, again ? " again" : ", first time");
      rows.push_back({what, f, "ms", "naive QListWidget fill " + FormatFigure(p, 1) + " ms", ratio,
                      entries == 100000 ? "≤ 1.0× naive" : "≤ 16 ms",
                      entries == 100000 ? ratio <= 1.0 : f.median <= 16.0});
    }
  }
  return rows;
}

// Random mode on the fortune collections with a 250 ms reading time, with and without a script
// typing into the Find window (a key every 120 ms, the library read on the first one).
std::vector<Row> TypingRows(const Options &o) {
  const std::string s = Seconds(o.seconds);
  AdvanceRuns typing, still;
  for (int run = 0; run < o.runs; ++run) {
    std::fprintf(stderr, "typing while advancing, run %d of %d\n", run + 1, o.runs);
    // "fortunes" and "typing" read the same library with the same delays, which leaves the typing
    // as the only difference between the two.
    AddAdvanceRun(still, Run(o, "quibbix_bench_window", {"advance", s, "250", "0", "fortunes"}));
    AddAdvanceRun(typing, Run(o, "quibbix_bench_window", {"advance", s, "250", "0", "typing"}));
  }
  std::vector<Row> rows;
  // 50 and 99 are exact as doubles, so the comparisons with p below are reliable.
  for (const double p : {50.0, 99.0}) {
    const Figure ours = Summarise(p == 50 ? typing.median : typing.p99);
    const Figure base = Summarise(p == 50 ? still.median : still.p99);
    // The goal is on the difference, as a ratio says little when the baseline is tiny: 8 ms
    // against 1 ms is 8 times as late, yet only 7 ms more and within the goal.
    const double more = ours.median - base.median;
    // The ratio's divisor is held at 0.001 ms or more, so a baseline of zero can't divide by zero.
    // Only the 99th percentile row has a goal; the median row takes -1 for none.
    rows.push_back({"Advance lateness while typing in Find, " +
                        std::string(p == 50 ? "median" : "99th percentile") + ", 250 ms (" +
                        std::to_string(typing.advances) + " advances)",
                    ours, "ms", "not typing " + FormatFigure(base, 2) + " ms",
                    ours.median / std::max(base.median, 1e-3), p == 99 ? "≤ 10 ms later" : "",
                    p == 99 ? static_cast<int>(more <= 10.0) : -1});
  }
  return rows;
}

// Debian's whole fortune tree: the Collections window against the frame it must fit in, random
// mode's advances under From All Jokes against those under A File at a Time, and, with --peer,
// start-up and its peak memory against the peer build's on the same tree.
std::vector<Row> CollectionRows(const Options &o) {
  std::vector<Row> rows;
  if (!std::filesystem::is_directory(kCookieCollections)) {
    std::fprintf(stderr, "no %s: tools/deps bench installs the collections\n", kCookieCollections);
    return rows;
  }
  constexpr double kFrameMs = 16.0;
  std::vector<double> first, again, weight;
  for (int run = 0; run < o.runs; ++run) {
    const ChildResult c = Run(o, "quibbix_bench_window", {"collections", "10"});
    const std::vector<double> opens = Values(c, "open"), changes = Values(c, "weight");
    if (opens.empty())
      continue;
    first.push_back(opens.front());
    again.insert(again.end(), opens.begin() + 1, opens.end());
    weight.insert(weight.end(), changes.begin(), changes.end());
  }
  const auto frameRow = [&](const std::string &measure, const std::vector<double> &samples) {
    const Figure figure = Summarise(samples);
    return Row{measure,
               figure,
               "ms",
               "one frame 16 ms",
               figure.median / kFrameMs,
               "≤ 1 frame",
               figure.median <= kFrameMs};
  };
  rows.push_back(
      frameRow("Collections window opened and painted, first time (its jokes counted)", first));
  rows.push_back(frameRow("Collections window opened and painted again", again));
  rows.push_back(frameRow("A weight changed in it, shares repainted", weight));

  // Under From All Jokes the first draws read their files for the first time, where later ones
  // find most of them kept; at least a minute per run lets an advance show what it costs then.
  const std::string s = Seconds(std::max(o.seconds, 60.0));
  std::vector<double> fileCpu, jokesCpu;
  for (int run = 0; run < o.runs; ++run) {
    std::fprintf(stderr, "draw rules, run %d of %d\n", run + 1, o.runs);
    const ChildResult file = Run(o, "quibbix_bench_window", {"advance", s, "250", "0", "fortunes"});
    const ChildResult jokes =
        Run(o, "quibbix_bench_window", {"advance", s, "250", "0", "alljokes"});
    // The same reading time gives both the same number of advances.
    const double fileAdvances = static_cast<double>(Lateness(file).size());
    const double jokeAdvances = static_cast<double>(Lateness(jokes).size());
    if (fileAdvances > 0 && jokeAdvances > 0) {
      fileCpu.push_back(CpuPercent(file) / fileAdvances);
      jokesCpu.push_back(CpuPercent(jokes) / jokeAdvances);
    }
  }
  rows.push_back(RatioRow("CPU an advance under From All Jokes, 250 ms", jokesCpu, fileCpu, "%·s",
                          "A File at a Time", 1.2));

  if (!o.peer.empty())
    AddStartupAgainstPeer(o, {"startup", kCookieCollections}, "on the whole tree", 1.1, rows);
  return rows;
}

std::string Machine() {
  std::string model = "unknown processor";
  if (FILE *cpuinfo = std::fopen("/proc/cpuinfo", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, cpuinfo)) {
      if (std::strncmp(line, "model name", 10) == 0) {
        const char *colon = std::strchr(line, ':');
        // Skips the colon and the space after it.
        model = colon ? colon + 2 : line;
        // Trims the newline fgets keeps. If nothing but blanks is left, npos + 1 wraps to 0 and
        // the whole text is erased.
        model.erase(model.find_last_not_of("\n ") + 1);
        // The file repeats the name for each processor; the first is enough.
        break;
      }
    }
    std::fclose(cpuinfo);
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
  const float clock = static_cast<float>(seconds);
  // The gap to the next float, in milliseconds; 1e9f only gives the direction. It doubles at
  // powers of two: 14:00 is 50400 s, where the step is 1/256 s or 3.9 ms, and from 65536 s, about
  // 18:12, it is 7.8 ms. Lateness measured on such a clock therefore depends on the time of day,
  // which is why the table's heading states it.
  const double step = (std::nextafter(clock, 1e9f) - clock) * 1e3;
  char text[512];
  std::snprintf(text, sizeof text,
                "%s, %ld cores; local time %02d:%02d, where a clock of single-precision seconds "
                "since midnight moves in steps of %.1f ms",
                model.c_str(), sysconf(_SC_NPROCESSORS_ONLN), local.tm_hour, local.tm_min, step);
  return text;
}

} // namespace

int main(int argc, char *argv[]) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--examples")
      options.examples = argv[i + 1];
    else if (flag == "--runs")
      options.runs = std::max(1, std::atoi(argv[i + 1]));
    else if (flag == "--seconds")
      options.seconds = std::max(1.0, std::atof(argv[i + 1]));
    else if (flag == "--only")
      options.only = argv[i + 1];
    else if (flag == "--peer")
      options.peer = std::filesystem::absolute(argv[i + 1]);
  }
  Folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  options.examples = std::filesystem::absolute(options.examples);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "No X display: run this under xvfb-run, as tools/bench does.\n");
    return 2;
  }
  unsetenv("QT_QPA_PLATFORM"); // the real xcb platform, as a user runs it

  const auto wanted = [&](const char *part) {
    return options.only.empty() || options.only == part;
  };
  std::vector<Row> rows;
  if (wanted("advance"))
    rows = AutoAdvanceRows(options);
  if (wanted("jokes"))
    for (Row &row : JokeLengthRows(options))
      rows.push_back(row);
  if (wanted("relayout"))
    for (Row &row : RelayoutRows(options))
      rows.push_back(row);
  if (wanted("memory"))
    for (Row &row : MemoryRows(options))
      rows.push_back(row);
  if (wanted("memory") || wanted("scan-memory"))
    for (Row &row : ScanMemoryRows(options))
      rows.push_back(row);
  if (wanted("startup")) {
    std::fprintf(stderr, "start-up\n");
    for (Row &row : StartUpRows(options))
      rows.push_back(row);
    for (Row &row : DisclaimerRows(options))
      rows.push_back(row);
  }
  if (wanted("open"))
    for (Row &row : OpenRows(options))
      rows.push_back(row);
  if (wanted("engine")) {
    std::fprintf(stderr, "loader, scan and commands\n");
    for (auto part : {LoaderRows, ScanRows, CommandRows})
      for (Row &row : part(options.runs))
        rows.push_back(row);
  }
  if (wanted("collections")) {
    std::fprintf(stderr, "collections\n");
    for (Row &row : CollectionRows(options))
      rows.push_back(row);
  }
  if (wanted("find")) {
    std::fprintf(stderr, "find\n");
    for (Row &row : FindMemoryRows(options))
      rows.push_back(row);
    for (Row &row : SearchRows(options.runs))
      rows.push_back(row);
    for (Row &row : TypingRows(options))
      rows.push_back(row);
  }
  if (wanted("find") || wanted("find-scale")) {
    for (Row &row : ScaledSearchRows(options.runs))
      rows.push_back(row);
    for (Row &row : FindScaleRows(options))
      rows.push_back(row);
  }

  std::printf("%s\n\n%s", Machine().c_str(), Table(rows).c_str());
  return 0;
}
