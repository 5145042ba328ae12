// What Quibbix writes: only plain files of its own, whole, through a temporary file and a rename;
// its settings file read only when it is small and plain; nothing the user did not ask for.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qt/program.h"
#include "qt/services/qt_services.h"
#include "qt/services/safe_write.h"
#include "qt/services/settings_file.h"
#include "tests/fakes/temp_tree.h"
#include "tests/fakes/test_copy.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

namespace fs = std::filesystem;

QString Q(const std::string &text) { return QFile::decodeName(text.c_str()); }

// Every entry below root, by its path relative to root; links are listed, never followed.
std::set<std::string> Entries(const std::string &root, const std::string &below = {}) {
  std::set<std::string> found;
  std::error_code error;
  for (const fs::directory_entry &entry : fs::directory_iterator(root + "/" + below, error)) {
    const std::string name = below.empty() ? entry.path().filename().string()
                                           : below + "/" + entry.path().filename().string();
    found.insert(name);
    if (entry.symlink_status(error).type() == fs::file_type::directory)
      found.merge(Entries(root, name));
  }
  return found;
}

std::string Contents(const std::string &path) {
  QFile file(Q(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
}

TEST(SafeWriteTest, WritesOnlyPlainFilesAndLeavesEverythingElseAlone) {
  TempTree tree;
  tree.File("plain", "old");
  tree.File("target", "old");
  tree.Folder("folder");
  ASSERT_EQ(symlink(tree.Path("target").c_str(), tree.Path("link").c_str()), 0);
  ASSERT_EQ(symlink(tree.Path("nowhere").c_str(), tree.Path("dangling").c_str()), 0);
  ASSERT_EQ(symlink(tree.Path("folder").c_str(), tree.Path("to-folder").c_str()), 0);
  ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink(tree.Path("fifo").c_str(), tree.Path("to-fifo").c_str()), 0);
  // A device node of the test's own, like /dev/null (only root may make one).
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(mknod(tree.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(symlink(tree.Path("null").c_str(), tree.Path("to-null").c_str()), 0);
  }

  EXPECT_EQ(WriteFileWhole(Q(tree.Path("new")), "fresh"), "");
  EXPECT_EQ(Contents(tree.Path("new")), "fresh");
  EXPECT_EQ(WriteFileWhole(Q(tree.Path("plain")), "fresh"), "");
  EXPECT_EQ(Contents(tree.Path("plain")), "fresh");
  // A link to a plain file is written through, and stays a link.
  EXPECT_EQ(WriteFileWhole(Q(tree.Path("link")), "through"), "");
  EXPECT_TRUE(fs::is_symlink(tree.Path("link")));
  EXPECT_EQ(Contents(tree.Path("target")), "through");

  const struct {
    const char *name;
    fs::file_type type; // of the entry itself, which must not change
  } refused[] = {
      {"folder", fs::file_type::directory}, {"to-folder", fs::file_type::symlink},
      {"fifo", fs::file_type::fifo},        {"to-fifo", fs::file_type::symlink},
      {"dangling", fs::file_type::symlink}, {"null", fs::file_type::character},
      {"to-null", fs::file_type::symlink},
  };
  for (const auto &r : refused) {
    if (!root && std::string(r.name).find("null") != std::string::npos)
      continue;
    SCOPED_TRACE(r.name);
    EXPECT_NE(WriteFileWhole(Q(tree.Path(r.name)), "harm"), "");
    EXPECT_EQ(fs::symlink_status(tree.Path(r.name)).type(), r.type);
  }
  if (root) {
    struct stat node {};
    ASSERT_EQ(stat(tree.Path("null").c_str(), &node), 0);
    EXPECT_TRUE(S_ISCHR(node.st_mode));
    EXPECT_EQ(node.st_rdev, makedev(1, 3));
  }
  EXPECT_FALSE(fs::exists(tree.Path("nowhere"))) << "a dangling link is not made good";
  // Nothing left over: no temporary file, no lock file.
  std::set<std::string> expected = {"plain",     "target", "folder",  "link", "dangling",
                                    "to-folder", "fifo",   "to-fifo", "new"};
  if (root)
    expected.insert({"null", "to-null"});
  EXPECT_EQ(Entries(tree.Root()), expected);
}

TEST(SettingsFileTest, ValuesReadAndWrittenAsQSettingsDoes) {
  TempTree tree;
  // Qt keeps a file it has read until its size or time changes: each value has a file of its own.
  int files = 0;
  std::string file;
  const QByteArray values[] = {
      "/home/me/jokes",
      "/home/me/caf\xC3\xA9 jokes \xF0\x9F\x98\x80",
      "/a,b;c=d",
      " spaced ",
      "@at",
      "/quote\"back\\slash",
      "/tab\there\nline\x01"
      "after",
      "/not utf-8 \xE9\xFF",
      "/\x80"
      "ab",
  };
  for (const QByteArray &value : values) {
    SCOPED_TRACE(value.toStdString());
    // Written here, read by Qt, and back.
    const QByteArray ours = WithGeneralValue("", "library", value);
    file = tree.Path("qt" + std::to_string(++files) + ".conf");
    tree.File("qt" + std::to_string(files) + ".conf", ours.toStdString());
    const QSettings qt(Q(file), QSettings::IniFormat);
    const QVariant read = qt.value("library");
    EXPECT_EQ(read.typeId() == QMetaType::QByteArray ? read.toByteArray()
                                                     : read.toString().toUtf8(),
              value);
    EXPECT_EQ(GeneralValue(ours, "library"), value);
  }
  for (const QByteArray &value : values) {
    SCOPED_TRACE(value.toStdString());
    file = tree.Path("qt" + std::to_string(++files) + ".conf");
    {
      QSettings qt(Q(file), QSettings::IniFormat);
      const QString text = QString::fromUtf8(value);
      if (text.toUtf8() == value)
        qt.setValue("library", text);
      else
        qt.setValue("library", value);
      qt.setValue("other/key", 7);
    }
    const QByteArray written = QByteArray::fromStdString(Contents(file));
    EXPECT_EQ(GeneralValue(written, "library"), value) << written.toStdString();
    // Another setting stays as it was.
    EXPECT_TRUE(WithGeneralValue(written, "library", "/x").contains("[other]\nkey=7"));
    EXPECT_EQ(GeneralValue(WithGeneralValue(written, "library", "/x"), "library"), "/x");
  }
  // Values of other kinds are no text.
  EXPECT_EQ(GeneralValue("[General]\nlibrary=a, b\n", "library"), std::nullopt);
  EXPECT_EQ(GeneralValue("[General]\nlibrary=@Variant(\\0)\n", "library"), std::nullopt);
  EXPECT_EQ(GeneralValue("[Other]\nlibrary=/x\n", "library"), std::nullopt);
}

TEST(SettingsFileTest, ReadsOnlySmallPlainFiles) {
  TempTree tree;
  tree.File("small", std::string(kMaxSettingsBytes, 'x'));
  tree.File("large", std::string(kMaxSettingsBytes + 1, 'x'));
  ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink(tree.Path("small").c_str(), tree.Path("link").c_str()), 0);
  EXPECT_EQ(ReadSmallFile(Q(tree.Path("small")))->size(), kMaxSettingsBytes);
  EXPECT_EQ(ReadSmallFile(Q(tree.Path("link")))->size(), kMaxSettingsBytes);
  EXPECT_EQ(ReadSmallFile(Q(tree.Path("large"))), std::nullopt);
  EXPECT_EQ(ReadSmallFile(Q(tree.Path("fifo"))), std::nullopt) << "and it did not block";
  EXPECT_EQ(ReadSmallFile(Q(tree.Path("gone"))), std::nullopt);
  EXPECT_EQ(ReadSmallFile(Q(tree.Root())), std::nullopt);
}

// A user's first run: body runs in a fresh copy of this test binary whose HOME and run-time folder
// are folders of a tree of the test's own, with no other XDG folder set. The copy's failures
// fail the calling test. Inside the copy, FreshRoot() names the tree.
constexpr const char *kFreshRoot = "QUIBBIX_FRESH_ROOT";

std::string FreshRoot() { return std::getenv(kFreshRoot); }

void RunAsAFreshUser(const std::function<void()> &body) {
  if (std::getenv(kFreshRoot))
    return body();
  TempTree tree;
  tree.Folder("home");
  tree.Folder("runtime");
  // The library's name is no UTF-8: any bytes but NUL and "/" make a name.
  tree.Folder("caf\xE9");
  tree.File("caf\xE9/a.txt", "Alpha\nOne\nTwo\n");
  tree.File("caf\xE9/b.txt", "Beta\nUno\n");
  tree.Folder("other");
  tree.File("other/c.txt", "Gamma\nC one\n");
  ASSERT_EQ(chmod(tree.Path("runtime").c_str(), 0700), 0);
  const int status = RunTestCopy([&tree] {
    setenv(kFreshRoot, tree.Root().c_str(), 1);
    setenv("HOME", tree.Path("home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", tree.Path("runtime").c_str(), 1);
    for (const char *name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      unsetenv(name);
    alarm(120); // a copy that hangs ends, and fails the test
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the fresh user's run failed (status " << status << "); its output is above";
}

// Answers the splash and the disclaimer as a user would.
void AnswerStartUp(QMessageBox::StandardButton answer) {
  WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
            [](QWidget *w) { qobject_cast<QDialog *>(w)->done(QDialog::Accepted); });
  WhenModal([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [answer](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(answer)->click(); });
}

const std::set<std::string> kOnlyOurs = {".config", ".config/quibbix",
                                         ".config/quibbix/quibbix.conf"};

TEST(NothingUnaskedTest, ADeclinedDisclaimerKeepsNothing) {
  RunAsAFreshUser([] {
    QtLibraryMemory memory;
    Program program(FreshRoot() + "/caf\xE9", &memory, true);
    AnswerStartUp(QMessageBox::No);
    EXPECT_FALSE(program.Start());
    EXPECT_EQ(Entries(FreshRoot() + "/home"), std::set<std::string>{});
    EXPECT_EQ(Entries(FreshRoot() + "/runtime"), std::set<std::string>{});
  });
}

TEST(NothingUnaskedTest, EveryMenuItemLeavesOnlyTheSettingsAndTheKeptJokes) {
  RunAsAFreshUser([] {
    const std::string home = FreshRoot() + "/home";
    const std::string conf = home + "/.config/quibbix/quibbix.conf";
    QtLibraryMemory memory;
    Program program(FreshRoot() + "/caf\xE9", &memory, true);
    AnswerStartUp(QMessageBox::Yes);
    ASSERT_TRUE(program.Start());
    EXPECT_EQ(program.reader().fileList.ListCount(), 2) << "the library opens";
    EXPECT_EQ(Entries(home), kOnlyOurs) << "the library named, once open";
    EXPECT_EQ(memory.Recall(), FreshRoot() + "/caf\xE9") << "byte for byte";
    const auto trigger = [&program](const char *name) {
      QAction *item = program.mainWindow().findChild<QAction *>(name);
      ASSERT_NE(item, nullptr) << name;
      item->trigger();
      QCoreApplication::sendPostedEvents(); // menu commands run queued, right after the trigger
    };

    // The folder chooser, cancelled: nothing is written, not even the chooser's own state.
    const std::string before = Contents(conf);
    WhenModal([](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; },
              [](QWidget *w) { qobject_cast<QFileDialog *>(w)->reject(); });
    trigger("openLibraryItem");
    EXPECT_EQ(Entries(home), kOnlyOurs);
    EXPECT_EQ(Contents(conf), before);
    // ...and a folder chosen, which is kept.
    WhenModal([](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; },
              [](QWidget *w) {
                auto *chooser = qobject_cast<QFileDialog *>(w);
                chooser->findChild<QLineEdit *>("fileNameEdit")
                    ->setText(QString::fromStdString(FreshRoot() + "/other"));
                QMetaObject::invokeMethod(chooser, "accept");
              });
    trigger("openLibraryItem");
    EXPECT_EQ(memory.Recall(), FreshRoot() + "/other");

    // The settings window with its font chooser, and the About window.
    WhenModal(
        [](QWidget *w) { return Named(w, "settingsWindow"); },
        [](QWidget *settings) {
          WhenModal(
              [](QWidget *w) { return qobject_cast<QDialog *>(w) && !Named(w, "settingsWindow"); },
              [](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
          settings->findChild<QPushButton *>("changeFontButton")->click();
          settings->findChild<QPushButton *>("exitSettingsButton")->click();
        });
    trigger("settingsItem");
    WhenModal([](QWidget *w) { return Named(w, "aboutWindow"); },
              [](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); });
    trigger("aboutItem");
    for (const char *name :
         {"linearItem", "linearItem", "randomItem", "randomItem", "previousLineItem",
          "nextLineItem", "copyItem", "keepItem", "findItem", "previousFileItem", "nextFileItem",
          "resetLinesItem", "resetFilesItem", "keptJokesItem", "exitItem"})
      trigger(name);
    QTest::qWait(50); // whatever the toolkit does once the windows are closed

    // Keep This Joke was asked for: the kept jokes and their index are the one addition.
    std::set<std::string> kept = kOnlyOurs;
    kept.insert({".local", ".local/share", ".local/share/quibbix", ".local/share/quibbix/kept",
                 ".local/share/quibbix/kept.dat"});
    EXPECT_EQ(Entries(home), kept);
    EXPECT_EQ(Entries(FreshRoot() + "/runtime"), std::set<std::string>{});
    EXPECT_EQ(Contents(conf), "[General]\nlibrary=" + FreshRoot() + "/other\n");
  });
}

} // namespace
} // namespace quibbix
