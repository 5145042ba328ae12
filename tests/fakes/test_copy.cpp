/*
 * Forks and execs /proc/self/exe with a filter naming the current test, then hands back the raw
 * wait status, which a caller decodes with WIFEXITED and WEXITSTATUS.
 */
#include "tests/fakes/test_copy.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quibbix {

std::string RunningTest() {
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(test->test_suite_name()) + "." + test->name();
}

int RunTestCopy(const std::function<void()> &prepare) {
  const std::string filter = "--gtest_filter=" + RunningTest();
  const pid_t pid = fork();
  if (pid < 0)
    return -1;
  if (pid == 0) {
    prepare();
    unsetenv("GTEST_OUTPUT");
    char self[] = "/proc/self/exe";
    std::vector<char *> argv = {self, const_cast<char *>(filter.c_str()), nullptr};
    execv(self, argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffered output inherited
    // from the parent.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

} // namespace quibbix
