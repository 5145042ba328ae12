// Random choice: cycles of files and entries, the redraw test and its termination in every state
// the counters and histories can reach, and files without entries.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fakes/reader_fixture.h"

namespace quibbix {
namespace {

TEST(RandomFileTest, ThirdDrawOfThreeFilesCompletesTheCycleBeforeLoading) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "a1"}));
  f.Joke("b.txt", ReaderFixture::Entries({"B", "b1"}));
  f.Joke("c.txt", ReaderFixture::Entries({"C", "c1"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const ReaderState &s = m.State();
  ASSERT_TRUE(f.Do([&] { m.ResetFilesCommand(); }));
  ASSERT_EQ(s.FilesOpened, 0);

  // Drawn files are drawn again until an undrawn one comes up.
  f.random.PushIndices(3, {1, 1, 0, 1, 0, 2});
  const int before = f.random.Draws;
  ASSERT_TRUE(f.Do([&] { m.PickRandomFile(); }));
  EXPECT_EQ(s.CurrentFile, 1);
  EXPECT_EQ(s.FilesOpened, 1);
  EXPECT_EQ(s.OpenedHistory[1], 1);
  EXPECT_EQ(m.jokePanel.Caption(), "B") << "selecting the row shows the title";
  ASSERT_TRUE(f.Do([&] { m.PickRandomFile(); }));
  EXPECT_EQ(s.CurrentFile, 0);
  EXPECT_EQ(s.OpenedHistory[2], 0);
  EXPECT_EQ(s.FilesOpened, 2);
  ASSERT_TRUE(f.Do([&] { m.PickRandomFile(); }));
  EXPECT_EQ(s.CurrentFile, 2);
  EXPECT_EQ(f.random.Draws - before, 6);
  EXPECT_EQ(s.FilesOpened, 0) << "the cycle is complete";
  for (int slot : s.OpenedHistory)
    EXPECT_EQ(slot, 0);
  EXPECT_TRUE(s.FilesDrawn.none()) << "the last file does not count against the next cycle";
  EXPECT_EQ(m.jokePanel.Caption(), "C");
  EXPECT_EQ(s.Lines[1], "c1");
}

TEST(RandomFileTest, ASingleFileCompletesItsCycleAtOnce) {
  ReaderFixture f;
  f.Joke("only.txt", ReaderFixture::Entries({"Only", "joke"}));
  f.random.Fallback = 0.75f;
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  EXPECT_EQ(m.State().FilesOpened, 0);
  EXPECT_EQ(m.State().OpenedHistory[1], 0);
  ASSERT_TRUE(f.Do([&] { m.RandomToggle(); }));
  EXPECT_EQ(m.State().CurrentFile, 0);
  EXPECT_EQ(m.State().FilesOpened, 0);
  EXPECT_EQ(m.jokePanel.Caption(), "Only");
  EXPECT_EQ(m.panelFileNote.Caption(), "File :  0  UnOpened: 1");
}

TEST(RandomLineTest, FourEntryFileIsLeftAfterTheFourthDraw) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"Four", "One", "Two", "Three"}));
  f.Joke("b.txt", ReaderFixture::Entries({"Other", "x"}));
  f.random.PushIndices(2, {1}); // start-up draws b.txt, then comes up on a.txt
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const ReaderState &s = m.State();
  f.clock.Set(100);
  f.random.PushIndices(2, {0}); // switching random mode on draws a.txt
  ASSERT_TRUE(f.Do([&] { m.RandomToggle(); }));
  ASSERT_EQ(s.CurrentFile, 0);
  ASSERT_EQ(m.jokePanel.Caption(), "Four");

  std::vector<std::string> timing;
  m.timingLine.SetObserver([&](unsigned) { timing.push_back(m.timingLine.Caption()); });
  // Entries 3, 1, 3 again (redrawn), 4 (the empty slot), 2; then the next file, b.txt.
  f.random.PushIndices(4, {2, 0, 2, 3, 1});
  f.random.PushIndices(2, {1});
  const struct {
    int line;
    const char *panel;
    std::vector<int> history;
  } ticks[] = {
      {3, "Three", {3}},
      {1, "One", {3, 1}},
      {4, "", {3, 1, 4}},
  };
  for (const auto &t : ticks) {
    ASSERT_TRUE(f.TickAfter(100));
    EXPECT_EQ(s.CurrentLine, t.line);
    EXPECT_EQ(m.jokePanel.Caption(), t.panel);
    EXPECT_EQ(s.LinesRead, static_cast<int>(t.history.size()));
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_EQ(s.ReadHistory[k + 1], k < t.history.size() ? t.history[k] : 0) << k + 1;
  }
  EXPECT_EQ(timing[0], "CountDown  : " + std::to_string(3333 + 33 * 4 - 100000) + " ms");
  EXPECT_EQ(timing[1], "3") << "the drawn entry's number shows for an instant";
  EXPECT_EQ(timing[2], "TimeDelay  : " + std::to_string(3333 + 33 * 5));
  EXPECT_EQ(m.lineProgressLabel.Caption(), "Line :  3 of 4  Unread: 1");
  EXPECT_EQ(m.panelLineNote.Caption(), "Line :  4  UnRead: 1");

  ASSERT_TRUE(f.TickAfter(100)); // entry 2, the fourth draw: the file is used up
  EXPECT_EQ(s.CurrentFile, 1);
  EXPECT_EQ(m.jokePanel.Caption(), "Other");
  EXPECT_EQ(s.LinesRead, 0);
  EXPECT_EQ(s.ReadHistory[1], 0);
  EXPECT_EQ(s.FilesOpened, 1);
  EXPECT_EQ(s.OpenedHistory[1], 1);
  EXPECT_EQ(f.random.Pending(), 0u);
}

TEST(RandomLineTest, AFileWithoutEntriesCountsAsUsedUp) {
  ReaderFixture f;
  f.Joke("a.txt", "");
  f.Joke("b.txt", ReaderFixture::Entries({"B", "b1"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_EQ(m.State().CurrentLineCount(), 0);
  f.random.PushIndices(2, {0, 1});
  ASSERT_TRUE(f.Do([&] {
    m.ResetFilesCommand();
    m.RandomToggle();
  }));
  ASSERT_EQ(m.State().CurrentFile, 0);

  ASSERT_TRUE(f.TickAfter(100)); // draws entry 1, which has no row; then the next file
  EXPECT_EQ(m.State().CurrentFile, 1);
  EXPECT_EQ(m.jokePanel.Caption(), "B");
  EXPECT_EQ(m.State().LinesRead, 0);
}

TEST(RandomLineTest, ALibraryOfOneEmptyFileNeverHangs) {
  ReaderFixture f;
  f.Joke("a.txt", "");
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_TRUE(f.Do([&] { m.RandomToggle(); }));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(f.TickAfter(100));
  EXPECT_EQ(m.State().CurrentFile, 0);
  EXPECT_EQ(m.jokePanel.Caption(), "");
  EXPECT_LT(f.random.Draws, 20);
}

TEST(RandomLineTest, TheOnlyFileWithoutEntriesWaitsItsReadingTimeBeforeTheNextDraw) {
  for (const char *library : {"empty", "folder"}) {
    SCOPED_TRACE(library);
    ReaderFixture f;
    if (std::string(library) == "empty")
      f.Joke("a.txt", "");
    else
      f.tree.Folder("jokes/a");
    ASSERT_TRUE(f.Start());
    Reader &m = f.Main();
    ASSERT_TRUE(f.Do([&] { m.RandomToggle(); }));
    const std::string panel = m.jokePanel.Caption();

    ASSERT_TRUE(f.TickAfter(100)); // the draw finds no entry and lands on the same file again
    const int draws = f.random.Draws;
    EXPECT_EQ(m.jokePanel.Caption(), panel);
    EXPECT_EQ(m.Shared().TimeDelay, 3333 + 33 * CharacterCount(panel));

    ASSERT_TRUE(f.TickAfter(0.001)); // so the next tick counts down instead of drawing again
    EXPECT_EQ(f.random.Draws, draws);
    EXPECT_GT(m.Shared().CountDown, 3000);
  }
}

// Each case puts the engine into a state the counters and histories can reach, then draws once
// with a source that repeats one value for ever; the draw must end on the expected index.
struct TrapCase {
  const char *name;
  int files;                           // files of 4 entries each
  std::function<void(Reader &)> reach; // run after start-up and Reset Files
  bool drawFile;                       // PickRandomFile, else PickRandomLine
  float repeated;                      // what the source returns for ever
  int expected;                        // CurrentFile or CurrentLine after the draw
  int draws;
};

void PrintTo(const TrapCase &c, std::ostream *os) { *os << c.name; }

class RedrawTrapTest : public ::testing::TestWithParam<TrapCase> {};

TEST_P(RedrawTrapTest, DrawEnds) {
  const TrapCase &c = GetParam();
  ReaderFixture f;
  char name[16];
  for (int i = 0; i < c.files; ++i) {
    std::snprintf(name, sizeof name, "f%d.txt", i);
    f.Joke(name, ReaderFixture::Entries({name, "one", "two", "three"}));
  }
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_TRUE(f.Do([&] {
    m.ResetFilesCommand();
    c.reach(m);
  }));
  f.random.Fallback = c.repeated;
  const int before = f.random.Draws;
  ASSERT_TRUE(f.Do([&] { c.drawFile ? m.PickRandomFile() : m.PickRandomLine(); }));
  EXPECT_EQ(c.drawFile ? m.State().CurrentFile : m.State().CurrentLine, c.expected);
  EXPECT_EQ(f.random.Draws - before, c.draws);
}

const float kFileOne = FakeRandom::For(1, 3);
const float kEntryThree = FakeRandom::For(2, 4); // draws over 4 give 0..3, entries 1..4

INSTANTIATE_TEST_SUITE_P(
    States, RedrawTrapTest,
    ::testing::Values(
        // Unwritten history slots hold 0, the first file's index; file 0 is still undrawn.
        TrapCase{"first_file_behind_zeroed_history", 3, [](Reader &) {}, true, 0.0f, 0, 1},
        // Next File raised FilesOpened without a draw; the repeated file was drawn already.
        TrapCase{"next_file_raised_the_counter", 3,
                 [](Reader &m) {
                   m.State().FilesDrawn.set(1);
                   m.State().FilesOpened = 1;
                   m.NextFile();
                 },
                 true, kFileOne, 2, 64},
        // The undrawn file lies below the repeated one: the fallback wraps round.
        TrapCase{"undrawn_file_below_the_repeated_one", 3,
                 [](Reader &m) {
                   m.State().FilesDrawn.set(1);
                   m.State().FilesDrawn.set(2);
                   m.State().FilesOpened = 2;
                 },
                 true, FakeRandom::For(2, 3), 0, 64},
        // The linear walk set FilesOpened back while every file had been drawn: any file goes.
        TrapCase{"every_file_drawn_cycle_still_open", 3,
                 [](Reader &m) {
                   m.State().FilesDrawn.set();
                   m.State().FilesOpened = 1;
                 },
                 true, kFileOne, 1, 1},
        TrapCase{"single_file", 1, [](Reader &) {}, true, 0.5f, 0, 1},
        TrapCase{"title_never_drawn", 3, [](Reader &) {}, false, 0.0f, 1, 1},
        TrapCase{"undrawn_entry_below_the_repeated_one", 3,
                 [](Reader &m) {
                   for (int i : {2, 3, 4})
                     m.State().LinesDrawn.set(static_cast<std::size_t>(i));
                   m.State().LinesRead = 2;
                 },
                 false, kEntryThree, 1, 64},
        // Every entry drawn but the walk or Next Line moved LinesRead: any entry goes.
        TrapCase{"every_entry_drawn_count_moved", 3,
                 [](Reader &m) {
                   for (int i : {1, 2, 3, 4})
                     m.State().LinesDrawn.set(static_cast<std::size_t>(i));
                   m.State().LinesRead = 1;
                 },
                 false, kEntryThree, 3, 1}),
    [](const ::testing::TestParamInfo<TrapCase> &info) { return std::string(info.param.name); });

TEST(RandomHistoryTest, CountersPastTheTablesWriteNoSlotOutside) {
  ReaderFixture f;
  f.FullCatalogue();
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const ReaderState &s = m.State();
  ASSERT_TRUE(f.Do([&] { m.ResetFilesCommand(); }));

  // A full catalogue: the 101st draw has no history slot, and every file comes up once.
  std::vector<bool> seen(kCatalogueSize);
  for (int i = 0; i < kCatalogueSize; ++i) {
    ASSERT_TRUE(f.Do([&] { m.PickRandomFile(); }));
    EXPECT_FALSE(seen[static_cast<std::size_t>(s.CurrentFile)]) << "file drawn twice";
    seen[static_cast<std::size_t>(s.CurrentFile)] = true;
  }
  EXPECT_EQ(s.FilesOpened, 0) << "the cycle completed";

  // Next Line pushed LinesRead far past the entry history; the next draw uses the file up.
  for (int i = 0; i < 2 * kReadHistorySize; ++i)
    ASSERT_TRUE(f.Do([&] { m.NextLine(); }));
  ASSERT_TRUE(f.Do([&] { m.PickRandomLine(); }));
  EXPECT_EQ(s.LinesRead, 0) << "a new file was drawn";
}

} // namespace
} // namespace quibbix
