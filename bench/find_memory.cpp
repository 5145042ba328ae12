// Find's index in a process of its own, so the runner can read what the process holds after it:
// quibbix_bench_find [--load-first] LIBRARY... reads each library in turn as the Find window
// does, switching the main window's engine to the next, and prints the resident memory and the
// heap in use once the last is read. With --load-first the first library is only loaded, every
// file of it once, as the peer that touches the same code and builds no index. With --naive the
// one library is read as a naive program would: every file whole, its ASCII lowered into one
// text, the peer of Find's peak memory.

#include <malloc.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_services.h"
#include "bench/harness.h"
#include "engine/library.h"
#include "engine/search.h"

using namespace quibbix;
using bench::ResidentMegabytes;

namespace {

// The process's peak resident memory, from the kernel's high-water mark: unlike the rusage of a
// child, it starts afresh at exec, so it holds nothing of the process that forked this one.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0)
      return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--naive") == 0) {
    bench::ReaderBench bench("/", argv[2]);
    std::string text;
    const std::size_t bytes = bench::NaiveReadAndLower(bench.reader.State(), text);
    std::printf("bytes %zu\nrss %.3f\npeak %.3f\n", bytes, ResidentMegabytes(), PeakMegabytes());
    return bytes > 0 ? 0 : 1;
  }
  const bool loadFirst = argc >= 2 && std::strcmp(argv[1], "--load-first") == 0;
  const int first = loadFirst ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: quibbix_bench_find [--load-first] LIBRARY...\n");
    return 2;
  }
  bench::ReaderBench bench("/", argv[first]);
  JokeFinder finder(bench.reader);
  finder.SetQuery("the");
  std::size_t jokes = 0;
  for (int library = first; library < argc; ++library) {
    if (library > first)
      bench.Do([&] { bench.reader.SwitchLibrary(argv[library]); });
    if (loadFirst && library == first) {
      const ReaderState &state = bench.reader.State();
      for (int file = 0; file < state.FileCount; ++file)
        jokes += ReadJokeFile(bench.reader.Library().files,
                              state.Catalogue[static_cast<std::size_t>(file)])
                     .entries.size();
      continue;
    }
    while (finder.ReadStep()) {
    }
    finder.Refresh();
    jokes = finder.Index().Size();
  }
  const struct mallinfo2 heap = mallinfo2();
  std::printf("jokes %zu\nrss %.3f\nheap %.3f\npeak %.3f\n", jokes, ResidentMegabytes(),
              static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0, PeakMegabytes());
  return jokes > 0 ? 0 : 1;
}
