// The privilege drop behind RunUnprivileged: fork, exec this binary again with a filter for the
// running test and a marker in the environment, and let the copy give up root before the body.

#include "tests/fakes/unprivileged.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quibbix {

namespace {

namespace fs = std::filesystem;

constexpr const char *kMarker = "QUIBBIX_UNPRIVILEGED_COPY";

struct Identity {
  uid_t uid;
  gid_t gid;
};

Identity Nobody() {
  if (const passwd *user = getpwnam("nobody"))
    return {user->pw_uid, user->pw_gid};
  return {65534, 65534};
}

// Gives up root for the rest of the process: supplementary groups, group, then user, and checks
// that it cannot be taken back.
void DropRoot() {
  const Identity nobody = Nobody();
  if (setgroups(0, nullptr) != 0 || setgid(nobody.gid) != 0 || setuid(nobody.uid) != 0)
    FAIL() << "cannot switch to the user nobody: " << std::generic_category().message(errno);
  ASSERT_NE(setuid(0), 0) << "root's rights could be taken back";
}

std::string RunningTest() {
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(test->test_suite_name()) + "." + test->name();
}

} // namespace

bool Unprivileged() { return geteuid() != 0; }

void RunUnprivileged(const std::function<void()> &body) {
  if (Unprivileged())
    return body();
  if (std::getenv(kMarker)) {
    DropRoot();
    if (!testing::Test::HasFatalFailure())
      body();
    return;
  }

  // A home of the copy's own: its trees, and whatever the toolkit caches, stay in it.
  std::string pattern = "/tmp/quibbix-nobody-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string home = pattern;
  const Identity nobody = Nobody();
  ASSERT_EQ(chown(home.c_str(), nobody.uid, nobody.gid), 0);

  const std::string filter = "--gtest_filter=" + RunningTest();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv(kMarker, "1", 1);
    setenv("TMPDIR", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    unsetenv("GTEST_OUTPUT");
    char self[] = "/proc/self/exe";
    std::vector<char *> argv = {self, const_cast<char *>(filter.c_str()), nullptr};
    execv(self, argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Removed as root: whatever modes the copy left, and without following any link in it.
  std::error_code ignored;
  fs::remove_all(home, ignored);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged run of " << RunningTest() << " failed (status " << status
      << "); its output is above";
}

} // namespace quibbix
