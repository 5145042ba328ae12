// The kept file: its cookie format and index, read back by strfile and fortune themselves, and
// Keep and Forget over a store that can fail in every way a disk can.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kept.h"
#include "tests/fakes/fake_kept_store.h"
#include "tests/fakes/isolated.h"
#include "tests/fakes/reader_fixture.h"

namespace quibbix {
namespace {

// The three jokes differ in shape: one line, several lines with indentation and a tab, and letters
// beyond ASCII in both the text and the source name. A format that trims, joins or re-encodes any
// of these fails the tests that share them.
const std::vector<KeptJoke> kJokes = {
    {"A one-liner.", "one-liners.txt"},
    {"Knock knock.\nWho's there?\n  Indented\tand tabbed", "cookie"},
    {"Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve", "r\xC3\xA9sum\xC3\xA9 jokes"},
};

// Binary mode keeps every byte as written, which the index comparison needs. A file that cannot be
// opened yields an empty string, so an index that was never made shows up as a mismatch.
std::string Slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the command through the shell and gathers its standard output until fread returns 0. The
// exit status is ignored, and a pipe that cannot be opened gives an empty string.
std::string Output(const std::string &command) {
  std::string out;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

// Looks in three fixed folders instead of PATH, the games folder first. An empty result means the
// program is in none of them, which the caller turns into a skipped test.
std::string Tool(const char *name) {
  for (const std::string dir : {"/usr/games/", "/usr/bin/", "/usr/local/bin/"})
    if (access((dir + name).c_str(), X_OK) == 0)
      return dir + name;
  return {};
}

// An empty list and std::nullopt are different answers here: empty text is a valid kept file with
// no jokes, while bytes that cannot be one are rejected whole. The round trip is not exact for a
// joke line holding just the delimiter, since it comes back with a blank before the %.
TEST(KeptFileTest, ReadsBackWhatItWrites) {
  EXPECT_EQ(ParseKeptFile(KeptFileText(kJokes)), kJokes);
  EXPECT_EQ(ParseKeptFile(""), std::vector<KeptJoke>{});
  // Written elsewhere: CRLF, a blank cookie, no source line, no final delimiter.
  EXPECT_EQ(ParseKeptFile("%\r\nOne\r\n-- from a.txt\r\n%\r\n \n%\nTwo\n"),
            (std::vector<KeptJoke>{{"One", "a.txt"}, {"Two", ""}}));
  // A joke line that is the delimiter alone stays a line of the joke.
  EXPECT_EQ(ParseKeptFile(KeptFileText({{"50\n%\noff", "x"}})),
            (std::vector<KeptJoke>{{"50\n %\noff", "x"}}));
  // What no kept file is: a NUL, bytes that are not UTF-8.
  EXPECT_EQ(ParseKeptFile(std::string("a\0b\n%\n", 6)), std::nullopt);
  // E9 opens a three-byte UTF-8 character and the line end cannot continue it, so the whole text
  // is refused instead of being read in another encoding.
  EXPECT_EQ(ParseKeptFile("caf\xE9\n%\n"), std::nullopt);
}

TEST(KeptFileTest, StrfileMakesTheSameIndexAndFortuneReadsTheFile) {
  const std::string strfile = Tool("strfile"), fortune = Tool("fortune");
  if (strfile.empty() || fortune.empty())
    GTEST_SKIP() << "strfile and fortune (package fortune-mod) are not installed";
  TempTree tree;
  // Several jokes, a single one and none at all: the header's counts and lengths must agree with
  // strfile's in the empty case too.
  for (const auto &jokes : {kJokes, std::vector<KeptJoke>{kJokes[0]}, std::vector<KeptJoke>{}}) {
    const std::string text = KeptFileText(jokes);
    tree.File("kept", text);
    ASSERT_EQ(std::system((strfile + " -s " + tree.Path("kept") + " >/dev/null").c_str()), 0);
    // strfile writes its index beside the text under the added ending .dat, and the two indexes
    // are compared byte for byte.
    EXPECT_EQ(Slurp(tree.Path("kept.dat")), StrfileIndex(text)) << jokes.size() << " jokes";
  }

  // The loop above ends on the empty list, so the full file is written again. This time the index
  // is the engine's own, so fortune finds the jokes through StrfileIndex.
  tree.File("kept", KeptFileText(kJokes));
  tree.File("kept.dat", StrfileIndex(KeptFileText(kJokes)));
  std::set<std::string> told;
  // fortune picks at random, so it is asked until each joke has been told, at most 40 times. If
  // the three are equally likely, a given one stays out through all 40 draws with a chance of
  // (2/3)^40, about 1 in 11 million.
  for (int i = 0; i < 40 && told.size() < kJokes.size(); ++i)
    told.insert(Output(fortune + " " + tree.Path("kept") + " 2>/dev/null"));
  std::set<std::string> expected;
  for (const KeptJoke &joke : kJokes)
    expected.insert(joke.text + "\n-- from " + joke.from + "\n");
  EXPECT_EQ(told, expected);
}

// The second argument is the name to fall back on when the text has no source line of its own. A
// text that is nothing but a source line stays the joke, as taking the line off would leave no
// joke.
TEST(KeptFileTest, ASourceLineNamesTheFile) {
  EXPECT_EQ(SplitSource("Joke\n-- from cookie\n", "kept"), (KeptJoke{"Joke", "cookie"}));
  EXPECT_EQ(SplitSource("Joke\n", "jokes.txt"), (KeptJoke{"Joke", "jokes.txt"}));
  EXPECT_EQ(SplitSource("-- from nowhere", "a"), (KeptJoke{"-- from nowhere", "a"}));
}

// The keeper is a pointer because it can be made only once the library is filled and the reader
// started. It is declared last and so destroyed first, before the reader and the store it was
// built on.
struct KeepRig {
  ReaderFixture f;
  FakeKeptStore store;
  std::unique_ptr<Keeper> keeper;
  KeepRig()
      : KeepRig([](ReaderFixture &f) {
          f.Joke("a.txt", ReaderFixture::Entries({"Animals", "Cats purr", "Dogs bark"}));
        }) {}
  explicit KeepRig(const std::function<void(ReaderFixture &)> &library) {
    library(f);
    // EXPECT and not ASSERT, because a fatal assertion returns from its function with a value,
    // which a constructor cannot do.
    EXPECT_TRUE(f.Start());
    keeper = std::make_unique<Keeper>(f.Main(), store);
  }
  void Show(int line) {
    Reader &m = f.Main();
    ASSERT_TRUE(f.Do([&] { m.entryList.UserClick(line); }));
  }
  // Returns whether the kept file changed, which is true for a forget as well as for a keep. The
  // lock is checked after every press, so a path that fails and leaves the store locked is caught
  // in whichever test takes it.
  bool Press() {
    bool changed = false;
    EXPECT_TRUE(f.Do([&] { changed = keeper->KeepOrForget(); }));
    EXPECT_FALSE(store.locked);
    return changed;
  }
};

TEST(KeeperTest, KeepsAndForgetsTheJokeOnDisplay) {
  KeepRig rig;
  rig.Show(0); // the title is no joke
  EXPECT_FALSE(rig.Press());
  EXPECT_EQ(rig.store.writes, 0);

  rig.Show(1);
  EXPECT_FALSE(rig.keeper->OnDisplayIsKept());
  EXPECT_TRUE(rig.Press());
  EXPECT_EQ(rig.store.file, "Cats purr\n-- from a.txt\n%\n");
  // The index must be rewritten along with the text, since its offsets would otherwise point into
  // the old file.
  EXPECT_EQ(rig.store.index, StrfileIndex(*rig.store.file));
  EXPECT_TRUE(rig.keeper->OnDisplayIsKept());
  rig.Show(2);
  EXPECT_TRUE(rig.Press());
  // Another window kept a joke meanwhile: it is read before the write and stays.
  *rig.store.file += "Other\n-- from b.txt\n%\n";
  rig.Show(1);
  EXPECT_TRUE(rig.Press());
  EXPECT_EQ(ParseKeptFile(*rig.store.file),
            (std::vector<KeptJoke>{{"Dogs bark", "a.txt"}, {"Other", "b.txt"}}));
  EXPECT_FALSE(rig.keeper->OnDisplayIsKept());
}

// strfile's index of a cookie file split at delimiter lines.
std::string IndexWith(char delimiter, std::string text) {
  std::replace(text.begin(), text.end(), delimiter, '%');
  std::string index = StrfileIndex(text);
  // A strfile header is five 32-bit numbers, 20 bytes, followed by the delimiter, so byte 20 is
  // where the real delimiter is put back.
  index[20] = delimiter;
  return index;
}

TEST(KeeperTest, ForgetUndoesKeepForEveryJokeThatCanShowAndInKeptJokesToo) {
  // With "\n-- from a.txt" after it the joke comes to 9995 + 14 = 10009 characters, so an entry
  // limit of 10000 falls inside the source line. Doubled, it is 19990 and is cut in its own file
  // already.
  const std::string longJoke = std::string(9995, 'x');
  const struct {
    const char *what;
    const char *name;
    std::string bytes;
    char delimiter; // a cookie file's, with its index beside it; 0 for a comma file
    // The row to show in the entry list. The first joke stands at row 1 in both kinds of file, so
    // row 2 is the second cookie.
    int line;
  } cases[] = {
      {"a line of only %", "at", "one\n@\ntwo\n%\nstill two\n@\n", '@', 2},
      {"trailing blanks and a blank line", "a.txt", "Title\n\"Ends in blanks  \n\n\"\n", 0, 1},
      {"a tab, which the kept file shows expanded", "a.txt", "Title\n\"Tab\there\"\n", 0, 1},
      {"leading blank lines", "a.txt", "Title\n\"\n\nLate\"\n", 0, 1},
      {"long enough to cut the source line off", "a.txt", "Title\n" + longJoke + "\n", 0, 1},
      {"cut in its own file", "a.txt", "Title\n" + longJoke + longJoke + "\n", 0, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    KeepRig rig([&](ReaderFixture &f) {
      f.Joke(c.name, c.bytes);
      if (c.delimiter)
        f.Joke(std::string(c.name) + ".dat", IndexWith(c.delimiter, c.bytes));
    });
    rig.Show(c.line);
    ASSERT_TRUE(rig.Press());
    EXPECT_TRUE(rig.keeper->OnDisplayIsKept());
    // The stored text may differ from the one on display, by an expanded tab or a blank before a
    // %, and the joke must still be recognised, or this press would keep it a second time.
    ASSERT_TRUE(rig.Press());
    EXPECT_EQ(ParseKeptFile(*rig.store.file), std::vector<KeptJoke>{});
    EXPECT_FALSE(rig.keeper->OnDisplayIsKept());

    // Played from the kept file itself, the joke is found kept and forgotten the same way.
    ASSERT_TRUE(rig.Press());
    // The keeper writes to the fake store while the reader plays files from the tree, so text and
    // index are copied over before the switch.
    rig.f.tree.File("kept/kept", *rig.store.file);
    rig.f.tree.File("kept/kept.dat", *rig.store.index);
    ASSERT_TRUE(rig.f.Do([&] { rig.f.Main().SwitchLibrary(rig.f.tree.Path("kept") + "/"); }));
    ASSERT_EQ(rig.f.CurrentName(), "kept");
    rig.Show(1);
    EXPECT_TRUE(rig.keeper->OnDisplayIsKept());
    ASSERT_TRUE(rig.Press());
    EXPECT_EQ(ParseKeptFile(*rig.store.file), std::vector<KeptJoke>{});
    // Keep, forget, keep, forget: one write for each change.
    EXPECT_EQ(rig.store.writes, 4);
  }
}

TEST(KeeperTest, AFailureSaysSoAndLeavesTheFileAsItWas) {
  const struct {
    const char *what;
    // A pointer to a member, so that one loop can set a different fault of the store in each
    // round.
    std::string FakeKeptStore::*error;
    const char *notice;
  } cases[] = {
      {"lock", &FakeKeptStore::lockError, "The joke could not be kept: No space left on device."},
      {"read", &FakeKeptStore::readError, "could not be read: No space left on device."},
      {"write", &FakeKeptStore::writeError, "The joke could not be kept: No space left on device."},
  };
  for (const auto &c : cases) {
    KeepRig rig;
    rig.store.file = "Old\n-- from x\n%\n";
    rig.store.*c.error = "No space left on device";
    rig.Show(1);
    // Moves the clock on from when the joke was shown, so a start time left over from the joke
    // cannot pass for the notice's own.
    rig.f.clock.Advance(5);
    EXPECT_FALSE(rig.Press()) << c.what;
    EXPECT_EQ(rig.store.file, "Old\n-- from x\n%\n") << c.what;
    EXPECT_NE(rig.f.Main().jokePanel.Caption().find(c.notice), std::string::npos)
        << c.what << ": " << rig.f.Main().jokePanel.Caption();
    // The notice is read as a joke is: its own reading time, from now.
    EXPECT_EQ(rig.f.shared.StartTime, static_cast<float>(rig.f.clock.Now())) << c.what;
    // The bound is 4653 ms, the time for 40 characters. "Cats purr" would get 3333 + 33 * 9 =
    // 3630, while the 52 characters of the lock and write notices get 5049.
    EXPECT_GT(rig.f.shared.TimeDelay, 3333 + 33 * 40) << c.what;
  }
}

TEST(KeeperTest, KeptJokesWithNothingKeptLeavesTheLibraryAndSaysSo) {
  // No file, an empty file, and one of delimiters and blanks alone all count as nothing kept.
  for (const std::optional<std::string> &file :
       {std::optional<std::string>(), {""}, {"%\n \n%\n"}}) {
    KeepRig rig;
    rig.store.file = file;
    Reader &m = rig.f.Main();
    const std::string library = m.LibraryPath();
    ASSERT_TRUE(rig.f.Do([&] { rig.keeper->OpenKept(); }));
    EXPECT_EQ(m.LibraryPath(), library);
    EXPECT_EQ(m.State().FileCount, 1);
    EXPECT_EQ(m.jokePanel.Caption(), "No jokes have been kept yet.");
    EXPECT_EQ(rig.f.shared.TimeDelay, 3333 + 33 * 28);
  }
}

TEST(KeeperTest, WhileAnotherProgramHoldsTheKeptJokesAChangeWaitsAndIsMadeOnce) {
  KeepRig rig;
  rig.store.busy = true;
  rig.Show(1);
  // False means that nothing has been written yet, although the change is now waiting.
  EXPECT_FALSE(rig.Press());
  EXPECT_EQ(rig.f.Main().jokePanel.Caption(), "The kept jokes are in use by another program.");
  rig.Show(1); // pressed again meanwhile: the same change
  EXPECT_FALSE(rig.Press());
  rig.Show(2); // another joke waits behind it
  EXPECT_FALSE(rig.Press());
  // Starts out true, so the false expected below must come from ApplyWaiting.
  bool changed = true;
  EXPECT_TRUE(rig.f.Do([&] { changed = rig.keeper->ApplyWaiting(); }));
  EXPECT_FALSE(changed);
  EXPECT_EQ(rig.store.writes, 0);
  EXPECT_TRUE(rig.keeper->Waiting());

  rig.store.busy = false;
  EXPECT_TRUE(rig.f.Do([&] { changed = rig.keeper->ApplyWaiting(); }));
  EXPECT_TRUE(changed);
  EXPECT_FALSE(rig.store.locked);
  EXPECT_EQ(rig.store.file, "Cats purr\n-- from a.txt\n%\nDogs bark\n-- from a.txt\n%\n");
  // The notice gives way to the joke on display again.
  EXPECT_EQ(rig.f.Main().jokePanel.Caption(), "Dogs bark");
  EXPECT_FALSE(rig.keeper->Waiting());
  EXPECT_TRUE(rig.f.Do([&] { changed = rig.keeper->ApplyWaiting(); }));
  EXPECT_FALSE(changed);
  EXPECT_EQ(rig.store.writes, 2); // one a change, and none more
}

TEST(KeeperTest, ADamagedFileIsMovedAsideNeverOverwritten) {
  KeepRig rig;
  // The length is given because the text ends in NULs: 6 characters and 3 NULs make 9. Without it
  // the string would stop at the first NUL and look like a sound file.
  const std::string damaged("Old\n%\n\0\0\0", 9);
  rig.store.file = damaged;
  rig.Show(1);
  rig.store.moveError = "Permission denied";
  EXPECT_FALSE(rig.Press());
  // When the damaged file cannot be moved away, the joke is not kept either, since writing would
  // destroy what may still be rescued.
  EXPECT_EQ(rig.store.file, damaged);
  EXPECT_EQ(rig.store.writes, 0);

  rig.store.moveError.clear();
  rig.Show(1);
  EXPECT_TRUE(rig.Press());
  EXPECT_EQ(rig.store.movedAside, damaged);
  // The new file starts afresh with this joke alone; "Old" is left in the file moved aside.
  EXPECT_EQ(rig.store.file, "Cats purr\n-- from a.txt\n%\n");
  EXPECT_EQ(rig.f.Main().jokePanel.Caption(),
            "The joke is kept. The kept jokes file was damaged and has been moved to " +
                Iso("/data/quibbix/kept.damaged-20261224-101500") + ".");
}

} // namespace
} // namespace quibbix
