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
#include "qt/access/menu_accessible.h"
#include "qt/binding/qt_text.h"
#include "qt/services/read_aloud.h"
#include "qt/widgets/caption_label.h"
#include "qt/widgets/joke_panel.h"
#include "qt/widgets/pick_list.h"
#include "qt/widgets/toggle_button.h"
#include "qt/windows/collections_window.h"
#include "qt/windows/fixed_frame.h"
#include "qt/windows/geometry.h"
#include "qt/windows/joke_actions.h"
#include "qt/windows/placement.h"
#include "qt/windows/tab_order.h"

namespace quibbix {

namespace {

// Where each control lies and what a screen reader calls it; its captions, font and frame are the
// engine control's own.
// How each control follows the room a larger window gains: the joke panel and the title line
// take it, the two lists share its width, and everything below the panel keeps its place
// relative to the window's lower edge, beside the panel's left or right end.
constexpr Growth kWidens{0, 1, 0, 0};
constexpr Growth kFills{0, 1, 0, 1};
constexpr Growth kBelowLeft{0, 0, 1, 1};
constexpr Growth kBelowRight{1, 1, 1, 1};
// The file list takes two thirds of the width, the entry list the rest.
constexpr Growth kFileListGrowth{0, 2.0 / 3, 1, 1};
constexpr Growth kEntryListGrowth{2.0 / 3, 1, 1, 1};

// Where each control lies and what a screen reader calls it; its captions, font and frame are the
// engine control's own.
struct LabelPlace {
  Label Reader::*label;
  const char *name;
  QRect twips;
  bool transparent;
  const char *role;
  Growth growth;
};

// jokePanel comes before modeMarker, panelFileNote and panelLineNote, which lie over its lower edge
// and must be drawn above it.
const std::array<LabelPlace, 12> kLabels{{
    // clang-format off
    {&Reader::titleLine, "titleLine", {120, 120, 11295, 375}, false, "Title", kWidens},
    {&Reader::jokePanel, "jokePanel", {120, 600, 11295, 5895}, false, "Joke", kFills},
    {&Reader::modeMarker, "modeMarker", {240, 6240, 2055, 255}, true, "Marker", kBelowLeft},
    {&Reader::panelFileNote, "panelFileNote", {8760, 6000, 2055, 255}, true, "File and unopened count", kBelowRight},
    {&Reader::panelLineNote, "panelLineNote", {8760, 6240, 2535, 255}, true, "Line and unread count", kBelowRight},
    {&Reader::fileCountLabel, "fileCountLabel", {120, 6600, 2775, 255}, false, "Joke files", kBelowLeft},
    {&Reader::currentFileLabel, "currentFileLabel", {120, 6840, 2775, 255}, false, "Current file", kBelowLeft},
    {&Reader::jokeCountLabel, "jokeCountLabel", {120, 7080, 2775, 255}, false, "Jokes in file", kBelowLeft},
    {&Reader::currentLineLabel, "currentLineLabel", {120, 7320, 2775, 255}, false, "Current line", kBelowLeft},
    {&Reader::fileProgressLabel, "fileProgressLabel", {120, 7560, 2775, 255}, false, "File progress", kBelowLeft},
    {&Reader::lineProgressLabel, "lineProgressLabel", {120, 7800, 2775, 255}, false, "Reading progress", kBelowLeft},
    {&Reader::timingLine, "timingLine", {120, 8040, 2775, 255}, false, "Timing", kBelowLeft},
    // clang-format on
}};

struct ButtonPlace {
  Button Reader::*button;
  const char *name;
  QRect twips;
};

// The buttons stand right of the lists, so all of them follow the window's right and lower edges.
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
// The notes over the panel's lower edge start this far above it (at 6000 twips, the panel's edge
// at 6495); the panel's text stays above them.
constexpr int kPanelNotesHeight = Px(600) + Px(5895) - Px(6000);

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

// Stepping keys that work wherever the focus is: Alt with an arrow, the desktop's back and
// forward through a sequence. No list, button or panel of the window takes Alt with an arrow,
// while the plain arrows, Page Up and Page Down and Ctrl with an arrow belong to the lists.
const QKeySequence kPreviousLineKey(Qt::ALT | Qt::Key_Left);
const QKeySequence kNextLineKey(Qt::ALT | Qt::Key_Right);
const QKeySequence kPreviousFileKey(Qt::ALT | Qt::Key_Up);
const QKeySequence kNextFileKey(Qt::ALT | Qt::Key_Down);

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
  // A title bar with a close box and a maximise button; the frame lets the window grow.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  auto *client = new QWidget(this);
  client_ = client;
  client->setObjectName(QStringLiteral("client"));
  // Never smaller than the design: where the window is, the view scrolls it.
  client->setMinimumSize(kClientSize);
  client->installEventFilter(this);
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
  view->setWidgetResizable(true);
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
  for (const char *note : {"readAloudNotice", "commandNote"})
    if (auto *notice = client->findChild<QWidget *>(QLatin1String(note)))
      Place(notice, notice->geometry(), kBelowLeft);

  const int menuHeight = menuBar()->sizeHint().height();
  resize(kClientSize.width(), kClientSize.height() + menuHeight);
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
  const QRect available = screen->availableGeometry();
  const QSize fitted = FittedClientSize(design, fittedFrame_, available,
                                        style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  setMinimumSize(fitted);
  if (isMaximized() || isFullScreen())
    return; // the window manager sizes it
  // A window still at the size last fitted takes the new one; one the user made larger keeps
  // its size as far as the screen has room for it.
  const QSize room = available.size().shrunkBy(fittedFrame_);
  resize(size() == fittedSize_ ? fitted : size().boundedTo(room).expandedTo(fitted));
  fittedSize_ = fitted;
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
  if (watched == client_ && event->type() == QEvent::Resize)
    LayOutClient();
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

void MainWindow::Place(QWidget *control, const QRect &design, const Growth &growth) {
  placed_.push_back({control, design, growth});
  control->setGeometry(Grown(design, growth, client_->size() - kClientSize));
}

void MainWindow::LayOutClient() {
  const QSize extra = client_->size() - kClientSize;
  for (const Placed &placed : placed_)
    placed.control->setGeometry(Grown(placed.design, placed.growth, extra));
  // Full screen, the panel lies over everything else, which stays where it is, so that every
  // access key and shortcut of the window still reaches its control.
  if (fullScreen_)
    findChild<QWidget *>(QStringLiteral("jokePanel"))->setGeometry(client_->rect());
}

void MainWindow::SetFullScreen(bool on) {
  if (on == fullScreen_)
    return;
  auto *panel = findChild<JokePanel *>(QStringLiteral("jokePanel"));
  fullScreen_ = on;
  if (auto *item = findChild<QAction *>(QStringLiteral("fullScreenItem")))
    item->setChecked(on);
  if (on) {
    wasMaximized_ = isMaximized();
    normalGeometry_ = wasMaximized_ ? normalGeometry() : geometry();
    focusBefore_ = QApplication::focusWidget();
    menuBar()->hide();
    panel->raise();
    panel->SetFilling(true);
    showFullScreen();
    LayOutClient();
    // The keys go to the window, or to the panel while it scrolls a long joke.
    if (panel->focusPolicy() != Qt::NoFocus)
      panel->setFocus(Qt::OtherFocusReason);
    else if (focusBefore_)
      focusBefore_->clearFocus();
    setFocus(Qt::OtherFocusReason);
    return;
  }
  panel->SetFilling(false);
  // Back under the notes that lie over its lower edge, as the design stacks them.
  panel->stackUnder(findChild<QWidget *>(QStringLiteral("modeMarker")));
  menuBar()->show();
  if (wasMaximized_) {
    showMaximized();
  } else {
    showNormal();
    setGeometry(normalGeometry_);
  }
  LayOutClient();
  if (focusBefore_)
    focusBefore_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::BuildLabels(QWidget *client) {
  for (const LabelPlace &place : kLabels) {
    CaptionLabel *label = place.label == &Reader::jokePanel
                              ? new JokePanel(kPanelNotesHeight, client)
                              : new CaptionLabel(client);
    label->setObjectName(QLatin1String(place.name));
    Place(label, TwipsRect(place.twips), place.growth);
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
    Growth growth;
  };
  const ListPlace lists[] = {
      {&Reader::fileList, "fileList", {3000, 6600, 2175, 1620}, "File list", kFileListGrowth},
      {&Reader::entryList, "entryList", {5280, 6600, 735, 1620}, "Entry list", kEntryListGrowth},
  };
  for (const ListPlace &place : lists) {
    auto *list = new PickList(client);
    list->setObjectName(QLatin1String(place.name));
    Place(list, TwipsRect(place.twips), place.growth);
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
    Place(button, TwipsRect(place.twips), kBelowRight);
    button->setAutoDefault(false);
    Button &model = reader_.*place.button;
    binder_.BindButton(model, button);
  }
}

void MainWindow::BuildMenus() {
  InstallMenuAccessible();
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
          {"previousLineItem", &reader_.previousLineItem, kPreviousLineKey},
          {"nextLineItem", &reader_.nextLineItem, kNextLineKey},
          {"jokesSeparator"},
          {"previousFileItem", &reader_.previousFileItem, kPreviousFileKey},
          {"nextFileItem", &reader_.nextFileItem, kNextFileKey},
          {"findSeparator"},
          {"findItem", &jokes.findItem, QKeySequence::Find, kAtOnce},
          {"copyItem", &jokes.copyItem, QKeySequence::Copy, kAtOnce | kOnPanel},
          {"keepItem", &jokes.keepItem, QKeySequence(Qt::CTRL | Qt::Key_D), kAtOnce | kOnPanel},
          {"keptJokesItem", &jokes.keptJokesItem, {}, kAtOnce},
          {"statusItem", &jokes.statusItem, QKeySequence(Qt::CTRL | Qt::Key_I), kAtOnce}}},
      {"preferencesMenu", "&Preferences", {
          {"settingsItem", &reader_.settingsItem},
          {"readAloudItem", nullptr, {}, {}, &reader_.readAloud.readAloudItem},
          {"keepSettingsItem", nullptr, {}, {}, &reader_.keptSettings.keepSettingsItem},
          {"zoomSeparator"},
          {"zoomInItem", &reader_.zoom.zoomInItem, QKeySequence::ZoomIn},
          {"zoomOutItem", &reader_.zoom.zoomOutItem, QKeySequence::ZoomOut},
          {"normalSizeItem", &reader_.zoom.normalSizeItem, QKeySequence(Qt::CTRL | Qt::Key_0)}}},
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
      // use for Ctrl+C, and in full screen, where the menu bar is hidden.
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);
      if (item.use & kOnPanel)
        panel->addAction(action);
    }
  }
  AddCollectionMenus(binder_, reader_, findChild<QMenu *>(QStringLiteral("jokesMenu")),
                     findChild<QMenu *>(QStringLiteral("preferencesMenu")));
  BuildFullScreenItems();
  // Ctrl+= is Ctrl+plus without Shift on most layouts.
  if (auto *zoomIn = findChild<QAction *>(QStringLiteral("zoomInItem")))
    zoomIn->setShortcuts(
        {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  panel->setContextMenuPolicy(Qt::ActionsContextMenu);
  actions_->FollowMenu(findChild<QMenu *>(QStringLiteral("jokesMenu")));
  // Access keys for the menu and the items whose captions have none, apart within each menu.
  const std::pair<const char *, char> accessKeys[] = {
      {"resetLinesItem", 'L'},   {"resetFilesItem", 'F'},   {"linearItem", 'L'},
      {"randomItem", 'R'},       {"previousLineItem", 'P'}, {"nextLineItem", 'N'},
      {"previousFileItem", 'r'}, {"nextFileItem", 'x'},     {"settingsItem", 'S'},
      {"zoomInItem", 'I'},       {"zoomOutItem", 'u'},      {"normalSizeItem", 'N'},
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

void MainWindow::BuildFullScreenItems() {
  auto *preferences = findChild<QMenu *>(QStringLiteral("preferencesMenu"));
  auto *before = findChild<QAction *>(QStringLiteral("zoomSeparator"));
  auto *full = new QAction(QStringLiteral("&Full Screen"), this);
  full->setObjectName(QStringLiteral("fullScreenItem"));
  full->setCheckable(true);
  full->setShortcut(QKeySequence(Qt::Key_F11));
  full->setShortcutContext(Qt::WindowShortcut);
  preferences->insertSeparator(before)->setObjectName(QStringLiteral("fullScreenSeparator"));
  preferences->insertAction(before, full);
  addAction(full);
  connect(full, &QAction::triggered, this, [this] { SetFullScreen(!fullScreen_); });
  // Escape leaves full screen too, and has no other use while the panel fills the screen.
  auto *leave = new QAction(this);
  leave->setObjectName(QStringLiteral("leaveFullScreenItem"));
  leave->setShortcut(QKeySequence(Qt::Key_Escape));
  leave->setShortcutContext(Qt::WindowShortcut);
  leave->setEnabled(false);
  addAction(leave);
  connect(full, &QAction::toggled, leave, &QAction::setEnabled);
  connect(leave, &QAction::triggered, this, [this] { SetFullScreen(false); });
}

void MainWindow::BuildTimers() {
  auto *countdown = new QTimer(this);
  countdown->setObjectName(QStringLiteral("countdownTimer"));
  // Paced by the countdown: ticks at the display's pace until its reading time is nearly over.
  // Under the splash and the disclaimer its ticks show nothing, so it sleeps until start-up
  // arms it.
  binder_.BindTimer(
      reader_.countdownTimer, countdown, true, [this] { return reader_.MillisecondsLeft(); },
      [this] { return reader_.StartingUp(); });
  auto *splash = new QTimer(this);
  splash->setObjectName(QStringLiteral("splashTimer"));
  // Once the splash has closed its ticks only count, unseen: the timer sleeps rather than wake
  // the program ten times a second for the rest of the run.
  binder_.BindTimer(reader_.splashTimer, splash, false, {},
                    [this] { return reader_.SplashClosed(); });
}

void MainWindow::closeEvent(QCloseEvent *event) {
  // The close box ends the program like Exit; once it has ended, closing is all that is left.
  if (!reader_.Ended())
    reader_.Deliver([this] { reader_.Exit(); });
  event->accept();
}

} // namespace quibbix
