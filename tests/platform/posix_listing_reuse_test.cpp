// The POSIX listing keeps a folder's names for its next listing: with the folder long settled,
// so that the kept names are really reused, any change in between still shows.

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/posix/posix_directory.h"
#include "tests/fakes/listing_names.h"
#include "tests/fakes/temp_tree.h"

namespace quibbix {
namespace {

// Dates the folder's modification an hour back, as an old library's is.
void Settle(const std::string &folder) {
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST(PosixListingReuse, ChangesBetweenTwoListingsOfASettledFolderShow) {
  TempTree tree;
  tree.File("jokes/a.txt", "");
  tree.Folder("jokes/old");
  const std::string jokes = tree.Path("jokes");
  PosixDirectoryListing listing(tree.Root());
  const std::vector<std::string> first{".", "..", "a.txt", "old"};

  Settle(jokes);
  EXPECT_EQ(ListedNames(listing, "jokes/*"), first);
  EXPECT_EQ(ListedNames(listing, "jokes/*.*"), first) << "the kept names, as read";
  EXPECT_EQ(ListedNames(listing, "jokes/*.txt"), (std::vector<std::string>{"a.txt"}));

  const struct {
    const char *what;
    std::function<void()> change;
    std::vector<std::string> after;
  } changes[] = {
      {"a file added", [&] { tree.File("jokes/b.txt", ""); }, {".", "..", "a.txt", "b.txt", "old"}},
      {"a file removed",
       [&] { std::remove(tree.Path("jokes/a.txt").c_str()); },
       {".", "..", "b.txt", "old"}},
      {"the folder replaced",
       [&] {
         std::rename(jokes.c_str(), tree.Path("gone").c_str());
         tree.File("jokes/new.txt", "");
         Settle(jokes);
       },
       {".", "..", "new.txt"}},
  };
  for (const auto &c : changes) {
    Settle(jokes);
    ListedNames(listing, "jokes/*"); // read and kept
    c.change();
    EXPECT_EQ(ListedNames(listing, "jokes/*"), c.after) << c.what;
  }
}

} // namespace
} // namespace quibbix
