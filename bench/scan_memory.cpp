// One library scan in a process of its own, so the runner can read the scan's peak memory from
// the process's: quibbix_bench_scan ROOT scans ROOT/jokes and prints how many files it
// catalogued.

#include <cstdio>
#include <string>

#include "engine/library_view.h"
#include "engine/model.h"
#include "engine/state.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"

using namespace quibbix;

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quibbix_bench_scan ROOT\n");
    return 2;
  }
  ReaderState state;
  ListBox fileList, entryList;
  Label titleLine;
  Window form;
  MousePointer pointer;
  PosixDirectoryListing directory(argv[1]);
  PosixTextFiles files(argv[1]);
  LibraryView view{state, fileList, entryList, titleLine, form, pointer, directory, files, [] {}};
  ScanLibrary(view);
  std::printf("catalogued %d\n", state.FileCount);
  return state.FileCount > 0 ? 0 : 1;
}
