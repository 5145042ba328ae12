#pragma once
// What the Jokes menu offers beyond stepping: Find, Copy Joke, Keep This Joke (Forget This Joke
// on a kept one), Kept Jokes and Read Status, as menu items whose commands do the window's work.
// The main window puts the items in its menus and the joke panel's context menu.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "engine/kept.h"
#include "engine/model.h"
#include "engine/search.h"
#include "qt/services/kept_file.h"

class QLabel;
class QMenu;
class QWidget;

namespace quibbix {

class FindWindow;

class JokeActions : public QObject {
public:
  // window is the Find window's parent; panel's context menu shows Keep or Forget for the joke
  // on display.
  JokeActions(Reader &reader, QWidget *window, QWidget *panel);
  ~JokeActions() override;

  // Keep or Forget for the joke on display whenever menu opens.
  void FollowMenu(QMenu *menu);

  // What the items run, in their order.
  void Find();
  void Copy();
  void KeepOrForget();
  void OpenKept();
  // Tells assistive technology the status panel's lines, for one who cannot review the screen.
  void ReadStatus();

  // Where kept jokes go; tests point it at a folder of their own.
  void SetKeptFolder(const QString &folder);
  const JokeFinder &Finder() const { return finder_; }

  // How often a change that waits for the kept jokes tries them again.
  static constexpr int kKeptRetryMilliseconds = 250;
  // How long the note that a command worked stays on the panel.
  static constexpr int kNoteMilliseconds = 2000;

  const Command findCommand, copyCommand, keepCommand, keptJokesCommand, statusCommand;
  MenuItem findItem, copyItem, keepItem, keptJokesItem, statusItem;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void UpdateKeepCaption();
  void ShowKeepCaption(bool kept);
  // After a change: the next search reads the kept file again when it is the library, and
  // changes that wait are tried again until they are made.
  void KeptChanged(bool changed);
  void RetryKept();
  // Shows that a command worked, for a moment, where the Read Aloud notice sits; assistive
  // technology hears it once.
  void ShowNote(const QString &note);
  // How many jokes are kept, as assistive technology hears it ("5 jokes kept").
  QString KeptNews();

  Reader &reader_;
  QWidget *window_;
  QWidget *area_; // where the commands' confirmations are told from
  JokeFinder finder_;
  std::unique_ptr<KeptFile> kept_;
  std::unique_ptr<Keeper> keeper_;
  QPointer<FindWindow> findWindow_;
  QTimer keptRetryTimer_;
  QLabel *note_;
  QTimer noteTimer_;
};

} // namespace quibbix
