// The reader with the real POSIX services on hostile libraries: special files, links, unreadable
// entries, huge and broken files, a very deep tree, a very crowded folder, and entries that vanish
// or change kind after the scan. Start-up and every load must end (a hang fails the test through
// a guard), the state must stay consistent, later commands must go on working, and an entry that
// cannot be read must say why in the joke panel. Also the faults found by fuzzing, kept as cases.

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/entries.h"
#include "engine/library.h"
#include "tests/fakes/hang_guard.h"
#include "tests/fakes/hostile_library.h"
#include "tests/fakes/isolated.h"
#include "tests/fakes/reader_fixture.h"
#include "tests/fakes/unprivileged.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using std::chrono::seconds;

bool StartWithin(ReaderFixture &f) {
  HangGuard guard(seconds(kStartUpBoundSeconds), "start-up");
  return f.Start();
}

// Delivers one event within the load bound, then checks the state.
void Act(ReaderFixture &f, const std::string &what, const std::function<void()> &event) {
  {
    HangGuard guard(seconds(kLoadBoundSeconds), what);
    ASSERT_TRUE(f.Do(event)) << what;
  }
  ASSERT_EQ(Inconsistencies(f.Main()), "") << what;
}

Names Catalogued(const ReaderState &state) {
  Names paths;
  for (int i = 0; i < state.FileCount; ++i)
    paths.push_back(state.Catalogue[i].Path + state.Catalogue[i].Name);
  return paths;
}

// Runs a mode for a number of ticks, each long enough to move on, checking after every tick.
void RunMode(ReaderFixture &f, int ticks, const std::function<void()> &toggle) {
  Reader &m = f.Main();
  Act(f, "switching a mode on", toggle);
  ASSERT_TRUE(m.countdownTimer.Enabled());
  for (int i = 0; i < ticks; ++i)
    Act(f, "tick " + std::to_string(i), [&] {
      f.clock.Advance(400); // past the longest reading time: 3333 + 33 * 10000 ms
      m.countdownTimer.Tick();
    });
  Act(f, "switching the mode off", toggle);
  ASSERT_FALSE(m.countdownTimer.Enabled());
}

TEST(HostileLibrary, EveryOddEntryLoadsInTimeAndSaysWhyWhenItCannotBeRead) {
  RunUnprivileged([] {
    ReaderFixture f;
    const std::vector<HostileEntry> expected = MakeHostileLibrary(f.tree);
    ASSERT_TRUE(StartWithin(f));
    Reader &m = f.Main();
    ASSERT_EQ(Inconsistencies(m), "");

    Names wanted;
    for (const HostileEntry &e : expected)
      wanted.push_back(e.path);
    ASSERT_EQ(Catalogued(m.State()), wanted);

    for (int row = 0; row < m.fileList.ListCount(); ++row) {
      const HostileEntry &e = expected[static_cast<std::size_t>(row)];
      SCOPED_TRACE(e.path);
      Act(f, "loading " + e.path, [&] { m.fileList.UserClick(row); });
      EXPECT_EQ(m.jokePanel.Caption(), e.panel);
      EXPECT_EQ(m.mainWindow.Title(), "Quibbix  [" + Iso(m.State().Catalogue[row].Name) + "]  ");
      Act(f, "Next Line", [&] { m.nextLineButton.Click(); });
      Act(f, "Previous Line", [&] { m.previousLineButton.Click(); });
    }

    const auto entriesOf = [&](const char *name) {
      Act(f, std::string("loading ") + name, [&] { m.fileList.UserClick(f.IndexOf(name)); });
      const ReaderState &s = m.State();
      return Names(s.Lines.begin(), s.Lines.begin() + s.CurrentLineCount());
    };
    EXPECT_EQ(entriesOf("invalid-utf8.txt"),
              (Names{"Caf\xC3\xA9", "\xC3\xBF\xC3\xBE na\xC3\xAFve"}));
    EXPECT_EQ(entriesOf("mixed-ends.txt"), (Names{"One", "Two", "Three", "Four", "", "Five"}));
    EXPECT_EQ(entriesOf("sparse.txt"), (Names{"Sparse title", SparseFiller()}));
    EXPECT_EQ(entriesOf("binary.bin"), Names{});

    // The modes then run over the library; the two huge files, whose every load reads 64 MB, have
    // had their turn and now vanish instead. Enough ticks for the linear walk to pass every entry.
    fs::remove(f.tree.Path("jokes/long-line.txt"));
    fs::remove(f.tree.Path("jokes/sparse.txt"));
    RunMode(f, 100, [&] { m.randomButton.Click(); });
    RunMode(f, 60, [&] { m.linearButton.Click(); });
  });
}

TEST(HostileLibrary, ATreeAThousandFoldersDeepIsCataloguedToItsBottom) {
  RunUnprivileged([] {
    ReaderFixture f;
    MakeDeepLibrary(f.tree, 1000);
    ASSERT_TRUE(StartWithin(f));
    Reader &m = f.Main();
    const ReaderState &s = m.State();

    ASSERT_EQ(s.FileCount, 1001);
    std::string path = "jokes/";
    for (int i = 0; i < 1000; ++i, path += "d/") {
      EXPECT_EQ(s.Catalogue[i].Path, path);
      EXPECT_EQ(s.Catalogue[i].Name, "d");
    }
    EXPECT_EQ(s.Catalogue[1000].Path + s.Catalogue[1000].Name, path + "bottom.txt");
    for (int i = 0; i < 1000; i += 125) {
      Act(f, "loading level " + std::to_string(i), [&] { m.fileList.UserClick(i); });
      EXPECT_EQ(m.jokePanel.Caption(), "\"" + Iso("d") + "\" is a folder, not a joke file.");
    }
    Act(f, "loading the bottom", [&] { m.fileList.UserClick(1000); });
    EXPECT_EQ(m.jokePanel.Caption(), "Bottom");
    RunMode(f, 250, [&] { m.linearButton.Click(); });
  });
}

// A folder whose path is longer than the system allows can be neither listed nor opened. The walk
// catalogues the tree down to it, and its row says why nothing below it is listed; the tree, far
// past the limit, is still removed afterwards.
TEST(HostileLibrary, AFolderPastThePathLimitTakesARowThatSaysWhyNothingBelowIsListed) {
  RunUnprivileged([] {
    const std::string name(200, 'd');
    std::string root;
    {
      ReaderFixture f;
      root = f.tree.Root();
      MakeDeepLibrary(f.tree, 1500, name);
      ASSERT_TRUE(StartWithin(f));
      Reader &m = f.Main();
      const ReaderState &s = m.State();

      std::string path = "jokes/";
      int fitting = 0; // folders whose paths the system takes
      for (; (root + "/" + path + name).size() < PATH_MAX; path += name + "/")
        ++fitting;
      ASSERT_EQ(s.FileCount, fitting + 1);
      EXPECT_EQ(s.Catalogue[fitting].Path + s.Catalogue[fitting].Name, path + name);
      Act(f, "the last folder that fits", [&] { m.fileList.UserClick(fitting - 1); });
      EXPECT_EQ(m.jokePanel.Caption(), Quoted(name) + " is a folder, not a joke file.");
      Act(f, "the folder past the limit", [&] { m.fileList.UserClick(fitting); });
      EXPECT_EQ(m.jokePanel.Caption(),
                Quoted(name) +
                    " lies too deep to be opened: its path is longer than the system allows.");
      RunMode(f, 60, [&] { m.linearButton.Click(); });
    }
    EXPECT_FALSE(fs::exists(root));
  });
}

TEST(HostileLibrary, AHundredThousandFilesFillTheCatalogueAndStaySteppable) {
  RunUnprivileged([] {
    ReaderFixture f;
    MakeCrowdedLibrary(f.tree, 100000);
    ASSERT_TRUE(StartWithin(f));
    Reader &m = f.Main();
    const ReaderState &s = m.State();

    ASSERT_EQ(s.FileCount, kMaxCatalogue);
    EXPECT_EQ(m.fileList.Rows().front(), "f100000");
    EXPECT_EQ(m.fileList.Rows().back(), "f" + std::to_string(100000 + kMaxCatalogue - 1));
    Act(f, "the last file", [&] { m.fileList.UserClick(kMaxCatalogue - 1); });
    for (int i = 0; i < 3; ++i)
      Act(f, "Next File " + std::to_string(i), [&] { m.nextFileButton.Click(); });
    EXPECT_EQ(s.CurrentFile, kMaxCatalogue) << "one past the last file, the empty slot";
    Act(f, "Reset Lines past the table", [&] { m.resetLinesButton.Click(); });
    Act(f, "Previous File", [&] { m.previousFileButton.Click(); });
    RunMode(f, 250, [&] { m.randomButton.Click(); });
  });
}

TEST(HostileLibrary, EntriesThatVanishOrChangeAfterTheScanSayWhatHappened) {
  RunUnprivileged([] {
    ReaderFixture f;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
      f.Joke(name, ReaderFixture::Entries({name, "A joke"}));
    ASSERT_TRUE(StartWithin(f));
    Reader &m = f.Main();

    fs::remove(f.tree.Path("jokes/a.txt"));
    fs::remove(f.tree.Path("jokes/b.txt"));
    f.tree.Folder("jokes/b.txt");
    fs::remove(f.tree.Path("jokes/c.txt"));
    ASSERT_EQ(mkfifo(f.tree.Path("jokes/c.txt").c_str(), 0644), 0);
    fs::remove(f.tree.Path("jokes/d.txt"));
    fs::create_symlink("/dev/zero", f.tree.Path("jokes/d.txt"));
    f.Joke("e.txt", "Rewritten\n");

    const struct {
      int row;
      std::string panel;
    } cases[] = {
        {0, "\"" + Iso("a.txt") + "\" is no longer there."},
        {1, "\"" + Iso("b.txt") + "\" is a folder, not a joke file."},
        {2, "\"" + Iso("c.txt") + "\" is not a plain file."},
        {3, "\"" + Iso("d.txt") + "\" is not a plain file."},
        {4, "Rewritten"},
    };
    for (const auto &c : cases) {
      Act(f, "loading " + c.panel, [&] { m.fileList.UserClick(c.row); });
      EXPECT_EQ(m.jokePanel.Caption(), c.panel);
      EXPECT_EQ(m.State().CurrentLineCount(), c.row == 4 ? 1 : 0);
    }
    RunMode(f, 200, [&] { m.randomButton.Click(); });
    RunMode(f, 50, [&] { m.linearButton.Click(); });
  });
}

// Root reads every file and lists every folder whatever their modes. The runs above give up
// root's rights, so this is the one place it is seen; it touches only its own tree.
TEST(HostileLibrary, RootReadsAndListsWhatTheModesShutEveryoneElseOutOf) {
  if (Unprivileged())
    GTEST_SKIP() << "only root reads past the modes";
  ReaderFixture f;
  f.Joke("locked.txt", "Locked\n");
  f.Joke("shut/hidden.txt", "Hidden\n");
  ASSERT_TRUE(f.tree.SetMode("jokes/locked.txt", 0));
  ASSERT_TRUE(f.tree.SetMode("jokes/shut", 0));
  fs::create_symlink("/proc/self/mem", f.tree.Path("jokes/mem"));
  ASSERT_TRUE(StartWithin(f));
  Reader &m = f.Main();

  ASSERT_EQ(Catalogued(m.State()),
            (Names{"jokes/locked.txt", "jokes/mem", "jokes/shut", "jokes/shut/hidden.txt"}));
  const std::string panels[] = {"Locked", "\"" + Iso("mem") + "\" could not be read.",
                                "\"" + Iso("shut") + "\" is a folder, not a joke file.", "Hidden"};
  for (int row = 0; row < 4; ++row) {
    Act(f, "loading " + panels[row], [&] { m.fileList.UserClick(row); });
    EXPECT_EQ(m.jokePanel.Caption(), panels[row]);
  }
}

// Found by fuzzing: a file whose last entry fills the table just as the file ends was judged as
// if reading had stopped early, so a Windows-1252 letter at its very end, which looks like the
// start of a UTF-8 character, turned into a replacement character.
TEST(HostileLibrary, AFileEndingJustAsItsLastEntryFillsTheTableKeepsItsEncoding) {
  EXPECT_EQ(ReadEntries("a\nb\ncaf\xE9", {3, 100}), (Names{"a", "b", "caf\xC3\xA9"}));
  EntryReader reader({3, 100});
  reader.Feed("a\nb\ncaf\xE9");
  EXPECT_EQ(reader.Finish(true), (Names{"a", "b", "caf\xC3\xA9"}));
  EXPECT_FALSE(reader.ReadAsUtf8());
}

} // namespace
} // namespace quibbix
