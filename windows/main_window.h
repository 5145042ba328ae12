#pragma once
// The main window: joke panel, title line, status labels, file and entry lists, ten buttons and
// the menu bar, each widget mirroring its control in the reader. Closing the window by its close
// box ends the program like the Exit command.

#include <QMainWindow>

#include "engine/reader.h"
#include "windows/binding.h"

class QCloseEvent;
class QShowEvent;
class QTimer;

namespace quibbix {

class JokeActions;

class MainWindow : public QMainWindow {
public:
  explicit MainWindow(Reader &reader);

  // The client area below the menu bar; the layout is measured from its top-left, which sits
  // at kClientOrigin on the screen unless the window would not fit there.
  static constexpr QSize kClientSize{768, 558};
  static constexpr QPoint kClientOrigin{32, 70};

  // Find, Copy and Keep.
  JokeActions &Actions() const { return *actions_; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void BuildLabels(QWidget *client);
  void BuildLists(QWidget *client);
  void BuildButtons(QWidget *client);
  void BuildMenus();
  void BuildTimers();

  Reader &reader_;
  Binder binder_;
  JokeActions *actions_ = nullptr;
};

} // namespace quibbix
