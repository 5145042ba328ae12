#pragma once
// The Find window's engine over Debian's fortune collections, run inside the runner's process.

#include <vector>

#include "bench/harness.h"

namespace quibbix::bench {

std::vector<Row> SearchRows(int rounds);

} // namespace quibbix::bench
