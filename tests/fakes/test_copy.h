#pragma once
// Runs the running test again in a fresh copy of this test binary, for tests whose body must
// start from a process of its own (another user, another home).

#include <functional>
#include <string>

namespace quibbix {

// "Suite.Name" of the running test.
std::string RunningTest();

// Forks, lets prepare set the child's environment (GTEST_OUTPUT is cleared, so the copy writes no
// report over the caller's), and runs this binary again for the running test alone. Returns the
// copy's wait status, or -1 when no copy could be started.
int RunTestCopy(const std::function<void()> &prepare);

} // namespace quibbix
