// Reading one's own jokes: the command line, File > Open Library in the real window, and the
// library kept in the settings file between runs.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTest>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "qt/services/command_line.h"
#include "qt/services/qt_services.h"
#include "qt/services/settings_file.h"
#include "qt/widgets/pick_list.h"
#include "tests/fakes/isolated.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;

// Paths go in as raw bytes through ArgumentText, the conversion the command line tests check, so a
// name that is not UTF-8 reaches the code under test unchanged. QString::fromStdString would turn
// such bytes into replacement characters, and the path would then name no folder.
QString Q(const std::string &text) { return ArgumentText(QByteArray::fromStdString(text)); }

// A file that cannot be opened reads as empty, so a comparison with expected contents fails in the
// test instead of stopping it.
std::string Contents(const std::string &path) {
  QFile file(QFile::decodeName(path.c_str()));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST(CommandLineTest, ArgumentsChooseTheLibraryOrSayWhatIsWrong) {
  TempTree tree;
  tree.Folder("mine");
  tree.File("a.txt", "A\n");
  const QString mine = Q(tree.Path("mine"));
  const QString file = Q(tree.Path("a.txt"));
  const QString gone = Q(tree.Path("gone"));
  const std::string mineBytes = tree.Path("mine");
  tree.Folder("caf\xE9");
  const QString latin = Q(tree.Path("caf\xE9"));
  // The link points at itself, so resolving it can never end and the system reports a loop. The
  // target need not exist when a link is made.
  ASSERT_EQ(symlink(tree.Path("loop").c_str(), tree.Path("loop").c_str()), 0);
  const QString loop = Q(tree.Path("loop"));
  // PATH_MAX letters in one name are beyond what the system takes for a name or for a whole path,
  // so the folder is never made; the lookup alone has to fail.
  const QString tooLong = Q(tree.Path(std::string(PATH_MAX, 'n')));
  using Action = CommandLine::Action;
  // Each row gives the arguments after the program name and the whole expected result. Spellings
  // such as "mine/" and "mine/../mine" must come out as the one path without the detour. With
  // --last-library and a folder together both are reported; ChooseLibrary decides between them
  // later.
  const struct {
    QStringList arguments;
    Action action;
    std::string library;
    bool last;
    int status;
    QString text; // the start of what is printed
  } cases[] = {
      {{}, Action::Run, {}, false, 0, {}},
      {{mine}, Action::Run, mineBytes, false, 0, {}},
      {{mine + "/"}, Action::Run, mineBytes, false, 0, {}},
      {{mine + "/../mine"}, Action::Run, mineBytes, false, 0, {}},
      {{latin}, Action::Run, tree.Path("caf\xE9"), false, 0, {}},
      {{"--last-library"}, Action::Run, {}, true, 0, {}},
      {{"--last-library", mine}, Action::Run, mineBytes, true, 0, {}},
      {{"--help"}, Action::Help, {}, false, 0, "Usage: quibbix [options] [FOLDER]\n"},
      {{"-h"}, Action::Help, {}, false, 0, "Usage: quibbix [options] [FOLDER]\n"},
      {{"--version"}, Action::Version, {}, false, 0, "quibbix " QUIBBIX_TEST_VERSION "\n"},
      {{"-v", mine}, Action::Version, {}, false, 0, "quibbix "},
      {{gone}, Action::Fail, {}, false, 2, "quibbix: " + gone + ": no such folder\n"},
      {{file}, Action::Fail, {}, false, 2, "quibbix: " + file + ": is not a folder\n"},
      {{file + "/x"}, Action::Fail, {}, false, 2, "quibbix: " + file + "/x: no such folder\n"},
      {{loop}, Action::Fail, {}, false, 2, "quibbix: " + loop + ": leads round a loop of links\n"},
      {{tooLong}, Action::Fail, {}, false, 2, "quibbix: " + tooLong + ": the name is too long\n"},
      {{"--bogus"},
       Action::Fail,
       {},
       false,
       2,
       "quibbix: unknown option '--bogus' (see 'quibbix --help')\n"},
      {{"-x"}, Action::Fail, {}, false, 2, "quibbix: unknown option '-x' (see 'quibbix --help')\n"},
      {{"--bogus=1"},
       Action::Fail,
       {},
       false,
       2,
       "quibbix: unknown option '--bogus' (see 'quibbix --help')\n"},
      {{mine, mine}, Action::Fail, {}, false, 2, "quibbix: too many arguments"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandLine line = ParseCommandLine(QStringList{"quibbix"} + c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.library, c.library);
    EXPECT_EQ(line.lastLibrary, c.last);
    EXPECT_EQ(line.status, c.status);
    // Only the start is compared, so an empty text in a row accepts whatever is printed.
    EXPECT_TRUE(line.text.startsWith(c.text)) << line.text.toStdString();
    if (c.action == Action::Fail) {
      EXPECT_EQ(line.text.count('\n'), 1) << "one line";
    }
  }
  // A relative FOLDER is taken from the working directory.
  const QString here = QDir::currentPath();
  // The working directory belongs to the whole process. The check after the change is an EXPECT,
  // which carries on after a failure, so the old directory is set again either way.
  ASSERT_TRUE(QDir::setCurrent(Q(tree.Root())));
  EXPECT_EQ(ParseCommandLine({"quibbix", "mine"}).library, mineBytes);
  QDir::setCurrent(here);
}

TEST(CommandLineTest, ArgumentsKeepEveryByte) {
  // The samples are plain ASCII, valid UTF-8, a lone Latin-1 byte, bytes UTF-8 never uses beside
  // an encoded surrogate, a whole four-byte character followed by half of one, and a genuine
  // U+FFFD before an overlong form. The genuine U+FFFD matters because a decoder that puts that
  // character in place of bad bytes could not tell the two apart on the way back.
  for (const QByteArray &bytes :
       {QByteArray("plain"), QByteArray("caf\xC3\xA9"), QByteArray("caf\xE9"),
        QByteArray("\xFF\xFE\x80 \xED\xA0\x80"), QByteArray("\xF0\x9F\x98\x80\xF0\x9F"),
        QByteArray("\xEF\xBF\xBD\xC0\xAF")}) {
    SCOPED_TRACE(bytes.toStdString());
    EXPECT_EQ(ArgumentBytes(ArgumentText(bytes)), bytes);
  }
  EXPECT_EQ(ArgumentText("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9")) << "UTF-8 as it is";
}

// The working folder deeper than the system takes a full path: the message says so, where a
// folder below it would be read by a path that does not work.
TEST(CommandLineTest, AWorkingFolderTooDeepIsSaidToBe) {
  TempTree tree;
  const QString here = QDir::currentPath();
  ASSERT_EQ(chdir(tree.Root().c_str()), 0);
  // 200 bytes stay below the usual limit of 255 for one name, so only the length of the whole path
  // goes over.
  const std::string step(200, 'd');
  int depth = 0;
  // Each step adds 201 bytes, the name and its slash. With PATH_MAX at 4096 the loop runs while
  // depth * 201 is below 4496, which makes 23 steps and 4623 bytes. Folders are made and entered
  // by their short relative names, since the system would refuse the full path.
  for (; depth * 201 < PATH_MAX + 400; ++depth)
    ASSERT_TRUE(mkdir(step.c_str(), 0700) == 0 && chdir(step.c_str()) == 0);
  ASSERT_EQ(mkdir("jokes", 0700), 0);
  const CommandLine line = ParseCommandLine({"quibbix", "jokes"});
  EXPECT_EQ(line.action, CommandLine::Action::Fail);
  // PATH_MAX counts the closing NUL, so the longest usable path is one byte shorter, 4095 where
  // the limit is 4096.
  EXPECT_TRUE(line.text.endsWith(
      QStringLiteral("jokes: lies too deep: its full path is longer than %1 bytes\n")
          .arg(PATH_MAX - 1)))
      << line.text.toStdString();
  // Back up, removing the steps by their short names.
  rmdir("jokes");
  // rmdir takes only empty folders, so the walk goes from the deepest step upwards and leaves each
  // folder before removing it.
  for (; depth > 0; --depth)
    ASSERT_TRUE(chdir("..") == 0 && rmdir(step.c_str()) == 0);
  QDir::setCurrent(here);
}

TEST(CommandLineTest, OnlyLastLibraryRecallsAndOnlyAFolderGivenIsKept) {
  const std::optional<std::string> kept = "/kept";
  const auto recall = [&kept] { return kept; };
  const auto none = [] { return std::optional<std::string>(); };
  // The second parameter is auto because the two recall functions are lambdas of different types.
  // For the same reason the loop below calls this in both branches instead of picking one lambda
  // first.
  const auto choose = [](std::vector<std::string> arguments, auto recall) {
    QStringList line{"quibbix"};
    for (const std::string &a : arguments)
      line << QString::fromStdString(a);
    return ChooseLibrary(ParseCommandLine(line), recall);
  };
  // The argument "." has to come back as the absolute path, so that a remembered library does not
  // depend on where the next run starts.
  const std::string folder = fs::current_path().string();
  const struct {
    std::vector<std::string> arguments;
    bool remembered;
    std::string folder;
    bool remember;
  } cases[] = {
      {{}, true, "", false}, // jokes/, though a library is kept
      {{"--last-library"}, true, "/kept", false},
      {{"--last-library"}, false, "", false},
      {{"."}, true, folder, true},
      {{"--last-library", "."}, true, folder, true},
  };
  // A folder on the command line wins over the kept one even with --last-library, and it alone
  // sets remember: a recalled library is not written again.
  for (const auto &c : cases) {
    const LibraryChoice choice =
        c.remembered ? choose(c.arguments, recall) : choose(c.arguments, none);
    EXPECT_EQ(choice.folder, c.folder);
    EXPECT_EQ(choice.remember, c.remember);
  }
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

  // With no folder set the chooser answers as if cancelled, and the two files of the first library
  // must stay listed.
  rig.dialogs.Folder.reset();
  QTest::keyClick(&rig.Window(), Qt::Key_O, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(); // the item's command runs once the trigger is over
  // One request proves the shortcut ran the command once, and its value that the chooser opens at
  // the library now shown.
  EXPECT_EQ(rig.dialogs.FolderRequests, (std::vector<std::string>{rig.tree.Path("jokes")}));
  EXPECT_EQ(rig.Find<PickList>("fileList")->count(), 2) << "a cancelled chooser";

  rig.dialogs.Folder = rig.tree.Path("mine");
  rig.Trigger("openLibraryItem");
  auto *files = rig.Find<PickList>("fileList");
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->RowText(0), "c.txt");
  EXPECT_EQ(files->currentRow(), 0);
  EXPECT_EQ(rig.Text("jokePanel"), "Gamma");
  EXPECT_EQ(rig.Text("currentFileLabel").toStdString(), "Current File   : " + Iso("c.txt"));
}

TEST(LibraryMemoryTest, KeepsTheFolderAndIgnoresWhatCannotServe) {
  TempTree tree;
  tree.Folder("mine");
  // Any bytes but NUL and "/" make a name; this one is no UTF-8.
  tree.Folder("caf\xE9");
  const std::string file = tree.Path("config/quibbix/quibbix.conf");
  // The same object serves the whole test while the file is rewritten beneath it, so Recall has to
  // read the file afresh on each call.
  QtLibraryMemory memory(Q(file));
  EXPECT_EQ(memory.Recall(), std::nullopt) << "nothing kept yet";
  memory.Remember(tree.Path("mine"));
  EXPECT_EQ(memory.Recall(), tree.Path("mine"));
  // Blanks at the ends of a value are easily lost in a settings file, and the trimmed name would
  // be another folder.
  tree.Folder(" spaced ");
  memory.Remember(tree.Path(" spaced "));
  EXPECT_EQ(memory.Recall(), tree.Path(" spaced ")) << "blanks at the ends kept";
  memory.Remember(tree.Path("caf\xE9"));
  EXPECT_EQ(memory.Recall(), tree.Path("caf\xE9")) << "byte for byte";
  EXPECT_EQ(fs::directory_iterator(tree.Path("config/quibbix"))->path().filename(), "quibbix.conf")
      << "and nothing else: no lock, no temporary file";

  const std::string good = "[General]\nlibrary=" + tree.Path("mine") + "\n";
  // The garbage row gives its length, 14, because the bytes begin with a NUL and a plain C string
  // would end there, empty. The row that is too large names a folder that exists, so size is the
  // one reason to refuse it.
  const struct {
    const char *what;
    std::string contents;
  } unusable[] = {
      {"a folder that is gone", "[General]\nlibrary=" + tree.Path("vanished") + "\n"},
      {"a file, not a folder", "[General]\nlibrary=" + file + "\n"},
      {"a relative path", "[General]\nlibrary=mine\n"},
      {"not a path", "[General]\nlibrary=@ByteArray(\\0\\x1)\n"},
      {"garbage", std::string("\0\xff[[=\n\x01library", 14)},
      {"empty", ""},
      // Never read whole: a good line, but more than a settings file ever holds.
      {"too large", good + std::string(kMaxSettingsBytes, '#')},
  };
  for (const auto &u : unusable) {
    SCOPED_TRACE(u.what);
    tree.File("config/quibbix/quibbix.conf", u.contents);
    EXPECT_EQ(memory.Recall(), std::nullopt);
  }
  tree.File("config/quibbix/quibbix.conf", good + std::string(1000, '#'));
  EXPECT_EQ(memory.Recall(), tree.Path("mine")) << "a little over a few lines is still read";
}

TEST(LibraryMemoryTest, NeverWritesThroughALinkToAnythingButAPlainFile) {
  TempTree tree;
  tree.Folder("mine");
  tree.Folder("config");
  tree.Folder("folder");
  tree.File("elsewhere.conf", "[General]\nlibrary=/old\n[other]\nkey=7\n");
  // Opening a fifo the ordinary way waits for the other end, so code that opened the settings file
  // without looking at its type first would hang here.
  ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
  // Making a device node takes root, so that target joins the list only then.
  const bool root = geteuid() == 0;
  if (root) { // a device node of the test's own, like /dev/null
    ASSERT_EQ(mknod(tree.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  const std::string conf = tree.Path("config/quibbix.conf");
  // fs::remove takes away the link itself and not what it points to, so the earlier targets stay
  // in place; on the first call there is nothing to remove, which is no error.
  const auto linkTo = [&](const std::string &target) {
    fs::remove(conf);
    ASSERT_EQ(symlink(tree.Path(target).c_str(), conf.c_str()), 0);
  };
  QtLibraryMemory memory(Q(conf));

  // A link to a plain file is written through; what else the file holds stays.
  linkTo("elsewhere.conf");
  memory.Remember(tree.Path("mine"));
  EXPECT_TRUE(fs::is_symlink(conf));
  EXPECT_EQ(Contents(tree.Path("elsewhere.conf")),
            "[General]\nlibrary=" + tree.Path("mine") + "\n[other]\nkey=7\n");

  // "nowhere" is never made, so its link dangles. Its type is "not found" before and must be so
  // afterwards: remembering may not create the target.
  std::vector<std::string> targets = {"fifo", "folder", "nowhere"};
  if (root)
    targets.push_back("null");
  for (const std::string &target : targets) {
    SCOPED_TRACE(target);
    linkTo(target);
    const fs::file_type before = fs::symlink_status(tree.Path(target)).type();
    testing::internal::CaptureStderr();
    memory.Remember(tree.Path("mine"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::symlink_status(tree.Path(target)).type(), before);
    EXPECT_TRUE(fs::is_symlink(conf));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // rfind with position 0 looks only at the start, so this tests for a prefix.
    EXPECT_EQ(said.rfind("quibbix: the library was not kept in " + conf, 0), 0u) << said;
    EXPECT_EQ(memory.Recall(), std::nullopt);
  }
  if (root) {
    // The type alone would not show that the node is still the same device, so its numbers are
    // compared too.
    struct stat node {};
    ASSERT_EQ(stat(tree.Path("null").c_str(), &node), 0);
    EXPECT_TRUE(S_ISCHR(node.st_mode) && node.st_rdev == makedev(1, 3));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(tree.Path("config")), {}), 1)
      << "only the link: no lock, no temporary file";

  // A settings folder that cannot be made, even by root: its parent is a file.
  QtLibraryMemory blocked(Q(tree.Path("elsewhere.conf/sub/quibbix.conf")));
  testing::internal::CaptureStderr();
  blocked.Remember(tree.Path("mine"));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

// A settings file Quibbix cannot read is the user's: remembering a library leaves it byte for
// byte, says so in one line, and reads as no library at all.
TEST(LibraryMemoryTest, ASettingsFileItCannotReadIsLeftAsItIs) {
  TempTree tree;
  tree.Folder("mine");
  const std::string conf = tree.Path("quibbix.conf");
  // The filler alone reaches the limit, and the lines before it put the file over.
  const std::string large =
      "[General]\nlibrary=/old\n" + std::string(kMaxSettingsBytes, '#') + "\n";
  std::vector<std::pair<const char *, bool>> cases = {{"over 64 kB", false}};
  // Permission bits do not stop root from reading, so the case would prove nothing there.
  if (geteuid() != 0)
    cases.push_back({"not readable", true});
  for (const auto &[what, unreadable] : cases) {
    SCOPED_TRACE(what);
    tree.File("quibbix.conf", large);
    if (unreadable) {
      // Mode 0200 forbids reading but still allows writing, so code that skipped the read and
      // simply wrote would succeed and destroy the user's file.
      ASSERT_EQ(chmod(conf.c_str(), 0200), 0);
    }
    QtLibraryMemory memory(Q(conf));
    testing::internal::CaptureStderr();
    memory.Remember(tree.Path("mine"));
    const std::string said = testing::internal::GetCapturedStderr();
    // Reading is allowed again before the comparison, since Contents would otherwise return an
    // empty string for the unreadable file.
    chmod(conf.c_str(), 0600);
    EXPECT_EQ(Contents(conf), large);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("quibbix: the library was not kept in " + conf, 0), 0u) << said;
    EXPECT_EQ(memory.Recall(), std::nullopt);
  }
}

} // namespace
} // namespace quibbix
