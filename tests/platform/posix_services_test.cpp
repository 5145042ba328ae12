// The POSIX listing and file services on real trees: matching, attributes, links, identities,
// and refusing everything that is not a regular file without blocking.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "tests/fakes/listing_names.h"
#include "tests/fakes/temp_tree.h"
#include "tests/fakes/unprivileged.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;

// The table pins the rules one by one: "*.*" matches "readme" although it has no dot, case is
// ignored, and "?" takes exactly one character, so "a?" fails on "a". For "abcbc" against "a*bc",
// the star must not settle for the first "bc", which would leave "bc" over. "abcd" against "a*c"
// shows that the pattern has to cover the name to its end.
TEST(MatchesPattern, MatchesWildcardsLikeTheWalkExpects) {
  struct Case {
    const char *name, *pattern;
    bool match;
  } cases[] = {
      {"a.txt", "*.*", true},   {"readme", "*.*", true},   {".", "*", true},
      {"A.TXT", "*.txt", true}, {"a.txt", "*.doc", false}, {"ab", "a?", true},
      {"a", "a?", false},       {"abcbc", "a*bc", true},   {"abcd", "a*c", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(PosixDirectoryListing, ListsBelowItsRootSortedWithDotEntries) {
  TempTree tree;
  tree.File("jokes/b.txt", "");
  tree.File("jokes/B.txt", "");
  tree.File("jokes/a", "");
  PosixDirectoryListing listing(tree.Root());

  // Plain byte order would put "B.txt" before "a", so this order needs a comparison that ignores
  // case. Between the two names that differ only in case, the capital comes first.
  EXPECT_EQ(ListedNames(listing, "jokes/*"),
            (std::vector<std::string>{".", "..", "a", "B.txt", "b.txt"}));
  // The same listing takes an absolute path as well as one relative to its root. The dot entries
  // are matched against the pattern like other names, so "*.txt" leaves them out.
  EXPECT_EQ(ListedNames(listing, tree.Path("jokes/*.txt")),
            (std::vector<std::string>{"B.txt", "b.txt"}));
  EXPECT_TRUE(ListedNames(listing, "jokes/*.doc").empty());
  EXPECT_TRUE(ListedNames(listing, "missing/*").empty());
  // A regular file in the folder's place gives an empty listing, just as a missing folder does.
  EXPECT_TRUE(ListedNames(listing, "jokes/a/*").empty());
  // Normalised because TMPDIR may end in a slash, which would leave a doubled slash in the tree's
  // own path.
  EXPECT_EQ(listing.FullPath("jokes/a"), fs::path(tree.Path("jokes/a")).lexically_normal());
}

TEST(PosixDirectoryListing, FollowsLinksForAttributesAndIdentity) {
  TempTree tree;
  tree.File("jokes/file.txt", "");
  tree.Folder("jokes/folder");
  // A relative target is resolved from the folder that holds the link, so this leads to
  // jokes/folder.
  fs::create_directory_symlink("folder", tree.Path("jokes/to-folder"));
  fs::create_symlink("file.txt", tree.Path("jokes/to-file"));
  fs::create_symlink("nowhere", tree.Path("jokes/dangling"));
  PosixDirectoryListing listing(tree.Root());

  auto attributesOf = [&](const std::string &name) {
    return listing.GetFileAttributes("jokes/" + name);
  };
  // Asked once while a listing of the folder is open and once without.
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "listing open" : "no listing");
    FindData data;
    // The handle has to outlive the checks below, since it is what keeps the listing open in the
    // first round. In the second round it is null.
    auto handle = open ? listing.FindFirstFile("jokes/*", data) : nullptr;
    EXPECT_EQ(attributesOf("folder") & kAttributeDirectory, kAttributeDirectory);
    EXPECT_EQ(attributesOf("to-folder") & kAttributeDirectory, kAttributeDirectory);
    EXPECT_EQ(attributesOf("file.txt") & kAttributeDirectory, 0u);
    EXPECT_EQ(attributesOf("to-file") & kAttributeDirectory, 0u);
    EXPECT_EQ(attributesOf("dangling"), kInvalidAttributes);
    EXPECT_EQ(attributesOf("missing"), kInvalidAttributes);
  }

  // Identity belongs to the folder reached, not to the path: a link with a trailing slash and the
  // folder's own name must agree. The next check rules out an identity that is the same for every
  // folder.
  EXPECT_EQ(listing.IdentifyFolder("jokes/to-folder/"), listing.IdentifyFolder("jokes/folder"));
  EXPECT_NE(listing.IdentifyFolder("jokes/folder"), listing.IdentifyFolder("jokes"));
  EXPECT_FALSE(listing.IdentifyFolder("jokes/file.txt").has_value());
}

// Run without root's rights, for whom no folder is shut.
TEST(PosixDirectoryListing, TellsAFolderThatCannotBeListedFromAnEmptyOne) {
  RunUnprivileged([] {
    // Made inside the body, so the tree belongs to the user the checks run as, who could not
    // change the mode of a folder owned by root.
    TempTree tree;
    tree.Folder("empty");
    tree.File("shut/a.txt", "");
    tree.File("file", "");
    // Shut only after a.txt is written, because without search rights nothing could be created in
    // it any more.
    ASSERT_TRUE(tree.SetMode("shut", 0));
    fs::create_directory_symlink("shut", tree.Path("to-shut"));
    PosixDirectoryListing listing(tree.Root());

    // The names alone look the same as for an empty folder; only FolderUnreadable tells the two
    // apart.
    EXPECT_TRUE(ListedNames(listing, "shut/*").empty());
    EXPECT_TRUE(listing.FolderUnreadable("shut"));
    EXPECT_TRUE(listing.FolderUnreadable("to-shut/"));
    for (const char *path : {"empty", "file", "missing", "."})
      EXPECT_FALSE(listing.FolderUnreadable(path)) << path;
  });
}

std::string ReadAll(ByteStream &stream) {
  std::string bytes;
  char buffer[4];
  // The small buffer forces several reads: the nine bytes of "one,\r\ntwo" need at least three. A
  // negative result ends the loop just as the end of the file does.
  for (long got; (got = stream.Read(buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

TEST(PosixTextFiles, OpensRegularFilesAndRefusesEverythingElse) {
  TempTree tree;
  tree.File("jokes/a.txt", "one,\r\ntwo");
  tree.Folder("jokes/folder");
  // A FIFO without a writer blocks a plain open for reading, so an Open that waited on it would
  // hang here.
  ASSERT_EQ(mkfifo(tree.Path("jokes/pipe").c_str(), 0600), 0);
  fs::create_symlink("a.txt", tree.Path("jokes/link"));
  fs::create_symlink("nowhere", tree.Path("jokes/dangling"));
  fs::create_symlink("/dev/null", tree.Path("jokes/device"));
  PosixTextFiles files(tree.Root());

  for (const std::string &path :
       {std::string("jokes/a.txt"), std::string("jokes/link"), tree.Path("jokes/a.txt")}) {
    OpenResult opened = files.Open(path);
    ASSERT_TRUE(opened.stream) << path;
    EXPECT_EQ(opened.failure, OpenFailure::None);
    // The carriage return must survive: the stream hands out raw bytes, with no line-end
    // translation.
    EXPECT_EQ(ReadAll(*opened.stream), "one,\r\ntwo");
  }
  struct Case {
    const char *path;
    OpenFailure failure;
  } cases[] = {
      {"jokes/folder", OpenFailure::Folder},
      {"jokes/pipe", OpenFailure::NotRegular},
      {"jokes/device", OpenFailure::NotRegular},
      {"jokes/dangling", OpenFailure::Missing},
      {"jokes/missing.txt", OpenFailure::Missing},
      {"jokes/a.txt/x", OpenFailure::Missing},
      {"", OpenFailure::Missing},
  };
  // Links are judged by what they lead to: the one to /dev/null counts as a device, the dangling
  // one as missing. A path that goes on below a regular file, as in a.txt/x, is also reported as
  // missing.
  for (const Case &c : cases) {
    OpenResult opened = files.Open(c.path);
    EXPECT_FALSE(opened.stream) << c.path;
    EXPECT_EQ(opened.failure, c.failure) << c.path;
  }
}

// Pseudo-terminals made under /dev/pts while body runs, seen even when closed again at once;
// nothing when this system cannot watch for them.
std::optional<int> TerminalsMadeDuring(const std::function<void()> &body) {
  // Non-blocking, so that the reading loop below ends once the queue is empty instead of waiting
  // for another event.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0)
    return std::nullopt;
  // The watch must stand before body runs, because inotify reports only what happens after it was
  // added.
  if (access("/dev/ptmx", F_OK) != 0 || inotify_add_watch(watch, "/dev/pts", IN_CREATE) < 0) {
    close(watch);
    return std::nullopt;
  }
  body();
  int made = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto *event = reinterpret_cast<const inotify_event *>(events + at);
      ++made;
      // Records vary in length: a fixed header, then len bytes holding the name and its padding.
      // Stepping by the header alone would land inside the name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  return made;
}

// Opening the terminal multiplexer makes a new terminal, so the entry must be known for a device
// before anything opens it.
TEST(PosixTextFiles, NeverOpensADeviceItRefuses) {
  TempTree tree;
  fs::create_symlink("/dev/ptmx", tree.Path("jokes-ptmx"));
  PosixTextFiles files(tree.Root());
  OpenResult opened;
  const std::optional<int> made = TerminalsMadeDuring([&] {
    for (int i = 0; i < 2; ++i)
      opened = files.Open("jokes-ptmx");
  });
  // Without a count the body never ran, so opened still holds its default value and must not be
  // checked.
  if (!made)
    GTEST_SKIP() << "no /dev/ptmx, or /dev/pts cannot be watched here";
  EXPECT_EQ(opened.failure, OpenFailure::NotRegular);
  EXPECT_EQ(*made, 0) << "a pseudo-terminal was made, so /dev/ptmx was opened";
}

// Whatever takes a regular file's place between the look at it and the open is refused.
TEST(PosixTextFiles, RefusesWhatIsSwappedInBetweenTheCheckAndTheOpen) {
  TempTree tree;
  const std::string path = tree.Path("a.txt");
  struct Case {
    const char *what;
    std::function<void()> swap;
    OpenFailure failure;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, OpenFailure::NotRegular},
      {"a folder", [&] { fs::create_directory(path); }, OpenFailure::Folder},
      {"another file", [&] { tree.File("a.txt", "other"); }, OpenFailure::Missing},
      {"nothing", [] {}, OpenFailure::Missing},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left a FIFO, a folder or a file here. remove_all takes each of them
    // and accepts a path that is already gone, as on the first round.
    fs::remove_all(path);
    fs::remove(tree.Path("aside"));
    tree.File("a.txt", "one");
    int swaps = 0;
    // The second argument is called with the resolved path after the file has been looked at and
    // before it is opened, which lets the test change the tree at exactly that point.
    PosixTextFiles files(tree.Root(), [&](const std::string &resolved) {
      EXPECT_EQ(resolved, path);
      ++swaps;
      // Moved aside rather than removed, so no new file can be given its inode.
      fs::rename(path, tree.Path("aside"));
      // Runs after the rename, since mkfifo and the folder need the name to be free. For "another
      // file" a regular file is back under the same name, yet it must be refused, so checking the
      // type alone is not enough.
      c.swap();
    });
    const OpenResult opened = files.Open("a.txt");
    // Shows that the swap really took place; without it a refusal for some other reason could
    // pass.
    EXPECT_EQ(swaps, 1);
    EXPECT_FALSE(opened.stream);
    EXPECT_EQ(opened.failure, c.failure);
  }
}

TEST(PosixTextFiles, FileWithoutReadPermissionIsUnreadable) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root reads every file; the loader tests cover this case with a fake";
  TempTree tree;
  tree.File("secret.txt", "x");
  fs::permissions(tree.Path("secret.txt"), fs::perms::none);
  PosixTextFiles files(tree.Root());

  EXPECT_EQ(files.Open("secret.txt").failure, OpenFailure::Unreadable);
}

TEST(PosixTextFiles, StampsARegularFileAndTrustsNoStampOfAFreshChange) {
  TempTree tree;
  tree.File("a.txt", "one");
  tree.Folder("folder");
  PosixTextFiles files(tree.Root());

  const std::optional<FileStamp> written = files.Stamp("a.txt");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->size, 3u);
  // Its change is this moment's: a second write in the same tick would leave the stamp as it is.
  EXPECT_FALSE(written->settled);
  EXPECT_EQ(files.Stamp("folder"), std::nullopt);
  EXPECT_EQ(files.Stamp("missing.txt"), std::nullopt);

  // Back-dating the modification does not help: the change of the inode is recent as well.
  const struct timespec old[2] = {{1'000'000, 0}, {1'000'000, 0}};
  // This sets the access and modification times only. The kernel stamps the inode change with the
  // present time, and no call sets that back, so settled has to stay false.
  ASSERT_EQ(utimensat(AT_FDCWD, tree.Path("a.txt").c_str(), old, 0), 0);
  const std::optional<FileStamp> backdated = files.Stamp("a.txt");
  ASSERT_TRUE(backdated);
  EXPECT_NE(backdated->modifiedNs, written->modifiedNs);
  EXPECT_FALSE(backdated->settled);
}

} // namespace
} // namespace quibbix
