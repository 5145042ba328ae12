// The privilege drop behind RunUnprivileged: fork, exec this binary again with a filter for the
// running test and a marker in the environment, and let the copy give up root before the body.

#include "tests/fakes/unprivileged.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include "tests/fakes/test_copy.h"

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

  const int status = RunTestCopy([&home] {
    setenv(kMarker, "1", 1);
    setenv("TMPDIR", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  });
  // Removed as root: whatever modes the copy left, and without following any link in it.
  std::error_code ignored;
  fs::remove_all(home, ignored);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged run of " << RunningTest() << " failed (status " << status
      << "); its output is above";
}

} // namespace quibbix
