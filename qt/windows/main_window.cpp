// The main window's widgets at their design places, bound to the reader's controls.

#include "qt/windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <array>
#include <utility>
#include <vector>

#include "engine/reader.h"
#include "qt/access/focus_ring.h"
#include "qt/binding/qt_text.h"
#include "qt/services/read_aloud.h"
#include "qt/widgets/caption_label.h"
#include "qt/widgets/joke_panel.h"
#include "qt/widgets/pick_list.h"
#include "qt/widgets/toggle_button.h"
#include "qt/windows/fixed_frame.h"
#include "qt/windows/geometry.h"
#include "qt/windows/joke_actions.h"
#include "qt/windows/placement.h"
#include "qt/windows/tab_order.h"

namespace quibbix {

namespace {

// Where each control lies and what a screen reader calls it; its captions, font and frame are the
// engine control's own.
struct LabelPlace {
  Label Reader::*label;
  const char *name;
  QRect twips;
  bool transparent;
  const char *role;
};

// jokePanel comes before modeMarker, panelFileNote and panelLineNote, which lie over its lower edge
// and must be drawn above it.
const std::array<LabelPlace, 12> kLabels{{
    // clang-format off
    {&Reader::titleLine, "titleLine", {120, 120, 11295, 375}, false, "Title"},
    {&Reader::jokePanel, "jokePanel", {120, 600, 11295, 5895}, false, "Joke"},
    {&Reader::modeMarker, "modeMarker", {240, 6240, 2055, 255}, true, "Marker"},
    {&Reader::panelFileNote, "panelFileNote", {8760, 6000, 2055, 255}, true, "File and unopened count"},
    {&Reader::panelLineNote, "panelLineNote", {8760, 6240, 2535, 255}, true, "Line and unread count"},
    {&Reader::fileCountLabel, "fileCountLabel", {120, 6600, 2775, 255}, false, "Joke files"},
    {&Reader::currentFileLabel, "currentFileLabel", {120, 6840, 2775, 255}, false, "Current file"},
    {&Reader::jokeCountLabel, "jokeCountLabel", {120, 7080, 2775, 255}, false, "Jokes in file"},
    {&Reader::currentLineLabel, "currentLineLabel", {120, 7320, 2775, 255}, false, "Current line"},
    {&Reader::fileProgressLabel, "fileProgressLabel", {120, 7560, 2775, 255}, false, "File progress"},
    {&Reader::lineProgressLabel, "lineProgressLabel", {120, 7800, 2775, 255}, false, "Reading progress"},
    {&Reader::timingLine, "timingLine", {120, 8040, 2775, 255}, false, "Timing"},
    // clang-format on
}};

struct ButtonPlace {
  Button Reader::*button;
  const char *name;
  QRect twips;
};

const std::array<ButtonPlace, 10> kButtons{{
    {&Reader::previousLineButton, "previousLineButton", {6120, 6600, 1455, 375}},
    {&Reader::nextLineButton, "nextLineButton", {7560, 6600, 1455, 375}},
    {&Reader::previousFileButton, "previousFileButton", {6120, 6960, 1455, 375}},
    {&Reader::nextFileButton, "nextFileButton", {7560, 6960, 1455, 375}},
    {&Reader::resetLinesButton, "resetLinesButton", {6120, 7320, 1455, 495}},
    {&Reader::resetFilesButton, "resetFilesButton", {7560, 7320, 1455, 495}},
    {&Reader::settingsButton, "settingsButton", {6120, 7800, 2895, 495}},
    {&Reader::linearButton, "linearButton", {9000, 6600, 2415, 615}},
    {&Reader::randomButton, "randomButton", {9000, 7200, 2415, 615}},
    {&Reader::exitButton, "exitButton", {9000, 7800, 2415, 495}},
}};

// The countdown changes its caption at the display's pace; a listener can follow one a second.
constexpr int kTimingSpokenPaceMs = 1000;
// How much of an entry a row of the entry list reads out.
constexpr int kRowNameLength = 60;
// The notes over the panel's lower edge start this far below its top (at 6000 twips, the panel
// at 600); the panel's text stays above them.
constexpr int kPanelNotesTop = Px(6000) - Px(600);

// The start of a text on one line: at most kRowNameLength characters, cut after a word where
// one ends late enough, and an ellipsis where something was cut.
QString StartOf(const QString &text) {
  const QString line = text.simplified();
  if (line.size() <= kRowNameLength)
    return line;
  qsizetype cut = kRowNameLength;
  if (line[cut - 1].isHighSurrogate())
    --cut; // never half a character
  const qsizetype space = line.lastIndexOf(QLatin1Char(' '), cut);
  if (space >= kRowNameLength / 2)
    cut = space;
  return line.left(cut) + QChar(0x2026);
}

// What a screen reader says for a row of the entry list: the row's number and the start of its
// entry. The blank first row is the title; the last row shows an empty panel.
QString EntryRowName(Reader &reader, int row) {
  const std::vector<std::string> &rows = reader.entryList.Rows();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size())
    return QString();
  const QString start = StartOf(ToQt(reader.EntryText(row)));
  if (row == 0)
    return start.isEmpty() ? QStringLiteral("Title") : QStringLiteral("Title: ") + start;
  const QString number = ToQt(rows[static_cast<std::size_t>(row)]).trimmed() + QStringLiteral(": ");
  if (static_cast<std::size_t>(row) == rows.size() - 1)
    return number + QStringLiteral("end of file");
  return number + (start.isEmpty() ? QStringLiteral("empty") : start);
}

// caption with key, the first letter of it there, marked as its access key.
QString WithAccessKey(const QString &caption, char key) {
  const qsizetype at = caption.indexOf(QLatin1Char(key));
  return at < 0 ? caption : QString(caption).insert(at, QLatin1Char('&'));
}

// The item shows the button's state; triggering it only runs its command, which sets the state.
void FollowChecked(QAction *item, QPushButton *button) {
  item->setCheckable(true);
  item->setChecked(button->isChecked());
  QObject::connect(button, &QPushButton::toggled, item, &QAction::setChecked);
  QObject::connect(item, &QAction::triggered, button,
                   [item, button] { item->setChecked(button->isChecked()); });
}

} // namespace

MainWindow::MainWindow(Reader &reader) : reader_(reader), binder_(GateOf(reader)) {
  setObjectName(QStringLiteral("mainWindow"));
  // Fixed single border: a title bar with a close box, no minimise or maximise button.
  setWindowFlags(Qt::Window | kFixedFrame);

  auto *client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(kClientSize);
  // The window's fore colour is white until start-up colours each control.
  QPalette palette = client->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  client->setPalette(palette);
  // Scrolled rather than scaled where the screen is too small: the design's 8 and 9 point texts
  // would become unreadable, and a low-vision user's large scale factor would be undone.
  auto *view = new QScrollArea(this);
  view->setObjectName(QStringLiteral("clientView"));
  view->setFrameShape(QFrame::NoFrame);
  view->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls, and the view follows them
  view->setWidget(client);
  setCentralWidget(view);
  // Whatever moves the focus, Tab, a shortcut or assistive technology, brings its control into
  // view.
  connect(qApp, &QApplication::focusChanged, view, [view, client](QWidget *, QWidget *now) {
    if (now && client->isAncestorOf(now))
      view->ensureWidgetVisible(now, 0, 0);
  });

  BuildLabels(client);
  BuildLists(client);
  BuildButtons(client);
  // Tab follows the layout: the joke panel while it scrolls a long joke, the two lists, the button
  // block beside them row by row, then the mode buttons and Exit on the right.
  SetTabOrder(client,
              {"jokePanel", "fileList", "entryList", "previousLineButton", "nextLineButton",
               "previousFileButton", "nextFileButton", "resetLinesButton", "resetFilesButton",
               "settingsButton", "linearButton", "randomButton", "exitButton"});
  BuildMenus();
  BuildTimers();
  BuildReadAloud(reader_, binder_, client);
  InstallFocusRing(this);
  binder_.BindWindow(reader.mainWindow, this, client);
  binder_.BindPointer(reader.Pointer);

  const int menuHeight = menuBar()->sizeHint().height();
  setFixedSize(kClientSize.width(), kClientSize.height() + menuHeight);
  setGeometry(kClientOrigin.x(), kClientOrigin.y() - menuHeight, kClientSize.width(),
              kClientSize.height() + menuHeight);
  FitToScreen();
}

void MainWindow::FitToScreen() {
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  fittedFrame_ = FrameMargins();
  const QSize design(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
  setFixedSize(FittedClientSize(design, fittedFrame_, screen->availableGeometry(),
                                style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
  KeepOnScreen(this);
}

void MainWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (windowHandle() && !windowWatched_) {
    windowWatched_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { FitToScreen(); });
    windowHandle()->installEventFilter(this);
  }
  // The frame the window manager draws may only be known now.
  FitToScreen();
}

void MainWindow::moveEvent(QMoveEvent *event) {
  QMainWindow::moveEvent(event);
  RefitToNewFrame();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
  // A window manager tells the frame once it has put one round the window, often with no move
  // of the client area, but always before the window is first exposed.
  if (event->type() == QEvent::Expose)
    RefitToNewFrame();
  return QMainWindow::eventFilter(watched, event);
}

QMargins MainWindow::FrameMargins() const {
  const QRect outer = frameGeometry(), inner = geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void MainWindow::RefitToNewFrame() {
  if (FrameMargins() != fittedFrame_)
    FitToScreen();
}

void MainWindow::BuildLabels(QWidget *client) {
  for (const LabelPlace &place : kLabels) {
    CaptionLabel *label = place.label == &Reader::jokePanel ? new JokePanel(kPanelNotesTop, client)
                                                            : new CaptionLabel(client);
    label->setObjectName(QLatin1String(place.name));
    label->setGeometry(TwipsRect(place.twips));
    // The accessible name stays the live caption, so a screen reader reads the text itself.
    label->setAccessibleDescription(QLatin1String(place.role));
    // Every label but the panel is one line high. A file name keeps its start and its extension
    // where it must be shortened; a title, as a line of text, its start.
    if (place.label != &Reader::jokePanel)
      label->SetOneLine(place.label == &Reader::currentFileLabel ? Qt::ElideMiddle
                                                                 : Qt::ElideRight);
    Label &model = reader_.*place.label;
    LabelLook look; // captions, fonts and frames are the control's own
    look.transparent = place.transparent;
    if (place.label == &Reader::timingLine)
      look.spokenPace = kTimingSpokenPaceMs;
    // Every entry that reaches the panel is heard, wherever the focus is.
    look.announce = place.label == &Reader::jokePanel;
    binder_.BindLabel(model, label, look);
  }
}

void MainWindow::BuildLists(QWidget *client) {
  struct ListPlace {
    ListBox Reader::*list;
    const char *name;
    QRect twips;
    const char *role;
  };
  const ListPlace lists[] = {
      {&Reader::fileList, "fileList", {3000, 6600, 2175, 1620}, "File list"},
      {&Reader::entryList, "entryList", {5280, 6600, 735, 1620}, "Entry list"},
  };
  for (const ListPlace &place : lists) {
    auto *list = new PickList(client);
    list->setObjectName(QLatin1String(place.name));
    list->setGeometry(TwipsRect(place.twips));
    list->setAccessibleName(QLatin1String(place.role));
    list->setUniformItemSizes(true);
    // A file row says its file name; an entry row's number says nothing of its joke.
    if (place.list == &Reader::entryList) {
      list->rowName = [this](int row) { return EntryRowName(reader_, row); };
      // Rows past 999 are wider than the narrow list: a scroll bar for them would cover a row,
      // and eliding would leave "1..." on every row, so their digits are drawn whole, in a
      // smaller font where they need it.
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setTextElideMode(Qt::ElideNone);
      list->shrinkRowsToFit = true;
    }
    binder_.BindList(reader_.*place.list, list);
  }
}

void MainWindow::BuildButtons(QWidget *client) {
  for (const ButtonPlace &place : kButtons) {
    // The mode buttons also hold whether their mode is on, for assistive technology.
    const bool toggles =
        place.button == &Reader::linearButton || place.button == &Reader::randomButton;
    auto *button = toggles ? new ToggleButton(client) : new QPushButton(client);
    button->setObjectName(QLatin1String(place.name));
    if (toggles)
      button->setAccessibleName(place.button == &Reader::linearButton
                                    ? QStringLiteral("Linear mode")
                                    : QStringLiteral("Random mode"));
    button->setGeometry(TwipsRect(place.twips));
    button->setAutoDefault(false);
    Button &model = reader_.*place.button;
    binder_.BindButton(model, button);
  }
}

void MainWindow::BuildMenus() {
  auto *panel = findChild<QWidget *>(QStringLiteral("jokePanel"));
  actions_ = new JokeActions(reader_, this, panel);
  // How an item runs; a window command runs at once (Binder::ItemRun), and some also show in the
  // joke panel's context menu.
  enum Use : unsigned { kQueued = 0, kAtOnce = 1u << 0, kOnPanel = 1u << 1 };
  struct Item {
    const char *name;
    MenuItem *item = nullptr; // neither item nor toggle: a separator
    QKeySequence shortcut = {};
    unsigned use = kQueued;
    ToggleItem *toggle = nullptr; // runs on the trigger, whatever its use says
  };
  struct Menu {
    const char *name;
    const char *caption;
    std::vector<Item> items;
  };
  JokeActions &jokes = *actions_;
  const Menu menus[] = {
      // clang-format off
      {"fileMenu", "&File", {
          {"openLibraryItem", &reader_.openLibraryItem, QKeySequence::Open},
          {"openLibrarySeparator"},
          {"resetLinesItem", &reader_.resetLinesItem},
          {"resetFilesItem", &reader_.resetFilesItem},
          {"fileSeparator"},
          {"exitItem", &reader_.exitItem}}},
      {"modeMenu", "Mode", {
          {"linearItem", &reader_.linearItem},
          {"modeSeparator"},
          {"randomItem", &reader_.randomItem}}},
      {"jokesMenu", "&Jokes", {
          {"previousLineItem", &reader_.previousLineItem},
          {"nextLineItem", &reader_.nextLineItem},
          {"jokesSeparator"},
          {"previousFileItem", &reader_.previousFileItem},
          {"nextFileItem", &reader_.nextFileItem},
          {"findSeparator"},
          {"findItem", &jokes.findItem, QKeySequence::Find, kAtOnce},
          {"copyItem", &jokes.copyItem, QKeySequence::Copy, kAtOnce | kOnPanel},
          {"keepItem", &jokes.keepItem, QKeySequence(Qt::CTRL | Qt::Key_D), kAtOnce | kOnPanel},
          {"keptJokesItem", &jokes.keptJokesItem, {}, kAtOnce},
          {"statusItem", &jokes.statusItem, QKeySequence(Qt::CTRL | Qt::Key_I), kAtOnce}}},
      {"preferencesMenu", "&Preferences", {
          {"settingsItem", &reader_.settingsItem},
          {"readAloudItem", nullptr, {}, {}, &reader_.readAloud.readAloudItem}}},
      {"helpMenu", "&Help", {
          {"aboutItem", &reader_.aboutItem}}},
      // clang-format on
  };
  for (const Menu &menu : menus) {
    QMenu *qmenu = menuBar()->addMenu(QString::fromLatin1(menu.caption));
    qmenu->setObjectName(QLatin1String(menu.name));
    for (const Item &item : menu.items) {
      const bool separator = !item.item && !item.toggle;
      QAction *action = separator ? qmenu->addSeparator() : qmenu->addAction(QString());
      action->setObjectName(QLatin1String(item.name));
      if (item.item)
        binder_.BindMenuItem(*item.item, action,
                             item.use & kAtOnce ? Binder::ItemRun::AtOnce
                                                : Binder::ItemRun::Queued);
      // A toggle's tip says why it is unavailable; shown on hover as well.
      if (item.toggle) {
        qmenu->setToolTipsVisible(true);
        binder_.BindToggleItem(*item.toggle, action);
      }
      action->setShortcut(item.shortcut);
      // Shortcuts reach the main window from any of its controls, also a list that has its own
      // use for Ctrl+C.
      action->setShortcutContext(Qt::WindowShortcut);
      if (item.use & kOnPanel)
        panel->addAction(action);
    }
  }
  panel->setContextMenuPolicy(Qt::ActionsContextMenu);
  actions_->FollowMenu(findChild<QMenu *>(QStringLiteral("jokesMenu")));
  // Access keys for the menu and the items whose captions have none, apart within each menu.
  const std::pair<const char *, char> accessKeys[] = {
      {"resetLinesItem", 'L'},   {"resetFilesItem", 'F'},   {"linearItem", 'L'},
      {"randomItem", 'R'},       {"previousLineItem", 'P'}, {"nextLineItem", 'N'},
      {"previousFileItem", 'r'}, {"nextFileItem", 'x'},     {"settingsItem", 'S'},
  };
  for (const auto &[name, key] : accessKeys)
    if (auto *action = findChild<QAction *>(QLatin1String(name)))
      action->setText(WithAccessKey(action->text(), key));
  if (auto *mode = findChild<QMenu *>(QStringLiteral("modeMenu")))
    mode->setTitle(WithAccessKey(mode->title(), 'M'));
  // The mode items are checked while their mode is on, as the mode buttons are.
  FollowChecked(findChild<QAction *>(QStringLiteral("linearItem")),
                findChild<QPushButton *>(QStringLiteral("linearButton")));
  FollowChecked(findChild<QAction *>(QStringLiteral("randomItem")),
                findChild<QPushButton *>(QStringLiteral("randomButton")));
}

void MainWindow::BuildTimers() {
  auto *countdown = new QTimer(this);
  countdown->setObjectName(QStringLiteral("countdownTimer"));
  // Paced by the countdown: ticks at the display's pace until its reading time is nearly over.
  binder_.BindTimer(reader_.countdownTimer, countdown, true,
                    [this] { return reader_.MillisecondsLeft(); });
  auto *splash = new QTimer(this);
  splash->setObjectName(QStringLiteral("splashTimer"));
  binder_.BindTimer(reader_.splashTimer, splash, false);
}

void MainWindow::closeEvent(QCloseEvent *event) {
  // The close box ends the program like Exit; once it has ended, closing is all that is left.
  if (!reader_.Ended())
    reader_.Deliver([this] { reader_.Exit(); });
  event->accept();
}

} // namespace quibbix
