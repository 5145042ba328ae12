// Takes screenshots of the real windows for review: runs the program's start-up on the library
// below the working directory, answers the splash and the disclaimer, and writes PNGs of the
// splash, the disclaimer, the main window, the settings window and the About window into the
// folder given as the only argument, and the whole screen with each of the two main windows on
// it. Run through tools/screenshots.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "qt/program.h"

namespace {

QString g_folder;
int g_failures = 0;

void Write(const QPixmap &picture, const char *name) {
  const QString path = QDir(g_folder).filePath(QLatin1String(name));
  if (picture.save(path)) {
    std::printf("wrote %s\n", qPrintable(path));
  } else {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    ++g_failures;
  }
}

void Save(QWidget *widget, const char *name) { Write(widget->grab(), name); }

// The whole screen, to show where the windows stand on it.
void SaveScreen(const char *name) {
  if (QScreen *screen = QGuiApplication::primaryScreen())
    Write(screen->grabWindow(0), name);
}

// Runs then(window) once a modal window accepted by match is up and has had time to paint.
void WhenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> then) {
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, match, then] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !match(modal))
      return;
    poll->stop();
    poll->deleteLater();
    QTimer::singleShot(300, modal, [modal, then] { then(modal); });
  });
  poll->start(50);
}

bool Named(QWidget *widget, const char *name) {
  return widget->objectName() == QLatin1String(name);
}

void Press(QWidget *window, const char *button) {
  if (auto *found = window->findChild<QPushButton *>(QLatin1String(button)))
    found->click();
}

void Trigger(QWidget *window, const char *action) {
  if (auto *found = window->findChild<QAction *>(QLatin1String(action))) {
    found->trigger();
    QCoreApplication::sendPostedEvents(); // the item's command runs once the trigger is over
  }
}

void TypeKey(QWidget *window, char key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QLatin1Char(key)));
  QCoreApplication::sendEvent(window, &press);
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  g_folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(g_folder);

  quibbix::Program program;
  quibbix::MainWindow &mainWindow = program.mainWindow();

  WhenModal([](QWidget *w) { return Named(w, "splashWindow"); },
            [](QWidget *splash) {
              Save(splash, "splash.png");
              TypeKey(splash, 'x');
            });
  WhenModal([](QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; },
            [](QWidget *box) {
              Save(box, "disclaimer.png");
              qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
            });
  if (!program.Start())
    return 1;

  QTimer::singleShot(500, &mainWindow, [&mainWindow] {
    Save(&mainWindow, "main.png");
    SaveScreen("screen-main.png");

    WhenModal([](QWidget *w) { return Named(w, "settingsWindow"); },
              [](QWidget *settings) {
                Save(settings, "settings.png");
                SaveScreen("screen-settings.png");
                Press(settings, "exitSettingsButton");
              });
    Trigger(&mainWindow, "settingsItem");

    WhenModal([](QWidget *w) { return Named(w, "aboutWindow"); },
              [](QWidget *about) {
                Save(about, "about.png");
                Press(about, "okButton");
              });
    Trigger(&mainWindow, "aboutItem");

    Press(&mainWindow, "nextLineButton");
    Press(&mainWindow, "nextLineButton");
    Save(&mainWindow, "main-joke.png");
    Press(&mainWindow, "randomButton");
    Save(&mainWindow, "main-random.png");
    // On a screen too small for the window the view follows the focus to Exit, its far corner.
    mainWindow.activateWindow();
    QApplication::setActiveWindow(&mainWindow); // no window manager to activate it
    mainWindow.findChild<QWidget *>(QStringLiteral("exitButton"))->setFocus(Qt::TabFocusReason);
    Save(&mainWindow, "main-focus-on-exit.png");
    Press(&mainWindow, "exitButton");
  });
  const int status = app.exec();
  return status != 0 ? status : (g_failures ? 1 : 0);
}
