#pragma once
// The engine's benchmarks, run inside the runner's own process: the entry reader and the file
// loader, the library scan, and the commands and countdown tick of the main window's engine.

#include <vector>

#include "bench/harness.h"

namespace quibbix::bench {

std::vector<Row> LoaderRows(int rounds);
std::vector<Row> ScanRows(int rounds);
std::vector<Row> CommandRows(int rounds);

} // namespace quibbix::bench
