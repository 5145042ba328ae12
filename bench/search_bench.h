#pragma once
// The Find window's engine over Debian's fortune collections, run inside the runner's process.

#include <cstddef>
#include <memory>
#include <vector>

#include "bench/harness.h"

namespace quibbix {
class Reader;
}

namespace quibbix::bench {

// A library of at least jokes jokes in a scratch folder: the files the reader catalogued, taken
// in turn and over again, each copied (not linked) beside its strfile index when it has one.
std::unique_ptr<ScratchFolder> CopiedLibrary(Reader &source, std::size_t jokes);
// The same of Debian's fortune collections; null when they are not installed.
std::unique_ptr<ScratchFolder> CopiedFortunes(std::size_t jokes);

std::vector<Row> SearchRows(int rounds);
// The first search over 15,000, 150,000 and 1,500,000 jokes of the fortune collections, taken
// over again as needed, against a naive read-and-fold pass over the same files.
std::vector<Row> ScaledSearchRows(int rounds);

} // namespace quibbix::bench
