#pragma once
// Runs a test's body without root's rights. The hostile-library tests and the scan fuzzer make
// trees full of links to devices and to the tree's own parents; run as root, one fault in what
// they change would reach the machine itself. As root, the body runs in a fresh copy of the test
// binary that has switched to the unprivileged user "nobody", in a temporary folder that user
// owns; for anyone else it simply runs here.

#include <functional>

namespace quibbix {

// Runs body as described above. A failure inside the copy fails the calling test; the copy's
// own output says which check failed.
void RunUnprivileged(const std::function<void()> &body);

// True when this process runs without root's rights, or has given them up for good.
bool Unprivileged();

} // namespace quibbix
