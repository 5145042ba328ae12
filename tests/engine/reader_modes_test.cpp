// The two modes and the countdown: mode switching, the linear walk, when a tick advances, the
// countdown across midnight, and pausing behind the settings and About windows.

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/reader_fixture.h"

namespace quibbix {
namespace {

// The background colours a mode button is expected to have: grey while its mode is off, yellow
// while it is on.
constexpr Colour kGrey = Rgb(200, 200, 200);
constexpr Colour kYellow = Rgb(255, 255, 0);

// The rows form one run on a single reader, so each press starts from the state the row before it
// left. Pressing the other button swaps the modes and keeps the timer running, while pressing the
// button of the active mode stops both. For example, row 3 turns random on and row 4, the same
// button again, turns it off and disables the timer.
TEST(ModeTest, TogglesFollowTheStateTable) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "a1"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  EXPECT_FALSE(m.randomButton.Checked());
  EXPECT_FALSE(m.linearButton.Checked());
  enum Press { Random, Linear };
  const struct {
    Press press;
    int random, linear;
    bool timer;
  } rows[] = {
      {Random, kModeOn, kModeOff, true}, {Linear, kModeOff, kModeOn, true},
      {Random, kModeOn, kModeOff, true}, {Random, kModeOff, kModeOff, false},
      {Linear, kModeOff, kModeOn, true}, {Linear, kModeOff, kModeOff, false},
  };
  for (const auto &row : rows) {
    // Set before every press, because the blank left by an earlier switch-off would otherwise
    // still be there and hide whether this press wrote it.
    m.modeMarker.SetCaption(".");
    ASSERT_TRUE(f.Do([&] { (row.press == Random ? m.randomButton : m.linearButton).Click(); }));
    EXPECT_EQ(f.shared.RandomMode, row.random);
    EXPECT_EQ(f.shared.LinearMode, row.linear);
    EXPECT_EQ(m.countdownTimer.Enabled(), row.timer);
    const bool randomOn = row.random == kModeOn, linearOn = row.linear == kModeOn;
    // A caption names what the next press will do, so an active mode reads "Off". The spacing and
    // the small "on" of the linear button are part of the expected text.
    EXPECT_EQ(m.randomButton.Caption(), randomOn ? "Random   Off" : "Random   On");
    EXPECT_EQ(m.randomButton.BackColor(), randomOn ? kYellow : kGrey);
    EXPECT_EQ(m.linearButton.Caption(), linearOn ? "Linear  Off" : "Linear  on");
    EXPECT_EQ(m.linearButton.BackColor(), linearOn ? kYellow : kGrey);
    EXPECT_EQ(m.randomButton.Checked(), randomOn);
    EXPECT_EQ(m.linearButton.Checked(), linearOn);
    EXPECT_EQ(m.modeMarker.Caption(), row.timer ? "." : " ") << "blanked only when both are off";
  }
}

TEST(LinearTest, WalksTwoFilesAndWrapsToTheFirst) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "a1"}));
  f.Joke("b.txt", ReaderFixture::Entries({"B", "b1"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_TRUE(f.Do([&] { m.linearItem.Click(); }));
  const struct {
    int file, line;
    const char *panel;
    int unopened;
  } steps[] = {
      {0, 1, "a1", 1}, {0, 2, "", 1},   {1, 0, "B", 1}, {1, 1, "b1", 1}, {1, 2, "", 1},
      {0, 0, "A", 0},  {0, 1, "a1", 0}, {0, 2, "", 0},  {1, 0, "B", 1},
  };
  for (const auto &step : steps) {
    // A hundred seconds is far beyond any reading time here (3333 ms plus 33 ms a character), so
    // every tick moves exactly one step.
    ASSERT_TRUE(f.TickAfter(100));
    const ReaderState &s = m.State();
    EXPECT_EQ(s.CurrentFile, step.file);
    EXPECT_EQ(s.CurrentLine, step.line);
    EXPECT_EQ(s.LinesRead, step.line);
    EXPECT_EQ(m.jokePanel.Caption(), step.panel);
    EXPECT_EQ(m.fileList.ListIndex(), step.file);
    const std::string unopened = std::to_string(step.unopened);
    EXPECT_EQ(m.panelFileNote.Caption(),
              "File :  " + std::to_string(step.file) + "  UnOpened: " + unopened);
    EXPECT_EQ(m.fileProgressLabel.Caption(),
              "File : " + std::to_string(step.file) + " of 2 , UnOpened " + unopened);
  }
}

// The countdown is the reading time less the milliseconds since the mode began. "Title" has 5
// characters, so the delay is 3333 + 165 = 3498 ms. At 3497.5 ms the count is 1 and the entry
// stays; at 3498.5 ms it is 0 and the line advances.
TEST(CountdownTest, FirstTickBelowOneAdvances) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"Title", "x"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const int delay = 3333 + 33 * 5;
  ASSERT_EQ(f.shared.TimeDelay, delay);
  f.clock.Set(100);
  ASSERT_TRUE(f.Do([&] { m.LinearToggle(); }));
  const struct {
    double elapsedMs;
    int countDown;
    int line;
  } ticks[] = {
      {500, delay - 500, 0},
      {delay - 0.5, 1, 0},
      {delay + 0.5, 0, 1},
  };
  for (const auto &t : ticks) {
    // The clock runs in seconds, and each row is measured from the same start at 100 instead of
    // from the tick before.
    f.clock.Set(100 + t.elapsedMs / 1000);
    ASSERT_TRUE(f.Do([&] { m.countdownTimer.Tick(); }));
    EXPECT_EQ(f.shared.CountDown, t.countDown);
    EXPECT_EQ(m.State().CurrentLine, t.line);
    if (t.line == 0) {
      EXPECT_EQ(m.timingLine.Caption(), "CountDown  : " + std::to_string(t.countDown) + " ms");
    }
  }
}

// The parameter is true for random mode and false for linear mode.
class ResetLinesInModeTest : public ::testing::TestWithParam<bool> {};

TEST_P(ResetLinesInModeTest, NextTickAdvancesAtOnce) {
  const bool random = GetParam();
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "a1", "a2"}));
  f.Joke("b.txt", ReaderFixture::Entries({"B", "b1", "b2"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  // The clock has to stand well above zero. Reset Lines puts the start time at 0, so the elapsed
  // time becomes 100 seconds, more than any entry here needs, and the countdown turns negative
  // without the clock moving.
  f.clock.Set(100);
  ASSERT_TRUE(f.Do([&] { random ? m.RandomToggle() : m.LinearToggle(); }));
  ASSERT_TRUE(f.Do([&] { m.countdownTimer.Tick(); }));
  ASSERT_EQ(m.State().LinesRead, 0) << "the reading time has only just begun";

  ASSERT_TRUE(f.Do([&] { m.ResetLinesCommand(); }));
  EXPECT_EQ(f.shared.StartTime, 0);
  ASSERT_TRUE(f.Do([&] { m.countdownTimer.Tick(); })); // the clock has not moved
  EXPECT_LT(f.shared.CountDown, 0);
  EXPECT_EQ(m.State().LinesRead, 1);
  EXPECT_GE(m.State().CurrentLine, 1);
  // A random draw may pick any entry after the title, so the line is not fixed; the history slot
  // numbered by the read count must hold the line drawn.
  if (random) {
    EXPECT_EQ(m.State().ReadHistory[1], m.State().CurrentLine);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ResetLinesInModeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "random" : "linear");
                         });

TEST(CountdownTest, CountsAcrossMidnight) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"Mid", "night"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const int delay = 3333 + 33 * 3;
  // The start is half a second before the clock wraps at 86400. At 1.0 the elapsed time is 1.5 s,
  // leaving 3432 - 1500 = 1932 ms; at 3.0 it is 3.5 s, giving -68, and the line advances.
  f.clock.Set(86399.5);
  ASSERT_TRUE(f.Do([&] { m.LinearToggle(); }));
  const struct {
    double clock;
    int countDown;
    int line;
  } ticks[] = {
      {86399.75, delay - 250, 0},
      {1.0, delay - 1500, 0}, // past midnight: neither a day's wait nor an early advance
      {3.0, delay - 3500, 1},
  };
  for (const auto &t : ticks) {
    f.clock.Set(t.clock);
    ASSERT_TRUE(f.Do([&] { m.countdownTimer.Tick(); }));
    EXPECT_EQ(f.shared.CountDown, t.countDown) << t.clock;
    EXPECT_EQ(m.State().CurrentLine, t.line) << t.clock;
  }
}

TEST(SettingsPauseTest, ExitResumesWithAFullReadingTimeAndTheCloseBoxDoesNot) {
  enum Mode { None, Random, Linear };
  const struct {
    const char *name;
    Mode mode;
    bool byExit;
    bool timerAfter;
  } cases[] = {
      {"linear, Exit", Linear, true, true},
      {"random, Exit", Random, true, true},
      {"linear, close box", Linear, false, false},
      {"no mode, Exit", None, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ReaderFixture f;
    f.Joke("a.txt", ReaderFixture::Entries({"Title", "x", "y"}));
    ASSERT_TRUE(f.Start());
    Reader &m = f.Main();
    f.clock.Set(500);
    if (c.mode != None) {
      ASSERT_TRUE(f.Do([&] { c.mode == Random ? m.RandomToggle() : m.LinearToggle(); }));
    }
    const int read = m.State().LinesRead;
    bool pausedInside = false;
    f.OnSettings([&](Settings &window) {
      pausedInside = !m.countdownTimer.Enabled();
      // A minute passes while the window is open. If Exit did not restart the reading time, this
      // minute would count and the tick three seconds later would advance.
      f.clock.Advance(60);
      if (c.byExit)
        window.exitSettingsButton.Click();
    });
    ASSERT_TRUE(f.Do([&] { m.settingsButton.Click(); }));
    EXPECT_EQ(f.dialogs.SettingsShows, 1);
    EXPECT_TRUE(pausedInside);
    EXPECT_EQ(f.WindowClosedByExit, c.byExit);
    EXPECT_EQ(m.countdownTimer.Enabled(), c.timerAfter);
    if (c.byExit) {
      // 500 when the mode began plus the 60 seconds spent in the window.
      EXPECT_EQ(f.shared.StartTime, 560);
    }

    ASSERT_TRUE(f.TickAfter(3)); // less than the reading time of "Title"
    EXPECT_EQ(m.State().LinesRead, read) << "no advance";
    if (c.mode == Linear && !c.byExit) {
      // The mode still reads on, yet nothing advances until a mode button is pressed.
      EXPECT_EQ(f.shared.LinearMode, kModeOn);
      ASSERT_TRUE(f.TickAfter(100));
      EXPECT_EQ(m.State().LinesRead, read);
      // Pressing the other mode's button enables the timer again, so the same wait that did
      // nothing before now reads one line.
      ASSERT_TRUE(f.Do([&] { m.randomButton.Click(); }));
      ASSERT_TRUE(f.TickAfter(100));
      EXPECT_EQ(m.State().LinesRead, 1);
    }
  }
}

TEST(AboutTest, AModeKeepsAdvancingBehindTheAboutWindow) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "a1"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_TRUE(f.Do([&] { m.LinearToggle(); }));
  f.dialogs.AboutScript = [&] {
    f.clock.Advance(100);
    // Ticks while the About window is still open, inside the delivery of the click that opened it.
    // Unlike the settings window, this one must leave the timer running.
    m.countdownTimer.Tick();
  };
  ASSERT_TRUE(f.Do([&] { m.aboutItem.Click(); }));
  EXPECT_EQ(f.dialogs.AboutShows, 1);
  EXPECT_EQ(m.State().CurrentLine, 1);
  EXPECT_EQ(m.jokePanel.Caption(), "a1");
}

} // namespace
} // namespace quibbix
