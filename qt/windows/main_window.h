#pragma once
// The main window: joke panel, title line, status labels, file and entry lists, ten buttons and
// the menu bar, each widget mirroring its control in the reader. Closing the window by its close
// box ends the program like the Exit command. The window opens at its design size and can be made
// larger, never smaller; the joke panel, the title line and the lists take the room it gains. On
// a screen too small for the design, the window fits the screen and its content scrolls, keeping
// every control at its designed size and reachable.

#include <QMainWindow>
#include <QMargins>
#include <QPointer>

#include <vector>

#include "qt/binding/binding.h"
#include "qt/windows/placement.h"

class QCloseEvent;
class QMoveEvent;
class QShowEvent;
class QTimer;

namespace quibbix {

class Reader;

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

  // Full screen: the joke panel alone fills the screen; every key of the window still works, and
  // leaving brings the window back as it was, with its focus.
  void SetFullScreen(bool on);
  bool FullScreen() const { return fullScreen_; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Sizes the window to its screen: the design size where it fits, else a scrolled view of it,
  // and its frame inside the screen's available area.
  void FitToScreen();
  // Fits again when the frame differs from the one last fitted.
  void RefitToNewFrame();
  QMargins FrameMargins() const;
  // Puts control at its design place, grown with the window as growth says, and keeps it there.
  void Place(QWidget *control, const QRect &design, const Growth &growth);
  // Puts every control where the client area's size now puts it.
  void LayOutClient();

  void BuildLabels(QWidget *client);
  void BuildLists(QWidget *client);
  void BuildButtons(QWidget *client);
  void BuildMenus();
  // Full Screen in the Preferences menu, on F11, and Escape to leave it.
  void BuildFullScreenItems();
  void BuildTimers();

  Reader &reader_;
  Binder binder_;
  JokeActions *actions_ = nullptr;
  QWidget *client_ = nullptr;
  struct Placed {
    QWidget *control;
    QRect design;
    Growth growth;
  };
  std::vector<Placed> placed_;
  bool fullScreen_ = false;
  // What leaving full screen brings back.
  bool wasMaximized_ = false;
  QRect normalGeometry_;
  QPointer<QWidget> focusBefore_;
  // The size FitToScreen last gave the window.
  QSize fittedSize_;
  // The frame FitToScreen last fitted; the window manager may only tell it after the first show.
  QMargins fittedFrame_;
  bool windowWatched_ = false;
};

} // namespace quibbix
