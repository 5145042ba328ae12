// Keep Settings Between Runs: off, every run starts from the defaults; on, the reading times,
// colours and panel font of one run come back in the next, from the settings file.

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

#include "engine/kept_settings.h"
#include "qt/program.h"
#include "tests/fakes/temp_tree.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// One run of the program over the library and the settings file of a test; the splash and the
// disclaimer answered as a user would.
struct ProgramRun {
  ProgramRun(const std::string &library, const QString &conf)
      : memory(conf), program(library, &memory, false) {
    // Both answers are set up before Start, because the windows they close are modal: Start does
    // not get past them until something answers.
    WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
              [](QWidget *w) { qobject_cast<QDialog *>(w)->done(QDialog::Accepted); });
    WhenModal(
        [](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
        [](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
    started = program.Start();
  }
  void Trigger(const char *name) {
    program.mainWindow().findChild<QAction *>(name)->trigger();
    QCoreApplication::sendPostedEvents(); // menu commands run queued, right after the trigger
  }
  // Sets the settings window's bars, then leaves it by Exit.
  void SetBars(std::initializer_list<std::pair<const char *, int>> values) {
    // The answer must be in place before the trigger below opens the modal window. The capture
    // copies the list but not its pairs, which last only until the caller's statement ends, so the
    // handler has to run within Trigger.
    WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
              [values](QWidget *settings) {
                for (const auto &[bar, value] : values)
                  settings->findChild<QScrollBar *>(bar)->setValue(value);
                // Last, since this click ends the window whose bars the loop sets.
                settings->findChild<QPushButton *>("exitSettingsButton")->click();
              });
    Trigger("settingsItem");
  }
  bool Keeping() {
    return program.mainWindow().findChild<QAction *>("keepSettingsItem")->isChecked();
  }
  // Declared before program, which is built with its address: members are built in this order and
  // destroyed in reverse, so memory outlives program.
  QtLibraryMemory memory;
  Program program;
  // A constructor returns nothing and cannot hold an ASSERT, so Start's result is kept here for
  // each test to check first.
  bool started = false;
};

TEST(KeptSettingsTest, SettingsComeBackAfterARestartOnlyWhenAsked) {
  TempTree tree;
  tree.File("jokes/a.txt", "Alpha\nOne\n");
  QTemporaryDir config;
  // The quibbix folder does not exist yet, so the run that keeps its settings has to create it as
  // well as the file.
  const QString conf = config.filePath("quibbix/quibbix.conf");
  const std::string library = tree.Path("jokes");
  {
    // Each block is one run: its closing brace destroys the program before the next one starts on
    // the same settings file.
    ProgramRun run(library, conf);
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.Keeping()) << "off in a fresh start";
    run.SetBars({{"baseDelayBar", 2000}, {"textRedBar", 10}});
    run.Trigger("zoomInItem");
    EXPECT_FALSE(QFile::exists(conf)) << "nothing is kept unless asked";
  }
  {
    ProgramRun run(library, conf);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.program.reader().Shared().BaseDelay, kStartBaseDelay) << "defaults, not asked";
    EXPECT_EQ(run.program.reader().jokePanel.Font().size, 18);
    run.Trigger("keepSettingsItem");
    EXPECT_TRUE(run.Keeping());
    run.SetBars(
        {{"baseDelayBar", 2000}, {"perCharDelayBar", 40}, {"textRedBar", 10}, {"backBlueBar", 30}});
    // Two steps up the font sizes, 18 to 20 to 22, which the next run must show.
    run.Trigger("zoomInItem");
    run.Trigger("zoomInItem");
  }
  {
    ProgramRun run(library, conf);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.Keeping());
    const SharedState &shared = run.program.reader().Shared();
    EXPECT_EQ(shared.BaseDelay, 2000);
    EXPECT_EQ(shared.PerCharDelay, 40);
    EXPECT_EQ(shared.FontRed, 10);
    EXPECT_EQ(shared.BackBlue, 30);
    EXPECT_EQ(run.program.reader().jokePanel.Font(), (FontSpec{"Arial", 22, true, false, false}));
    EXPECT_EQ(run.program.reader().jokePanel.BackColor(), shared.BackgroundColour())
        << "the colours are shown, not only held";
    // The joke on display is "Alpha", five characters, so the line reads 2000 + 40 * 5 = 2200.
    EXPECT_EQ(run.program.reader().timingLine.Caption(),
              "TimeDelay  : " + std::to_string(2000 + 40 * 5))
        << "the reading time applies";
    run.Trigger("keepSettingsItem");
    EXPECT_FALSE(run.Keeping());
  }
  {
    // The run before held 2000 and size 22 when it switched keeping off, so defaults here show
    // that neither came back.
    ProgramRun run(library, conf);
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.Keeping());
    EXPECT_EQ(run.program.reader().Shared().BaseDelay, kStartBaseDelay) << "switched off again";
    EXPECT_EQ(run.program.reader().jokePanel.Font().size, 18);
  }
}

// A damaged or hand-edited settings file brings back only what it holds right, in range.
TEST(KeptSettingsTest, OddValuesAreLeftOutOrKeptInRange) {
  TempTree tree;
  tree.File("jokes/a.txt", "Alpha\nOne\n");
  QTemporaryDir config;
  // Directly in the temporary folder, since QFile creates the file but no missing folders.
  const QString conf = config.filePath("quibbix.conf");
  QFile file(conf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[General]\nkeepSettings=true\nbaseDelay=99999\nperCharDelay=lots\n"
             "textColour=\"1,2\"\nbackColour=\"-5,300,7\"\nfontSize=0\n");
  // Closing flushes the text to disk before the program reads it.
  file.close();
  ProgramRun run(tree.Path("jokes"), conf);
  ASSERT_TRUE(run.started);
  const SharedState &shared = run.program.reader().Shared();
  EXPECT_EQ(shared.BaseDelay, 8000) << "the bar's largest";
  // "lots" is no number, so the default stands.
  EXPECT_EQ(shared.PerCharDelay, kStartPerCharDelay);
  // "1,2" lacks a third part, so the whole colour is dropped and red does not become 1.
  EXPECT_EQ(shared.FontRed, kStartFontRed);
  // With three numbers each part is held to 0..255 by itself: -5 gives 0, 300 gives 255 and 7
  // stays.
  EXPECT_EQ(shared.BackRed, 0);
  EXPECT_EQ(shared.BackGreen, 255);
  EXPECT_EQ(shared.BackBlue, 7);
  // A size of 0 is left out rather than raised to the smallest size, which leaves the starting 18.
  EXPECT_EQ(run.program.reader().jokePanel.Font().size, 18);
}

} // namespace
} // namespace quibbix
