// Files read lately are kept parsed and handed out again only while their stamps, and those of
// the indexes beside them, say they are unchanged.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loaded_files.h"
#include "tests/engine/tree_library.h"

namespace quibbix {
namespace {

// Files held in memory, each with the stamp the test gives it; counts every open.
class StampedFiles : public TextFileSource {
public:
  struct File {
    std::string bytes;
    std::optional<FileStamp> stamp;
  };
  std::map<std::string, File> files;
  int opens = 0;

  OpenResult Open(const std::string &path) override {
    ++opens;
    const auto found = files.find(path);
    if (found == files.end())
      return {nullptr, OpenFailure::Missing};
    struct Stream : ByteStream {
      std::string bytes;
      long Read(char *buffer, std::size_t size) override {
        const std::size_t n = std::min(size, bytes.size());
        bytes.copy(buffer, n);
        bytes.erase(0, n);
        return static_cast<long>(n);
      }
    };
    auto stream = std::make_unique<Stream>();
    stream->bytes = found->second.bytes;
    return {std::move(stream), OpenFailure::None};
  }
  std::optional<FileStamp> Stamp(const std::string &path) override {
    const auto found = files.find(path);
    return found == files.end() ? std::nullopt : found->second.stamp;
  }
};

FileStamp Settled(std::uint64_t inode) { return {1, inode, 0, 100, 100, true}; }

ReaderState StateOn(const std::string &name, const std::string &distinct = {}) {
  ReaderState state;
  state.Catalogue[0] = JokeFile{"jokes/", name, std::nullopt, distinct};
  state.FileCount = 1;
  return state;
}

using Entries = std::vector<std::string>;

// The entries as read, or as kept since.
Entries EntriesOf(const LoadedFile &loaded) {
  if (!loaded.joined)
    return loaded.entries;
  Entries entries;
  for (std::size_t n = 0; n < loaded.joined->Count(); ++n)
    entries.emplace_back(loaded.joined->Entry(n));
  return entries;
}

TEST(LoadedFiles, HandsOutWhatWasReadOnlyWhileTheStampsVouchForIt) {
  struct Case {
    const char *what;
    // Between the two reads: the file, its stamp and the index beside it as they are then.
    std::function<void(StampedFiles &)> change;
    Entries second;
    bool reread;
  } cases[] = {
      {"unchanged", [](StampedFiles &) {}, {"Title", "Old joke"}, false},
      {"rewritten",
       [](StampedFiles &f) {
         f.files["jokes/a.txt"] = {"Title\nNew joke\n", Settled(8)};
       },
       {"Title", "New joke"},
       true},
      {"an index put beside it, which makes it a cookie file",
       [](StampedFiles &f) {
         f.files["jokes/a.txt"].bytes = "Title\nOld joke\n";
         f.files["jokes/a.txt.dat"] = {"not an index", Settled(9)};
       },
       {"Title", "Old joke"},
       true},
      {"changed a moment ago",
       [](StampedFiles &f) { f.files["jokes/a.txt"].stamp->settled = false; },
       {"Title", "Old joke"},
       true},
      {"a source that cannot stamp it",
       [](StampedFiles &f) { f.files["jokes/a.txt"].stamp.reset(); },
       {"Title", "Old joke"},
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StampedFiles files;
    files.files["jokes/a.txt"] = {"Title\nOld joke\n", Settled(7)};
    LoadedFiles recent;
    const ReaderState state = StateOn("a.txt");
    EXPECT_EQ(EntriesOf(recent.ReadCurrent(files, state)), (Entries{"Title", "Old joke"}));
    c.change(files);
    files.opens = 0;
    const LoadedFile again = recent.ReadCurrent(files, state);
    EXPECT_EQ(EntriesOf(again), c.second);
    EXPECT_EQ(again.notice, "");
    EXPECT_EQ(files.opens > 0, c.reread);
  }
}

TEST(LoadedFiles, AFileReadWhileItsStampMovedIsNotKept) {
  StampedFiles files;
  files.files["jokes/a.txt"] = {"Title\nJoke\n", Settled(7)};
  // The file is replaced while it is being read: its stamp after the read is not the one before.
  struct Moving : StampedFiles {
    int stamps = 0;
    std::optional<FileStamp> Stamp(const std::string &path) override {
      std::optional<FileStamp> stamp = StampedFiles::Stamp(path);
      if (stamp && ++stamps > 1)
        stamp->inode = 99;
      return stamp;
    }
  } moving;
  moving.files = files.files;
  LoadedFiles recent;
  const ReaderState state = StateOn("a.txt");
  recent.ReadCurrent(moving, state);
  EXPECT_EQ(recent.BytesKept(), 0u);
}

TEST(LoadedFiles, TheTitleOfACookieFileFollowsTheNameItIsShownBy) {
  StampedFiles files;
  files.files["jokes/debian-hints"] = {"%\nHint one\n%\nHint two\n%\n", Settled(7)};
  LoadedFiles recent;
  ASSERT_EQ(EntriesOf(recent.ReadCurrent(files, StateOn("debian-hints")))[0], "debian-hints");
  // Another collection of the same name came into the library: the rows are named apart.
  EXPECT_EQ(EntriesOf(recent.ReadCurrent(files, StateOn("debian-hints", "ar/debian-hints"))),
            (Entries{"ar/debian-hints", "Hint one", "Hint two"}));
}

TEST(LoadedFiles, KeepsTheMostRecentlyReadWithinItsBudgetAndNothingLargerThanIt) {
  StampedFiles files;
  const std::string joke(100, 'j');
  for (const char *name : {"a", "b", "c"})
    files.files[std::string("jokes/") + name] = {"Title\n" + joke + "\n", Settled(name[0])};
  files.files["jokes/big"] = {"Title\n" + std::string(400, 'j') + "\n", Settled(1)};
  // Room for two of the small files: their entries and where each of the two ends.
  LoadedFiles recent(2 * (5 + 100 + 2 * sizeof(std::uint32_t)));
  const auto readsAgain = [&](const char *name) {
    files.opens = 0;
    recent.ReadCurrent(files, StateOn(name));
    return files.opens > 0;
  };
  readsAgain("a");
  readsAgain("b");
  EXPECT_FALSE(readsAgain("a")); // now the most recent of the two
  readsAgain("c");               // leaves no room for b
  EXPECT_TRUE(readsAgain("b"));
  EXPECT_FALSE(readsAgain("c"));
  readsAgain("big");
  EXPECT_TRUE(readsAgain("big"));
  EXPECT_FALSE(readsAgain("c")); // the big one took nothing's room
}

// The files of a tree as if they had been written long ago, so that their stamps vouch for them.
class SettledFiles : public PosixTextFiles {
public:
  using PosixTextFiles::PosixTextFiles;
  std::optional<FileStamp> Stamp(const std::string &path) override {
    std::optional<FileStamp> stamp = PosixTextFiles::Stamp(path);
    if (stamp)
      stamp->settled = true;
    return stamp;
  }
};

TEST(LoadedFiles, AFileShownAgainFromWhatWasKeptIsTheFileAsRead) {
  TempTree tree;
  tree.File("jokes/long.txt", "Long\nA joke told at some length\nAnother\nA third\n");
  tree.File("jokes/short.txt", "Short\nHi\n");
  tree.File("jokes/cookies", "%\nA cookie\n%\n");
  SettledFiles files(tree.Root());
  LibraryWindow window(tree, &files);
  ScanLibrary(window.view);
  ASSERT_EQ(window.fileList.Rows(), (Entries{"cookies", "long.txt", "short.txt"}));

  const std::vector<std::pair<int, Entries>> steps = {
      {1, {"Long", "A joke told at some length", "Another", "A third"}},
      {2, {"Short", "Hi"}},
      {0, {"cookies", "A cookie"}},
  };
  for (int round = 0; round < 2; ++round) // read, then from what was kept
    for (const auto &[file, entries] : steps) {
      SCOPED_TRACE(std::to_string(round) + ": " + entries[0]);
      window.Load(file);
      EXPECT_EQ(window.Entries(), entries);
      EXPECT_EQ(window.entryList.Rows().size(), entries.size() + 1);
      // The slots past the file's last entry hold nothing of a longer file shown before.
      EXPECT_EQ(window.state.Lines[entries.size()], "");
    }
  EXPECT_GT(window.view.recent.BytesKept(), 0u);
}

} // namespace
} // namespace quibbix
