// Find, Copy and Keep in the real windows, and the kept file on a real disk: killed writers,
// two processes keeping at once, a disk that is full.

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kept.h"
#include "qt/binding/qt_text.h"
#include "qt/services/kept_file.h"
#include "qt/widgets/pick_list.h"
#include "qt/windows/find_window.h"
#include "qt/windows/joke_actions.h"
#include "tests/fakes/reader_fixture.h"
#include "tests/windows/accessibility_events.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// A file that cannot be opened reads as "(missing)", so a comparison tells an absent file from an
// empty one and its failure message shows which it was.
QByteArray Slurp(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Truncates and rewrites the file in place, so an existing file keeps its inode. The bytes are
// flushed when the QFile goes out of scope, so they are there for the next reader. A failed ASSERT
// leaves this helper, not the test that called it.
void WriteFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

TEST(CopyJokeTest, CopiesTheJokeOnDisplayAsPlainTextFromAnyControl) {
  WindowRig rig;
  rig.Joke("a.txt", "Alpha\n\"First line,\nsecond <b>line</b>\"\nTwo\n");
  rig.Joke("sub/b.txt", "Beta\n");
  ASSERT_TRUE(rig.Start());
  QClipboard *clipboard = QGuiApplication::clipboard();
  rig.ClickRow("entryList", 1);
  ASSERT_EQ(rig.Text("jokePanel"), "First line,\nsecond <b>line</b>");
  for (const char *focus : {"fileList", "entryList", "nextLineButton"}) {
    clipboard->setText(QStringLiteral("before"));
    rig.Find(focus)->setFocus();
    QTest::keyClick(rig.Find(focus), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "First line,\nsecond <b>line</b>") << focus;
  }
  // The panel's context menu holds Copy Joke too.
  EXPECT_TRUE(rig.Find("jokePanel")->actions().contains(rig.Find<QAction>("copyItem")));

  rig.ClickRow("entryList", rig.Find<PickList>("entryList")->count() - 1);
  ASSERT_EQ(rig.Text("jokePanel"), "");
  clipboard->setText(QStringLiteral("before"));
  rig.Trigger("copyItem");
  EXPECT_EQ(clipboard->text(), "before");

  // A notice is copied as it reads, the name it quotes without the invisible marks around it.
  rig.ClickRow("fileList", 1);
  ASSERT_EQ(rig.Text("jokePanel"), "\"" + QIso("sub") + "\" is a folder, not a joke file.");
  rig.Trigger("copyItem");
  EXPECT_EQ(clipboard->text(), "\"sub\" is a folder, not a joke file.");
}

// Reads the model behind the list rather than what is painted, so rows scrolled out of sight count
// too.
QStringList ResultRows(FindWindow *window) {
  QStringList rows;
  const QAbstractItemModel *model = window->findChild<QListView *>("resultList")->model();
  for (int row = 0; row < model->rowCount(); ++row)
    rows << model->index(row, 0).data().toString();
  return rows;
}

// The Find window over rig's started main window, opened from the menu, query typed and the
// expected number of rows shown.
FindWindow *FindTyped(WindowRig &rig, const char *query, int rows) {
  // EXPECT is used here because a function that returns a value cannot hold a fatal ASSERT.
  EXPECT_TRUE(rig.Start());
  rig.Trigger("findItem");
  // The window is a child of the main window, so the returned pointer is good for as long as rig
  // lives.
  auto *window = rig.Window().findChild<FindWindow *>("findWindow");
  QTest::keyClicks(window->findChild<QLineEdit *>("findEdit"), query);
  // Results come in as the event loop runs, so the wait has to spin it. A query that never reaches
  // the expected number of rows fails here, before the caller goes on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ResultRows(window).size() == rows; }));
  return window;
}

TEST(FindWindowTest, FindsAsTheUserTypesAndShowsTheJokeInTheMainWindow) {
  WindowRig rig;
  // The bytes C3 A9 are the UTF-8 form of an accented e. One joke has the accent and the other a
  // capital C, so finding both with "CAFE" needs a match that ignores case and accents.
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "One caf\xC3\xA9", "Two"}));
  rig.Joke("sub/b.txt", WindowRig::Entries({"Beta", "Cafe two", "Three"}));
  ASSERT_TRUE(rig.Start());
  QTest::keyClick(&rig.Window(), Qt::Key_F, Qt::ControlModifier);
  auto *window = rig.Window().findChild<FindWindow *>("findWindow");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  auto *edit = window->findChild<QLineEdit *>("findEdit");
  EXPECT_EQ(edit->accessibleName(), "Find");
  EXPECT_EQ(window->findChild<QListView *>("resultList")->accessibleName(), "Results");
  const auto count = [&] { return window->findChild<QLabel *>("resultCount")->text(); };

  QTest::keyClicks(edit, "CAFE");
  EXPECT_TRUE(QTest::qWaitFor([&] { return count() == "2 jokes found."; }))
      << count().toStdString();
  // Results stand in the order of the files, and a file in a subfolder is named without its
  // folder: sub/b.txt appears as b.txt.
  EXPECT_EQ(ResultRows(window), (QStringList{QIso("a.txt") + ": " + QIso("One caf\u00E9"),
                                             QIso("b.txt") + ": " + QIso("Cafe two")}));
  // The query is now "CAFE tw", which leaves "Cafe two". The count is read without waiting, so
  // once the files have been searched a longer query must be answered within the key press itself.
  QTest::keyClicks(edit, " tw");
  EXPECT_EQ(count(), "1 joke found.");

  // Enter in the text field opens the first result.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(rig.Text("jokePanel"), "Cafe two");
  EXPECT_EQ(rig.Text("currentFileLabel"), "Current File   : " + QIso("b.txt"));

  edit->clear();
  QTest::keyClicks(edit, "nothing like it");
  EXPECT_EQ(count(), "No joke matches.");
  QTest::keyClick(edit, Qt::Key_Return); // nothing to open
  EXPECT_EQ(rig.Text("jokePanel"), "Cafe two");

  // Escape hides the window but does not delete it, so the pointer can still be asked afterwards.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

TEST(FindWindowTest, ALibrarySwitchedWhileTheWindowIsOpenIsSearchedAnew) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "old cat"}));
  // This file lies outside the folder that rig.Joke fills, so the first search finds one "cat" and
  // the second library has two. The different counts let the wait below tell new results from old
  // ones.
  rig.tree.File("other/b.txt", WindowRig::Entries({"Beta", "new cat", "other cat"}));
  FindWindow *window = FindTyped(rig, "cat", 1);
  rig.Main().Deliver([&] { rig.Main().SwitchLibrary(rig.tree.Path("other")); });
  // Nothing is typed after the switch: the open window has to notice the new library by itself and
  // run the standing query again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ResultRows(window).size() == 2; }))
      << ResultRows(window).join(" | ").toStdString();
  EXPECT_EQ(window->findChild<QLabel *>("resultCount")->text(), "2 jokes found.");
}

TEST(FindWindowTest, AHiddenWindowWatchesNothingAndWatchesAgainOnceShown) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "old cat"}));
  rig.tree.File("other/b.txt", WindowRig::Entries({"Beta", "new cat", "other cat"}));
  FindWindow *window = FindTyped(rig, "cat", 1);
  // The timer is found by its object name, so renaming it in the window breaks this test at the
  // null check.
  auto *watch = window->findChild<QTimer *>("libraryWatch");
  ASSERT_NE(watch, nullptr);
  EXPECT_TRUE(watch->isActive());
  QTest::keyClick(window->findChild<QLineEdit *>("findEdit"), Qt::Key_Escape);
  ASSERT_FALSE(window->isVisible());
  EXPECT_FALSE(watch->isActive());

  // The same window comes back with "cat" still in its text field. The two rows awaited below
  // depend on that, as no query is typed again.
  rig.Trigger("findItem");
  ASSERT_TRUE(window->isVisible());
  EXPECT_TRUE(watch->isActive());
  rig.Main().Deliver([&] { rig.Main().SwitchLibrary(rig.tree.Path("other")); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ResultRows(window).size() == 2; }))
      << ResultRows(window).join(" | ").toStdString();
}

// A window closed for a while gives back what it read; reopened, it reads the library again.
TEST(FindWindowTest, AWindowClosedForAWhileGivesItsIndexBack) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "a cat", "a dog"}));
  FindWindow *window = FindTyped(rig, "cat", 1);
  const JokeFinder &finder = rig.Window().Actions().Finder();
  ASSERT_EQ(finder.Index().Size(), 2u);
  auto *release = window->findChild<QTimer *>("releaseTimer");
  ASSERT_NE(release, nullptr);
  EXPECT_FALSE(release->isActive());
  QTest::keyClick(window->findChild<QLineEdit *>("findEdit"), Qt::Key_Escape);
  EXPECT_TRUE(release->isActive());
  EXPECT_EQ(release->interval(), FindWindow::kReleaseMs);
  release->setInterval(0);
  release->start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return finder.Index().Size() == 0; }));
  EXPECT_LT(finder.Index().HeldBytes(), 64u);
  EXPECT_EQ(finder.ResultCount(), 0u);

  rig.Trigger("findItem");
  EXPECT_FALSE(release->isActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return ResultRows(window).size() == 1; }));
}

TEST(FindWindowTest, TheResultCountIsAnnouncedAsTheUserTypes) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "a cat", "a dog"}));
  auto *edit = FindTyped(rig, "a", 2)->findChild<QLineEdit *>("findEdit");
  // Recording starts after the first query has settled, so its "2 jokes found." is not among the
  // events.
  AccessibilityEvents events;
  // These two keys give the queries "a " and then "a c". The first still matches both jokes, the
  // second only "a cat". The comparison at the end allows one announcement for the pair, so a
  // count that has not changed must not be spoken again.
  QTest::keyClicks(edit, " c");
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.Announced().size() == 1; }));
  QTest::keyClicks(edit, "x");
  EXPECT_TRUE(QTest::qWaitFor([&] { return events.Announced().size() == 2; }));
  EXPECT_EQ(events.Announced(), (std::vector<QString>{"1 joke found.", "No joke matches."}));
}

// However the window goes away and comes back, it comes back with the last words selected
// whole, so what the user types next replaces them. The keys go where the platform sends them,
// to the focused control of the active window, and a window manager's part is played here.
TEST(FindWindowTest, TypingInTheWindowShownAgainReplacesTheLastWords) {
  const auto type = [](const char *text) { QTest::keyClicks(QApplication::focusWidget(), text); };
  const auto activate = [](QWidget *window) {
    window->activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; });
  };
  // clang-format off
  const struct {
    const char *how;
    std::function<void(FindWindow *)> away, back;
  } ways[] = {
      {"Escape, then Ctrl+F",
       [](FindWindow *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
       [](FindWindow *) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
       }},
      {"minimised, then restored",
       [](FindWindow *window) { window->showMinimized(); },
       [](FindWindow *window) { window->showNormal(); }},
  };
  // clang-format on
  for (const auto &way : ways) {
    WindowRig rig;
    rig.TwoFiles();
    ASSERT_TRUE(rig.StartActive());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    auto *window = rig.Window().findChild<FindWindow *>("findWindow");
    ASSERT_TRUE(activate(window));
    type("nothing like it");
    way.away(window);
    ASSERT_TRUE(activate(&rig.Window())) << way.how;
    way.back(window);
    ASSERT_TRUE(activate(window)) << way.how;
    type("two");
    EXPECT_EQ(window->findChild<QLineEdit *>("findEdit")->text(), "two") << way.how;
  }
}

TEST(FindWindowTest, DownAndEnterOrADoubleClickOpenTheSelectedResult) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "x one", "x two", "x three"}));
  FindWindow *window = FindTyped(rig, "x", 3);
  auto *edit = window->findChild<QLineEdit *>("findEdit");
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(rig.Text("jokePanel"), "x two");
  EXPECT_EQ(rig.Find<PickList>("entryList")->currentRow(), 2);

  auto *list = window->findChild<QListView *>("resultList");
  const QPoint third = list->visualRect(list->model()->index(2, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third);
  EXPECT_EQ(rig.Text("jokePanel"), "x three");
}

// A screen reader follows Down from the field to the result it reaches; typing more makes a new
// list without that row, and the focus is told on the field again, where the keys go.
TEST(FindWindowTest, TypingAfterDownTellsTheFocusOnTheFieldNotOnARemovedRow) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "x one", "x two", "x three"}));
  FindWindow *window = FindTyped(rig, "x", 3);
  auto *edit = window->findChild<QLineEdit *>("findEdit");
  auto *list = window->findChild<QListView *>("resultList");
  ASSERT_TRUE(edit->hasFocus());
  AccessibilityEvents events;
  QTest::keyClick(edit, Qt::Key_Down);
  ASSERT_TRUE(list->currentIndex().isValid());
  events.Clear();
  QTest::keyClicks(edit, " t");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ResultRows(window).size() == 2; }));
  const auto focus = events.Of(QAccessible::Focus);
  ASSERT_FALSE(focus.empty());
  EXPECT_EQ(focus.back().object, edit);
  EXPECT_FALSE(list->currentIndex().isValid());
  EXPECT_TRUE(edit->hasFocus());
}

// Orca speaks a line as far as the runs of its text attributes reach, joining them one after
// another: the field, its words selected as when the window opens again, is read whole.
TEST(FindWindowTest, TheFieldIsReadToItsLastLetter) {
  WindowRig rig;
  rig.Joke("a.txt", WindowRig::Entries({"Alpha", "a hedgehog", "a cat"}));
  FindWindow *window = FindTyped(rig, "hedgehog", 1);
  auto *edit = window->findChild<QLineEdit *>("findEdit");
  edit->selectAll();
  QAccessibleInterface *field = QAccessible::queryAccessibleInterface(edit);
  ASSERT_TRUE(field && field->textInterface());
  EXPECT_EQ(field->role(), QAccessible::EditableText);
  EXPECT_EQ(field->text(QAccessible::Name), "Find");
  EXPECT_EQ(field->text(QAccessible::Description), "Words to find");
  EXPECT_EQ(field->text(QAccessible::Value), "hedgehog");
  EXPECT_TRUE(field->state().editable);
  QAccessibleTextInterface *text = field->textInterface();
  int start = -1, end = -1;
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(0, 8));
  int reached = 0;
  for (int offset = 0; offset < text->characterCount(); offset = std::max(end, offset + 1)) {
    text->attributes(offset, &start, &end);
    EXPECT_LE(start, offset);
    EXPECT_GT(end, offset) << "a run holds the character it is asked for";
    reached = end;
  }
  EXPECT_EQ(text->text(0, reached), "hedgehog");
  // Each character has its place, left to right.
  EXPECT_FALSE(text->characterRect(0).isEmpty());
  EXPECT_LT(text->characterRect(0).x(), text->characterRect(7).x());
  EXPECT_TRUE(text->characterRect(8).isEmpty());
  QTest::keyClicks(edit, "cat");
  EXPECT_EQ(field->text(QAccessible::Value), "cat") << "typing replaces the selected words";
}

TEST(FindWindowTest, ResultsFoundWhileReadingArriveBelowTheRowTheUserChoseAndScrolledTo) {
  WindowRig rig;
  const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt", "d.txt"};
  for (const std::string &name : names) {
    std::string bytes = name + "\n";
    for (int i = 0; i < 40; ++i)
      bytes += "cat " + std::to_string(i) + "\n";
    rig.Joke(name, bytes);
  }
  // A slow disk: a file takes longer to open than a slice may last, so each slice reads one.
  std::function<void(const std::string &)> opening;
  rig.files = PosixTextFiles(rig.tree.Root(), [&](const std::string &path) {
    if (opening)
      opening(path);
  });
  ASSERT_TRUE(rig.Start());
  rig.Trigger("findItem");
  auto *window = rig.Window().findChild<FindWindow *>("findWindow");
  auto *list = window->findChild<QListView *>("resultList");
  QAbstractItemModel *model = list->model();
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
  int shownWhileReadingB = -1;
  int scrolled = -1;
  opening = [&](const std::string &path) {
    QTest::qSleep(FindWindow::kSliceMs + 2);
    // Only the reading's open: a row of b.txt drawn later opens it again to show its joke.
    if (path.ends_with("/b.txt") && shownWhileReadingB < 0) {
      // a.txt's results are on screen: the user picks one and scrolls it to the top.
      shownWhileReadingB = model->rowCount();
      list->setCurrentIndex(model->index(20, 0));
      list->scrollTo(model->index(20, 0), QAbstractItemView::PositionAtTop);
      scrolled = list->verticalScrollBar()->value();
      resets.clear();
      inserts.clear();
    }
  };
  auto *edit = window->findChild<QLineEdit *>("findEdit");
  QTest::keyClicks(edit, "cat");
  const auto count = [&] { return window->findChild<QLabel *>("resultCount")->text(); };
  EXPECT_TRUE(QTest::qWaitFor([&] { return count() == "160 jokes found."; }))
      << count().toStdString();
  opening = nullptr;

  ASSERT_EQ(shownWhileReadingB, 40);
  EXPECT_GT(scrolled, 0);
  EXPECT_EQ(model->rowCount(), 160);
  EXPECT_EQ(list->currentIndex().row(), 20);
  EXPECT_EQ(list->selectionModel()->selectedRows(), QModelIndexList{model->index(20, 0)});
  EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(inserts.count(), 3); // b.txt's, c.txt's and d.txt's

  // A new query is a new list.
  edit->setText(QStringLiteral("cat 2"));
  EXPECT_EQ(count(), "52 jokes found.");
  EXPECT_EQ(resets.count(), 1);
  EXPECT_FALSE(list->currentIndex().isValid());
  EXPECT_FALSE(list->selectionModel()->hasSelection());
}

// The kept file of each test in a folder of its own.
struct KeepingRig {
  WindowRig rig;
  QTemporaryDir data;
  QString Kept() const { return data.path() + "/kept"; }
  bool Start() {
    rig.Joke("a.txt", WindowRig::Entries({"Alpha", "One", "Two"}));
    if (!rig.Start())
      return false;
    // Keeping is pointed at this test's own folder before any joke is kept.
    rig.Window().Actions().SetKeptFolder(data.path());
    return true;
  }
};

// Copy, Keep and Forget change nothing on screen, so each shows a note for two seconds where the
// Read Aloud notice sits, and assistive technology hears it once.
TEST(KeepJokeTest, CopyKeepAndForgetEachShowANoteHeardOnce) {
  AccessibilityEvents events;
  KeepingRig k;
  ASSERT_TRUE(k.Start());
  auto *note = k.rig.Find<QLabel>("commandNote");
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isVisible());
  k.rig.ClickRow("entryList", 1);
  // clang-format off
  const struct { const char *item; QString note; } steps[] = {
      {"copyItem", "Copied"},
      {"keepItem", "Kept: 1 joke kept"},
      {"keepItem", "Forgotten"},
  };
  // clang-format on
  for (const auto &step : steps) {
    QTest::qWait(20);
    events.Clear();
    k.rig.Trigger(step.item);
    EXPECT_TRUE(note->isVisible()) << step.item;
    EXPECT_EQ(note->text(), step.note);
    EXPECT_EQ(note->palette().color(QPalette::WindowText),
              k.rig.Find("jokePanel")->palette().color(QPalette::WindowText));
    QTest::qWait(20);
    EXPECT_EQ(events.Announced(), std::vector<QString>{step.note}) << step.item;
  }
  k.rig.ClickRow("entryList", 2);
  k.rig.Trigger("keepItem");
  k.rig.ClickRow("entryList", 1);
  k.rig.Trigger("keepItem");
  EXPECT_EQ(note->text(), "Kept: 2 jokes kept");
  auto *timer = k.rig.Window().findChild<QTimer *>("commandNoteTimer");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 2000);
  EXPECT_TRUE(QTest::qWaitFor([note] { return !note->isVisible(); }, 3000));
}

TEST(KeepJokeTest, CtrlDKeepsAndForgetsAndKeptJokesPlaysTheFile) {
  KeepingRig k;
  ASSERT_TRUE(k.Start());
  k.rig.ClickRow("entryList", 1);
  QTest::keyClick(&k.rig.Window(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Slurp(k.Kept()), "One\n-- from a.txt\n%\n");
  EXPECT_EQ(Slurp(k.Kept() + ".dat").toStdString(), StrfileIndex("One\n-- from a.txt\n%\n"));
  EXPECT_EQ(k.rig.Find<QAction>("keepItem")->text(), "For&get This Joke");
  k.rig.ClickRow("entryList", 2);
  k.rig.Trigger("keepItem");
  k.rig.ClickRow("entryList", 1);
  k.rig.Trigger("keepItem");
  EXPECT_EQ(Slurp(k.Kept()), "Two\n-- from a.txt\n%\n");
  EXPECT_EQ(k.rig.Find<QAction>("keepItem")->text(), "&Keep This Joke");
  EXPECT_EQ(QDir(k.data.path()).entryList(QDir::Files), (QStringList{"kept", "kept.dat"}));

  // Kept Jokes plays the file as a library of its own, where the same key forgets.
  k.rig.ClickRow("entryList", 1);
  k.rig.Trigger("keepItem");
  k.rig.Trigger("keptJokesItem");
  EXPECT_EQ(k.rig.Main().LibraryPath(), FromQt(k.data.path()));
  auto *files = k.rig.Find<PickList>("fileList");
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->RowText(0), "kept");
  k.rig.ClickRow("entryList", 2);
  EXPECT_EQ(k.rig.Text("jokePanel"), "One\n-- from a.txt");
  // Find, open over the kept jokes, loses the forgotten one as well.
  k.rig.Trigger("findItem");
  auto *find = k.rig.Window().findChild<FindWindow *>("findWindow");
  QTest::keyClicks(find->findChild<QLineEdit *>("findEdit"), "one");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ResultRows(find).size() == 1; }));
  k.rig.Trigger("keepItem");
  EXPECT_EQ(Slurp(k.Kept()), "Two\n-- from a.txt\n%\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return ResultRows(find).isEmpty(); }));
  // The forgotten joke leaves the panel and the lists: the empty slot after the last joke shows,
  // as stepping there would show it, and the counts follow the file.
  EXPECT_EQ(k.rig.Text("jokePanel"), "");
  EXPECT_EQ(k.rig.Find<PickList>("entryList")->count(), 3);
  EXPECT_EQ(k.rig.Find<PickList>("entryList")->currentRow(), 2);
  EXPECT_EQ(k.rig.Text("jokeCountLabel"), "Jokes in File  : 2");
  // Forgetting the first of two shows the one after it in its place.
  k.rig.ClickRow("entryList", 1);
  k.rig.Trigger("keepItem");
  EXPECT_EQ(Slurp(k.Kept()), "");
  EXPECT_EQ(k.rig.Text("jokePanel"), "");
  EXPECT_EQ(k.rig.Text("jokeCountLabel"), "Jokes in File  : 1");
  k.rig.Trigger("keptJokesItem");
  EXPECT_EQ(k.rig.Text("jokePanel"), "No jokes have been kept yet.");
}

// Copy, Keep and Forget change nothing a screen reader would hear, so each says it worked, once;
// Kept Jokes says how many it holds, Read Status the status panel's lines. The news comes from
// the main window, which the menus leave.
TEST(KeepJokeTest, CopyKeepForgetAndKeptJokesAreEachConfirmedOnce) {
  KeepingRig k;
  ASSERT_TRUE(k.Start());
  k.rig.ClickRow("entryList", 1);
  AccessibilityEvents events;
  // How often news was heard: waited for, then a moment more for a second time.
  const auto heard = [&](const QString &news) {
    const auto times = [&] {
      const std::vector<QString> all = events.Announced();
      return std::count(all.begin(), all.end(), news);
    };
    (void)QTest::qWaitFor([&] { return times() > 0; }, 2000);
    QTest::qWait(50);
    return times();
  };
  const struct {
    const char *item;
    int row; // the entry row clicked first, if any
    QString news;
  } steps[] = {
      {"copyItem", -1, "Copied"},
      {"keepItem", -1, "Kept: 1 joke kept"},
      {"keepItem", 2, "Kept: 2 jokes kept"},
      {"keepItem", -1, "Forgotten"},
      {"keptJokesItem", -1, "Kept Jokes: 1 joke kept"},
      {"statusItem", -1,
       "Joke Files : 1. Current File : kept. Jokes in File : 2. Current Line : 0 of 2. File : 0 "
       "of 1 , UnOpened 1. Line : 0 of 2 Unread: 2. TimeDelay : 3465"},
  };
  for (const auto &step : steps) {
    if (step.row >= 0)
      k.rig.ClickRow("entryList", step.row);
    events.Clear();
    k.rig.Trigger(step.item);
    EXPECT_EQ(heard(step.news), 1) << step.item << " " << step.news.toStdString();
  }
}

// The files in folder, those whose names start with a dot too.
QStringList FilesIn(const QString &folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  names.sort();
  return names;
}

// The rows of the file list, sorted.
QStringList Rows(WindowRig &rig) {
  QStringList rows;
  auto *files = rig.Find<PickList>("fileList");
  for (int row = 0; row < files->count(); ++row)
    rows << files->RowText(row);
  rows.sort();
  return rows;
}

// Holds the kept folder's lock from another process, as flock(1) does, until Release (or five
// seconds, so that a window that waits for it fails the test rather than hanging it).
struct LockHolder {
  QProcess process;
  bool held = false;
  explicit LockHolder(const QString &folder) {
    process.start(QStringLiteral("flock"),
                  {folder, QStringLiteral("-c"), QStringLiteral("echo held; exec timeout 5 cat")});
    held = process.waitForReadyRead(10000) && process.readAll() == "held\n";
  }
  void Release() {
    process.closeWriteChannel();
    process.waitForFinished(10000);
  }
  ~LockHolder() {
    process.kill();
    process.waitForFinished(10000);
  }
};

TEST(KeepJokeTest, WhileAnotherProgramHoldsTheKeptJokesTheWindowGoesOnAndTheKeepLandsOnce) {
  KeepingRig k;
  ASSERT_TRUE(k.Start());
  k.rig.ClickRow("entryList", 2);
  k.rig.Trigger("keepItem");
  const QByteArray two = "Two\n-- from a.txt\n%\n";
  ASSERT_EQ(Slurp(k.Kept()), two);
  WriteFile(k.data.path() + "/.quibbix-tmp-kept-Ab12Cd", two); // a write cut short
  LockHolder holder(k.data.path());
  ASSERT_TRUE(holder.held);

  QElapsedTimer clock;
  clock.start();
  k.rig.ClickRow("entryList", 1);
  QTest::keyClick(&k.rig.Window(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_LT(clock.elapsed(), 500);
  EXPECT_EQ(k.rig.Text("jokePanel"), "The kept jokes are in use by another program.");
  // Pressed again meanwhile, the same joke's change is still the one change.
  k.rig.ClickRow("entryList", 1);
  QTest::keyClick(&k.rig.Window(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(k.rig.Text("jokePanel"), "The kept jokes are in use by another program.");
  QTest::qWait(3 * JokeActions::kKeptRetryMilliseconds);
  EXPECT_EQ(Slurp(k.Kept()), two);
  // Kept Jokes opens at once too; the listing passes over the leftover it cannot remove yet.
  clock.restart();
  k.rig.Trigger("keptJokesItem");
  EXPECT_LT(clock.elapsed(), 500);
  EXPECT_EQ(Rows(k.rig), QStringList{"kept"});

  holder.Release();
  const QByteArray both = two + "One\n-- from a.txt\n%\n";
  for (int waited = 0; Slurp(k.Kept()) != both && waited < 5000; waited += 50)
    QTest::qWait(50);
  EXPECT_EQ(Slurp(k.Kept()), both);
  QTest::qWait(3 * JokeActions::kKeptRetryMilliseconds);
  EXPECT_EQ(Slurp(k.Kept()), both);
  EXPECT_EQ(FilesIn(k.data.path()), (QStringList{"kept", "kept.dat"}));
}

// ---- The kept file on disk, written by other processes ---------------------------------------

constexpr const char *kChildFolder = "QUIBBIX_KEPT_CHILD";
// The child gets its orders through the environment; its command line holds nothing but GoogleTest
// switches.
constexpr const char *kChildMode = "QUIBBIX_KEPT_MODE";

// Runs DISABLED_KeptChild.Keeps in a copy of this test binary; its exit code, or -signal. A child
// that kills itself cannot remove its temporary folders, so they go below scratch, which the
// test removes.
QProcess *StartChild(const QString &folder, const QString &mode, const QString &scratch) {
  auto *child = new QProcess;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildFolder, folder);
  env.insert(kChildMode, mode);
  env.insert(QStringLiteral("TMPDIR"), scratch);
  child->setProcessEnvironment(env);
  child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child->start(QStringLiteral("/proc/self/exe"),
               {"--gtest_filter=DISABLED_KeptChild.Keeps", "--gtest_also_run_disabled_tests"});
  return child;
}

// Waits up to a minute, then deletes the child. A result other than 0 fails the calling test and
// prints the child's standard output, where its own failed checks are listed.
int Finish(QProcess *child) {
  child->waitForFinished(60000);
  const int result =
      child->exitStatus() == QProcess::CrashExit ? -child->exitCode() : child->exitCode();
  const QByteArray out = child->readAllStandardOutput();
  delete child;
  if (result != 0)
    ADD_FAILURE() << out.toStdString();
  return result;
}

// The child: keeps every joke of a library of its own ("die-N": killed before the Nth rename;
// "small-files": no file it writes may exceed 4 kB; "N:name": N jokes named after name).
TEST(DISABLED_KeptChild, Keeps) {
  const QString folder = qEnvironmentVariable(kChildFolder);
  const QString mode = qEnvironmentVariable(kChildMode);
  ASSERT_FALSE(folder.isEmpty());
  KeptFile store(folder);
  ReaderFixture f;
  int jokes = 1;
  if (mode.startsWith("die-")) {
    const int at = mode.mid(4).toInt();
    store.beforeCommit = [at, calls = 0]() mutable {
      if (++calls == at)
        std::raise(SIGKILL);
    };
    f.Joke("new.txt", "New\nThe new joke\n");
  } else if (mode == "small-files") {
    f.Joke("long.txt", "Long\n" + std::string(8000, 'x') + "\n");
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  } else {
    jokes = mode.section(':', 0, 0).toInt();
    std::string text = "Title\n";
    for (int i = 0; i < jokes; ++i)
      text += FromQt(mode.section(':', 1)) + " " + std::to_string(i) + "\n";
    f.Joke("many.txt", text);
  }
  ASSERT_TRUE(f.Start());
  Keeper keeper(f.Main(), store);
  for (int line = 1; line <= jokes; ++line) {
    ASSERT_TRUE(f.Do([&] { f.Main().entryList.UserClick(line); }));
    bool kept = keeper.KeepOrForget();
    // While the other process holds the lock the keep waits, and is tried again as a window does.
    while (!kept && keeper.Waiting()) {
      usleep(1000);
      kept = keeper.ApplyWaiting();
    }
    if (mode == "small-files") {
      EXPECT_FALSE(kept);
      EXPECT_EQ(f.Main().jokePanel.Caption().rfind("The joke could not be kept: ", 0), 0u)
          << f.Main().jokePanel.Caption();
    } else {
      EXPECT_TRUE(kept) << f.Main().jokePanel.Caption();
    }
  }
}

const QByteArray kOldKept = "Old one\n-- from old.txt\n%\nOld two\n-- from old.txt\n%\n";

TEST(KeptFileTest, AKillAtAnyMomentLeavesEachFileWholeAndKeptJokesShowsOneFile) {
  const QByteArray newKept = kOldKept + "The new joke\n-- from new.txt\n%\n";
  const struct {
    const char *mode;
    QByteArray kept, index;
  } cases[] = {
      {"die-1", kOldKept, QByteArray::fromStdString(StrfileIndex(kOldKept.toStdString()))},
      {"die-2", newKept, QByteArray::fromStdString(StrfileIndex(kOldKept.toStdString()))},
      {"die-3", newKept, QByteArray::fromStdString(StrfileIndex(newKept.toStdString()))},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    QTemporaryDir data, scratch;
    WriteFile(data.path() + "/kept", kOldKept);
    WriteFile(data.path() + "/kept.dat",
              QByteArray::fromStdString(StrfileIndex(kOldKept.toStdString())));
    QProcess *child = StartChild(data.path(), c.mode, scratch.path());
    child->waitForFinished(60000);
    const bool killed = child->exitStatus() == QProcess::CrashExit;
    delete child;
    EXPECT_EQ(killed, std::string(c.mode) != "die-3");
    EXPECT_EQ(Slurp(data.path() + "/kept"), c.kept);
    EXPECT_EQ(Slurp(data.path() + "/kept.dat"), c.index);
    // The kill came after the new bytes were named, before the rename: at most that name stays.
    for (const QString &name : FilesIn(data.path()))
      EXPECT_TRUE(name == "kept" || name == "kept.dat" || name.startsWith(".quibbix-tmp-kept"))
          << name.toStdString();

    // Kept Jokes lists the kept file alone, and nothing is left beside it.
    KeepingRig k;
    ASSERT_TRUE(k.Start());
    k.rig.Window().Actions().SetKeptFolder(data.path());
    k.rig.Trigger("keptJokesItem");
    EXPECT_EQ(Rows(k.rig), QStringList{"kept"});
    EXPECT_EQ(FilesIn(data.path()), (QStringList{"kept", "kept.dat"}));
  }
}

TEST(KeptFileTest, WhatAnOlderWriteLeftGoesWhenItIsCertainlyALeftover) {
  const QByteArray newKept = kOldKept + "The new joke\n-- from new.txt\n%\n";
  const QByteArray index = QByteArray::fromStdString(StrfileIndex(newKept.toStdString()));
  // clang-format off
  const struct {
    const char *name;
    QByteArray bytes;
    bool leftover;
  } cases[] = {
      {".quibbix-tmp-kept-Ab12Cd",     newKept,       true},  // ours, named before the rename
      {".quibbix-tmp-kept.dat-x7QpLm", index,         true},
      {"kept.nBuEIW",                  newKept,       true},  // QSaveFile's, as older versions left it
      {"kept.dat.x7QpLm",              index,         true},
      {"kept.backup",                  newKept,       false}, // a word: the user's copy
      {"kept.Notes1",                  "my notes\n", false}, // not what Quibbix writes
      {"kept.dat.Zz9zz9",              "no index",    false},
  };
  // clang-format on
  KeepingRig k;
  ASSERT_TRUE(k.Start());
  WriteFile(k.Kept(), kOldKept);
  QStringList stays{"kept"};
  for (const auto &c : cases) {
    WriteFile(k.data.path() + "/" + c.name, c.bytes);
    if (!c.leftover)
      stays << c.name;
  }
  stays.sort();
  k.rig.Trigger("keptJokesItem");
  EXPECT_EQ(FilesIn(k.data.path()), stays);
  EXPECT_EQ(Rows(k.rig), stays);
}

TEST(KeptFileTest, TwoProcessesKeepingAtOnceLoseNeithersJokes) {
  QTemporaryDir data, scratch;
  constexpr int kEach = 25;
  QProcess *first = StartChild(data.path(), QString::number(kEach) + ":first", scratch.path());
  QProcess *second = StartChild(data.path(), QString::number(kEach) + ":second", scratch.path());
  EXPECT_EQ(Finish(first), 0);
  EXPECT_EQ(Finish(second), 0);
  const auto kept = ParseKeptFile(Slurp(data.path() + "/kept").toStdString());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 2u * kEach);
  EXPECT_EQ(Slurp(data.path() + "/kept.dat").toStdString(),
            StrfileIndex(Slurp(data.path() + "/kept").toStdString()));
  // Nothing is left beside the two files: no lock file, no temporary file.
  EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"kept", "kept.dat"}));
}

// The kept file on disk, its reads counted.
struct CountedKeptFile : KeptFile {
  using KeptFile::KeptFile;
  KeptFileRead Read() override {
    ++reads;
    return KeptFile::Read();
  }
  int reads = 0;
};

// Sets a file's modification time to one long past, the same each time, as a file written long
// ago and never since has.
void WrittenLongAgo(const QString &path) {
  // The access time is left alone and only the modification time is set. The system still moves
  // the file's change time to now, which no caller can set.
  const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

TEST(KeptFileTest, AChangeByAnotherProgramIsSeenAtTheNextLook) {
  ReaderFixture f;
  f.Joke("a.txt", ReaderFixture::Entries({"A", "One"}));
  ASSERT_TRUE(f.Start());
  ASSERT_TRUE(f.Do([&] { f.Main().entryList.UserClick(1); }));
  const QByteArray one = "One\n-- from a.txt\n%\n";
  // Same length as the text above, so the size gives nothing away when one replaces the other.
  const QByteArray ont = "Ont\n-- from a.txt\n%\n"; // as long, without the joke on display
  using Change = std::function<void(const QString &kept)>;
  // Each case takes away a clue. A rewrite at once may carry the same timestamps, a rewrite of an
  // old file shows a new time, one with its time set back differs in its change time, and a rename
  // brings in another inode of the same size and modification time.
  const struct {
    const char *what;
    bool longAgo; // the file written long before the first look
    QByteArray before;
    Change change;
  } cases[] = {
      {"written again at once, as long", false, one, [&](auto &kept) { WriteFile(kept, ont); }},
      {"written again, as long", true, one, [&](auto &kept) { WriteFile(kept, ont); }},
      {"written again, as long, its time set back", true, one,
       [&](auto &kept) {
         WriteFile(kept, ont);
         WrittenLongAgo(kept);
       }},
      {"replaced by a rename, as long and as old", true, ont,
       [&](auto &kept) {
         WriteFile(kept + ".new", one);
         WrittenLongAgo(kept + ".new");
         ASSERT_EQ(std::rename(QFile::encodeName(kept + ".new").constData(),
                               QFile::encodeName(kept).constData()),
                   0);
       }},
      {"grown", true, ont,
       [&](auto &kept) {
         QFile file(kept);
         ASSERT_TRUE(file.open(QIODevice::Append));
         file.write(one);
       }},
      {"removed", true, one, [&](auto &kept) { ASSERT_TRUE(QFile::remove(kept)); }},
  };
  for (const auto &c : cases) {
    QTemporaryDir data;
    // A new store and keeper for each case, so nothing remembered from the previous file can
    // answer for this one. The joke on display stays the same throughout.
    CountedKeptFile store(data.path());
    Keeper keeper(f.Main(), store);
    const QString kept = data.path() + "/kept";
    WriteFile(kept, c.before);
    if (c.longAgo)
      WrittenLongAgo(kept);
    const bool wasKept = c.before == one;
    EXPECT_EQ(keeper.OnDisplayIsKept(), wasKept) << c.what;
    EXPECT_EQ(keeper.OnDisplayIsKept(), wasKept) << c.what;
    // A file unchanged since it was read is not read again.
    if (c.longAgo) {
      // Checked for old files only: one written a moment ago could change again within the same
      // timestamp, so reading it twice is allowed.
      EXPECT_EQ(store.reads, 1) << c.what;
    }
    c.change(kept);
    // Each change either puts the joke on display into the file or takes it out, so the answer
    // must flip. A removed file counts as not kept.
    EXPECT_EQ(keeper.OnDisplayIsKept(), !wasKept) << c.what;
  }
}

// A small tmpfs over a temporary folder, where this process may mount one; gone with the object.
struct SmallDisk {
  // The order of the members matters: the path comes from the folder and the mount from the path.
  // The destructor's body runs before the members go, so the disk is unmounted before its folder
  // is deleted.
  QTemporaryDir dir;
  QByteArray path = dir.path().toLocal8Bit();
  bool mounted = mount("tmpfs", path.constData(), "tmpfs", 0, "size=16k") == 0;
  ~SmallDisk() {
    if (mounted)
      umount(path.constData());
  }
};

TEST(KeptFileTest, AFullDiskOrAReadOnlyFolderSaysSoAndLeavesTheFileAsItWas) {
  QTemporaryDir data, scratch;
  WriteFile(data.path() + "/kept", kOldKept);
  EXPECT_EQ(Finish(StartChild(data.path(), "small-files", scratch.path())), 0);
  EXPECT_EQ(Slurp(data.path() + "/kept"), kOldKept);

  // A real full disk and a real read-only one.
  for (const bool full : {true, false}) {
    SmallDisk disk;
    if (!disk.mounted)
      GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString folder = disk.dir.path();
    WriteFile(folder + "/kept", kOldKept);
    if (full) {
      QFile filler(folder + "/filler");
      ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
      while (filler.write(QByteArray(1024, 'f')) > 0 && filler.flush()) {
      }
    } else {
      ASSERT_EQ(mount("tmpfs", disk.path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }
    KeepingRig k;
    ASSERT_TRUE(k.Start());
    k.rig.Window().Actions().SetKeptFolder(folder);
    k.rig.ClickRow("entryList", 1);
    k.rig.Trigger("keepItem");
    EXPECT_TRUE(k.rig.Text("jokePanel").startsWith("The joke could not be kept: "))
        << k.rig.Text("jokePanel").toStdString();
    EXPECT_EQ(Slurp(folder + "/kept"), kOldKept);
  }
}

TEST(KeptFileTest, ADamagedFileIsMovedAsideBesideIt) {
  KeepingRig k;
  ASSERT_TRUE(k.Start());
  // The length is given because the first byte is zero and would end a C string at once. 19 is 2
  // control bytes, 16 characters and the literal's closing zero.
  WriteFile(k.Kept(), QByteArray("\x00\x01 not a kept file", 19));
  k.rig.ClickRow("entryList", 1);
  k.rig.Trigger("keepItem");
  const QStringList aside =
      QDir(k.data.path()).entryList({"kept.damaged-*"}, QDir::Files, QDir::Name);
  // Exactly one file moved aside, with its bytes intact, while the new kept file starts with this
  // joke alone. The notice must end with the full path, so the user can find the old file.
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(Slurp(k.data.path() + "/" + aside[0]), QByteArray("\x00\x01 not a kept file", 19));
  EXPECT_EQ(Slurp(k.Kept()), "One\n-- from a.txt\n%\n");
  EXPECT_TRUE(k.rig.Text("jokePanel").endsWith(QIso(k.data.path() + "/" + aside[0]) + "."))
      << k.rig.Text("jokePanel").toStdString();
}

} // namespace
} // namespace quibbix
