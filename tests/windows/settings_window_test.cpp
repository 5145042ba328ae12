// The settings window over a started main window: layout, the values it opens with, changes
// reaching the main window at once, the font chooser, and the two ways of leaving it.

#include <QFontDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/windows/window_rig.h"
#include "windows/settings_window.h"

namespace quibbix {
namespace {

QString TextOf(QWidget *window, const char *label) {
  return window->findChild<QLabel *>(label)->text();
}

QScrollBar *Bar(QWidget *window, const char *name) { return window->findChild<QScrollBar *>(name); }

// Opens the settings window with the settings button and runs body in it; body must leave it.
void InSettings(WindowRig &rig, const std::function<void(QWidget *)> &body) {
  bool ran = false;
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&](QWidget *settings) {
              ran = true;
              body(settings);
            });
  rig.Click("settingsButton");
  EXPECT_TRUE(ran);
}

TEST(SettingsWindowTest, LayoutAndRangesFollowTheDesign) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  InSettings(rig, [](QWidget *settings) {
    EXPECT_EQ(settings->windowTitle(), "Quibbix Settings");
    EXPECT_EQ(settings->geometry(), QRect(178, 120, 441, 353));
    EXPECT_EQ(settings->minimumSize(), settings->maximumSize());
    const struct {
      const char *name;
      QRect pixels; // twips / 15, relative to the enclosing frame
    } places[] = {
        {"delayGroup", {24, 16, 161, 161}},         {"readingTimeValue", {24, 24, 121, 25}},
        {"perCharDelayBar", {88, 88, 57, 25}},      {"backColorGroup", {192, 144, 217, 121}},
        {"backBlueBar", {64, 80, 81, 25}},          {"changeFontButton", {16, 24, 121, 41}},
        {"exitSettingsButton", {24, 272, 161, 49}}, {"banner", {192, 272, 217, 49}},
    };
    for (const auto &place : places) {
      const QWidget *widget = settings->findChild<QWidget *>(place.name);
      ASSERT_NE(widget, nullptr) << place.name;
      EXPECT_EQ(widget->geometry(), place.pixels) << place.name;
    }
    EXPECT_EQ(Bar(settings, "baseDelayBar")->minimum(), 1);
    EXPECT_EQ(Bar(settings, "baseDelayBar")->maximum(), 8000);
    EXPECT_EQ(Bar(settings, "perCharDelayBar")->maximum(), 66);
    EXPECT_EQ(Bar(settings, "backGreenBar")->maximum(), 255);
    settings->findChild<QPushButton *>("exitSettingsButton")->click();
  });
}

TEST(SettingsWindowTest, ChangesShowAtOnceInBothWindows) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  InSettings(rig, [&rig](QWidget *settings) {
    // Loaded before it shows: the start values, and the reading time of "Alpha".
    EXPECT_EQ(TextOf(settings, "baseDelayValue"), "3333");
    EXPECT_EQ(TextOf(settings, "perCharDelayValue"), "33");
    EXPECT_EQ(TextOf(settings, "readingTimeValue"), QString::number(3333 + 33 * 5));
    EXPECT_EQ(TextOf(settings, "textRedValue") + TextOf(settings, "textGreenValue") +
                  TextOf(settings, "textBlueValue"),
              "254254254");
    EXPECT_EQ(TextOf(settings, "backRedValue") + "," + TextOf(settings, "backGreenValue") + "," +
                  TextOf(settings, "backBlueValue"),
              "0,0,84");
    EXPECT_EQ(Bar(settings, "backBlueBar")->value(), 84);

    Bar(settings, "backRedBar")->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(TextOf(settings, "backRedValue"), "255");
    EXPECT_EQ(RoleColour(rig.Find("jokePanel"), QPalette::Window), Rgb(255, 0, 84));
    EXPECT_EQ(RoleColour(rig.Find("modeMarker"), QPalette::Window), Rgb(255, 0, 84));
    EXPECT_EQ(RoleColour(rig.Find("entryList"), QPalette::Base), Rgb(255, 0, 84));
    EXPECT_EQ(RoleColour(settings->findChild<QLabel *>("banner"), QPalette::Window),
              Rgb(255, 0, 84));

    Bar(settings, "textGreenBar")->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(RoleColour(rig.Find("currentFileLabel"), QPalette::WindowText), Rgb(254, 0, 254));
    EXPECT_EQ(RoleColour(rig.Find("modeMarker"), QPalette::WindowText), Rgb(254, 254, 254))
        << "the marker label keeps its text colour";

    Bar(settings, "perCharDelayBar")->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(TextOf(settings, "perCharDelayValue"), "0");
    EXPECT_EQ(TextOf(settings, "readingTimeValue"), "3333");
    QTest::mouseClick(settings->findChild<QPushButton *>("defaultDelaysButton"), Qt::LeftButton);
    EXPECT_EQ(Bar(settings, "perCharDelayBar")->value(), 33);
    EXPECT_EQ(TextOf(settings, "readingTimeValue"), QString::number(3333 + 33 * 5));
    settings->findChild<QPushButton *>("exitSettingsButton")->click();
  });
  EXPECT_EQ(rig.shared.BackRed, 255);
}

TEST(SettingsWindowTest, FontChooserChangesThePanelAndCancelKeepsIt) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  const QFont start = rig.Find("jokePanel")->font();
  InSettings(rig, [&](QWidget *settings) {
    auto *change = settings->findChild<QPushButton *>("changeFontButton");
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
  EXPECT_EQ(panel.pixelSize(), 20);
  EXPECT_TRUE(panel.italic());
}

// The panel's designed Arial is not a family of its own here (the font system shows Liberation
// Sans for it), so the chooser must open on the family the panel really shows.
TEST(SettingsWindowTest, FontChooserOpensOnThePanelsFontAndOkWithoutAChangeKeepsIt) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  ASSERT_EQ(rig.Main().jokePanel.Font(), (FontSpec{"Arial", 18, true, false, false}));
  const QFont start = rig.Find("jokePanel")->font();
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
  EXPECT_EQ(rig.Main().jokePanel.Font(), (FontSpec{"Arial", 18, true, false, false}));
  EXPECT_EQ(rig.Find("jokePanel")->font(), start);
}

// Escape presses Exit, which resumes a running mode; the close box closes without it and leaves
// the countdown paused.
TEST(SettingsWindowTest, EscapeResumesTheCountdownAndTheCloseBoxDoesNot) {
  for (const bool byEscape : {true, false}) {
    WindowRig rig;
    rig.TwoFiles();
    ASSERT_TRUE(rig.Start());
    rig.Click("linearButton");
    auto *timer3 = rig.Window().findChild<QTimer *>("countdownTimer");
    ASSERT_TRUE(timer3->isActive());
    InSettings(rig, [&](QWidget *settings) {
      EXPECT_FALSE(timer3->isActive()) << "paused while the window is open";
      rig.clock.Advance(5);
      if (byEscape)
        QTest::keyClick(settings, Qt::Key_Escape);
      else
        settings->close();
    });
    EXPECT_EQ(timer3->isActive(), byEscape) << (byEscape ? "Escape" : "close box");
    if (byEscape) {
      EXPECT_FLOAT_EQ(rig.shared.StartTime, static_cast<float>(rig.clock.Now()));
    }
  }
}

} // namespace
} // namespace quibbix
