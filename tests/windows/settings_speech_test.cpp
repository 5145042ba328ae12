// What a screen reader hears in the settings window: sliders named for what they set, their
// values with units, and the reading time they make announced at a listener's pace.

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qt/binding/qt_text.h"
#include "tests/windows/accessibility_events.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// Null for a null object, so a bar name that is not found ends in the ASSERT_NE below. Qt keeps
// ownership of the result.
QAccessibleInterface *Accessible(QObject *object) {
  return QAccessible::queryAccessibleInterface(object);
}

// Runs check inside the settings window, then leaves it by Exit.
void InSettings(WindowRig &rig, const std::function<void(QWidget *)> &check) {
  bool ran = false;
  // Set up before the click, because ran is tested as soon as Click returns. A failed ASSERT
  // inside check returns from check alone, so the Exit click still follows and the window closes.
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&](QWidget *settings) {
              ran = true;
              check(settings);
              settings->findChild<QPushButton *>(QStringLiteral("exitSettingsButton"))->click();
            });
  rig.Click("settingsButton");
  EXPECT_TRUE(ran);
}

// The news heard of the reading time, or else of the bars' values.
std::vector<QString> Heard(const AccessibilityEvents &events, bool readingTime) {
  // Comparing the prefix test with readingTime lets one loop serve both: true keeps the lines that
  // begin with "Reading time", false keeps the rest, in the order Announced() gives them.
  std::vector<QString> heard;
  for (const QString &news : events.Announced())
    if (news.startsWith(QStringLiteral("Reading time")) == readingTime)
      heard.push_back(news);
  return heard;
}

TEST(SettingsSpeechTest, EachBarIsASliderNamedForWhatItSetsWithItsValueInUnits) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  InSettings(rig, [](QWidget *settings) {
    const struct {
      const char *bar, *name, *value;
    } bars[] = {
        {"baseDelayBar", "Base delay", "3333 milliseconds"},
        {"perCharDelayBar", "Delay per character", "33 milliseconds per character"},
        {"textRedBar", "Text red", "254 of 255"},
        {"textGreenBar", "Text green", "254 of 255"},
        {"textBlueBar", "Text blue", "254 of 255"},
        {"backRedBar", "Background red", "0 of 255"},
        {"backGreenBar", "Background green", "0 of 255"},
        {"backBlueBar", "Background blue", "84 of 255"},
    };
    for (const auto &row : bars) {
      QAccessibleInterface *bar = Accessible(settings->findChild<QWidget *>(row.bar));
      ASSERT_NE(bar, nullptr) << row.bar;
      EXPECT_EQ(bar->role(), QAccessible::Slider) << row.bar;
      EXPECT_EQ(FromQt(bar->text(QAccessible::Name)), row.name);
      EXPECT_EQ(FromQt(bar->text(QAccessible::Value)), row.value);
      // A screen reader that reads values as bare numbers hears the unit in the description.
      EXPECT_EQ(FromQt(bar->text(QAccessible::Description)), row.value);
    }
    // Set through assistive technology, a value runs the bar's handler like a drag.
    QAccessibleInterface *red = Accessible(settings->findChild<QWidget *>("backRedBar"));
    // The bar stands at 0 before this. The new value must reach the spoken value, its description
    // and the visible label, and BackRed is still 200 after the window is left.
    red->valueInterface()->setCurrentValue(200);
    EXPECT_EQ(FromQt(red->text(QAccessible::Value)), "200 of 255");
    EXPECT_EQ(FromQt(red->text(QAccessible::Description)), "200 of 255");
    EXPECT_EQ(settings->findChild<QLabel *>("backRedValue")->text(), "200");
  });
  EXPECT_EQ(rig.shared.BackRed, 200);
}

TEST(SettingsSpeechTest, TheReadingTimeIsAnnouncedAtMostOnceASecondAlwaysTheLatest) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  QTest::qWait(20); // the start-up title's announcement
  events.Clear();
  InSettings(rig, [&](QWidget *settings) {
    QTest::qWait(50);
    EXPECT_EQ(events.Announced(), std::vector<QString>{}) << "opening the window is no news";
    events.Clear();
    auto *bar = settings->findChild<QScrollBar *>(QStringLiteral("baseDelayBar"));
    auto *readingTime = settings->findChild<QLabel *>(QStringLiteral("readingTimeValue"));
    // Built anew from the label at each call, so the same expression gives the first time now and
    // the latest one after more key presses.
    const auto heard = [&] {
      return QStringLiteral("Reading time %1 milliseconds").arg(readingTime->text());
    };
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::qWait(20);
    ASSERT_EQ(Heard(events, true), std::vector<QString>{heard()});
    const QString first = heard();
    const qint64 start = events.Now();
    for (int i = 0; i < 5; ++i)
      QTest::keyClick(bar, Qt::Key_Right);
    QTest::qWait(50);
    // A busy machine can stretch the wait of 50 ms; once nearly a second has gone by, the next
    // announcement may rightly be there, so from 900 on this check is skipped.
    if (events.Now() - start < 900) {
      EXPECT_EQ(Heard(events, true), std::vector<QString>{first}) << "at most one a second";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Heard(events, true).size() == 2; }, 2000));
    EXPECT_EQ(Heard(events, true).back(), heard()) << "the latest";
    // Were the label unchanged, the comparison with the latest time would prove nothing.
    EXPECT_NE(heard(), first);
  });
}

TEST(SettingsSpeechTest, OneMovingABarHearsItsValueWithItsUnitAtMostOnceASecond) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  InSettings(rig, [&](QWidget *settings) {
    auto *red = settings->findChild<QScrollBar *>(QStringLiteral("backRedBar"));
    red->setFocus();
    QTest::qWait(20);
    // Drops whatever taking the focus announced, so the list holds only what the key presses
    // cause.
    events.Clear();
    QTest::keyClick(red, Qt::Key_Right);
    QTest::qWait(20);
    ASSERT_EQ(Heard(events, false), std::vector<QString>{QStringLiteral("1 of 255")});
    const qint64 start = events.Now();
    for (int i = 0; i < 5; ++i)
      QTest::keyClick(red, Qt::Key_Right);
    QTest::qWait(50);
    if (events.Now() - start < 900) {
      EXPECT_EQ(Heard(events, false).size(), 1u) << "at most one a second";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Heard(events, false).size() == 2; }, 2000));
    // The first press gave 1 and five more make 6; the values 2 to 5 in between go unannounced.
    EXPECT_EQ(Heard(events, false).back(), QStringLiteral("6 of 255")) << "the latest";

    // Bars that move because a button was pressed are not news of their own.
    QTest::qWait(1100);
    // More than a second has passed, so the pace holds nothing back any more and cannot be the
    // reason for the silence checked below.
    events.Clear();
    auto *defaults = settings->findChild<QPushButton *>(QStringLiteral("defaultDelaysButton"));
    auto *base = settings->findChild<QScrollBar *>(QStringLiteral("baseDelayBar"));
    // Moves the bar off its opening 3333, so that the button has something to set back. The focus
    // is elsewhere both times: on the red bar here, on the button at the click.
    base->setValue(4000);
    defaults->setFocus();
    defaults->click();
    QTest::qWait(50);
    // Only the news that is not of the reading time is asked for; that time changes with the bars
    // and may be announced.
    EXPECT_EQ(Heard(events, false), std::vector<QString>{});
  });
}

} // namespace
} // namespace quibbix
