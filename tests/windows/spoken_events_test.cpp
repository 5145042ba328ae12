// What reaches assistive technology, and when: one name per label for each event, news after
// the focus is back from a dialog, no direction marks in any name, nothing of a window before
// it shows.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qt/access/assistive.h"
#include "qt/binding/qt_text.h"
#include "qt/widgets/pick_list.h"
#include "qt/windows/about_window.h"
#include "qt/windows/splash_window.h"
#include "tests/windows/accessibility_events.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

QAccessibleInterface *Accessible(QObject *object) {
  return QAccessible::queryAccessibleInterface(object);
}

bool HasDirectionMark(const QString &text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
        (u >= 0x2066 && u <= 0x2069))
      return true;
  }
  return false;
}

// Every name and description of the interfaces under node that carries a direction mark.
void MarkedTexts(QAccessibleInterface *node, std::vector<std::string> &found, int depth = 0) {
  if (!node || !node->isValid() || depth > 20)
    return;
  for (QAccessible::Text text : {QAccessible::Name, QAccessible::Description})
    if (HasDirectionMark(node->text(text)))
      found.push_back(FromQt(node->text(text)));
  for (int i = 0; i < node->childCount(); ++i)
    MarkedTexts(node->child(i), found, depth + 1);
}

// The Find window over rig's started main window, opened from the menu with query typed, once
// it shows rows results.
QWidget *FindTyped(WindowRig &rig, const char *query, int rows) {
  rig.Trigger("findItem");
  auto *find = rig.Window().findChild<QWidget *>("findWindow");
  if (!find)
    return nullptr;
  QTest::keyClicks(find->findChild<QLineEdit *>("findEdit"), query);
  const QAbstractItemModel *model = find->findChild<QAbstractItemView *>("resultList")->model();
  return QTest::qWaitFor([&] { return model->rowCount() == rows; }) ? find : nullptr;
}

TEST(SpokenEventsTest, AHandlerThatWritesALabelOftenIsHeardWithItsLastCaptionOnly) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  rig.tree.File("other/c.txt", WindowRig::Entries({"Gamma", "Tres", "Cuatro"}));
  ASSERT_TRUE(rig.Start());
  rig.dialogs.Folder = rig.tree.Root() + "/other";
  const struct {
    const char *how;
    std::function<void()> act;
  } steps[] = {
      {"a file picked", [&] { rig.ClickRow("fileList", 1); }},
      {"next line", [&] { rig.Click("nextLineButton"); }},
      {"reset files", [&] { rig.Click("resetFilesButton"); }},
      {"next file", [&] { rig.Click("nextFileButton"); }},
      {"another library", [&] { rig.Trigger("openLibraryItem"); }},
  };
  for (const auto &step : steps) {
    QTest::qWait(0);
    events.Clear();
    step.act();
    QTest::qWait(0);
    std::map<std::string, int> told;
    for (const AccessibilityEvents::Event &event : events.Of(QAccessible::NameChanged))
      if (qobject_cast<QLabel *>(event.object.data()))
        ++told[FromQt(event.object->objectName())];
    for (const auto &[label, count] : told)
      EXPECT_EQ(count, 1) << step.how << ": " << label;
    EXPECT_GE(told.size(), 2u) << step.how << ": the labels' changes were not told";
    for (QLabel *label : rig.Window().findChildren<QLabel *>())
      EXPECT_EQ(Accessible(label)->text(QAccessible::Name),
                label->text().isEmpty() ? QStringLiteral(" ") : Spoken(label->text()))
          << step.how << ": " << FromQt(label->objectName());
  }
  EXPECT_EQ(rig.Text("jokePanel"), "Gamma");
}

// Orca shows a notification's labels on a braille display, leaving out one its name holds, so
// the news is in a label of its own and the notification has no name, not even the title of the
// group it lies in; news of two lines reaches braille on one.
TEST(SpokenEventsTest, NewsIsTheLabelOfAnUnnamedNotificationOnOneLine) {
  QWidget group;
  auto *box = new QGroupBox(QStringLiteral("Background Color"), &group);
  AccessibilityEvents events;
  auto *announcer = new Announcer(box);
  group.show();
  announcer->Say(QStringLiteral("Quibbix\n   Ver 0.1"));
  QAccessibleInterface *notification = QAccessible::queryAccessibleInterface(announcer);
  EXPECT_EQ(notification->role(), QAccessible::Notification);
  EXPECT_EQ(notification->text(QAccessible::Name), QString());
  ASSERT_EQ(notification->childCount(), 1);
  EXPECT_EQ(notification->child(0)->role(), QAccessible::StaticText);
  EXPECT_EQ(notification->child(0)->text(QAccessible::Name), "Quibbix Ver 0.1");
  EXPECT_EQ(events.Announced(), std::vector<QString>{"Quibbix Ver 0.1"});
}

TEST(SpokenEventsTest, ANewLibraryIsAnnouncedOnceTheFocusIsBackFromTheChooserAndSettled) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  rig.tree.File("other/c.txt", WindowRig::Entries({"Gamma", "Tres"}));
  rig.dialogs.RealFolderChooser = true;
  ASSERT_TRUE(rig.StartActive());
  QWidget *files = rig.Find("fileList");
  files->setFocus(Qt::TabFocusReason);
  const std::string other = rig.tree.Root() + "/other";
  WhenModal([](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; },
            [&](QWidget *chooser) {
              auto *path = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
              path->setText(QString::fromStdString(other));
              QTest::keyClick(path, Qt::Key_Return);
              // As Qt's chooser may leave it, closed by Enter: no window active.
              QApplication::setActiveWindow(nullptr);
              events.Clear();
            });
  rig.Trigger("openLibraryItem");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !events.Announced().empty(); }, 2000));
  // A screen reader drops name and showing changes queued before a window is activated when
  // many events wait; the news comes after the focus is back.
  std::ptrdiff_t focusAt = -1, newsAt = -1;
  const std::vector<AccessibilityEvents::Event> &all = events.All();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].type == QAccessible::Focus && all[i].object == files && focusAt < 0)
      focusAt = static_cast<std::ptrdiff_t>(i);
    if (all[i].type == QAccessible::ObjectShow && all[i].role == QAccessible::Notification)
      newsAt = static_cast<std::ptrdiff_t>(i);
  }
  ASSERT_GE(newsAt, 0) << "the new library was not announced";
  EXPECT_EQ(events.Announced(), std::vector<QString>{QStringLiteral("Gamma")});
  ASSERT_GE(focusAt, 0) << "the focus did not come back";
  EXPECT_LT(focusAt, newsAt);
  // Nor before the flood of events the dialog's closing sent has had time to settle.
  EXPECT_GE(all[static_cast<std::size_t>(newsAt)].ms - all[static_cast<std::size_t>(focusAt)].ms,
            350);
}

// Orca empties its queue of name and showing changes when a window is activated in a flood of
// events, so news waits while Qt takes a window for active that the window manager has not yet
// given the focus, as after a dialog, and comes once it has.
TEST(SpokenEventsTest, NewsWaitsForTheWindowManagerToActivateTheWindow) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.StartActive());
  QWindowSystemInterface::handleWindowActivated(nullptr);
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(&rig.Window());
  ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
  events.Clear();
  rig.Click("nextLineButton");
  QTest::qWait(100);
  EXPECT_EQ(events.Announced(), std::vector<QString>{}) << "before the window manager's word";
  QWindowSystemInterface::handleWindowActivated(rig.Window().windowHandle());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !events.Announced().empty(); }, 500));
  EXPECT_EQ(events.Announced(), std::vector<QString>{QStringLiteral("One")});
}

TEST(SpokenEventsTest, NoNameOfAnyWindowCarriesDirectionMarks) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.Joke("\u05e9\u05dc\u05d5\u05dd.txt", WindowRig::Entries({"Title \u2067x\u2069", "Joke"}));
  rig.Joke("sub/c.txt", "C\n");
  ASSERT_TRUE(rig.Start());
  // On screen, file names keep their marks.
  ASSERT_TRUE(HasDirectionMark(rig.Text("currentFileLabel")));
  std::vector<std::string> marked;
  const auto look = [&](QWidget *window) {
    MarkedTexts(Accessible(window), marked);
    for (QWidget *menu : window->findChildren<QMenu *>())
      MarkedTexts(Accessible(menu), marked);
  };
  look(&rig.Window());
  rig.ClickRow("fileList", 1); // a folder's row: the panel names the folder
  rig.Click("nextLineButton");
  QTest::qWait(20);
  look(&rig.Window());
  WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
            [&](QWidget *settings) {
              look(settings);
              settings->findChild<QPushButton *>(QStringLiteral("exitSettingsButton"))->click();
            });
  rig.Click("settingsButton");
  // The Find window's rows keep a file's name and its joke apart with marks on screen.
  QWidget *find = FindTyped(rig, "Joke", 1);
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(HasDirectionMark(
      find->findChild<QAbstractItemView *>("resultList")->model()->index(0, 0).data().toString()));
  look(find);
  AboutWindow about;
  look(&about);
  SplashWindow splash;
  look(&splash);
  for (const QString &news : events.Announced())
    if (HasDirectionMark(news))
      marked.push_back(FromQt(news));
  for (const AccessibilityEvents::Event &event : events.All())
    if (HasDirectionMark(event.name))
      marked.push_back(FromQt(event.name));
  EXPECT_EQ(marked, std::vector<std::string>{});
}

TEST(SpokenEventsTest, FocusOnTheFindResultsTellsTheirCurrentRow) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.Start());
  QWidget *find = FindTyped(rig, "o", 3); // One, Two, Uno
  ASSERT_NE(find, nullptr);
  auto *edit = find->findChild<QLineEdit *>("findEdit");
  auto *results = find->findChild<QAbstractItemView *>("resultList");
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(edit, Qt::Key_Down);
  ASSERT_EQ(results->currentIndex().row(), 1);
  events.Clear();
  results->setFocus(Qt::TabFocusReason);
  QTest::qWait(0);
  const std::vector<AccessibilityEvents::Event> focus = events.Of(QAccessible::Focus);
  ASSERT_FALSE(focus.empty());
  EXPECT_EQ(focus.back().object, results);
  EXPECT_EQ(focus.back().role, QAccessible::ListItem);
  EXPECT_EQ(focus.back().name, Spoken(results->currentIndex().data().toString()));

  // Orca reads news announced from within a dialog after the dialog's name and all its text (the
  // count again among it); from within a frame, the news alone. Orca takes the nearest window,
  // dialog or frame around an object for its window.
  events.Clear();
  QTest::keyClicks(edit, "n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !events.Announced().empty(); }, 1000));
  const std::vector<AccessibilityEvents::Event> shown = events.Of(QAccessible::ObjectShow);
  ASSERT_FALSE(shown.empty());
  QAccessibleInterface *around = Accessible(shown.back().object)->parent();
  while (around && around->role() != QAccessible::Dialog && around->role() != QAccessible::Border &&
         around->role() != QAccessible::Window)
    around = around->parent();
  ASSERT_NE(around, nullptr);
  EXPECT_NE(around->role(), QAccessible::Dialog);
}

// The rows of list that report the focus.
std::vector<int> FocusedRows(QWidget *list) {
  std::vector<int> rows;
  QAccessibleInterface *interface = Accessible(list);
  for (int i = 0; i < interface->childCount(); ++i)
    if (interface->child(i)->state().focused)
      rows.push_back(i);
  return rows;
}

TEST(SpokenEventsTest, FocusOnAListTellsItsCurrentRowAndNoOtherListHasAFocusedRow) {
  AccessibilityEvents events;
  WindowRig rig;
  rig.TwoFiles();
  ASSERT_TRUE(rig.StartActive());
  rig.Click("nextFileButton");
  rig.Click("nextLineButton");
  const struct {
    const char *list;
    const char *other;
    const char *row;
    int current;
  } lists[] = {{"fileList", "entryList", "b.txt", 1},
               {"entryList", "fileList", "0: Uno", 1},
               {"fileList", "entryList", "b.txt", 1}};
  for (const auto &list : lists) {
    rig.Find("exitButton")->setFocus(Qt::TabFocusReason);
    QTest::qWait(0);
    EXPECT_EQ(FocusedRows(rig.Find(list.list)), std::vector<int>{}) << "on Exit";
    events.Clear();
    rig.Find(list.list)->setFocus(Qt::TabFocusReason);
    QTest::qWait(0);
    const std::vector<AccessibilityEvents::Event> focus = events.Of(QAccessible::Focus);
    ASSERT_FALSE(focus.empty()) << list.list;
    // The last word on the focus: the row, which a screen reader reads with its place.
    EXPECT_EQ(focus.back().object, rig.Find(list.list));
    EXPECT_EQ(focus.back().role, QAccessible::ListItem) << list.list;
    EXPECT_EQ(FromQt(focus.back().name), list.row);
    // Only the list the user is on has a focused row, though both have a current one.
    EXPECT_EQ(FocusedRows(rig.Find(list.list)), std::vector<int>{list.current}) << list.list;
    EXPECT_EQ(FocusedRows(rig.Find(list.other)), std::vector<int>{}) << list.other;
    EXPECT_GE(rig.Find<PickList>(list.other)->currentRow(), 0) << list.other;
    QAccessibleInterface *current = Accessible(rig.Find(list.list))->child(list.current);
    EXPECT_TRUE(current->state().selected);
    EXPECT_EQ(Accessible(rig.Find(list.list))->focusChild(), current);
    EXPECT_EQ(Accessible(rig.Find(list.other))->focusChild(), nullptr);
  }
}

// Collects the warnings Qt prints while it lives.
class Warnings {
public:
  Warnings() : previous_(qInstallMessageHandler(&Warnings::Record)) { seen_ = &found; }
  ~Warnings() {
    qInstallMessageHandler(previous_);
    seen_ = nullptr;
  }
  std::vector<std::string> found;

private:
  static void Record(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (seen_ && type != QtDebugMsg && type != QtInfoMsg)
      seen_->push_back(FromQt(text));
  }
  static inline std::vector<std::string> *seen_ = nullptr;
  QtMessageHandler previous_;
};

TEST(SpokenEventsTest, ARowIsTheSameObjectWhileItsPlaceHoldsARowAndNoneAfter) {
  AccessibilityEvents events;
  Warnings warnings;
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "One", "Two", "Three"}));
  rig.Joke("b.txt", WindowRig::Entries({"Beta"}));
  ASSERT_TRUE(rig.Start());
  QAccessibleInterface *entries = Accessible(rig.Find("entryList"));
  ASSERT_EQ(entries->childCount(), 5);
  QAccessibleInterface *title = entries->child(0);
  const QAccessible::Id last = QAccessible::uniqueId(entries->child(4));
  EXPECT_EQ(entries->child(0), title); // a screen reader finds a row's place among its siblings
  EXPECT_EQ(entries->indexOfChild(entries->child(3)), 3);
  EXPECT_EQ(entries->child(3)->parent(), entries);
  EXPECT_EQ(entries->child(3)->tableCellInterface()->rowIndex(), 3);
  EXPECT_EQ(entries->tableInterface()->cellAt(3, 0), entries->child(3));
  // Past the end: nothing, and a table cell that is not valid rather than none.
  EXPECT_EQ(entries->child(5), nullptr);
  EXPECT_EQ(entries->child(-1), nullptr);
  ASSERT_NE(entries->tableInterface()->cellAt(9, 0), nullptr);
  EXPECT_FALSE(entries->tableInterface()->cellAt(9, 0)->isValid());

  // Pressing a file's row picks it once the call has returned, as a click does.
  QAccessibleInterface *files = Accessible(rig.Find("fileList"));
  files->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(rig.Text("jokePanel"), "Alpha");
  QTest::qWait(0);
  EXPECT_EQ(rig.Text("jokePanel"), "Beta");
  EXPECT_TRUE(files->child(1)->state().selected);
  EXPECT_FALSE(files->child(0)->state().selected);

  // The new file's rows are read afresh; the old file's last row is gone, not left pointing at
  // nothing or at another entry.
  ASSERT_EQ(entries->childCount(), 2);
  EXPECT_EQ(entries->child(0)->text(QAccessible::Name), "Title: Beta");
  EXPECT_EQ(QAccessible::accessibleInterface(last), nullptr);
  EXPECT_EQ(entries->indexOfChild(entries->child(1)), 1);
  EXPECT_EQ(warnings.found, std::vector<std::string>{});
}

TEST(SpokenEventsTest, TheProgramsOwnWindowsSayWhatTheyShow) {
  SplashWindow splash;
  EXPECT_EQ(Accessible(&splash)->text(QAccessible::Name), "Quibbix");
  EXPECT_EQ(Accessible(&splash)->text(QAccessible::Description), "Read. Smile. Repeat.");
  AboutWindow about;
  EXPECT_EQ(Accessible(&about)->text(QAccessible::Name), "About");
  EXPECT_EQ(Accessible(&about)->text(QAccessible::Description),
            "Quibbix, version " QUIBBIX_TEST_VERSION);

  WindowRig rig;
  rig.TwoFiles();
  rig.dialogs.Answer = std::nullopt;
  bool asked = false;
  WhenModal([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [&](QWidget *window) {
              asked = true;
              auto *box = qobject_cast<QMessageBox *>(window);
              EXPECT_EQ(box->windowTitle(), "Quibbix: D i s c l a i m e r  ") << "as designed";
              EXPECT_EQ(Accessible(box)->text(QAccessible::Name), "Quibbix: Disclaimer");
              box->button(QMessageBox::Yes)->click();
            });
  ASSERT_TRUE(rig.Start());
  EXPECT_TRUE(asked);
  // Spaced titles and plain ones alike.
  EXPECT_EQ(SpokenTitle(QStringLiteral("Jokes from A to Z, a b")), "Jokes from A to Z, a b");
  EXPECT_EQ(SpokenTitle(QStringLiteral("Quibbix  [\u2068a b.txt\u2069]  ")), "Quibbix [a b.txt]");
}

// Marks in a recorder where a window starts to show.
class ShowMark : public QObject {
public:
  explicit ShowMark(const AccessibilityEvents &events) : events_(events) {}
  std::size_t at = 0;
  bool shown = false;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Show && !shown) {
      shown = true;
      at = events_.All().size();
    }
    return false;
  }

private:
  const AccessibilityEvents &events_;
};

TEST(SpokenEventsTest, NoLabelOfTheMainWindowIsHeardBeforeItShows) {
  AccessibilityEvents events;
  ShowMark mark(events);
  WindowRig rig;
  rig.TwoFiles();
  rig.dialogs.RealSplash = true;
  WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
            [&](QWidget *splash) {
              events.Clear(); // what the window's making told, before start-up
              rig.Window().installEventFilter(&mark);
              // The countdown ticks while the splash is up, as it does from the window's making.
              QTest::qWait(150);
              QTest::keyClick(splash, Qt::Key_Space);
            });
  ASSERT_TRUE(rig.Start());
  QTest::qWait(20);
  ASSERT_TRUE(mark.shown);
  std::vector<std::string> early;
  for (std::size_t i = 0; i < mark.at; ++i) {
    const AccessibilityEvents::Event &event = events.All()[i];
    auto *label = qobject_cast<QLabel *>(event.object.data());
    // The labels' own showing is the window's.
    if (label && event.type != QAccessible::ObjectShow)
      early.push_back(FromQt(label->objectName() + QStringLiteral(": ") + event.name));
  }
  EXPECT_EQ(early, std::vector<std::string>{});
  // Once it shows, the labels say what they show.
  for (const char *label : {"timingLine", "titleLine", "jokePanel"})
    EXPECT_EQ(Accessible(rig.Find(label))->text(QAccessible::Name), Spoken(rig.Text(label)))
        << label;
}

} // namespace
} // namespace quibbix
