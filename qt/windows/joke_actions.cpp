#include "qt/windows/joke_actions.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

#include "engine/reader.h"
#include "qt/access/assistive.h"
#include "qt/access/under_modal.h"
#include "qt/binding/qt_text.h"
#include "qt/windows/find_window.h"

namespace quibbix {

JokeActions::JokeActions(Reader &reader, QWidget *window, QMenu *menu, QWidget *panel)
    : QObject(window), reader_(reader), window_(window), finder_(reader),
      kept_(std::make_unique<KeptFile>()), keeper_(std::make_unique<Keeper>(reader, *kept_)) {
  const struct {
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    void (JokeActions::*run)();
  } items[] = {
      {"findItem", "&Find...", QKeySequence::Find, &JokeActions::Find},
      {"copyItem", "&Copy Joke", QKeySequence::Copy, &JokeActions::Copy},
      {"keepItem", "&Keep This Joke", QKeySequence(Qt::CTRL | Qt::Key_D),
       &JokeActions::KeepOrForget},
      {"keptJokesItem", "Kept Jok&es", QKeySequence(), &JokeActions::OpenKept},
  };
  menu->addSeparator()->setObjectName(QStringLiteral("findSeparator"));
  for (const auto &item : items) {
    QAction *action = menu->addAction(QString::fromLatin1(item.caption));
    action->setObjectName(QLatin1String(item.name));
    action->setShortcut(item.shortcut);
    // Shortcuts reach the main window from any of its controls, also a list that has its own
    // use for Ctrl+C.
    action->setShortcutContext(Qt::WindowShortcut);
    // Under a modal dialog the window takes no input; an assistive technology's action on the
    // item is refused the same way.
    connect(action, &QAction::triggered, this, [this, run = item.run] {
      if (!UnderModal(window_))
        (this->*run)();
    });
    if (item.run == &JokeActions::KeepOrForget)
      keepAction_ = action;
    if (item.run == &JokeActions::Copy || item.run == &JokeActions::KeepOrForget)
      panel->addAction(action);
  }
  panel->setContextMenuPolicy(Qt::ActionsContextMenu);
  panel->installEventFilter(this);
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateKeepCaption(); });
}

JokeActions::~JokeActions() {
  // The Find window is the main window's child, but it shows this finder's labels: it goes first.
  delete findWindow_;
}

bool JokeActions::eventFilter(QObject *watched, QEvent *event) {
  // The panel's context menu shows Keep or Forget for the joke on display now.
  if (event->type() == QEvent::ContextMenu)
    UpdateKeepCaption();
  return QObject::eventFilter(watched, event);
}

void JokeActions::SetKeptFolder(const QString &folder) {
  kept_ = std::make_unique<KeptFile>(folder);
  keeper_ = std::make_unique<Keeper>(reader_, *kept_);
}

void JokeActions::Find() {
  if (!findWindow_)
    findWindow_ = new FindWindow(reader_, finder_, window_);
  findWindow_->Open();
}

void JokeActions::Copy() {
  const std::string &caption = reader_.jokePanel.Caption();
  if (caption.empty())
    return;
  QString text = ToQt(caption);
  // A notice sets the name it quotes between invisible isolate marks, which would stay in the
  // name wherever it is pasted; a joke is copied exactly as its file holds it.
  if (!keeper_->JokeOnDisplay())
    text.removeIf([](QChar c) { return IsDirectionMark(c); });
  QGuiApplication::clipboard()->setText(text);
}

void JokeActions::KeepOrForget() {
  bool changed = false;
  reader_.Deliver([&] { changed = keeper_->KeepOrForget(); });
  // Jokes found in the kept file are as it was; the next search reads it again.
  if (changed && reader_.LibraryPath() == kept_->Folder())
    finder_.Invalidate();
  UpdateKeepCaption();
}

void JokeActions::OpenKept() {
  reader_.Deliver([&] { keeper_->OpenKept(); });
}

void JokeActions::UpdateKeepCaption() {
  keepAction_->setText(keeper_->OnDisplayIsKept() ? QStringLiteral("For&get This Joke")
                                                  : QStringLiteral("&Keep This Joke"));
}

} // namespace quibbix
