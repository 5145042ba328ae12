// The Qt-backed services: program end and the font chooser (the screen size is in
// screen_test.cpp).

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "qt/services/base_folders.h"
#include "qt/services/kept_file.h"
#include "qt/services/qt_services.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

// The end is asked for from a zero-delay timer because it must arrive while the event loop is
// running: a quit sent before exec() starts has no effect, and exec() would then never return. The
// window is shown first so that its being hidden afterwards proves something.
TEST(QtServicesTest, ProgramEndClosesEveryWindowAndStopsTheEventLoop) {
  QWidget window;
  window.show();
  QtProgramEnd end;
  QTimer::singleShot(0, &window, [&end] { end.End(); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window.isVisible());
}

TEST(QtServicesTest, FontChooserYieldsTheChoiceOrNothingWhenCancelled) {
  QtDialogs dialogs;
  const FontSpec current{"DejaVu Sans", 12, true, false, true};
  WhenModal([](QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; },
            [](QWidget *chooser) { qobject_cast<QFontDialog *>(chooser)->reject(); });
  EXPECT_FALSE(dialogs.ChooseFont(current).has_value());

  // Accepted as it opens, the chooser yields the font it was given. The two fonts set each style
  // the other way, so no style can stand in for another.
  for (const FontSpec &given : {current, FontSpec{"DejaVu Sans", 10, false, true, false}}) {
    WhenModal([](QWidget *w) { return qobject_cast<QFontDialog *>(w) != nullptr; },
              [](QWidget *chooser) { qobject_cast<QFontDialog *>(chooser)->accept(); });
    const std::optional<FontSpec> chosen = dialogs.ChooseFont(given);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, "DejaVu Sans");
    EXPECT_DOUBLE_EQ(chosen->size, given.size);
    EXPECT_EQ(chosen->bold, given.bold);
    EXPECT_EQ(chosen->italic, given.italic);
    EXPECT_EQ(chosen->strikethrough, given.strikethrough);
  }
}

TEST(QtServicesTest, LibraryChooserOffersTheSystemCookieCollections) {
  ASSERT_TRUE(QFileInfo(QLatin1String(kSystemCookieFolder)).isDir()) << "fortunes-min installs it";
  QtDialogs dialogs;
  const auto isChooser = [](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; };
  QList<QUrl> places;
  WhenModal(isChooser, [&places](QWidget *w) {
    auto *chooser = qobject_cast<QFileDialog *>(w);
    // Read while the chooser is open and kept in a variable outside the handler, so the list can
    // be checked after the dialog has gone.
    places = chooser->sidebarUrls();
    chooser->reject();
  });
  EXPECT_FALSE(dialogs.ChooseLibraryFolder("/tmp").has_value());
  EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QLatin1String(kSystemCookieFolder))));

  // QFileDialog declares accept() protected, while QDialog has it public. The call goes through
  // the base class and, being virtual, still runs the file dialog's own version.
  WhenModal(isChooser, [](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
  EXPECT_EQ(dialogs.ChooseLibraryFolder(kSystemCookieFolder), kSystemCookieFolder)
      << "accepted as it opens, it yields the folder it opened on";
}

// A relative base folder is ignored, as the XDG rules say, so nothing lands in whatever folder
// the program was started from.
TEST(QtServicesTest, RelativeBaseFoldersAreIgnored) {
  const QByteArray config = qgetenv("XDG_CONFIG_HOME"), data = qgetenv("XDG_DATA_HOME");
  const QString home = QDir::homePath();
  // clang-format off
  const struct { const char *value; QString config, data; } cases[] = {
      {"/somewhere/else", "/somewhere/else",  "/somewhere/else"},
      {"/trailing/",      "/trailing",        "/trailing"},
      {"cfgrel",          home + "/.config",  home + "/.local/share"},
      {"./x",             home + "/.config",  home + "/.local/share"},
      {"",                home + "/.config",  home + "/.local/share"},
  };
  // clang-format on
  for (const auto &c : cases) {
    qputenv("XDG_CONFIG_HOME", c.value);
    qputenv("XDG_DATA_HOME", c.value);
    EXPECT_EQ(ConfigHome(), c.config) << c.value;
    EXPECT_EQ(DataHome(), c.data) << c.value;
    EXPECT_EQ(KeptFile().Folder(), (c.data + "/quibbix").toStdString()) << c.value;
  }
  qputenv("XDG_CONFIG_HOME", config);
  qputenv("XDG_DATA_HOME", data);
}

} // namespace
} // namespace quibbix
