// One library scan in a process of its own, so the runner can read the scan's peak memory from
// the process's: quibbix_bench_scan ROOT scans ROOT/jokes and prints how many files it
// catalogued.

#include <cstdio>
#include <string>

#include "engine/library.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"

using namespace quibbix;

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quibbix_bench_scan ROOT\n");
    return 2;
  }
  PosixDirectoryListing directory(argv[1]);
  PosixTextFiles files(argv[1]);
  const LibraryCatalogue catalogue = ReadCatalogue(directory, files, kLibraryFolder);
  std::printf("catalogued %d\n", catalogue.fileCount);
  return catalogue.fileCount > 0 ? 0 : 1;
}
