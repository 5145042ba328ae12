// The control model's two nesting rules and the finality of program end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model.h"

namespace quibbix {
namespace {

// Each test builds one control or gate, attaches a handler that records into a local log or
// counter, and compares that record with what the calls should have caused. Handlers run inside
// the call that triggers them, so the order of the entries proves the nesting. A write from code
// must change the value to run one, while a user click on an existing row need not.
TEST(ListBoxTest, WritingAChangedRowRunsTheClickBeforeReturning) {
  ListBox list;
  std::vector<std::string> log;
  // Reading the index inside the handler shows that the new row is already stored when the click
  // runs.
  list.SetClickHandler([&] { log.push_back("click " + std::to_string(list.ListIndex())); });
  list.AddItem(" ");
  list.AddItem("0");
  EXPECT_TRUE(log.empty()) << "appending runs nothing";

  list.SetListIndex(1);
  log.push_back("after write");
  list.SetListIndex(1); // same row again: nothing
  list.SetListIndex(5); // no such row: ignored
  list.Clear();         // clearing runs nothing and leaves no row selected
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(log, (std::vector<std::string>{"click 1", "after write"}));
}

TEST(ListBoxTest, AUserClickRunsTheHandlerEvenOnTheSelectedRow) {
  ListBox list;
  int clicks = 0;
  list.SetClickHandler([&] { ++clicks; });
  list.AddItem("a");
  list.UserClick(0);
  list.UserClick(0);
  list.UserClick(3);
  EXPECT_EQ(clicks, 2);
}

TEST(ListBoxTest, RowsAppendedTogetherAreOneWriteAndRunNothing) {
  ListBox list;
  int clicks = 0;
  int writes = 0;
  list.SetClickHandler([&] { ++clicks; });
  // The mask test keeps notifications about other changes out of the count.
  list.SetObserver([&](unsigned changes) { writes += (changes & kRowsChanged) ? 1 : 0; });
  list.AddItem(" ");
  list.AddItems({"0", "1", "2"});
  list.AddItems({});
  EXPECT_EQ(list.Rows(), (std::vector<std::string>{" ", "0", "1", "2"}));
  EXPECT_EQ(writes, 2) << "one for the row, one for the three, none for nothing";
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST(ScrollBarTest, ChangeHandlerRunsOnlyWhenTheClampedValueChanges) {
  ScrollBar bar(0, 66, 50);
  std::vector<int> seen;
  bar.SetChangeHandler([&] { seen.push_back(bar.Value()); });
  bar.SetValue(50);
  // 70 clamps to 66 and runs the handler, so the 66 that follows is no change; -4 clamps to 0.
  bar.SetValue(70);
  bar.SetValue(66);
  bar.SetValue(-4);
  EXPECT_EQ(seen, (std::vector<int>{66, 0}));
}

TEST(EventGateTest, NothingRunsAfterTheProgramEnded) {
  int ends = 0;
  EventGate gate([&] { ++ends; });
  std::vector<std::string> log;
  EXPECT_FALSE(gate.Deliver([&] {
    log.push_back("before");
    gate.EndProgram();
    log.push_back("after end"); // never reached
  }));
  // The gate stays shut: this handler is refused unrun, and the end callback is not repeated.
  EXPECT_FALSE(gate.Deliver([&] { log.push_back("next event"); }));
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace quibbix
