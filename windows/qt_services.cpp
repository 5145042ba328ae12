// Qt-backed dialogs, display metrics and program end.

#include "windows/qt_services.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <qpa/qplatformscreen.h>

#include <malloc.h>

#include "engine/settings.h"
#include "windows/about_window.h"
#include "windows/qt_text.h"
#include "windows/return_focus.h"
#include "windows/settings_window.h"
#include "windows/speech.h"
#include "windows/splash_window.h"

namespace quibbix {

QtDialogs::QtDialogs() = default;
QtDialogs::~QtDialogs() = default;

void QtDialogs::Attach(Reader &reader, Clock &clock) {
  reader_ = &reader;
  clock_ = &clock;
}

void QtDialogs::ShowSplashModal() {
  SplashWindow splash;
  splash_ = &splash;
  // A frameless tool window is not always given the keyboard; ask for it once it shows.
  QTimer::singleShot(0, &splash, [&splash] {
    splash.raise();
    splash.activateWindow();
  });
  splash.exec();
  splash_ = nullptr;
}

void QtDialogs::CloseSplash() {
  if (splash_ && splash_->isVisible())
    splash_->done(QDialog::Accepted);
}

bool QtDialogs::AskYesNo(const std::string &text, const std::string &title) {
  QMessageBox box(QMessageBox::Question, ToQt(title), ToQt(text),
                  QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.setAccessibleName(SpokenTitle(ToQt(title)));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowSettingsModal() {
  if (!reader_ || !clock_)
    return;
  const ReturnFocus returnFocus;
  Settings settings(reader_->Shared(), *reader_, *clock_, *this);
  SettingsWindow settingsWindow(settings, *reader_, QApplication::activeWindow());
  settings.SetCloser([&settingsWindow] { settingsWindow.done(QDialog::Accepted); });
  if (!reader_->Deliver([&settings] { settings.Load(); }))
    return;
  settingsWindow.exec();
}

void QtDialogs::ShowAboutModal() {
  const ReturnFocus returnFocus;
  if (!about_)
    about_ = std::make_unique<AboutWindow>();
  about_->exec();
}

std::optional<std::string> QtDialogs::ChooseLibraryFolder(const std::string &current) {
  std::optional<std::string> chosen;
  {
    const ReturnFocus returnFocus;
    QFileDialog chooser(QApplication::activeWindow(), QStringLiteral("Open Library"),
                        QFile::decodeName(current.c_str()));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    // The collections of fortune cookies the system has installed are a library to open.
    if (QFileInfo(QLatin1String(kSystemCookieFolder)).isDir()) {
      QList<QUrl> places = chooser.sidebarUrls();
      const QUrl cookies = QUrl::fromLocalFile(QLatin1String(kSystemCookieFolder));
      if (!places.contains(cookies))
        places.append(cookies);
      chooser.setSidebarUrls(places);
    }
    if (chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
      chosen = QFile::encodeName(chooser.selectedFiles().constFirst()).toStdString();
  }
  // Listing a crowded folder took memory for every entry; freed with the chooser, most of it
  // stays with the allocator unless handed back.
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  return chosen;
}

namespace {

constexpr const char *kLibraryKey = "library";
constexpr const char *kReadAloudKey = "readAloud";

// The user's settings file of Quibbix. A prvalue, so no copy is made of what cannot be copied.
QSettings UserSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("quibbix"),
                   QStringLiteral("quibbix"));
}

} // namespace

void QtLibraryMemory::Remember(const std::string &folder) {
  QSettings settings = UserSettings();
  settings.setValue(QLatin1String(kLibraryKey),
                    QFileInfo(QFile::decodeName(folder.c_str())).absoluteFilePath());
  // A settings file that cannot be written leaves the status set, and nothing else.
  settings.sync();
}

void QtLibraryMemory::RememberReadAloud(bool on) {
  QSettings settings = UserSettings();
  settings.setValue(QLatin1String(kReadAloudKey), on);
  settings.sync();
}

bool QtLibraryMemory::ReadAloudWasOn() {
  const QSettings settings = UserSettings();
  return settings.status() == QSettings::NoError &&
         settings.value(QLatin1String(kReadAloudKey)).toString() == QLatin1String("true");
}

std::optional<std::string> QtLibraryMemory::Recall() const {
  const QSettings settings = UserSettings();
  if (settings.status() != QSettings::NoError)
    return std::nullopt;
  const QVariant value = settings.value(QLatin1String(kLibraryKey));
  if (value.typeId() != QMetaType::QString)
    return std::nullopt;
  const QString folder = value.toString();
  if (folder.isEmpty() || !QFileInfo(folder).isAbsolute() || !QFileInfo(folder).isDir())
    return std::nullopt;
  return QFile::encodeName(folder).toStdString();
}

std::optional<FontChoice> QtDialogs::ChooseFont(const FontChoice &current) {
  // A designed family the system does not list (Arial, shown as Liberation Sans) is not in the
  // chooser's list, which would then open on a family and style of its own. It opens on the
  // family the font system really shows, in the style and size asked for.
  const FontSpec wanted{current.name, current.size, current.bold, current.italic,
                        current.strikethrough};
  QFont initial(QFontInfo(ToQtFont(wanted)).family());
  if (current.size > 0)
    initial.setPointSizeF(current.size);
  initial.setBold(current.bold);
  initial.setItalic(current.italic);
  initial.setStrikeOut(current.strikethrough);
  const ReturnFocus returnFocus;
  bool chosen = false;
  const QFont font =
      QFontDialog::getFont(&chosen, initial, QApplication::activeModalWidget(), QString());
  if (!chosen)
    return std::nullopt;
  const FontSpec picked = FromQtFont(font);
  // Nothing changed in the chooser: the font stays as it was asked for, designed name included.
  if (picked == FromQtFont(initial))
    return current;
  return FontChoice{picked.name, picked.size, picked.bold, picked.italic, picked.strikethrough};
}

ScreenSize QtDisplayMetrics::Resolution() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen || !screen->handle())
    return {};
  // The screen's size in Qt's scaled units is rounded, so scaling it back up can miss by a pixel
  // (2560 pixels at 1.5 are 1707 units, which are 2561 pixels again). The platform's own screen
  // holds the size unscaled; only a platform that scales by itself has a ratio other than 1.
  const QPlatformScreen *platform = screen->handle();
  const QSize pixels = platform->geometry().size() * platform->devicePixelRatio();
  return {pixels.width(), pixels.height()};
}

void QtProgramEnd::End() {
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

} // namespace quibbix
