#pragma once
// What the Jokes menu offers beyond stepping: Find, Copy Joke, Keep This Joke (Forget This Joke
// on a kept one) and Kept Jokes, with their shortcuts, and Copy in the joke panel's context menu.

#include <QObject>
#include <QPointer>

#include <memory>

#include "engine/kept.h"
#include "engine/search.h"
#include "qt/services/kept_file.h"

class QAction;
class QMenu;
class QWidget;

namespace quibbix {

class FindWindow;

class JokeActions : public QObject {
public:
  // Adds the actions to menu and to panel's context menu; window is the Find window's parent.
  JokeActions(Reader &reader, QWidget *window, QMenu *menu, QWidget *panel);
  ~JokeActions() override;

  // Each runs what its menu item runs.
  void Find();
  void Copy();
  void KeepOrForget();
  void OpenKept();

  // Where kept jokes go; tests point it at a folder of their own.
  void SetKeptFolder(const QString &folder);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void UpdateKeepCaption();

  Reader &reader_;
  QWidget *window_;
  JokeFinder finder_;
  std::unique_ptr<KeptFile> kept_;
  std::unique_ptr<Keeper> keeper_;
  QPointer<FindWindow> findWindow_;
  QAction *keepAction_ = nullptr;
};

} // namespace quibbix
