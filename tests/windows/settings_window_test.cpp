// The settings window over a started main window: layout, the values it opens with, changes
// reaching the main window at once, the font chooser, and the two ways of leaving it.

#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "qt/windows/settings_window.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

QString TextOf(QWidget *window, const char *label) {
  return window->findChild<QLabel *>(label)->text();
}

QScrollBar *Bar(QWidget *window, const char *name) { return window->findChild<QScrollBar *>(name); }

// Opens the settings window with the settings button and runs body in it; body must leave it.
void InSettings(WindowRig &rig, const std::function<void(QWidget *)> &body) {
  bool ran = false;
  // The handler has to be in place before the click, since ran is tested as soon as Click returns.
  // Leaving is left to body, so a test can choose between Exit, Escape and the close box.
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&](QWidget *settings) {
              ran = true;
              body(settings);
            });
  rig.Click("settingsButton");
  EXPECT_TRUE(ran);
}

// The table gives each control's place in the units of the design, and the count after it makes
// sure that no label, bar or button of the window is missing from the table.
TEST(SettingsWindowTest, LayoutAndRangesFollowTheDesign) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  InSettings(rig, [](QWidget *settings) {
    EXPECT_EQ(settings->windowTitle(), "Quibbix Settings");
    EXPECT_EQ(settings->geometry(), QRect(178, 120, 441, 353));
    // Equal limits mean the user cannot resize the window, so the fixed places inside it hold.
    EXPECT_EQ(settings->minimumSize(), settings->maximumSize());
    // Twips, relative to the enclosing frame.
    // clang-format off
    const struct {
      // Fifteen twips make a pixel here: settingsFrame at 120, 120 with 6375 by 5055 becomes 8, 8
      // with 425 by 337. The numbers in the table all divide by 15 without a rest; in a new row
      // that does not, the integer division would drop the fraction.
      const char *name;
      const char *frame;
      QRect twips;
    } places[] = {
        {"settingsFrame",       "settingsWindow", { 120,  120, 6375, 5055}},
        {"delayGroup",          "settingsFrame",  { 360,  240, 2415, 2415}},
        {"readingTimeValue",    "delayGroup",     { 360,  360, 1815,  375}},
        {"baseDelayValue",      "delayGroup",     { 360,  840,  855,  375}},
        {"perCharDelayValue",   "delayGroup",     {1320,  840,  855,  375}},
        {"baseDelayBar",        "delayGroup",     { 360, 1320,  855,  375}},
        {"perCharDelayBar",     "delayGroup",     {1320, 1320,  855,  375}},
        {"defaultDelaysButton", "delayGroup",     { 360, 1920, 1815,  375}},
        {"textColorGroup",      "settingsFrame",  {2880,  240, 3255, 1815}},
        {"textRedCaption",      "textColorGroup", { 120,  240,  615,  375}},
        {"textGreenCaption",    "textColorGroup", { 120,  720,  615,  375}},
        {"textBlueCaption",     "textColorGroup", { 120, 1200,  615,  375}},
        {"textRedBar",          "textColorGroup", { 960,  240, 1215,  375}},
        {"textGreenBar",        "textColorGroup", { 960,  720, 1215,  375}},
        {"textBlueBar",         "textColorGroup", { 960, 1200, 1215,  375}},
        {"textRedValue",        "textColorGroup", {2280,  240,  735,  375}},
        {"textGreenValue",      "textColorGroup", {2280,  720,  735,  375}},
        {"textBlueValue",       "textColorGroup", {2280, 1200,  735,  375}},
        {"backColorGroup",      "settingsFrame",  {2880, 2160, 3255, 1815}},
        {"backRedCaption",      "backColorGroup", { 120,  240,  615,  375}},
        {"backGreenCaption",    "backColorGroup", { 120,  720,  615,  375}},
        {"backBlueCaption",     "backColorGroup", { 120, 1200,  615,  375}},
        {"backRedBar",          "backColorGroup", { 960,  240, 1215,  375}},
        {"backGreenBar",        "backColorGroup", { 960,  720, 1215,  375}},
        {"backBlueBar",         "backColorGroup", { 960, 1200, 1215,  375}},
        {"backRedValue",        "backColorGroup", {2280,  240,  735,  375}},
        {"backGreenValue",      "backColorGroup", {2280,  720,  735,  375}},
        {"backBlueValue",       "backColorGroup", {2280, 1200,  735,  375}},
        {"fontGroup",           "settingsFrame",  { 360, 2880, 2415, 1095}},
        {"changeFontButton",    "fontGroup",      { 240,  360, 1815,  615}},
        {"exitSettingsButton",  "settingsFrame",  { 360, 4080, 2415,  735}},
        {"banner",              "settingsFrame",  {2880, 4080, 3255,  735}},
    };
    // clang-format on
    int controls = 0;
    for (const auto &place : places) {
      const QWidget *widget = settings->findChild<QWidget *>(place.name);
      ASSERT_NE(widget, nullptr) << place.name;
      // The parent matters because geometry() counts from it: the right numbers in the wrong group
      // would be another place in the window.
      EXPECT_EQ(widget->parentWidget()->objectName(), place.frame) << place.name;
      EXPECT_EQ(widget->geometry(), QRect(place.twips.x() / 15, place.twips.y() / 15,
                                          place.twips.width() / 15, place.twips.height() / 15))
          << place.name;
      // Adds 1 for a label, bar or button and 0 for other widgets, which the count below leaves
      // out as well.
      controls += qobject_cast<const QLabel *>(widget) ||
                  qobject_cast<const QScrollBar *>(widget) ||
                  qobject_cast<const QPushButton *>(widget);
    }
    // Every control of the window has its row above.
    EXPECT_EQ(settings->findChildren<QLabel *>().size() +
                  settings->findChildren<QScrollBar *>().size() +
                  settings->findChildren<QPushButton *>().size(),
              controls);
    // The base delay cannot reach 0, while the delay per character can, as the next test shows by
    // moving that bar to its minimum.
    EXPECT_EQ(Bar(settings, "baseDelayBar")->minimum(), 1);
    EXPECT_EQ(Bar(settings, "baseDelayBar")->maximum(), 8000);
    EXPECT_EQ(Bar(settings, "perCharDelayBar")->maximum(), 66);
    EXPECT_EQ(Bar(settings, "backGreenBar")->maximum(), 255);
    settings->findChild<QPushButton *>("exitSettingsButton")->click();
  });
}

// The changes are checked while the settings window is still open, so applying them only on Exit
// would fail here.
TEST(SettingsWindowTest, ChangesShowAtOnceInBothWindows) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  InSettings(rig, [&rig](QWidget *settings) {
    // Loaded before it shows: the start values, and the reading time of "Alpha".
    EXPECT_EQ(TextOf(settings, "baseDelayValue"), "3333");
    EXPECT_EQ(TextOf(settings, "perCharDelayValue"), "33");
    // Base delay plus delay per character times length: "Alpha" has 5 characters, so 3333 + 165 =
    // 3498 milliseconds.
    EXPECT_EQ(TextOf(settings, "readingTimeValue"), QString::number(3333 + 33 * 5));
    EXPECT_EQ(TextOf(settings, "textRedValue") + TextOf(settings, "textGreenValue") +
                  TextOf(settings, "textBlueValue"),
              "254254254");
    EXPECT_EQ(TextOf(settings, "backRedValue") + "," + TextOf(settings, "backGreenValue") + "," +
                  TextOf(settings, "backBlueValue"),
              "0,0,84");
    EXPECT_EQ(Bar(settings, "backBlueBar")->value(), 84);

    // triggerAction moves the bar as a user's action does, through the slider's own signals, so
    // the window's handler runs. Only red changes, which takes the background from 0, 0, 84 to
    // 255, 0, 84.
    Bar(settings, "backRedBar")->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(TextOf(settings, "backRedValue"), "255");
    EXPECT_EQ(RoleColour(rig.Find("jokePanel"), QPalette::Window), Rgb(255, 0, 84));
    EXPECT_EQ(RoleColour(rig.Find("modeMarker"), QPalette::Window), Rgb(255, 0, 84));
    // A list view paints its background with Base, where a label uses Window, so the same colour
    // is looked for under another role.
    EXPECT_EQ(RoleColour(rig.Find("entryList"), QPalette::Base), Rgb(255, 0, 84));
    EXPECT_EQ(RoleColour(settings->findChild<QLabel *>("banner"), QPalette::Window),
              Rgb(255, 0, 84));

    Bar(settings, "textGreenBar")->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(RoleColour(rig.Find("currentFileLabel"), QPalette::WindowText), Rgb(254, 0, 254));
    EXPECT_EQ(RoleColour(rig.Find("modeMarker"), QPalette::WindowText), Rgb(254, 254, 254))
        << "the marker label keeps its text colour";

    // At 0 per character the length no longer counts and 3333 alone is left; the defaults button
    // brings back 33 and with it 3498.
    Bar(settings, "perCharDelayBar")->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(TextOf(settings, "perCharDelayValue"), "0");
    EXPECT_EQ(TextOf(settings, "readingTimeValue"), "3333");
    QTest::mouseClick(settings->findChild<QPushButton *>("defaultDelaysButton"), Qt::LeftButton);
    EXPECT_EQ(Bar(settings, "perCharDelayBar")->value(), 33);
    EXPECT_EQ(TextOf(settings, "readingTimeValue"), QString::number(3333 + 33 * 5));
    settings->findChild<QPushButton *>("exitSettingsButton")->click();
  });
  // The settings window has been left by now; the value has to outlast it in the shared state.
  EXPECT_EQ(rig.shared.BackRed, 255);
}

TEST(SettingsWindowTest, FontChooserChangesThePanelAndCancelKeepsIt) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  const QFont start = rig.Find("jokePanel")->font();
  InSettings(rig, [&](QWidget *settings) {
    auto *change = settings->findChild<QPushButton *>("changeFontButton");
    // The chooser opens while the settings window is still up, so its handler is set inside body,
    // and before the click that opens it.
    WhenModal([](QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; },
              [](QWidget *chooser) { qobject_cast<QFontDialog *>(chooser)->reject(); });
    QTest::mouseClick(change, Qt::LeftButton);
    EXPECT_EQ(rig.Find("jokePanel")->font(), start) << "a cancelled chooser changes nothing";

    WhenModal([](QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; },
              [](QWidget *chooser) {
                auto *dialog = qobject_cast<QFontDialog *>(chooser);
                QFont font(QStringLiteral("DejaVu Serif"));
                font.setPointSize(15);
                font.setItalic(true);
                dialog->setCurrentFont(font);
                dialog->accept();
              });
    QTest::mouseClick(change, Qt::LeftButton);
    settings->findChild<QPushButton *>("exitSettingsButton")->click();
  });
  const QFont panel = rig.Find("jokePanel")->font();
  EXPECT_EQ(panel.family(), "DejaVu Serif");
  // The chooser gave 15 points; at 96 dots per inch that is 15 * 96 / 72 = 20 pixels. pixelSize()
  // is -1 for a font sized in points, so this also shows that the panel's font is sized in pixels.
  EXPECT_EQ(panel.pixelSize(), 20);
  EXPECT_TRUE(panel.italic());
}

// The panel's designed Arial is not a family of its own here (the font system shows Liberation
// Sans for it), so the chooser must open on the family the panel really shows.
TEST(SettingsWindowTest, FontChooserOpensOnThePanelsFontAndOkWithoutAChangeKeepsIt) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  // The panel's own record says Arial, whatever family is drawn; the test rests on the two being
  // different.
  ASSERT_EQ(rig.Main().jokePanel.Font(), (FontSpec{"Arial", 18, true, false, false}));
  const QFont start = rig.Find("jokePanel")->font();
  // QFont::family() gives the name asked for, QFontInfo the family the font system chose for it,
  // and the chooser has to open on the second.
  const QFontInfo shown(start);
  QFont opened;
  InSettings(rig, [&](QWidget *settings) {
    WhenModal([](QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; },
              [&](QWidget *chooser) {
                opened = qobject_cast<QFontDialog *>(chooser)->currentFont();
                qobject_cast<QFontDialog *>(chooser)->accept();
              });
    QTest::mouseClick(settings->findChild<QPushButton *>("changeFontButton"), Qt::LeftButton);
    settings->findChild<QPushButton *>("exitSettingsButton")->click();
  });
  EXPECT_EQ(opened.family(), shown.family());
  EXPECT_TRUE(opened.bold());
  EXPECT_EQ(opened.pointSizeF(), 18);
  // Accepting without a change must not write the substitute back: the record would then name the
  // family shown instead of Arial.
  EXPECT_EQ(rig.Main().jokePanel.Font(), (FontSpec{"Arial", 18, true, false, false}));
  EXPECT_EQ(rig.Find("jokePanel")->font(), start);
}

// Escape and the close box leave the window as Exit does, which resumes a running mode with the
// entry's full reading time.
TEST(SettingsWindowTest, EscapeAndTheCloseBoxResumeTheCountdownAsExitDoes) {
  // A fresh rig for each way out, so the second starts from a countdown that the first has not
  // touched.
  for (const bool byEscape : {true, false}) {
    WindowRig rig;
    rig.TwoFiles();
    ASSERT_TRUE(rig.Start());
    rig.Click("linearButton");
    auto *timer3 = rig.Window().findChild<QTimer *>("countdownTimer");
    ASSERT_TRUE(timer3->isActive());
    InSettings(rig, [&](QWidget *settings) {
      EXPECT_FALSE(timer3->isActive()) << "paused while the window is open";
      // Puts 5 between the start of the countdown and leaving the window, so a StartTime left as
      // it was would differ from Now() and fail the check at the end.
      rig.clock.Advance(5);
      if (byEscape)
        QTest::keyClick(settings, Qt::Key_Escape);
      else
        settings->close();
    });
    const char *how = byEscape ? "Escape" : "close box";
    EXPECT_TRUE(timer3->isActive()) << how;
    // A StartTime equal to now means that none of the reading time counts as used. The cast brings
    // the clock's value to float, the type this comparison works in.
    EXPECT_FLOAT_EQ(rig.shared.StartTime, static_cast<float>(rig.clock.Now())) << how;
  }
}

} // namespace
} // namespace quibbix
