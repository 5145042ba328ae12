#pragma once
// The Find window's engine over Debian's fortune collections, run inside the runner's process.

#include <vector>

#include "bench/harness.h"

namespace quibbix::bench {

std::vector<Row> SearchRows(int rounds);
// The first search over 15,000, 150,000 and 1,500,000 jokes of the fortune collections, taken
// over again as needed, against a naive read-and-fold pass over the same files.
std::vector<Row> ScaledSearchRows(int rounds);

} // namespace quibbix::bench
