// The real main window, off screen, on hostile libraries: every odd entry of the library clicked
// in the file list with the mouse, the modes run by the window's own countdown timer, a very deep
// tree and a very crowded folder. Start-up and each load must end (a hang fails the test through
// a guard), the state must stay consistent, the window must keep answering, and an entry that
// cannot be read must say why in the joke panel.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qt/widgets/pick_list.h"
#include "tests/fakes/hang_guard.h"
#include "tests/fakes/hostile_library.h"
#include "tests/fakes/isolated.h"
#include "tests/fakes/unprivileged.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

bool StartWithin(WindowRig &rig) {
  HangGuard guard(seconds(kStartUpBoundSeconds), "start-up of the main window");
  return rig.Start();
}

// The event loop still runs: a timer posted now fires, and the window still shows.
void ExpectResponsive(WindowRig &rig, const std::string &after) {
  bool fired = false;
  QTimer::singleShot(0, &rig.Window(), [&] { fired = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000)) << "no events after " << after;
  EXPECT_TRUE(rig.Window().isVisible()) << after;
  EXPECT_EQ(Inconsistencies(rig.Main()), "") << after;
}

void ClickFileRow(WindowRig &rig, int row, const std::string &what) {
  HangGuard guard(seconds(kLoadBoundSeconds), what);
  rig.ClickRow("fileList", row);
}

// Lets the window's own countdown timer run a mode: the clock jumps past any reading time, and
// the ticks that follow, a frame apart at most, move on until an entry is shown afresh.
void RunModeByTimer(WindowRig &rig, const char *button, int advances) {
  rig.Click(button);
  for (int i = 0; i < advances; ++i) {
    HangGuard guard(seconds(kLoadBoundSeconds), std::string(button) + " advance");
    rig.clock.Advance(400);
    const float now = rig.clock.SecondsSinceMidnight();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.shared.StartTime == now; }, 10000))
        << button << " advance " << i;
  }
  rig.Click(button);
  ExpectResponsive(rig, std::string("running ") + button);
}

TEST(HostileWindow, EveryOddEntryClickedShowsItsTitleOrWhyItCannotBeRead) {
  RunUnprivileged([] {
    WindowRig rig;
    const std::vector<HostileEntry> expected = MakeHostileLibrary(rig.tree);
    ASSERT_TRUE(StartWithin(rig));
    ExpectResponsive(rig, "start-up");
    auto *list = rig.Find<PickList>("fileList");
    ASSERT_EQ(list->count(), static_cast<int>(expected.size()));

    for (int row = 0; row < list->count(); ++row) {
      const HostileEntry &e = expected[static_cast<std::size_t>(row)];
      SCOPED_TRACE(e.path);
      ClickFileRow(rig, row, "loading " + e.path);
      EXPECT_EQ(rig.Text("jokePanel").toStdString(), e.panel);
      EXPECT_EQ(list->currentRow(), row);
      const std::string name = rig.Main().State().Catalogue[row].Name;
      EXPECT_EQ(rig.Window().windowHandle()->title().toStdString(),
                "Quibbix  [" + Iso(name) + "]  ");
      EXPECT_EQ(rig.Text("currentFileLabel").toStdString(), "Current File   : " + Iso(name));
      rig.Click("nextLineButton");
      ExpectResponsive(rig, "Next Line on " + e.path);
    }

    // The huge files have had their turn; in the modes they vanish instead of costing 64 MB a load.
    fs::remove(rig.tree.Path("jokes/long-line.txt"));
    fs::remove(rig.tree.Path("jokes/sparse.txt"));
    RunModeByTimer(rig, "randomButton", 40);
    RunModeByTimer(rig, "linearButton", 40);
  });
}

TEST(HostileWindow, ADeepTreeAndACrowdedFolderFillTheFileListToTheirEnds) {
  RunUnprivileged([] {
    for (const bool deep : {true, false}) {
      SCOPED_TRACE(deep ? "1,000 folders deep" : "100,000 files");
      WindowRig rig;
      if (deep)
        MakeDeepLibrary(rig.tree, 1000);
      else
        MakeCrowdedLibrary(rig.tree, 100000);
      ASSERT_TRUE(StartWithin(rig));
      auto *list = rig.Find<PickList>("fileList");
      const int rows = deep ? 1001 : kMaxCatalogue; // every level; all FileCount can count
      ASSERT_EQ(list->count(), rows);
      EXPECT_EQ(list->RowText(rows - 1).toStdString(),
                deep ? "bottom.txt" : std::string("f").append(std::to_string(100000 + rows - 1)));
      ClickFileRow(rig, rows - 1, "loading the last row");
      EXPECT_EQ(rig.Text("jokePanel"), deep ? "Bottom" : "");
      rig.Click("nextFileButton");
      ExpectResponsive(rig, "Next File past the last row");
      RunModeByTimer(rig, deep ? "linearButton" : "randomButton", 25);
    }
  });
}

} // namespace
} // namespace quibbix
