// Reading another library than jokes/ below the working directory: a folder given before
// start-up, and File > Open Library during the run, which must leave the reader exactly as a
// fresh start on that folder would, with the user's reading time, colours and font kept.

#include <string>

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "engine/state.h"
#include "tests/fakes/isolated.h"
#include "tests/fakes/reader_fixture.h"
#include "tests/fakes/seen_state.h"
#include "tests/fakes/unprivileged.h"

namespace quibbix {
namespace {

// All of Seen, and the window title and the timing line too.
std::map<std::string, std::string> WholeView(Reader &m) {
  std::map<std::string, std::string> seen = Seen(m);
  seen["timingLine"] = m.timingLine.Caption();
  seen["title"] = m.mainWindow.Title();
  return seen;
}

// The entries in which two views differ, one a line; empty when they are the same.
std::string Differences(const std::map<std::string, std::string> &switched,
                        const std::map<std::string, std::string> &fresh) {
  std::string differences;
  for (const auto &[name, text] : switched) {
    const auto other = fresh.find(name);
    if (other == fresh.end() || other->second != text)
      differences += name + ": switched \"" + text.substr(0, 200) + "\", fresh \"" +
                     (other == fresh.end() ? "(none)" : other->second.substr(0, 200)) + "\"\n";
  }
  return differences;
}

void WriteTwoLibraries(ReaderFixture &f) {
  f.Joke("a.txt", ReaderFixture::Entries({"Alpha", "A one", "A two"}));
  f.Joke("b.txt", ReaderFixture::Entries({"Beta", "B one"}));
  f.tree.File("mine/c.txt", ReaderFixture::Entries({"Gamma", "C one", "C two", "C three"}));
  f.tree.File("mine/sub/d.txt", ReaderFixture::Entries({"Delta", "D one"}));
  f.tree.File("mine/e.txt", ReaderFixture::Entries({"Epsilon"}));
}

TEST(LibraryFolderTest, OpenLibraryLeavesTheReaderAsAFreshStartOnThatFolderWithTheUsersSettings) {
  ReaderFixture f;
  WriteTwoLibraries(f);
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  // The user reads for a while in random mode, with a reading time, colours and font of their own.
  f.random.Fallback = 0.6f;
  ASSERT_TRUE(f.Do([&] { m.randomButton.Click(); }));
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(f.TickAfter(60));
  ASSERT_TRUE(f.Do([&] { m.nextLineButton.Click(); }));
  f.OnSettings([](Settings &w) {
    w.baseDelayBar.SetValue(1000);
    w.perCharDelayBar.SetValue(10);
    w.textRedBar.SetValue(10);
    w.backBlueBar.SetValue(200);
  });
  ASSERT_TRUE(f.Do([&] { m.settingsButton.Click(); }));
  FontSpec font = m.jokePanel.Font();
  font.name = "Serif";
  font.italic = true;
  m.jokePanel.SetFont(font);
  f.random.Fallback = 0;

  f.dialogs.Folder = f.tree.Path("mine");
  ASSERT_TRUE(f.Do([&] { m.openLibraryItem.Click(); }));
  EXPECT_EQ(f.dialogs.FolderRequests, (std::vector<std::string>{f.tree.Path("jokes")}))
      << "the chooser opens on the library in use";
  EXPECT_EQ(f.memory.Remembered, (std::vector<std::string>{f.tree.Path("mine")}));

  ReaderFixture fresh;
  fresh.Main().SetLibraryFolder(f.tree.Path("mine"));
  ASSERT_TRUE(fresh.Start());
  // The reading time differs by the user's own settings, checked below.
  auto switched = WholeView(m), started = WholeView(fresh.Main());
  switched.erase("timingLine");
  started.erase("timingLine");
  EXPECT_EQ(Differences(switched, started), "");
  EXPECT_EQ(m.jokePanel.Caption(), "Gamma");

  // What the user set stays, and the reading time is the user's own.
  EXPECT_EQ(f.shared.BaseDelay, 1000);
  EXPECT_EQ(f.shared.PerCharDelay, 10);
  EXPECT_EQ(f.shared.TextColour(), Rgb(10, 254, 254));
  EXPECT_EQ(m.jokePanel.ForeColor(), Rgb(10, 254, 254));
  EXPECT_EQ(m.fileList.BackColor(), Rgb(0, 0, 200));
  EXPECT_EQ(m.jokePanel.Font(), font);
  EXPECT_EQ(m.timingLine.Caption(), "TimeDelay  : " + std::to_string(1000 + 10 * 5));
}

// Run without root's rights, for whom no folder is shut.
TEST(LibraryFolderTest, ASwitchInTheMiddleOfARandomCycleShowsWhatAFreshStartOnThatFolderShows) {
  RunUnprivileged([] {
    for (const char *folder : {"mine", "empty", "gone", "shut"}) {
      SCOPED_TRACE(folder);
      ReaderFixture f;
      WriteTwoLibraries(f);
      f.Joke("c.txt", ReaderFixture::Entries({"Gamma", "G one"}));
      f.tree.Folder("empty");
      f.tree.File("shut/hidden.txt", "Hidden\n");
      ASSERT_TRUE(f.tree.SetMode("shut", 0));
      // Two of the three files drawn: the next draws of a leftover cycle would avoid their
      // indexes, and a leftover count would say fewer files are unopened.
      ASSERT_TRUE(f.Start());
      Reader &m = f.Main();
      ASSERT_TRUE(f.Do([&] { m.randomButton.Click(); }));
      ASSERT_TRUE(f.TickAfter(60));
      ASSERT_EQ(m.State().FilesOpened, 2);

      f.dialogs.Folder = f.tree.Path(folder);
      ASSERT_TRUE(f.Do([&] { m.openLibraryItem.Click(); }));
      ReaderFixture fresh;
      fresh.clock.Set(f.clock.Now());
      fresh.Main().SetLibraryFolder(f.tree.Path(folder));
      ASSERT_TRUE(fresh.Start());
      EXPECT_EQ(Differences(WholeView(m), WholeView(fresh.Main())), "");

      // And they go on alike.
      for (ReaderFixture *r : {&f, &fresh}) {
        ASSERT_TRUE(r->Do([&] { r->Main().randomButton.Click(); }));
        for (int i = 0; i < 4; ++i)
          ASSERT_TRUE(r->TickAfter(60));
        ASSERT_TRUE(r->Do([&] { r->Main().nextLineButton.Click(); }));
      }
      const auto seen = WholeView(m);
      EXPECT_EQ(Differences(seen, WholeView(fresh.Main())), "");
      for (const auto &[name, text] : seen)
        EXPECT_EQ(text.find(": -1"), std::string::npos) << name << ": " << text;
    }
  });
}

TEST(LibraryFolderTest, ACancelledChooserChangesNothingAndAnEmptyOrVanishedFolderSaysWhere) {
  ReaderFixture f;
  WriteTwoLibraries(f);
  f.tree.Folder("empty");
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_TRUE(f.Do([&] { m.nextFileButton.Click(); }));

  const auto before = Seen(m);
  f.dialogs.Folder.reset();
  ASSERT_TRUE(f.Do([&] { m.openLibraryItem.Click(); }));
  EXPECT_EQ(Seen(m), before);
  EXPECT_TRUE(f.memory.Remembered.empty());

  for (const char *folder : {"empty", "gone"}) {
    SCOPED_TRACE(folder);
    f.dialogs.Folder = f.tree.Path(folder);
    ASSERT_TRUE(f.Do([&] { m.openLibraryItem.Click(); }));
    EXPECT_EQ(m.State().FileCount, 0);
    EXPECT_EQ(m.fileList.ListCount(), 0);
    EXPECT_EQ(m.jokePanel.Caption(),
              "No joke files were found in " + Iso(f.tree.Path(folder)) + ".");
    // Commands on no library stay harmless.
    ASSERT_TRUE(f.Do([&] { m.nextFileButton.Click(); }));
    ASSERT_TRUE(f.Do([&] { m.linearButton.Click(); }));
    ASSERT_TRUE(f.TickAfter(60));
  }
  // And back to a real library.
  f.dialogs.Folder = f.tree.Path("jokes");
  ASSERT_TRUE(f.Do([&] { m.openLibraryItem.Click(); }));
  EXPECT_EQ(m.fileList.Rows(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(m.jokePanel.Caption(), "Alpha");
}

TEST(LibraryFolderTest, AFolderGivenBeforeStartUpTakesThePlaceOfJokes) {
  const struct {
    const char *folder; // relative to the tree, or absolute when marked
    bool absolute;
  } cases[] = {{"mine", true}, {"mine/", true}, {"mine", false}, {"mine/", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.absolute ? " absolute" : " relative"));
    ReaderFixture f;
    WriteTwoLibraries(f);
    f.Main().SetLibraryFolder(c.absolute ? f.tree.Path(c.folder) : c.folder);
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(f.Main().fileList.Rows(),
              (std::vector<std::string>{"c.txt", "e.txt", "sub", "d.txt"}));
    EXPECT_EQ(f.Main().jokePanel.Caption(), "Gamma");
    EXPECT_EQ(f.Main().LibraryPath(), f.tree.Path("mine"));
  }
}

} // namespace
} // namespace quibbix
