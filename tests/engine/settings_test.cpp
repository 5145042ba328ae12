// The settings window's engine: what opening it shows, live colour and delay changes reaching
// the main window, Default, and the font chooser.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/fakes/reader_fixture.h"

namespace quibbix {
namespace {

// Drives a settings window opened over a running main window and compares three places that must
// agree: the window's own bars and captions, the shared state, and the main window's controls.
// SetUp starts the reader on a library of one file, and InSettings hands a test body to the
// fixture, which calls it with the open window. Inside the body, moving a bar or clicking a button
// runs the real handlers. Checks placed after InSettings read what is left once the command has
// returned.
class SettingsTest : public ::testing::Test {
protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test works on a reader that
  // did not start.
  void SetUp() override {
    f.Joke("a.txt", ReaderFixture::Entries({"Animals", "Cats purr"}));
    ASSERT_TRUE(f.Start());
  }
  // Opens the settings window through the main window's command and runs body inside it.
  void InSettings(std::function<void(Settings &)> body) {
    // The body has to be registered before the command is run, because the window opens and the
    // body executes inside that command.
    f.OnSettings(std::move(body));
    ASSERT_TRUE(f.Do([&] { f.Main().SettingsCommand(); }));
  }
  ReaderFixture f;
};

TEST_F(SettingsTest, OpeningShowsTheStartValues) {
  InSettings([&](Settings &w) {
    EXPECT_EQ(w.baseDelayValue.Caption(), "3333");
    EXPECT_EQ(w.perCharDelayValue.Caption(), "33");
    // The 7 is the length of the title "Animals", giving 3333 + 231 = 3564; the entry "Cats purr"
    // has 9 characters and would give 3630.
    EXPECT_EQ(w.readingTimeValue.Caption(), std::to_string(3333 + 33 * 7));
    EXPECT_EQ(w.textRedValue.Caption(), "254");
    EXPECT_EQ(w.textGreenValue.Caption(), "254");
    EXPECT_EQ(w.textBlueValue.Caption(), "254");
    EXPECT_EQ(w.backRedValue.Caption(), "0");
    EXPECT_EQ(w.backGreenValue.Caption(), "0");
    EXPECT_EQ(w.backBlueValue.Caption(), "84");
    EXPECT_EQ(w.baseDelayBar.Value(), 3333);
    EXPECT_EQ(w.perCharDelayBar.Value(), 33);
    EXPECT_EQ(w.backBlueBar.Value(), 84);
    EXPECT_EQ(w.banner.Caption(), "Quibbix\nVer 0.1");
    // The first colour handler of the load already gave the banner the main window's colours.
    EXPECT_EQ(w.banner.ForeColor(), Rgb(254, 254, 254));
    EXPECT_EQ(w.banner.BackColor(), Rgb(0, 0, 84));
    EXPECT_EQ(w.readingTimeValue.BackColor(), kSystemHighlightText);
    EXPECT_EQ(w.baseDelayValue.BackColor(), kSystemTitleBarText);
    EXPECT_EQ(w.changeFontButton.Caption(), "Change Font..");
  });
}

// Every channel its own value, so a bar or label that reads another channel shows.
TEST_F(SettingsTest, OpeningShowsEachColourChannelOnItsOwnBar) {
  f.shared.FontRed = 10;
  f.shared.FontGreen = 120;
  f.shared.FontBlue = 230;
  f.shared.BackRed = 40;
  f.shared.BackGreen = 90;
  f.shared.BackBlue = 200;
  Reader &m = f.Main();
  InSettings([&](Settings &w) {
    const struct {
      ScrollBar &bar;
      Label &value;
      int expected;
    } channels[] = {
        {w.textRedBar, w.textRedValue, 10},     {w.textGreenBar, w.textGreenValue, 120},
        {w.textBlueBar, w.textBlueValue, 230},  {w.backRedBar, w.backRedValue, 40},
        {w.backGreenBar, w.backGreenValue, 90}, {w.backBlueBar, w.backBlueValue, 200},
    };
    for (const auto &c : channels) {
      EXPECT_EQ(c.bar.Value(), c.expected);
      EXPECT_EQ(c.value.Caption(), std::to_string(c.expected));
    }
    EXPECT_EQ(m.jokePanel.ForeColor(), Rgb(10, 120, 230));
    EXPECT_EQ(m.jokePanel.BackColor(), Rgb(40, 90, 200));
    EXPECT_EQ(w.banner.BackColor(), Rgb(40, 90, 200));
  });
  // The bars are loaded one after another, so a handler that stored all six at once would
  // overwrite the colours not loaded yet with the zeros their bars have at design.
  EXPECT_EQ(f.shared.TextColour(), Rgb(10, 120, 230)) << "opening changes no colour";
  EXPECT_EQ(f.shared.BackgroundColour(), Rgb(40, 90, 200));
}

TEST_F(SettingsTest, DesignValuesRunNeitherDelayHandler) {
  // The two bars already stand at 1000 and 50, so loading these values changes neither bar, and
  // the captions that only a handler fills stay empty.
  f.shared.BaseDelay = 1000;
  f.shared.PerCharDelay = 50;
  InSettings([&](Settings &w) {
    EXPECT_EQ(w.baseDelayValue.Caption(), "1000");
    EXPECT_EQ(w.perCharDelayValue.Caption(), "");
    EXPECT_EQ(w.readingTimeValue.Caption(), "");
  });
}

TEST(SettingsBannerTest, KeepsItsDesignColoursUntilAColourHandlerRuns) {
  // The fixture is never started here, which leaves the shared colours at 0 instead of the start
  // values 254 and 84.
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A"}));
  // Building the window directly, without the settings command, lets the banner be read before
  // Load has run.
  Settings w(f.shared, f.Main(), f.clock, f.dialogs);
  EXPECT_EQ(w.banner.BackColor(), Rgb(0, 0, 0));
  EXPECT_EQ(w.banner.ForeColor(), Rgb(0, 255, 0));
  EXPECT_EQ(w.banner.Border(), BorderStyle::FixedSingle);
  w.Load(); // all colours 0, as the colour bars stand at design: no colour handler runs
  EXPECT_EQ(w.banner.BackColor(), Rgb(0, 0, 0));
}

TEST_F(SettingsTest, ColourChangesReachTheMainWindowAtOnce) {
  Reader &m = f.Main();
  InSettings([&](Settings &w) {
    // One channel of each colour moves and the others keep their start values, so a handler that
    // loses a neighbouring channel shows in the expected colours.
    w.textRedBar.SetValue(10);
    w.backRedBar.SetValue(255);
    const Colour fore = Rgb(10, 254, 254);
    const Colour back = Rgb(255, 0, 84);
    EXPECT_EQ(w.textRedValue.Caption(), "10");
    EXPECT_EQ(w.backRedValue.Caption(), "255");
    for (const Label *l :
         {&m.jokePanel, &m.fileCountLabel, &m.currentFileLabel, &m.jokeCountLabel,
          &m.currentLineLabel, &m.fileProgressLabel, &m.titleLine, &m.lineProgressLabel,
          &m.timingLine, &m.panelLineNote, &m.panelFileNote, &w.banner}) {
      EXPECT_EQ(l->ForeColor(), fore);
      EXPECT_EQ(l->BackColor(), back);
    }
    for (const ListBox *l : {&m.fileList, &m.entryList}) {
      EXPECT_EQ(l->ForeColor(), fore);
      EXPECT_EQ(l->BackColor(), back);
    }
    EXPECT_EQ(m.modeMarker.BackColor(), back);
    EXPECT_EQ(m.modeMarker.ForeColor(), Rgb(254, 254, 254)) << "the marker keeps its start text";
  });
  EXPECT_EQ(f.shared.BackRed, 255);
  EXPECT_EQ(f.shared.FontRed, 10);
}

TEST_F(SettingsTest, DelayChangesAndDefault) {
  InSettings([&](Settings &w) {
    w.perCharDelayBar.SetValue(0);
    EXPECT_EQ(w.perCharDelayValue.Caption(), "0");
    // With 0 per character the 7 characters of the title add nothing, so only the base delay is
    // left.
    EXPECT_EQ(f.shared.TimeDelay, 3333) << "no time per character";
    w.baseDelayBar.SetValue(5000);
    EXPECT_EQ(w.baseDelayValue.Caption(), "5000");
    EXPECT_EQ(w.readingTimeValue.Caption(), "5000");

    // Both bars are away from their defaults at this point, at 5000 and 0, so Default has to move
    // each of them and refresh all three captions.
    w.defaultDelaysButton.Click();
    EXPECT_EQ(f.shared.BaseDelay, 3333);
    EXPECT_EQ(f.shared.PerCharDelay, 33);
    EXPECT_EQ(w.baseDelayBar.Value(), 3333);
    EXPECT_EQ(w.perCharDelayBar.Value(), 33);
    EXPECT_EQ(w.baseDelayValue.Caption(), "3333");
    EXPECT_EQ(w.perCharDelayValue.Caption(), "33");
    EXPECT_EQ(w.readingTimeValue.Caption(), std::to_string(3333 + 33 * 7));
  });
}

TEST_F(SettingsTest, FontChooserAppliesItsChoiceOrNothingWhenCancelled) {
  const FontSpec start{"Arial", 18, true, false, false};
  const struct {
    const char *name;
    std::optional<FontSpec> answer;
    FontSpec expected;
  } cases[] = {
      {"cancelled", std::nullopt, start},
      {"chosen", FontSpec{"Verdana", 20, false, true, true},
       FontSpec{"Verdana", 20, false, true, true}},
  };
  Reader &m = f.Main();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same font, so the request checked below must carry the panel's
    // current font and a cancelled choice must leave it in place.
    m.jokePanel.SetFont(start);
    f.dialogs.Font = c.answer;
    // The fake dialogs outlive a case; without clearing, the second case would count two requests.
    f.dialogs.FontRequests.clear();
    InSettings([&](Settings &w) { w.changeFontButton.Click(); });
    ASSERT_EQ(f.dialogs.FontRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.FontRequests[0].name, "Arial");
    EXPECT_EQ(f.dialogs.FontRequests[0].size, 18);
    EXPECT_TRUE(f.dialogs.FontRequests[0].bold);
    EXPECT_EQ(m.jokePanel.Font(), c.expected);
  }
}

} // namespace
} // namespace quibbix
