// Qt-backed dialogs, display metrics and program end.

#include "qt/services/qt_services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <qpa/qplatformscreen.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/reader.h"
#include "engine/settings.h"
#include "qt/access/assistive.h"
#include "qt/access/return_focus.h"
#include "qt/binding/qt_text.h"
#include "qt/services/base_folders.h"
#include "qt/services/safe_write.h"
#include "qt/services/settings_file.h"
#include "qt/windows/about_window.h"
#include "qt/windows/collections_window.h"
#include "qt/windows/settings_window.h"
#include "qt/windows/splash_window.h"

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

void QtDialogs::ShowCollectionsModal() {
  if (!reader_)
    return;
  const ReturnFocus returnFocus;
  CollectionsWindow collections(*reader_, QApplication::activeWindow());
  collections.exec();
}

std::optional<int> QtDialogs::AskNumber(const std::string &text, const std::string &title,
                                        int value, int minimum, int maximum) {
  const ReturnFocus returnFocus;
  bool ok = false;
  const int number = QInputDialog::getInt(QApplication::activeWindow(), ToQt(title), ToQt(text),
                                          value, minimum, maximum, 1, &ok);
  return ok ? std::optional<int>(number) : std::nullopt;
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

// The folder's bytes as an absolute path: relative to the working folder when it is not one.
std::string Absolute(const std::string &folder) {
  if (folder.empty() || folder.front() == '/')
    return folder;
  const std::unique_ptr<char, decltype(&std::free)> here(get_current_dir_name(), &std::free);
  return here ? std::string(here.get()) + "/" + folder : folder;
}

} // namespace

QtLibraryMemory::QtLibraryMemory()
    : QtLibraryMemory(ConfigHome() + QStringLiteral("/quibbix/quibbix.conf")) {}

QtLibraryMemory::QtLibraryMemory(QString file) : file_(std::move(file)) {}

// Sets key in the settings file to value, keeping what else the file holds; one that already
// says so is left as it is (every start from the menu names its library again). A file there that
// cannot be read (larger than a settings file ever is, or unreadable) is the user's, and is left
// as it is too. What could not be kept is said in one line on standard error.
void QtLibraryMemory::Keep(const char *what, const char *key, const QByteArray &value) {
  Keep(what, {{QByteArray(key), value}});
}

void QtLibraryMemory::Keep(const char *what,
                           const std::vector<std::pair<QByteArray, QByteArray>> &values) {
  const std::optional<QByteArray> before = ReadSmallFile(file_);
  QByteArray after = before.value_or(QByteArray());
  for (const auto &[key, value] : values)
    after = WithGeneralValue(after, key, value);
  if (before == after)
    return;
  const QFileInfo there(file_);
  QString problem;
  if (!before && there.isFile())
    problem = QStringLiteral("the file there cannot be read (over %1 kB, or not readable), so it "
                             "is left as it is")
                  .arg(kMaxSettingsBytes / 1024);
  else if (!QDir().mkpath(there.absolutePath()))
    problem = QStringLiteral("its folder cannot be made");
  else
    problem = WriteFileWhole(file_, after);
  if (!problem.isEmpty())
    std::fprintf(stderr, "quibbix: %s was not kept in %s: %s\n", what,
                 QFile::encodeName(file_).constData(), qPrintable(problem));
}

void QtLibraryMemory::Remember(const std::string &folder) {
  Keep("the library", kLibraryKey, QByteArray::fromStdString(Absolute(folder)));
}

void QtLibraryMemory::RememberReadAloud(bool on) {
  Keep("the Read Aloud choice", kReadAloudKey,
       on ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
}

void QtLibraryMemory::RememberText(const std::string &key, const std::string &value) {
  Keep("a choice", key.c_str(), QByteArray::fromStdString(value));
}

std::optional<std::string> QtLibraryMemory::RecallText(const std::string &key) {
  const std::optional<QByteArray> file = ReadSmallFile(file_);
  if (!file)
    return std::nullopt;
  const std::optional<QByteArray> value = GeneralValue(*file, QByteArray::fromStdString(key));
  if (!value)
    return std::nullopt;
  return value->toStdString();
}

bool QtLibraryMemory::ReadAloudWasOn() {
  const std::optional<QByteArray> file = ReadSmallFile(file_);
  return file && GeneralValue(*file, kReadAloudKey) == QByteArrayLiteral("true");
}

void QtLibraryMemory::RememberSettings(const Values &values) {
  std::vector<std::pair<QByteArray, QByteArray>> bytes;
  for (const auto &[key, value] : values)
    bytes.emplace_back(QByteArray::fromStdString(key), QByteArray::fromStdString(value));
  Keep("the settings", bytes);
}

std::optional<std::string> QtLibraryMemory::Recall() const {
  const std::optional<QByteArray> file = ReadSmallFile(file_);
  if (!file)
    return std::nullopt;
  const std::optional<QByteArray> folder = GeneralValue(*file, kLibraryKey);
  if (!folder || !folder->startsWith('/') || folder->contains('\0'))
    return std::nullopt;
  struct stat info {};
  if (stat(folder->constData(), &info) != 0 || !S_ISDIR(info.st_mode))
    return std::nullopt;
  return folder->toStdString();
}

void KeepToolkitSettingsOff() {
  // Below a plain file nothing can be read, and no folder can be made for writing, even by
  // root. The program's own file is one that surely exists.
  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  struct stat info {};
  if (self.isEmpty() || stat(self.constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return;
  const QString nowhere = QFile::decodeName(self) + QStringLiteral("/settings");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, nowhere);
}

std::optional<FontSpec> QtDialogs::ChooseFont(const FontSpec &current) {
  // A designed family the system does not list (Arial, shown as Liberation Sans) is not in the
  // chooser's list, which would then open on a family and style of its own. It opens on the
  // family the font system really shows, in the style and size asked for.
  QFont initial(QFontInfo(ToQtFont(current)).family());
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
  return picked;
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
