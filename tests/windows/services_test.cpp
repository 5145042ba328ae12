// The Qt-backed services: program end and the font chooser (the screen size is in
// screen_test.cpp).

#include <QApplication>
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

#include "qt/services/qt_services.h"
#include "tests/windows/window_rig.h"

namespace quibbix {
namespace {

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
    places = chooser->sidebarUrls();
    chooser->reject();
  });
  EXPECT_FALSE(dialogs.ChooseLibraryFolder("/tmp").has_value());
  EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QLatin1String(kSystemCookieFolder))));

  WhenModal(isChooser, [](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
  EXPECT_EQ(dialogs.ChooseLibraryFolder(kSystemCookieFolder), kSystemCookieFolder)
      << "accepted as it opens, it yields the folder it opened on";
}

} // namespace
} // namespace quibbix
