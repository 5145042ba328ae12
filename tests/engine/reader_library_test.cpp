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

namespace quibbix {
namespace {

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
  EXPECT_EQ(Seen(m), Seen(fresh.Main()));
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
