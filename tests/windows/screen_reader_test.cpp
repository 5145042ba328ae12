// What a screen reader hears, from the accessibility events Qt sends in process: the mode
// buttons' state however a mode changes, the entry rows' names, the timing line at a listener's
// pace while the display keeps its own, and each new entry announced wherever the focus is.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/model.h"
#include "platform/posix/clock_random.h"
#include "qt/access/assistive.h"
#include "qt/binding/binding.h"
#include "qt/binding/qt_text.h"
#include "qt/widgets/caption_label.h"
#include "qt/widgets/colours.h"
#include "qt/widgets/pick_list.h"
#include "qt/widgets/toggle_button.h"
#include "tests/windows/accessibility_events.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

QAccessibleInterface *Accessible(QObject *object) {
  return QAccessible::queryAccessibleInterface(object);
}

bool Checked(WindowRig &rig, const char *button) {
  return Accessible(rig.Find(button))->state().checked;
}

// Whether the events tell a change of the checked state of object.
bool CheckedChangeTold(const AccessibilityEvents &events, QObject *object) {
  for (const AccessibilityEvents::Event &event : events.Of(QAccessible::StateChanged, object))
    if (event.what.checked)
      return true;
  return false;
}

std::vector<std::string> Strings(const std::vector<QString> &texts) {
  std::vector<std::string> strings;
  for (const QString &text : texts)
    strings.push_back(FromQt(text));
  return strings;
}

void Activate(QWidget *window) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST(ScreenReaderTest, ModeButtonsTellTheirStateHoweverAModeChanges) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  for (const char *button : {"randomButton", "linearButton"}) {
    EXPECT_EQ(Accessible(rig.Find(button))->role(), QAccessible::CheckBox) << button;
    EXPECT_TRUE(Accessible(rig.Find(button))->state().checkable) << button;
    EXPECT_FALSE(Checked(rig, button)) << "off from start-up: " << button;
  }

  const auto leaveSettings = [&rig] {
    WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
              [](QWidget *settings) {
                settings->findChild<QPushButton *>("exitSettingsButton")->click();
              });
    rig.Click("settingsButton");
  };
  // An assistive technology's own action on the button, as a braille display or a script uses.
  const auto action = [&rig](const char *button, const QString &name) {
    return [&rig, button, name] {
      Accessible(rig.Find(button))->actionInterface()->doAction(name);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.Find<QPushButton>(button)->isDown(); }));
      rig.Settle();
    };
  };
  const struct {
    const char *how;
    std::function<void()> act;
    bool random, linear;
  } steps[] = {
      {"random button", [&] { rig.Click("randomButton"); }, true, false},
      {"Linear Mode menu item", [&] { rig.Trigger("linearItem"); }, false, true},
      {"settings window and back", leaveSettings, false, true},
      {"linear button", [&] { rig.Click("linearButton"); }, false, false},
      {"Random Mode menu item", [&] { rig.Trigger("randomItem"); }, true, false},
      {"toggle action", action("randomButton", QAccessibleActionInterface::toggleAction()), false,
       false},
      {"press action", action("linearButton", QAccessibleActionInterface::pressAction()), false,
       true},
  };
  bool random = false, linear = false;
  for (const auto &step : steps) {
    events.Clear();
    step.act();
    EXPECT_EQ(rig.shared.RandomMode == kModeOn, step.random) << step.how;
    EXPECT_EQ(rig.shared.LinearMode == kModeOn, step.linear) << step.how;
    EXPECT_EQ(Checked(rig, "randomButton"), step.random) << step.how;
    EXPECT_EQ(Checked(rig, "linearButton"), step.linear) << step.how;
    // Named for the mode; the caption, which offers the press, describes it.
    for (const auto &[button, name] :
         {std::pair{"randomButton", "Random mode"}, std::pair{"linearButton", "Linear mode"}}) {
      EXPECT_EQ(Accessible(rig.Find(button))->text(QAccessible::Name), name) << step.how;
      EXPECT_EQ(Accessible(rig.Find(button))->text(QAccessible::Description),
                rig.Find<QPushButton>(button)->text())
          << step.how;
    }
    // The Mode menu's items follow the same state.
    EXPECT_EQ(rig.Find<QAction>("randomItem")->isChecked(), step.random) << step.how;
    EXPECT_EQ(rig.Find<QAction>("linearItem")->isChecked(), step.linear) << step.how;
    EXPECT_EQ(CheckedChangeTold(events, rig.Find("randomButton")), step.random != random)
        << step.how;
    EXPECT_EQ(CheckedChangeTold(events, rig.Find("linearButton")), step.linear != linear)
        << step.how;
    random = step.random;
    linear = step.linear;
  }
  EXPECT_EQ(rig.Text("timingLine").left(9), "CountDown") << "the press action ran the engine";
}

// A screen reader places an item by asking its menu for its index, and leaves a menu silent
// whose item has none; it says "not checked" only of what is a check box to it.
TEST(ScreenReaderTest, CheckableMenuItemsAreCheckBoxesInBothStatesThatTheirMenusPlace) {
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  QAccessibleInterface *bar = Accessible(rig.Window().menuBar());
  ASSERT_TRUE(bar);
  int checkBoxes = 0;
  for (int i = 0; i < bar->childCount(); ++i) {
    QAccessibleInterface *title = bar->child(i);
    ASSERT_TRUE(title && title->childCount() == 1) << i;
    QAccessibleInterface *menu = title->child(0);
    ASSERT_TRUE(menu && menu->parent()) << FromQt(title->text(QAccessible::Name));
    EXPECT_EQ(menu->parent()->object(), title->object()) << "the menu sits under its title";
    EXPECT_EQ(bar->indexOfChild(title), i);
    for (int j = 0; j < menu->childCount(); ++j) {
      QAccessibleInterface *item = menu->child(j);
      auto *action = qobject_cast<QAction *>(item->object());
      const std::string where =
          FromQt(menu->object()->objectName() + QLatin1Char(' ') + action->objectName());
      EXPECT_EQ(menu->indexOfChild(item), j) << where;
      EXPECT_EQ(item->parent()->object(), menu->object()) << where;
      const QAccessible::Role role = action->isSeparator()   ? QAccessible::Separator
                                     : action->isCheckable() ? QAccessible::CheckBox
                                                             : QAccessible::MenuItem;
      EXPECT_EQ(item->role(), role) << where;
      EXPECT_EQ(item->state().checkable, action->isCheckable()) << where;
      EXPECT_EQ(item->text(QAccessible::Name), WithoutAccessKeys(action->text())) << where;
      checkBoxes += role == QAccessible::CheckBox;
    }
  }
  EXPECT_GE(checkBoxes, 2) << "the two modes' items at least";

  // Each state in turn, and the item's own toggle action runs its command.
  QAccessibleInterface *linear = Accessible(rig.Find<QAction>("linearItem"));
  ASSERT_TRUE(linear && linear->actionInterface());
  EXPECT_FALSE(linear->state().checked) << "off from start-up";
  for (const bool on : {true, false}) {
    linear->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::sendPostedEvents();
    rig.Settle();
    EXPECT_EQ(rig.shared.LinearMode == kModeOn, on);
    EXPECT_EQ(linear->state().checked, on);
    EXPECT_EQ(linear->role(), QAccessible::CheckBox);
  }
}

TEST(ScreenReaderTest, AToggleButtonLooksTheSameCheckedOrNot) {
  ToggleButton button;
  button.setStyle(ButtonStyle());
  button.setText(QStringLiteral("Random   Off"));
  button.resize(161, 41);
  const QImage off = button.grab().toImage();
  button.setChecked(true);
  ASSERT_TRUE(button.isChecked());
  EXPECT_EQ(button.grab().toImage(), off);
  // A press only clicks: the state is the engine's to set.
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  button.click();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button.isChecked());
}

TEST(ScreenReaderTest, EntryRowsSayTheirNumberAndTheStartOfTheirEntry) {
  // As while a screen reader listens: Qt then tells the lists' rows of a new file.
  AccessibilityEvents events;
  WindowRig rig;
  rig.Joke("a.txt", "Animals\n"
                    "The octopus joined a band and finally had enough hands to play every part "
                    "herself.\n"
                    "\"Knock knock.\nWho is there?\"\n"
                    "\n"
                    "Short\n" +
                        // At the row's length and one past it.
                        std::string(60, 'x') + "\n" + std::string(61, 'y') + "\n");
  rig.Joke("sub/c.txt", "C\n");
  ASSERT_TRUE(rig.Start());
  const auto names = [&rig](const char *list) {
    std::vector<std::string> seen;
    QAccessibleInterface *rows = Accessible(rig.Find(list));
    for (int i = 0; i < rows->childCount(); ++i)
      seen.push_back(FromQt(rows->child(i)->text(QAccessible::Name)));
    return seen;
  };
  // clang-format off
  EXPECT_EQ(names("entryList"), (std::vector<std::string>{
      "Title: Animals",
      "0: The octopus joined a band and finally had enough hands to\u2026",
      "1: Knock knock. Who is there?",
      "2: empty",
      "3: Short",
      "4: " + std::string(60, 'x'),
      "5: " + std::string(60, 'y') + "\u2026",
      "6: end of file",
  }));
  // clang-format on
  EXPECT_EQ(names("fileList"), (std::vector<std::string>{"a.txt", "sub", "c.txt"}));
  // The rows still show their numbers.
  EXPECT_EQ(rig.Find<PickList>("entryList")->RowText(1), "0");

  // A folder's only row is its title row, which says what the panel shows.
  rig.ClickRow("fileList", 1);
  EXPECT_EQ(names("entryList"),
            (std::vector<std::string>{"Title: \"sub\" is a folder, not a joke file."}));
}

TEST(ScreenReaderTest, EachNewEntryIsAnnouncedWhereverTheFocusIs) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  Activate(&rig.Window());
  rig.Find("exitButton")->setFocus(Qt::TabFocusReason);
  QTest::qWait(20); // the start-up title's announcement

  const struct {
    const char *how;
    std::function<void()> act;
    std::vector<std::string> heard;
  } steps[] = {
      {"a command", [&] { rig.Click("nextLineButton"); }, {"One"}},
      {"an entry picked", [&] { rig.ClickRow("entryList", 2); }, {"Two"}},
      {"the empty panel past the last entry", [&] { rig.Click("nextLineButton"); }, {}},
      // The file-list click empties the panel before the title shows: heard once.
      {"a file picked", [&] { rig.ClickRow("fileList", 1); }, {"Beta"}},
      {"linear mode, which shows the same entry", [&] { rig.Click("linearButton"); }, {}},
      {"an automatic advance",
       [&] {
         rig.clock.Advance(60);
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Text("jokePanel") == "Uno"; }));
       },
       {"Uno"}},
  };
  for (const auto &step : steps) {
    events.Clear();
    rig.Find("exitButton")->setFocus(Qt::TabFocusReason);
    step.act();
    QTest::qWait(20);
    EXPECT_EQ(Strings(events.Announced()), step.heard) << step.how;
    // Rows the engine selects leave the focus where it is.
    for (const char *list : {"fileList", "entryList"}) {
      if (!rig.Find(list)->hasFocus()) {
        EXPECT_TRUE(events.Of(QAccessible::Focus, rig.Find(list)).empty()) << step.how << list;
      }
    }
  }

  // In a list, the row the user moves to has the focus, and says which entry it holds.
  rig.Find("entryList")->setFocus(Qt::TabFocusReason);
  rig.ClickRow("entryList", 0);
  events.Clear();
  QTest::keyClick(rig.Find("entryList"), Qt::Key_Down);
  const std::vector<AccessibilityEvents::Event> focus =
      events.Of(QAccessible::Focus, rig.Find("entryList"));
  ASSERT_FALSE(focus.empty());
  EXPECT_EQ(FromQt(focus.back().name), "0: Uno");
}

// A label whose captions ticks write, at a short spoken pace so the test is quick.
TEST(ScreenReaderTest, APacedLabelSpeaksTheLatestCaptionAtItsPace) {
  AccessibilityEvents events;
  EventGate gate{[] {}};
  Label label;
  Timer model;
  CaptionLabel widget;
  QTimer timer;
  Binder binder([&](const std::function<void()> &event) { return gate.Deliver(event); });
  LabelLook look;
  look.spokenPace = 150;
  binder.BindLabel(label, &widget, look);
  binder.BindTimer(model, &timer, true);
  widget.show();

  int ticks = 0;
  model.SetTickHandler([&] { label.SetCaption("tick " + std::to_string(++ticks)); });
  model.SetInterval(1);
  model.SetEnabled(true);
  const qint64 start = events.Now();
  int shown = 0;
  QString last;
  while (events.Now() - start < 600) {
    QTest::qWait(2);
    shown += widget.text() != last;
    last = widget.text();
  }
  model.SetEnabled(false);
  const qint64 ran = events.Now() - start;
  const std::size_t spoken = events.Of(QAccessible::NameChanged, &widget).size();
  EXPECT_GE(spoken, 3u);
  EXPECT_LE(spoken, static_cast<std::size_t>(ran / 150 + 2));
  EXPECT_GT(shown, 2 * static_cast<int>(spoken)) << "the display kept its own pace";
  // The last caption is passed on once its turn comes.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Accessible(&widget)->text(QAccessible::Name) == widget.text(); }, 300));

  // What the user does is heard once the event is over, only its last caption.
  events.Clear();
  label.SetCaption("typing");
  label.SetCaption("typed");
  QTest::qWait(0);
  EXPECT_EQ(Accessible(&widget)->text(QAccessible::Name), "typed");
  EXPECT_EQ(events.Of(QAccessible::NameChanged, &widget).size(), 1u);
}

TEST(ScreenReaderTest, TheTimingLineCountsDownAtAListenersPaceAndEachAdvanceIsHeard) {
  // The real clock, so the window counts down and advances in real time.
  AccessibilityEvents events;
  RealClockRig rig;
  // Entries of different lengths, so each reading time differs from the one before.
  rig.tree.File("jokes/a.txt", WindowRig::Entries({"Alpha", "A", "Bb", "Ccc", "Dddd"}));
  ASSERT_TRUE(rig.Start());
  SharedState &shared = rig.shared;
  MainWindow &form = rig.form;
  QLabel *timing = form.findChild<QLabel *>("timingLine");
  QLabel *panel = form.findChild<QLabel *>("jokePanel");

  shared.BaseDelay = 400;
  shared.PerCharDelay = 60;
  shared.TimeDelay = 700;
  form.findChild<QPushButton *>("linearButton")->click();
  events.Clear();
  struct Advance {
    qint64 ms;
    int readingTime;
  };
  std::vector<Advance> advances;
  int shown = 0;
  QString lastPanel = panel->text(), lastTiming = timing->text();
  while (events.Now() < 2200) {
    QTest::qWait(2);
    if (panel->text() != lastPanel)
      advances.push_back({events.Now(), 400 + 60 * static_cast<int>(panel->text().size())});
    shown += timing->text() != lastTiming;
    lastPanel = panel->text();
    lastTiming = timing->text();
  }
  form.findChild<QPushButton *>("linearButton")->click();

  const std::vector<AccessibilityEvents::Event> spoken =
      events.Of(QAccessible::NameChanged, timing);
  ASSERT_GE(advances.size(), 2u);
  EXPECT_LE(spoken.size(), 2 /* seconds */ + advances.size() + 2);
  EXPECT_GT(shown, 2 * static_cast<int>(spoken.size())) << "the display kept its own pace";
  // Each advance is heard with its new reading time, not a second later. The loop above notices
  // an advance only at its next look, later still on a busy machine, so the event may come
  // before the moment recorded. A process kept waiting may run the next tick before the frame
  // that shows the advance, which then says the countdown from that reading time: either text
  // tells it from the countdown of the entry before.
  for (const Advance &advance : advances) {
    bool heard = false;
    for (const AccessibilityEvents::Event &event : spoken) {
      const QString name = event.name.simplified();
      const int countDown =
          name.startsWith(QLatin1String("CountDown : ")) ? name.section(' ', 2, 2).toInt() : -1;
      heard =
          heard || ((name == QStringLiteral("TimeDelay : %1").arg(advance.readingTime) ||
                     (countDown > advance.readingTime - 250 && countDown <= advance.readingTime)) &&
                    event.ms >= advance.ms - 500 && event.ms <= advance.ms + 300);
    }
    EXPECT_TRUE(heard) << "nothing new after the advance at " << advance.ms << " ms";
  }
  // Switched off, the countdown stops where it was, and that is heard too.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Accessible(timing)->text(QAccessible::Name) == timing->text(); }, 1500));
}

} // namespace
} // namespace quibbix
