// The Jokes menu's commands: the Find window, the clipboard, and keeping and forgetting.

#include "qt/windows/joke_actions.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QStringList>

#include "engine/reader.h"
#include "qt/access/assistive.h"
#include "qt/binding/qt_text.h"
#include "qt/widgets/caption_label.h"
#include "qt/windows/find_window.h"
#include "qt/windows/geometry.h"

namespace quibbix {

JokeActions::JokeActions(Reader &reader, QWidget *window, QWidget *panel)
    : QObject(window), findCommand([this] { Find(); }), copyCommand([this] { Copy(); }),
      keepCommand([this] { KeepOrForget(); }), keptJokesCommand([this] { OpenKept(); }),
      statusCommand([this] { ReadStatus(); }), findItem("&Find...", &findCommand),
      copyItem("&Copy Joke", &copyCommand), keepItem("&Keep This Joke", &keepCommand),
      keptJokesItem("Kept Jok&es", &keptJokesCommand), statusItem("Read &Status", &statusCommand),
      reader_(reader), window_(window), area_(panel->parentWidget()), finder_(reader),
      kept_(std::make_unique<KeptFile>()), keeper_(std::make_unique<Keeper>(reader, *kept_)) {
  panel->installEventFilter(this);
  keptRetryTimer_.setObjectName(QStringLiteral("keptRetryTimer"));
  keptRetryTimer_.setInterval(kKeptRetryMilliseconds);
  connect(&keptRetryTimer_, &QTimer::timeout, this, [this] { RetryKept(); });

  // Over the panel's lower edge, where the Read Aloud notice sits, in the panel's text colour.
  note_ = new CaptionLabel(panel->parentWidget());
  note_->setTextFormat(Qt::PlainText);
  note_->setObjectName(QStringLiteral("commandNote"));
  note_->setGeometry(TwipsRect(240, 6000, 8400, 255));
  note_->setFont(ToQtFont(FontSpec{"Arial", 8.25, false, false, false}));
  note_->setAccessibleDescription(QStringLiteral("Command note"));
  SetSpokenName(note_);
  note_->hide();
  noteTimer_.setParent(this); // found by name, and destroyed before this as a member
  noteTimer_.setObjectName(QStringLiteral("commandNoteTimer"));
  noteTimer_.setSingleShot(true);
  noteTimer_.setInterval(kNoteMilliseconds);
  connect(&noteTimer_, &QTimer::timeout, note_, &QWidget::hide);
}

void JokeActions::ShowNote(const QString &note) {
  QPalette palette = note_->palette();
  palette.setColor(QPalette::WindowText, note_->parentWidget()
                                             ->findChild<QWidget *>(QStringLiteral("jokePanel"))
                                             ->palette()
                                             .color(QPalette::WindowText));
  note_->setPalette(palette);
  note_->setText(note);
  // Heard through the announcer alone, not again as the label's new text.
  SetSpokenName(note_);
  note_->show();
  note_->raise();
  noteTimer_.start();
  Confirm(area_, note);
}

void JokeActions::FollowMenu(QMenu *menu) {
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
  keptRetryTimer_.stop();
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
  ShowNote(QStringLiteral("Copied"));
}

void JokeActions::KeepOrForget() {
  bool changed = false;
  reader_.Deliver([&] { changed = keeper_->KeepOrForget(); });
  KeptChanged(changed);
}

void JokeActions::RetryKept() {
  bool changed = false;
  reader_.Deliver([&] { changed = keeper_->ApplyWaiting(); });
  KeptChanged(changed);
}

void JokeActions::KeptChanged(bool changed) {
  // The kept file is read once for the note and the caption both.
  const bool kept = keeper_->OnDisplayIsKept();
  if (changed)
    ShowNote(kept ? QStringLiteral("Kept: ") + KeptNews() : QStringLiteral("Forgotten"));
  // Jokes found in the kept file are as it was; the next search reads it again.
  if (changed && reader_.LibraryPath() == kept_->Folder())
    finder_.Invalidate();
  if (!keeper_->Waiting())
    keptRetryTimer_.stop();
  else if (!keptRetryTimer_.isActive())
    keptRetryTimer_.start();
  ShowKeepCaption(kept);
}

void JokeActions::OpenKept() {
  reader_.Deliver([&] { keeper_->OpenKept(); });
  // The library's title alone ("kept") says nothing of what it holds.
  if (reader_.LibraryPath() == kept_->Folder())
    Confirm(area_, QStringLiteral("Kept Jokes: ") + KeptNews());
}

void JokeActions::ReadStatus() {
  QStringList lines;
  for (const Label *label : reader_.StatusLabels())
    lines << ToQt(label->Caption()).simplified();
  lines.removeAll(QString());
  Confirm(area_, lines.join(QStringLiteral(". ")));
}

QString JokeActions::KeptNews() {
  const std::optional<std::size_t> count = keeper_->KeptCount();
  if (!count)
    return QStringLiteral("the kept jokes cannot be read");
  return *count == 1 ? QStringLiteral("1 joke kept") : QStringLiteral("%1 jokes kept").arg(*count);
}

void JokeActions::UpdateKeepCaption() { ShowKeepCaption(keeper_->OnDisplayIsKept()); }

void JokeActions::ShowKeepCaption(bool kept) {
  keepItem.SetCaption(kept ? "For&get This Joke" : "&Keep This Joke");
}

} // namespace quibbix
