// Read Aloud in the engine: what the voice is given for each way a joke reaches the panel, the
// cut-off, the hold a running mode waits in, its watchdog, the pause behind the settings window
// and a voice that is missing, unusable or failing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/fakes/reader_fixture.h"

namespace quibbix {
namespace {

using Texts = std::vector<std::string>;

// Starts on a.txt ("A", "one", "two"), switches Read Aloud on and lets the voice come up.
void StartReading(ReaderFixture &f) {
  f.clock.Set(100); // where the clock's single precision counts every millisecond
  f.Joke("a.txt", ReaderFixture::Entries({"A", "one", "two"}));
  ASSERT_TRUE(f.Start());
  ReadAloud &r = f.Main().readAloud;
  ASSERT_TRUE(f.Do([&] { r.Begin(false); }));
  ASSERT_TRUE(f.Do([&] { r.readAloudItem.Click(); }));
  EXPECT_EQ(f.voice.Calls, (Texts{"probe", "start"}));
  f.voice.Ready();
  EXPECT_TRUE(r.On());
  EXPECT_TRUE(r.readAloudItem.Checked());
  f.voice.Calls.clear();
}

// Seconds until the reading time of the entry on display has run out, and a little more.
double PastReadingTime(const ReaderFixture &f) { return f.shared.TimeDelay / 1000.0 + 0.002; }

// StartReading, then linear mode on, until its first step has put "one" on the panel.
void ReadFirstJokeInLinearMode(ReaderFixture &f) {
  StartReading(f);
  ASSERT_TRUE(f.Do([&] { f.Main().linearButton.Click(); }));
  ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
  ASSERT_EQ(f.Main().jokePanel.Caption(), "one");
}

TEST(ReadAloudTest, EachWayAJokeAppearsSpeaksItOnceAndTitlesNothing) {
  ReaderFixture f;
  StartReading(f);
  Reader &m = f.Main();
  const struct {
    const char *what;
    std::function<void()> act;
    Texts calls; // what the voice was asked to do
  } steps[] = {
      {"Next Line", [&] { m.nextLineButton.Click(); }, {"say 1: one"}},
      {"Next Line menu", [&] { m.nextLineItem.Click(); }, {"say 2: two"}},
      {"Previous Line", [&] { m.previousLineButton.Click(); }, {"say 3: one"}},
      {"entry list", [&] { m.entryList.UserClick(2); }, {"say 4: two"}},
      {"the same row again", [&] { m.entryList.UserClick(2); }, {"say 5: two"}},
      {"title row", [&] { m.entryList.UserClick(0); }, {"stop"}},
      {"Next Line", [&] { m.nextLineButton.Click(); }, {"say 6: one"}},
      {"file list", [&] { m.fileList.UserClick(0); }, {"stop"}},
      {"linear mode on", [&] { m.linearButton.Click(); }, {}},
      // The walk shows the entry twice within one step (the entry-list click, then the step's
      // own show); it is said once.
      {"linear step", [&] { f.TickAfter(PastReadingTime(f)); }, {"say 7: one"}},
      {"its voice ends", [&] { f.voice.Finish(); }, {}},
      {"linear step", [&] { f.TickAfter(PastReadingTime(f)); }, {"say 8: two"}},
      {"its voice ends", [&] { f.voice.Finish(); }, {}},
      {"to the empty slot", [&] { f.TickAfter(PastReadingTime(f)); }, {}},
      {"to the title again", [&] { f.TickAfter(PastReadingTime(f)); }, {}},
      {"random mode on", [&] { m.randomButton.Click(); }, {}},
      {"random draw", [&] { f.TickAfter(PastReadingTime(f)); }, {"say 9: one"}},
  };
  for (const auto &step : steps) {
    f.voice.Calls.clear();
    ASSERT_TRUE(f.Do(step.act)) << step.what;
    EXPECT_EQ(f.voice.Calls, step.calls) << step.what;
  }
}

TEST(ReadAloudTest, NoticesAndEmptyLibrariesSayNothing) {
  ReaderFixture f;
  f.Joke("art.dat", std::string("\x01\x02\0\x03", 4));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_TRUE(f.Do([&] { m.readAloud.readAloudItem.Click(); }));
  f.voice.Ready();
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(f.Do([&] { m.nextLineButton.Click(); }));
  ASSERT_TRUE(f.Do([&] { m.previousFileButton.Click(); }));
  EXPECT_EQ(f.voice.Said, Texts{});

  ReaderFixture empty;
  ASSERT_TRUE(empty.Start());
  Reader &e = empty.Main();
  ASSERT_TRUE(empty.Do([&] { e.readAloud.readAloudItem.Click(); }));
  empty.voice.Ready();
  ASSERT_TRUE(empty.Do([&] { e.nextLineButton.Click(); }));
  ASSERT_TRUE(empty.Do([&] { e.linearButton.Click(); }));
  ASSERT_TRUE(empty.TickAfter(10));
  EXPECT_EQ(empty.voice.Said, Texts{});
}

TEST(ReadAloudTest, ARunningModeWaitsAtZeroUntilTheVoiceEnds) {
  ReaderFixture f;
  ReadFirstJokeInLinearMode(f);
  Reader &m = f.Main();
  const int delay = f.shared.TimeDelay;

  // The countdown runs as it always does ...
  ASSERT_TRUE(f.TickAfter(delay / 1000.0 - 0.010));
  EXPECT_NEAR(f.shared.CountDown, 10, 1);
  // ... and then stays at 0 while the voice reads on.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(f.TickAfter(0.15)); // three of them stay inside the watchdog
    EXPECT_EQ(m.timingLine.Caption(), "CountDown  : 0 ms");
    EXPECT_EQ(f.shared.CountDown, 0);
    EXPECT_EQ(m.jokePanel.Caption(), "one");
    EXPECT_GT(m.MillisecondsLeft(), 0) << "nothing is due while the voice holds the entry";
  }
  // The end of the joke cut off before this one does not end the hold.
  f.voice.Finish(f.voice.LastUtterance - 1);
  ASSERT_TRUE(f.TickAfter(0.001));
  EXPECT_EQ(m.jokePanel.Caption(), "one");

  f.voice.Finish();
  EXPECT_LE(m.MillisecondsLeft(), 0);
  ASSERT_TRUE(f.TickAfter(0.001));
  EXPECT_EQ(m.jokePanel.Caption(), "two");

  // A voice that is done before the reading time is: the reading time holds as without it.
  f.voice.Finish();
  ASSERT_TRUE(f.TickAfter(f.shared.TimeDelay / 1000.0 - 0.002));
  EXPECT_EQ(m.jokePanel.Caption(), "two");
  ASSERT_TRUE(f.TickAfter(0.003));
  EXPECT_EQ(m.jokePanel.Caption(), "");
}

TEST(ReadAloudTest, TheWatchdogEndsTheHoldOfAVoiceThatNeverEnds) {
  ReaderFixture f;
  ReadFirstJokeInLinearMode(f);
  Reader &m = f.Main();
  // Three characters: the reading time and 600 ms more.
  const double bound = (f.shared.TimeDelay + 3 * ReadAloud::kWatchdogPerCharMs) / 1000.0;
  ASSERT_TRUE(f.TickAfter(bound - 0.005));
  EXPECT_EQ(m.jokePanel.Caption(), "one");
  EXPECT_EQ(m.timingLine.Caption(), "CountDown  : 0 ms");
  ASSERT_TRUE(f.TickAfter(0.010));
  EXPECT_EQ(m.jokePanel.Caption(), "two");
}

TEST(ReadAloudTest, SettingsPausesTheVoiceWithTheCountdownAndExitResumesBoth) {
  ReaderFixture f;
  ReadFirstJokeInLinearMode(f);
  Reader &m = f.Main();
  Texts inside;
  bool timerInside = true;
  f.OnSettings([&](Settings &settings) {
    inside = f.voice.Calls;
    timerInside = m.countdownTimer.Enabled();
    f.clock.Advance(60); // a minute in the settings window
    settings.exitSettingsButton.Click();
  });
  f.voice.Calls.clear();
  ASSERT_TRUE(f.Do([&] { m.settingsButton.Click(); }));
  EXPECT_EQ(inside, Texts{"pause"});
  EXPECT_FALSE(timerInside);
  EXPECT_EQ(f.voice.Calls, (Texts{"pause", "resume"}));
  // The entry gets its full reading time again, and the voice still holds it after that.
  ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
  EXPECT_EQ(m.jokePanel.Caption(), "one");
  EXPECT_EQ(m.timingLine.Caption(), "CountDown  : 0 ms");
}

// A pause left standing would hold the voice's next words: whatever ends the joke while the
// settings window is open, leaving it takes the pause back.
TEST(ReadAloudTest, EveryPauseIsTakenBackWhateverEndedTheJokeMeanwhile) {
  struct Case {
    const char *meanwhile;
    std::function<void(FakeVoice &)> end;
    Texts calls;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing",            [](FakeVoice &) {},                     {"pause", "resume"}},
      {"the voice finished", [](FakeVoice &v) { v.Finish(); },        {"pause", "stop"}},
      {"the voice failed",   [](FakeVoice &v) { v.Fail("no sound"); }, {"pause", "stop"}},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.meanwhile);
    ReaderFixture f;
    ReadFirstJokeInLinearMode(f);
    f.OnSettings([&](Settings &settings) {
      c.end(f.voice);
      settings.exitSettingsButton.Click();
    });
    f.voice.Calls.clear();
    ASSERT_TRUE(f.Do([&] { f.Main().settingsButton.Click(); }));
    EXPECT_EQ(f.voice.Calls, c.calls);
  }
}

TEST(ReadAloudTest, AVoiceThatIsNotThereDisablesTheItemAndNeverHoldsAMode) {
  const struct {
    const char *what;
    bool switchedOn; // the user had switched it on when the answer came
    bool notice;
  } cases[] = {
      {"no engine, found by the probe", false, false},
      {"an engine in error from the start", true, true},
  };
  for (const auto &c : cases) {
    ReaderFixture f;
    f.clock.Set(100);
    f.Joke("a.txt", ReaderFixture::Entries({"A", "one", "two"}));
    ASSERT_TRUE(f.Start());
    Reader &m = f.Main();
    ReadAloud &r = m.readAloud;
    ASSERT_TRUE(f.Do([&] { r.Begin(c.switchedOn); }));
    f.voice.Unavailable("install a voice");
    EXPECT_FALSE(r.readAloudItem.Enabled()) << c.what;
    EXPECT_FALSE(r.readAloudItem.Checked()) << c.what;
    EXPECT_EQ(r.readAloudItem.Tip(), "install a voice") << c.what;
    EXPECT_EQ(r.readAloudNotice.Caption(), c.notice ? "Read Aloud: install a voice" : "") << c.what;
    EXPECT_EQ(r.noticeTimer.Enabled(), c.notice) << c.what;
    if (c.notice) {
      EXPECT_EQ(r.readAloudNotice.ForeColor(), f.shared.TextColour()) << c.what;
    }
    r.noticeTimer.Tick();
    EXPECT_EQ(r.readAloudNotice.Caption(), "") << c.what << ": the notice goes";
    EXPECT_FALSE(r.noticeTimer.Enabled()) << c.what;

    f.voice.Calls.clear();
    ASSERT_TRUE(f.Do([&] { r.readAloudItem.Click(); }));
    ASSERT_TRUE(f.Do([&] { m.linearButton.Click(); }));
    ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
    ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
    EXPECT_EQ(m.jokePanel.Caption(), "two") << c.what << ": the mode keeps its pace";
    EXPECT_EQ(f.voice.Calls, Texts{}) << c.what;
  }

  // Built without a voice at all.
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "one"}));
  Reader silent(f.shared, Services{f.directory, f.files, f.clock, f.random, f.display, f.dialogs,
                                   f.programEnd});
  EXPECT_FALSE(silent.readAloud.readAloudItem.Enabled());
  EXPECT_NE(silent.readAloud.readAloudItem.Tip().find("libqt6texttospeech6"), std::string::npos);
}

TEST(ReadAloudTest, AnEngineStillStartingHoldsNothingAndReadsTheJokeOnceReady) {
  ReaderFixture f;
  f.clock.Set(100);
  f.Joke("a.txt", ReaderFixture::Entries({"A", "one", "two", "three"}));
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  ASSERT_TRUE(f.Do([&] { m.readAloud.Begin(true); }));
  EXPECT_EQ(f.voice.Calls, Texts{"start"});
  ASSERT_TRUE(f.Do([&] { m.linearButton.Click(); }));
  ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
  ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
  EXPECT_EQ(m.jokePanel.Caption(), "two") << "a mode never waits for an engine being made";
  f.voice.Ready();
  EXPECT_EQ(f.voice.Said, Texts{"two"});
}

TEST(ReadAloudTest, AFailureReleasesTheHoldAndIsNoticedOnce) {
  ReaderFixture f;
  ReadFirstJokeInLinearMode(f);
  Reader &m = f.Main();
  ReadAloud &r = m.readAloud;
  f.voice.Fail("no sound");
  EXPECT_EQ(r.readAloudNotice.Caption(), "The voice could not read a joke: no sound");
  ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
  EXPECT_EQ(m.jokePanel.Caption(), "two");
  r.noticeTimer.Tick();
  f.voice.Fail("no sound");
  EXPECT_EQ(r.readAloudNotice.Caption(), "") << "shown once";
  EXPECT_TRUE(r.readAloudItem.Enabled()) << "the next joke may well be read";
}

TEST(ReadAloudTest, SwitchingOffAndOnAfterAFailureStartsAFreshVoiceWhoseFailureIsNoticedAgain) {
  ReaderFixture f;
  StartReading(f);
  Reader &m = f.Main();
  ReadAloud &r = m.readAloud;
  ASSERT_TRUE(f.Do([&] { m.nextLineButton.Click(); }));
  f.voice.Fail("the daemon is gone");
  r.noticeTimer.Tick();

  f.voice.Calls.clear();
  ASSERT_TRUE(f.Do([&] { r.readAloudItem.Click(); }));
  ASSERT_TRUE(f.Do([&] { r.readAloudItem.Click(); }));
  EXPECT_EQ(f.voice.Calls, Texts{"start"}) << "a new voice, nothing said to the old one";
  EXPECT_TRUE(r.readAloudItem.Checked());
  // What the old voice says last, while the new one is made, is no news.
  f.voice.Fail("the daemon is gone");
  EXPECT_EQ(r.readAloudNotice.Caption(), "");
  f.voice.Ready();
  EXPECT_EQ(f.voice.Calls, (Texts{"start", "say 2: one"})) << "the joke on display";

  f.voice.Fail("no sound");
  EXPECT_EQ(r.readAloudNotice.Caption(), "The voice could not read a joke: no sound");
  EXPECT_TRUE(r.noticeTimer.Enabled());

  // Off and on after that failure: a new voice again; without a failure since, the one there is.
  f.voice.Calls.clear();
  ASSERT_TRUE(f.Do([&] { r.readAloudItem.Click(); }));
  ASSERT_TRUE(f.Do([&] { r.readAloudItem.Click(); }));
  f.voice.Ready();
  ASSERT_TRUE(f.Do([&] { m.nextLineButton.Click(); }));
  ASSERT_TRUE(f.Do([&] { r.readAloudItem.Click(); }));
  ASSERT_TRUE(f.Do([&] { r.readAloudItem.Click(); }));
  EXPECT_EQ(f.voice.Calls, (Texts{"start", "say 3: one", "say 4: two", "stop", "say 5: two"}));
}

TEST(ReadAloudTest, SwitchingOffStopsTheVoiceAndReleasesTheHoldAndIsRemembered) {
  ReaderFixture f;
  ReadFirstJokeInLinearMode(f);
  Reader &m = f.Main();
  ASSERT_TRUE(f.Do([&] { m.readAloud.readAloudItem.Click(); }));
  EXPECT_EQ(f.voice.Calls, (Texts{"say 1: one", "stop"}));
  ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
  EXPECT_EQ(m.jokePanel.Caption(), "two");
  EXPECT_EQ(f.memory.ReadAloudRemembered, (std::vector<bool>{true, false}));
  // On again: the joke on display is read at once.
  ASSERT_TRUE(f.Do([&] { m.readAloud.readAloudItem.Click(); }));
  EXPECT_EQ(f.voice.Said.back(), "two");
}

// A screen reader reads each joke as news; the voice reading it too would make it heard twice.
TEST(ReadAloudTest, WhileAScreenReaderRunsTheVoiceReadsNothingAndHoldsNoMode) {
  ReaderFixture f;
  StartReading(f);
  Reader &m = f.Main();
  ReadAloud &r = m.readAloud;
  const struct {
    const char *what;
    std::function<void()> act;
    Texts calls;
  } steps[] = {
      {"Next Line", [&] { m.nextLineButton.Click(); }, {"say 1: one"}},
      {"a screen reader starts while the voice reads",
       [&] { r.ScreenReaderRunning(true); },
       {"stop"}},
      {"Next Line", [&] { m.nextLineButton.Click(); }, {}},
      {"switched off and on", [&] { r.readAloudItem.Click(), r.readAloudItem.Click(); }, {}},
      {"the screen reader stops", [&] { r.ScreenReaderRunning(false); }, {}},
      {"Previous Line", [&] { m.previousLineButton.Click(); }, {"say 2: one"}},
      {"a screen reader starts again", [&] { r.ScreenReaderRunning(true); }, {"stop"}},
      {"linear mode on", [&] { m.linearButton.Click(); }, {}},
  };
  for (const auto &step : steps) {
    f.voice.Calls.clear();
    ASSERT_TRUE(f.Do(step.act)) << step.what;
    EXPECT_EQ(f.voice.Calls, step.calls) << step.what;
  }
  EXPECT_TRUE(r.On()) << "the choice stays as the user left it";
  // The running mode steps on at the end of the reading time, with no voice to wait for.
  ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
  ASSERT_EQ(m.jokePanel.Caption(), "two");
  EXPECT_FALSE(r.Holds(f.shared.TimeDelay, f.shared.TimeDelay));
  ASSERT_TRUE(f.TickAfter(PastReadingTime(f)));
  EXPECT_EQ(m.jokePanel.Caption(), "");
  EXPECT_EQ(f.voice.Said, (Texts{"one", "one"}));
}

} // namespace
} // namespace quibbix
