// Reading one's own jokes: the command line, File > Open Library in the real window, and the
// library kept in the settings file between runs.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QListWidget>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/fakes/isolated.h"
#include "tests/windows/window_rig.h"
#include "windows/command_line.h"
#include "windows/qt_services.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;

QString Q(const std::string &text) { return QString::fromStdString(text); }

TEST(CommandLineTest, ArgumentsChooseTheLibraryOrSayWhatIsWrong) {
  TempTree tree;
  tree.Folder("mine");
  tree.File("a.txt", "A\n");
  const QString mine = Q(tree.Path("mine"));
  const QString file = Q(tree.Path("a.txt"));
  const QString gone = Q(tree.Path("gone"));
  using Action = CommandLine::Action;
  const struct {
    QStringList arguments;
    Action action;
    QString library;
    bool last;
    int status;
    QString text; // the start of what is printed
  } cases[] = {
      {{}, Action::Run, {}, false, 0, {}},
      {{mine}, Action::Run, mine, false, 0, {}},
      {{mine + "/"}, Action::Run, mine, false, 0, {}},
      {{mine + "/../mine"}, Action::Run, mine, false, 0, {}},
      {{"--last-library"}, Action::Run, {}, true, 0, {}},
      {{"--last-library", mine}, Action::Run, mine, true, 0, {}},
      {{"--help"}, Action::Help, {}, false, 0, "Usage: quibbix [options] [FOLDER]\n"},
      {{"-h"}, Action::Help, {}, false, 0, "Usage: quibbix [options] [FOLDER]\n"},
      {{"--version"}, Action::Version, {}, false, 0, "quibbix " QUIBBIX_TEST_VERSION "\n"},
      {{"-v", mine}, Action::Version, {}, false, 0, "quibbix "},
      {{gone}, Action::Fail, {}, false, 2, "quibbix: " + gone + ": no such folder\n"},
      {{file}, Action::Fail, {}, false, 2, "quibbix: " + file + ": is not a folder\n"},
      {{file + "/x"}, Action::Fail, {}, false, 2, "quibbix: " + file + "/x: no such folder\n"},
      {{"--bogus"},
       Action::Fail,
       {},
       false,
       2,
       "quibbix: unknown option 'bogus' (see 'quibbix --help')\n"},
      {{mine, mine}, Action::Fail, {}, false, 2, "quibbix: too many arguments"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandLine line = ParseCommandLine(QStringList{"quibbix"} + c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.library, c.library);
    EXPECT_EQ(line.lastLibrary, c.last);
    EXPECT_EQ(line.status, c.status);
    EXPECT_TRUE(line.text.startsWith(c.text)) << line.text.toStdString();
    if (c.action == Action::Fail) {
      EXPECT_EQ(line.text.count('\n'), 1) << "one line";
    }
  }
  // A relative FOLDER is taken from the working directory.
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Q(tree.Root())));
  EXPECT_EQ(ParseCommandLine({"quibbix", "mine"}).library, mine);
  QDir::setCurrent(here);
}

TEST(OpenLibraryTest, TheFileMenuOpensAChosenFolderAtOnce) {
  WindowRig rig;
  rig.TwoFiles();
  rig.tree.File("mine/c.txt", WindowRig::Entries({"Gamma", "C one"}));
  ASSERT_TRUE(rig.Start());
  auto *open = rig.Find<QAction>("openLibraryItem");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), "&Open Library...");
  EXPECT_EQ(open->shortcut(), QKeySequence(QKeySequence::Open));

  rig.dialogs.Folder.reset();
  QTest::keyClick(&rig.Window(), Qt::Key_O, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(); // the item's command runs once the trigger is over
  EXPECT_EQ(rig.dialogs.FolderRequests, (std::vector<std::string>{rig.tree.Path("jokes")}));
  EXPECT_EQ(rig.Find<QListWidget>("fileList")->count(), 2) << "a cancelled chooser";

  rig.dialogs.Folder = rig.tree.Path("mine");
  rig.Trigger("openLibraryItem");
  auto *files = rig.Find<QListWidget>("fileList");
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), "c.txt");
  EXPECT_EQ(files->currentRow(), 0);
  EXPECT_EQ(rig.Text("jokePanel"), "Gamma");
  EXPECT_EQ(rig.Text("currentFileLabel").toStdString(), "Current File   : " + Iso("c.txt"));
}

// Points Qt's settings file at a folder of the test's own for as long as it lives.
class SettingsFolder {
public:
  explicit SettingsFolder(const std::string &folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Q(folder));
  }
  ~SettingsFolder() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QDir::homePath() + "/.config");
  }
  SettingsFolder(const SettingsFolder &) = delete;
  SettingsFolder &operator=(const SettingsFolder &) = delete;
};

TEST(LibraryMemoryTest, KeepsTheFolderAndIgnoresWhatCannotServe) {
  TempTree tree;
  tree.Folder("config");
  tree.Folder("mine");
  const std::string file = tree.Path("config/quibbix/quibbix.conf");
  QtLibraryMemory memory;
  {
    SettingsFolder settings(tree.Path("config"));
    EXPECT_EQ(memory.Recall(), std::nullopt) << "nothing kept yet";
    memory.Remember(tree.Path("mine"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(memory.Recall(), tree.Path("mine"));

    const struct {
      const char *what;
      std::string contents;
    } unusable[] = {
        {"a folder that is gone", "[General]\nlibrary=" + tree.Path("vanished") + "\n"},
        {"a file, not a folder", "[General]\nlibrary=" + file + "\n"},
        {"a relative path", "[General]\nlibrary=mine\n"},
        {"not text", "[General]\nlibrary=@ByteArray(\\0\\x1)\n"},
        {"garbage", std::string("\0\xff[[=\n\x01library", 14)},
        {"empty", ""},
    };
    // Qt keeps a settings file it has read until its size or time changes; each file here
    // differs in size from the one before, as a file written by another run would in time.
    for (const auto &u : unusable) {
      SCOPED_TRACE(u.what);
      tree.File("config/quibbix/quibbix.conf", u.contents);
      EXPECT_EQ(memory.Recall(), std::nullopt);
    }
  }
  {
    // A settings folder that cannot be made, even by root: its parent is a file. Keeping the
    // library fails, silently, and the program goes on.
    SettingsFolder settings(tree.Path("config/quibbix/quibbix.conf/sub"));
    memory.Remember(tree.Path("mine"));
    EXPECT_FALSE(fs::exists(tree.Path("config/quibbix/quibbix.conf/sub")));
  }
}

} // namespace
} // namespace quibbix
