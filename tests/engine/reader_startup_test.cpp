// Start-up of the main window: splash, disclaimer, the state and look it leaves, the design
// state of the controls, program end, and an empty library.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/fakes/isolated.h"
#include "tests/fakes/reader_fixture.h"
#include "tests/fakes/seen_state.h"
#include "tests/fakes/unprivileged.h"

namespace quibbix {
namespace {

// Drives a whole reader through the fixture's fakes and compares its state and controls with what
// a start should leave. A test first writes joke files into the fixture's tree, then scripts the
// draw or the disclaimer's answer, then calls Start, so the script must be in place before Start
// runs. Afterwards commands go through Do and timer ticks through TickAfter, both of which report
// whether the program still runs. The last part repeats the start with no usable jokes folder and
// holds each later command against a snapshot of the fresh window.
const std::string kDisclaimer =
    "Disclaimer \r\n"
    " The tasteless jokes that appear in the program are taken from the Internet  \r\n"
    " and the viewsexpressed in the jokes are not the programmer's own principle views and takes "
    "a firm stand \r\n"
    " from these inhumane joke .... Select Yes, because in their sole discretion ..   \r\n"
    "Sensitive persons are advised to Choose NO! \r\n"
    " The Programmer would like to avoid unwarranted criticism aimed at him because the user "
    "selected Yes";

// The shared library has two files: a.txt at index 0 with three entries and b.txt at index 1 with
// two. The first entry of a file is its title, and the counts expected below include it.
class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    f.Joke("a.txt", ReaderFixture::Entries({"Animals", "Cats purr", "Dogs bark"}));
    f.Joke("b.txt", ReaderFixture::Entries({"Birds", "Tweet"}));
  }
  ReaderFixture f;
};

TEST_F(StartupTest, ComesUpOnTheFirstFileWhicheverFileWasDrawn) {
  f.random.PushIndices(2, {1}); // the draw picks b.txt
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const ReaderState &s = m.State();

  EXPECT_EQ(f.dialogs.SplashShows, 1);
  EXPECT_EQ(f.dialogs.SplashTicks, 31) << "the splash closes on the 31st tick";
  EXPECT_EQ(f.dialogs.SplashCloses, 1);
  // An ASSERT rather than an EXPECT, since the lines after it read element 0 and must not run on
  // an empty list.
  ASSERT_EQ(f.dialogs.Questions.size(), 1u);
  EXPECT_EQ(f.dialogs.Questions[0].text, kDisclaimer);
  EXPECT_EQ(f.dialogs.Questions[0].title, "Quibbix: D i s c l a i m e r  ");
  ASSERT_EQ(f.random.Seeds.size(), 1u);
  EXPECT_EQ(f.random.Seeds[0], static_cast<float>(f.clock.Now())) << "seeded after the splash";

  EXPECT_EQ(s.FileCount, 2);
  // The drawn file and the file on display differ here: the draw took index 1, yet the start ends
  // on index 0. FilesOpened and OpenedHistory[1] keep the trace of the draw.
  EXPECT_EQ(s.CurrentFile, 0);
  EXPECT_EQ(s.CurrentLine, 0);
  EXPECT_EQ(s.FilesOpened, 1) << "the draw still counts as the first file opened";
  EXPECT_EQ(s.OpenedHistory[1], 1);
  EXPECT_EQ(s.ScreenWidth, 1024);
  EXPECT_EQ(s.ScreenHeight, 768);

  EXPECT_EQ(m.jokePanel.Caption(), "Animals");
  // The delay comes to 3333 + 33 * 7 = 3564, so the caption ends in 3564.
  EXPECT_EQ(m.timingLine.Caption(), "TimeDelay  : " + std::to_string(3333 + 33 * 7));
  EXPECT_EQ(m.linearButton.Caption(), "Linear  on");
  EXPECT_EQ(m.randomButton.Caption(), "Random   On");
  // The timer is enabled in its design state, so this shows that the start itself switched it off.
  EXPECT_FALSE(m.countdownTimer.Enabled());
  EXPECT_EQ(m.modeMarker.Caption(), " ");

  EXPECT_EQ(m.titleLine.Caption(), "Title  [" + Iso("Animals") + "]   (1024x768)");
  EXPECT_EQ(m.fileCountLabel.Caption(), "Joke Files     : 2");
  EXPECT_EQ(m.currentFileLabel.Caption(), "Current File   : " + Iso("a.txt"));
  EXPECT_EQ(m.jokeCountLabel.Caption(), "Jokes in File  : 3");
  EXPECT_EQ(m.currentLineLabel.Caption(), "Current Line   : 0  of  3");
  // Two files less the one the draw opened leaves 1 unopened, although the file on display is
  // number 0.
  EXPECT_EQ(m.fileProgressLabel.Caption(), "File : 0 of 2 , UnOpened 1");
  EXPECT_EQ(m.lineProgressLabel.Caption(), "Line :  0 of 3  Unread: 3");
  EXPECT_EQ(m.panelLineNote.Caption(), "Line :  0  Unread: 3") << "the entry click writes it last";
  EXPECT_EQ(m.panelFileNote.Caption(), "File :  0  UnOpened: 1");
  EXPECT_EQ(m.fileList.ListIndex(), 0);
  EXPECT_EQ(m.entryList.ListIndex(), 0);
  // Three entries give four rows: a blank one, which is the row selected above, and then numbers
  // from 0 to 2.
  EXPECT_EQ(m.entryList.Rows(), (std::vector<std::string>{" ", "0", "1", "2"}));
  EXPECT_EQ(m.mainWindow.Title(), "Quibbix  [" + Iso("a.txt") + "]  ");
}

TEST_F(StartupTest, GivesTheWindowItsStartColours) {
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const Colour text = Rgb(254, 254, 254);
  const Colour back = Rgb(0, 0, 84);
  const Colour grey = Rgb(200, 200, 200);

  EXPECT_EQ(m.mainWindow.BackColor(), Rgb(64, 64, 64));
  for (const Button *b : {&m.exitButton, &m.previousLineButton, &m.nextLineButton,
                          &m.previousFileButton, &m.nextFileButton, &m.resetLinesButton,
                          &m.resetFilesButton, &m.settingsButton, &m.linearButton, &m.randomButton})
    EXPECT_EQ(b->BackColor(), grey) << b->Caption();
  EXPECT_EQ(m.jokePanel.BackColor(), back);
  EXPECT_EQ(m.jokePanel.ForeColor(), text);
  EXPECT_EQ(m.jokePanel.Border(), BorderStyle::FixedSingle);
  // The start changes this font: the panel's design size is 12, as the design state test checks,
  // and it is 18 once started.
  EXPECT_EQ(m.jokePanel.Font(), (FontSpec{"Arial", 18, true, false, false}));
  for (const Label *l : {&m.fileCountLabel, &m.currentFileLabel, &m.jokeCountLabel,
                         &m.currentLineLabel, &m.fileProgressLabel, &m.titleLine,
                         &m.lineProgressLabel, &m.timingLine, &m.panelLineNote, &m.panelFileNote}) {
    // The caption is streamed so that a failure inside the loop tells which label was wrong.
    EXPECT_EQ(l->BackColor(), back) << l->Caption();
    EXPECT_EQ(l->ForeColor(), text) << l->Caption();
  }
  for (const ListBox *l : {&m.fileList, &m.entryList}) {
    EXPECT_EQ(l->BackColor(), back);
    EXPECT_EQ(l->ForeColor(), text);
  }
  EXPECT_EQ(m.modeMarker.ForeColor(), text);
  EXPECT_EQ(m.modeMarker.BackColor(), kDefaultColour) << "the marker stays transparent";
}

// Main is used without calling Start, so these are the values the controls are built with. Several
// of them, such as the \" Data\" captions, are replaced by a successful start.
TEST_F(StartupTest, ControlsHoldTheirDesignStateBeforeStartUp) {
  Reader &m = f.Main();
  for (const Label *l :
       {&m.fileCountLabel, &m.currentFileLabel, &m.jokeCountLabel, &m.currentLineLabel,
        &m.fileProgressLabel, &m.lineProgressLabel, &m.timingLine}) {
    EXPECT_EQ(l->Caption(), " Data");
    EXPECT_EQ(l->Font(), (FontSpec{"Arial", 9, false, false, false}));
    EXPECT_EQ(l->Border(), BorderStyle::FixedSingle);
  }
  EXPECT_EQ(m.panelLineNote.Caption(), "Line");
  EXPECT_EQ(m.panelFileNote.Caption(), "Line");
  EXPECT_EQ(m.modeMarker.Caption(), ".");
  EXPECT_EQ(m.modeMarker.Font().size, 8.25);
  EXPECT_EQ(m.titleLine.Font(), (FontSpec{"Arial", 11.25, true, false, false}));
  EXPECT_EQ(m.jokePanel.Font(), (FontSpec{"Arial", 12, true, false, false}));
  EXPECT_EQ(m.countdownTimer.Interval(), 1);
  EXPECT_TRUE(m.countdownTimer.Enabled());

  // Each button and its menu twin run the same command.
  const struct {
    const Button &button;
    const char *caption;
    const MenuItem *menu;
  } buttons[] = {
      {m.previousLineButton, "&Previous Line", &m.previousLineItem},
      {m.nextLineButton, "&Next Line", &m.nextLineItem},
      {m.previousFileButton, "P&revious File", &m.previousFileItem},
      {m.nextFileButton, "Next &File", &m.nextFileItem},
      {m.resetLinesButton, "Re&set Lines", &m.resetLinesItem},
      {m.resetFilesButton, "Rese&t Files", &m.resetFilesItem},
      {m.settingsButton, "&Settings", &m.settingsItem},
      {m.linearButton, "&Linear Mode", &m.linearItem},
      {m.randomButton, "&Random Mode", &m.randomItem},
      {m.exitButton, "E&xit", &m.exitItem},
  };
  for (const auto &b : buttons) {
    EXPECT_EQ(b.button.Caption(), b.caption);
    // Without this check a button and a menu item that both lacked a command would compare equal
    // and pass.
    ASSERT_NE(b.button.GetCommand(), nullptr) << b.caption;
    // The two pointers must be the same, so a menu item with a separate command that merely
    // behaves alike would fail.
    EXPECT_EQ(b.button.GetCommand(), b.menu->GetCommand()) << b.caption;
  }
}

TEST_F(StartupTest, DecliningTheDisclaimerEndsBeforeTheScan) {
  // The answer has to be set before Start, which asks the question and returns false when it is
  // declined.
  f.dialogs.Answer = false;
  EXPECT_FALSE(f.Start());
  Reader &m = f.Main();
  EXPECT_TRUE(m.Ended());
  EXPECT_EQ(f.programEnd.Ends, 1);
  EXPECT_EQ(m.State().FileCount, 0);
  EXPECT_EQ(m.fileList.ListCount(), 0);
  // A normal start draws a file, so no draw at all, together with a zero file count and an
  // untouched caption, shows that the start stopped at the question.
  EXPECT_EQ(f.random.Draws, 0);
  EXPECT_EQ(m.fileCountLabel.Caption(), " Data");

  // Nothing runs after the end, neither commands nor ticks.
  EXPECT_FALSE(f.Do([&] { m.NextLine(); }));
  EXPECT_FALSE(f.Do([&] { m.splashTimer.Tick(); }));
  EXPECT_EQ(m.State().CurrentLine, 0);
  // The one close came from the start. The tick above would have added a second if it had still
  // run its handler.
  EXPECT_EQ(f.dialogs.CloseSplashCalls, 1);
}

TEST_F(StartupTest, ExitEndsAtOnceFromButtonOrMenu) {
  for (bool viaMenu : {false, true}) {
    // Each round needs a fixture of its own, because a reader that has ended runs no further
    // commands and could not serve the menu round.
    ReaderFixture g;
    g.Joke("a.txt", ReaderFixture::Entries({"Animals", "Cats purr"}));
    ASSERT_TRUE(g.Start());
    Reader &m = g.Main();
    // Do returns false when the program ended inside the call. The click leaves the lambda at
    // once, so CurrentLine stays 0 instead of moving to 1.
    EXPECT_FALSE(g.Do([&] {
      viaMenu ? m.exitItem.Click() : m.exitButton.Click();
      m.NextLine(); // never reached
    }));
    EXPECT_EQ(g.programEnd.Ends, 1);
    EXPECT_EQ(m.State().CurrentLine, 0);
    EXPECT_FALSE(g.Do([&] { m.NextLine(); }));
    EXPECT_EQ(m.State().CurrentLine, 0);
  }
}

TEST_F(StartupTest, SplashCounterStopsAtItsLargestValueAndKeepsClosing) {
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  // The start has already closed the splash, so the test counts from here rather than from zero.
  const int closes = f.dialogs.CloseSplashCalls;
  // Set one below the limit so two ticks suffice: the first goes from 32766 to 32767, the second
  // leaves it there, and both still ask for the splash to close.
  m.State().SplashTicks = 32766;
  ASSERT_TRUE(f.Do([&] {
    m.splashTimer.Tick();
    m.splashTimer.Tick();
  }));
  EXPECT_EQ(m.State().SplashTicks, 32767);
  EXPECT_EQ(f.dialogs.CloseSplashCalls, closes + 2);
}

enum class NoFiles { EmptyFolder, NoFolder, ShutFolder };

// Starts where no joke file can be catalogued and uses every command.
void StartWithNoFiles(NoFiles library) {
  // Not StartupTest's fixture, whose SetUp would add two joke files. The function returns void
  // because the ASSERT macros return from it on failure; the caller then goes on to its next case.
  ReaderFixture f;
  const bool shut = library == NoFiles::ShutFolder;
  // This call removes a directory only when it is empty, which holds because no joke has been
  // written yet.
  if (library == NoFiles::NoFolder)
    std::filesystem::remove(f.tree.Path("jokes"));
  if (shut) {
    // With a file inside, the shut folder is not simply empty, so the message must tell \"could
    // not be read\" from \"none found\".
    f.Joke("hidden.txt", "Hidden\n");
    ASSERT_TRUE(f.tree.SetMode("jokes", 0));
  }
  ASSERT_TRUE(f.Start());
  Reader &m = f.Main();
  const std::string folder = Iso(f.directory.FullPath("jokes"));
  const std::string sentence = shut ? "The folder " + folder + " could not be read."
                                    : "No joke files were found in " + folder + ".";
  // The sentence must hold the test tree's root, so the user sees the full path and not just the
  // folder's name.
  EXPECT_NE(sentence.find(f.tree.Root()), std::string::npos) << sentence;
  EXPECT_EQ(m.jokePanel.Caption(), sentence);
  EXPECT_EQ(m.State().FileCount, 0);

  // Whatever runs, the window stays as the fresh start left it: no title, no rows, no counts.
  const auto fresh = Seen(m);
  // An empty script, so the Settings command below has a dialog that changes nothing.
  f.dialogs.SettingsScript = [] {};
  const struct {
    const char *what;
    std::function<void()> command;
  } commands[] = {
      {"Next Line", [&] { m.NextLine(); }},
      {"Previous Line", [&] { m.PreviousLine(); }},
      {"Next File", [&] { m.NextFile(); }},
      {"Previous File", [&] { m.PreviousFile(); }},
      {"Reset Lines", [&] { m.ResetLinesCommand(); }},
      {"Reset Files", [&] { m.ResetFilesCommand(); }},
      {"a file row", [&] { m.fileList.UserClick(0); }},
      {"the title row", [&] { m.entryList.UserClick(0); }},
      {"a joke row", [&] { m.entryList.UserClick(1); }},
      {"Settings", [&] { m.SettingsCommand(); }},
      {"About", [&] { m.AboutCommand(); }},
  };
  // Only what differs, so a failure reads in a line or two.
  const auto changed = [&] {
    // The snapshot is looked up with at, which throws if the later state has a key the fresh one
    // lacked. No difference gives an empty string.
    std::string out;
    for (const auto &[key, value] : Seen(m))
      if (fresh.at(key) != value)
        out += key + ": \"" + fresh.at(key) + "\" became \"" + value + "\"; ";
    return out;
  };
  // The snapshot is never renewed, so a change shows up at the first command that causes it and
  // remains visible in the ones after.
  for (const auto &c : commands) {
    ASSERT_TRUE(f.Do(c.command)) << c.what;
    EXPECT_EQ(changed(), "") << c.what;
  }
  // Each mode is switched on, given three ticks with nothing to show, and switched off by the same
  // toggle. The comparison waits until the mode is off again.
  for (auto toggle : {&Reader::RandomToggle, &Reader::LinearToggle}) {
    ASSERT_TRUE(f.Do([&] { (m.*toggle)(); }));
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(f.TickAfter(100));
    ASSERT_TRUE(f.Do([&] { (m.*toggle)(); }));
    EXPECT_EQ(changed(), "") << (toggle == &Reader::RandomToggle ? "Random" : "Linear");
  }
  ASSERT_TRUE(f.Do([&] { m.NextLine(); }));
  EXPECT_EQ(m.jokePanel.Caption(), sentence);
  EXPECT_EQ(m.State().FileCount, 0);
  EXPECT_EQ(m.State().CurrentFile, 0);
  EXPECT_FALSE(m.Ended());
}

// Run without root's rights, for whom no folder is shut.
TEST(StartupEmptyLibraryTest, SaysWhereItLookedAndEveryCommandStaysHarmless) {
  // Permission bits do not stop root from listing a folder, so as root the shut folder would be
  // read and its hidden.txt found.
  RunUnprivileged([] {
    const struct {
      NoFiles library;
      const char *what;
    } cases[] = {{NoFiles::EmptyFolder, "empty jokes folder"},
                 {NoFiles::NoFolder, "no jokes folder"},
                 {NoFiles::ShutFolder, "a jokes folder that cannot be listed"}};
    for (const auto &c : cases) {
      // Names the case in any failure reported from inside StartWithNoFiles, whose own lines are
      // the same for all three.
      SCOPED_TRACE(c.what);
      StartWithNoFiles(c.library);
    }
  });
}

} // namespace
} // namespace quibbix
