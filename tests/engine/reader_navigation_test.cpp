// Manual navigation: line and file steps, list clicks, the resets, the order in which nested
// handlers run, and files that cannot be read.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/fakes/isolated.h"
#include "tests/fakes/reader_fixture.h"

namespace quibbix {
namespace {

// Every test gets its own reader, started on a.txt with "Animals" showing; a.txt has three entries
// and b.txt two. A failed start in SetUp is fatal, so the test body does not run on a reader that
// never started.
class NavigationTest : public ::testing::Test {
protected:
  void SetUp() override {
    f.Joke("a.txt", ReaderFixture::Entries({"Animals", "Cats purr", "Dogs bark"}));
    f.Joke("b.txt", ReaderFixture::Entries({"Birds", "Tweet"}));
    ASSERT_TRUE(f.Start());
  }
  Reader &M() { return f.Main(); }
  // Returns a reference to the live state, so each call after a command sees what that command
  // changed.
  const ReaderState &S() { return f.Main().State(); }
  ReaderFixture f;
};

// The three entries fill slots 0 to 2, so the third press lands on the empty slot 3. The fourth
// stays there, yet the read count still goes up to 4.
TEST_F(NavigationTest, NextLineWalksToTheEmptySlotAndKeepsCounting) {
  const struct {
    int line, read, row;
    const char *panel;
  } steps[] = {
      {1, 1, 1, "Cats purr"},
      {2, 2, 2, "Dogs bark"},
      {3, 3, 2, ""}, // the empty slot after the last entry has no row of its own to select
      {3, 4, 2, ""},
  };
  for (const auto &step : steps) {
    ASSERT_TRUE(f.Do([&] { M().nextLineButton.Click(); }));
    EXPECT_EQ(S().CurrentLine, step.line);
    EXPECT_EQ(S().LinesRead, step.read);
    EXPECT_EQ(M().entryList.ListIndex(), step.row);
    EXPECT_EQ(M().jokePanel.Caption(), step.panel);
  }
  EXPECT_EQ(f.shared.TimeDelay, 3333) << "an empty panel reads for BaseDelay";
  EXPECT_EQ(M().panelLineNote.Caption(), "Line :  2  UnRead: 1") << "no refresh on the empty slot";
}

TEST_F(NavigationTest, StepsAtTheStartStayPutWithoutReloading) {
  ASSERT_TRUE(f.Do([&] { M().NextLine(); }));
  std::remove(f.tree.Path("jokes/a.txt").c_str()); // a reload would now fail

  ASSERT_TRUE(f.Do([&] { M().PreviousLine(); }));
  // Time moves between the two presses so that the start time can only match the clock if the
  // second press, which has no line to go back to, restarted it.
  f.clock.Advance(5);
  ASSERT_TRUE(f.Do([&] { M().PreviousLine(); }));
  EXPECT_EQ(S().CurrentLine, 0);
  EXPECT_EQ(M().jokePanel.Caption(), "Animals");
  EXPECT_EQ(f.shared.StartTime, static_cast<float>(f.clock.Now())) << "reading time restarted";

  ASSERT_TRUE(f.Do([&] { M().PreviousFile(); }));
  EXPECT_EQ(S().CurrentFile, 0);
  EXPECT_EQ(M().fileList.ListIndex(), 0);
  EXPECT_TRUE(S().LoadNotice.empty()) << "file 0 was not loaded again";
  EXPECT_EQ(S().Lines[1], "Cats purr");
  EXPECT_EQ(M().jokePanel.Caption(), "Animals");
}

// The top row is blank and stands for the title, so row 1 is labelled "0" but selects entry 1.
TEST_F(NavigationTest, EntryListRowsSelectTheEntryOneAboveTheirNumber) {
  ASSERT_TRUE(f.Do([&] { M().entryList.UserClick(1); })); // the row reading "0"
  EXPECT_EQ(M().entryList.Rows()[1], "0");
  EXPECT_EQ(M().jokePanel.Caption(), "Cats purr");
  EXPECT_EQ(M().currentLineLabel.Caption(), "Current Line   : 1  of  3");
  // The list click writes "Unread" where the refresh writes "UnRead", so the spelling tells which
  // of them wrote last. The figure stays at 3 because picking a row does not lower it.
  EXPECT_EQ(M().panelLineNote.Caption(), "Line :  1  Unread: 3");
  // "Cats purr" has 9 characters: 3333 + 297 = 3630 ms.
  EXPECT_EQ(M().timingLine.Caption(), "TimeDelay  : " + std::to_string(3333 + 33 * 9));

  ASSERT_TRUE(f.Do([&] { M().entryList.UserClick(0); })); // the top row, a single space
  EXPECT_EQ(M().jokePanel.Caption(), "Animals");
}

// Records click handlers and the captions of the joke panel and the title line, in order.
std::vector<std::string> RecordNesting(Reader &m, const std::function<void()> &event) {
  std::vector<std::string> log;
  // The replacement handlers log first and then call the reader's own method, so a click stands in
  // the log ahead of the captions it causes.
  m.fileList.SetClickHandler([&] {
    log.push_back("fileList click");
    m.FileListClick();
  });
  m.entryList.SetClickHandler([&] {
    log.push_back("entryList click");
    m.EntryListClick();
  });
  // Observers receive a set of change bits; filtering on the caption bit keeps colour or font
  // changes out of the log.
  m.jokePanel.SetObserver([&](unsigned changes) {
    if (changes & kCaptionChanged)
      log.push_back("jokePanel " + m.jokePanel.Caption());
  });
  m.titleLine.SetObserver([&](unsigned changes) {
    if (changes & kCaptionChanged)
      log.push_back("titleLine " + m.titleLine.Caption());
  });
  EXPECT_TRUE(m.Deliver(event));
  m.jokePanel.SetObserver(nullptr);
  m.titleLine.SetObserver(nullptr);
  return log;
}

// The load happens inside the file list's click, which the refresh triggers, so its captions
// appear between the two entry list clicks. The last click is followed by no panel line because
// the panel already shows "Birds" and its caption does not change.
TEST_F(NavigationTest, NextFileRunsNestedHandlersInOrder) {
  // Leaves row 0 first, so that Next File's return to row 0 is a change of selection and runs the
  // entry list's handler.
  ASSERT_TRUE(f.Do([&] { M().NextLine(); }));
  EXPECT_EQ(RecordNesting(M(), [&] { M().NextFile(); }),
            (std::vector<std::string>{
                "entryList click",   // Next File selects row 0 of the old entry list...
                "jokePanel Animals", // ...which briefly shows the old file's title
                "fileList click",    // the refresh selects the new file's row
                "jokePanel ",
                "titleLine Title  [" + Iso("Animals") +
                    "]", // the loader's reset names the file read before
                "titleLine Title  [" + Iso("Birds") + "]   (1024x768)", "jokePanel Birds",
                "entryList click", // the line refresh selects row 0 of the new entry list
            }));
  EXPECT_EQ(S().CurrentFile, 1);
  // The start counted a.txt as the first opened file, and Next File added b.txt.
  EXPECT_EQ(S().FilesOpened, 2);
}

// Here the user's click starts the chain, so the file list comes first and the old entry list is
// reset from within it. No entry list click follows the load, unlike with Next File, which is why
// the new list ends without a selection.
TEST_F(NavigationTest, FileClickFromAnEntryFlashesTheOldTitle) {
  ASSERT_TRUE(f.Do([&] { M().entryList.UserClick(2); }));
  EXPECT_EQ(RecordNesting(M(), [&] { M().fileList.UserClick(1); }),
            (std::vector<std::string>{
                "fileList click",
                "jokePanel ",
                "entryList click", // row 0 of the old entry list
                "jokePanel Animals",
                "titleLine Title  [" + Iso("Animals") + "]",
                "titleLine Title  [" + Iso("Birds") + "]   (1024x768)",
                "jokePanel Birds",
            }));
  EXPECT_EQ(M().entryList.ListIndex(), -1) << "the new entry list has no row selected";
  // The old entry list's click wrote "Unread"; the new file's refresh writes last.
  EXPECT_EQ(M().panelLineNote.Caption(), "Line :  0  UnRead: 2");
}

// The index stops at 2, one past b.txt, but every press is counted: 1 from the start plus 4 makes
// 5.
TEST_F(NavigationTest, NextFilePastTheEndLoadsNothingAndCountsOn) {
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(f.Do([&] { M().NextFile(); }));
  EXPECT_EQ(S().CurrentFile, 2) << "one past the last file";
  EXPECT_EQ(S().FilesOpened, 5);
  EXPECT_EQ(M().jokePanel.Caption(), "Birds") << "entry 0 of the file still in the table";
  EXPECT_EQ(M().fileProgressLabel.Caption(), "File : 1 of 2 , UnOpened 0")
      << "no refresh at the end";

  ASSERT_TRUE(f.Do([&] { M().PreviousFile(); }));
  EXPECT_EQ(S().CurrentFile, 1);
  // The unopened figure is the file count less the files opened, with no lower limit: 2 - 5 = -3.
  EXPECT_EQ(M().fileProgressLabel.Caption(), "File : 1 of 2 , UnOpened -3");
  EXPECT_EQ(M().panelFileNote.Caption(), "File :  1  UnOpened: -3");
}

// The notice for the slot past the last file belongs to that slot: back on a readable file whose
// row did not change, nothing is reloaded and the panel shows that file's title slot, not the
// notice.
TEST_F(NavigationTest, ANoticeShowsOnlyWhileItsFileIsCurrent) {
  // Next File does not load the slot past the end, so no notice arises from it. Reset Lines reads
  // the current file again, and on this slot that is what sets the notice.
  ASSERT_TRUE(f.Do([&] {
    M().ResetFilesCommand();
    M().NextFile();
    M().NextFile();
    M().ResetLinesCommand();
  }));
  ASSERT_EQ(S().CurrentFile, 2);
  ASSERT_EQ(S().LoadNotice, "There is no joke file here.");
  ASSERT_TRUE(f.Do([&] { M().ShowCurrentLine(); }));
  EXPECT_EQ(M().jokePanel.Caption(), "There is no joke file here.") << "its own slot shows it";

  ASSERT_TRUE(f.Do([&] { M().PreviousFile(); }));
  EXPECT_EQ(S().CurrentFile, 1);
  EXPECT_EQ(M().currentFileLabel.Caption(), "Current File   : " + Iso("b.txt"));
  EXPECT_EQ(M().jokePanel.Caption(), "") << "b.txt's title slot, emptied by Reset Lines";
  EXPECT_EQ(M().timingLine.Caption(), "TimeDelay  : 3333");
}

// The file is read again, but its title is not put back on the panel, so the reading time falls to
// the bare 3333 ms. The start time of 0 makes the next tick of a running mode advance at once.
TEST_F(NavigationTest, ResetLinesOnASelectedEntryLeavesThePanelEmpty) {
  ASSERT_TRUE(f.Do([&] { M().entryList.UserClick(2); }));
  ASSERT_EQ(M().jokePanel.Caption(), "Dogs bark");
  ASSERT_TRUE(f.Do([&] { M().resetLinesButton.Click(); }));
  EXPECT_EQ(M().jokePanel.Caption(), "");
  EXPECT_EQ(f.shared.TimeDelay, 3333);
  EXPECT_EQ(f.shared.StartTime, 0);
  EXPECT_EQ(S().FilesOpened, 0);
  EXPECT_EQ(S().OpenedHistory[1], 0);
  EXPECT_EQ(S().Lines[2], "Dogs bark") << "the file was read again";
  EXPECT_EQ(M().entryList.ListIndex(), -1);
}

TEST_F(NavigationTest, ResetFilesReturnsToTheFirstFile) {
  // Moves to another file and line first, so that the zeros checked below are the work of the
  // reset and not left over from the start.
  ASSERT_TRUE(f.Do([&] {
    M().NextFile();
    M().NextLine();
  }));
  ASSERT_TRUE(f.Do([&] { M().resetFilesItem.Click(); }));
  EXPECT_EQ(S().CurrentFile, 0);
  EXPECT_EQ(S().FilesOpened, 0);
  EXPECT_EQ(S().CurrentLine, 0);
  EXPECT_EQ(M().fileList.ListIndex(), 0);
  EXPECT_EQ(M().jokePanel.Caption(), "Animals");
  EXPECT_EQ(S().Lines[1], "Cats purr");
  EXPECT_EQ(M().mainWindow.Title(), "Quibbix  [" + Iso("a.txt") + "]  ");
}

// Both cases run the same steps and differ in the row clicked: a folder, which is listed like a
// file but cannot be read as one, or a file that disappears after it was listed.
TEST(UnreadableFileTest, PanelExplainsWhyAndTheNextGoodLoadClearsIt) {
  const struct {
    const char *name;
    void (*spoil)(ReaderFixture &);
  } cases[] = {
      {"folder", [](ReaderFixture &f) { f.tree.Folder("jokes/old"); }},
      {"vanished", [](ReaderFixture &) {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ReaderFixture f;
    f.Joke("a.txt", ReaderFixture::Entries({"Animals", "Cats purr"}));
    f.Joke("gone.txt", ReaderFixture::Entries({"Gone"}));
    c.spoil(f);
    ASSERT_TRUE(f.Start());
    Reader &m = f.Main();
    // Must come after the start, when the list has been built; removed earlier, the file would
    // have no row to click.
    std::remove(f.tree.Path("jokes/gone.txt").c_str());
    const int row = std::string(c.name) == "folder" ? f.IndexOf("old") : f.IndexOf("gone.txt");
    // Row 0 is a.txt, the readable file that the second half of the test goes back to.
    ASSERT_GT(row, 0);

    ASSERT_TRUE(f.Do([&] { m.fileList.UserClick(row); }));
    EXPECT_FALSE(m.State().LoadNotice.empty());
    EXPECT_EQ(m.jokePanel.Caption(), m.State().LoadNotice);
    EXPECT_EQ(m.State().CurrentLineCount(), 0);
    // The blank top row stays even when nothing was loaded; only the numbered rows are gone.
    EXPECT_EQ(m.entryList.Rows(), (std::vector<std::string>{" "}));

    ASSERT_TRUE(f.Do([&] { m.fileList.UserClick(0); }));
    EXPECT_TRUE(m.State().LoadNotice.empty());
    EXPECT_EQ(m.jokePanel.Caption(), "Animals");
  }
}

TEST(FullLibraryTest, TheSlotPastAFullCatalogueIsAnEmptySlot) {
  ReaderFixture f;
  f.FullCatalogue();
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_EQ(m.State().FileCount, kCatalogueSize);
  // Jumps to the last file, so that a single Next File reaches the slot whose index equals the
  // catalogue size.
  ASSERT_TRUE(f.Do([&] { m.fileList.UserClick(kCatalogueSize - 1); }));
  ASSERT_TRUE(f.Do([&] { m.NextFile(); }));
  EXPECT_EQ(m.State().CurrentFile, kCatalogueSize);
  ASSERT_NE(m.State().Current(), nullptr) << "the table keeps a slot past its last file";
  EXPECT_EQ(m.State().Current()->Name, "");

  // Makes the reader load the nameless slot, which must give no entries, before the linear walk is
  // started from it.
  ASSERT_TRUE(f.Do([&] { m.ResetLinesCommand(); }));
  EXPECT_EQ(m.State().CurrentLineCount(), 0);
  ASSERT_TRUE(f.Do([&] { m.LinearToggle(); }));
  ASSERT_TRUE(f.TickAfter(100));
  EXPECT_EQ(m.State().CurrentFile, 0) << "the walk moves on from the empty slot and wraps";
  EXPECT_EQ(m.jokePanel.Caption(), "f000.txt");
}

} // namespace
} // namespace quibbix
