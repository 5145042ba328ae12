#pragma once
// The binding between the engine's control objects and Qt widgets. A widget mirrors its control
// through the control's observer; user actions go back into the engine only through the reader's
// event gate, and none from a window under a modal dialog. Mirroring never fires a handler: widget
// signals that code can trigger are blocked while the binding writes, so every handler runs exactly
// as often as the engine decides.
//
// The screen shows at most one caption per frame, so captions that timer ticks write reach their
// labels at the display's pace, the latest one each frame; what users do shows at once. A timer
// that can say how long its handler has until it matters ticks at that pace too, and exactly
// when it is due.
//
// Assistive technology hears captions at a pace a listener can follow: a label may pass the
// captions that ticks write on at most once per its spoken pace, and a label whose captions are
// news (the joke panel) has each new one announced wherever the keyboard focus is.

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <Qt>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/model.h"

class QAction;
class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;
class QWindow;

namespace quibbix {

class Announcer;
class CaptionLabel;
class PacedSpeech;
class PickList;
class Reader;

// The pace at which timer ticks reach the screen: 40 frames a second. A countdown in milliseconds
// still runs smoothly, and each frame repainted costs the process CPU.
constexpr int kFramePeriodMs = 25;

// The next interval of a paced timer: the frame period while more than a frame is left, then
// exactly the time left, and the timer's own interval once it is due.
int PacedInterval(int interval, double millisecondsLeft);

// A label's look before the engine sets anything. Values the engine has not set (an empty
// caption or font, kDefaultColour, no border) fall back to this.
struct LabelLook {
  std::string caption;
  FontSpec font;
  BorderStyle border = BorderStyle::None;
  Colour fore = kDefaultColour;
  Colour back = kDefaultColour;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool wrap = true;
  // A transparent label draws no background, whatever its back colour.
  bool transparent = false;
  // Assistive technology is told a label's caption once the event that wrote it is over. Above
  // 0, it is told the captions that timer ticks write at most once per this many milliseconds,
  // always the latest; what users do, and what comes with news, at once.
  int spokenPace = 0;
  // Each new caption is news: assistive technology announces it wherever the focus is. With a
  // spoken pace, only captions shown while the label shows are news, announced at most once per
  // pace, the latest.
  bool announce = false;
  // How news is said, %1 the caption; empty, the caption alone.
  std::string newsFormat;
};

// Where user events enter the engine: the reader's Deliver. False once the program has ended.
using EventSink = std::function<bool(const std::function<void()> &)>;
EventSink GateOf(Reader &reader);

// Binds controls to widgets for the lifetime of one window; unhooks every observer it set when
// destroyed, so the engine never notifies a widget that is gone. The controls must outlive it.
class Binder {
public:
  explicit Binder(EventSink gate);
  ~Binder();
  Binder(const Binder &) = delete;
  Binder &operator=(const Binder &) = delete;

  void BindLabel(Label &model, CaptionLabel *widget, const LabelLook &design);
  void BindButton(Button &model, QPushButton *widget);
  // A menu item's command runs once the trigger has returned, through the event gate. A window
  // command (Find, Copy Joke) runs at once instead, outside the gate: it is the window's own, and
  // delivers what it asks of the engine itself. Either way none runs under a modal dialog.
  enum class ItemRun { Queued, AtOnce };
  void BindMenuItem(MenuItem &model, QAction *action, ItemRun run = ItemRun::Queued);
  // A checkable menu item whose state, availability and tip the engine decides: the action
  // checks itself on a trigger, and is set back to what the item holds once it has run.
  void BindToggleItem(ToggleItem &model, QAction *action);
  void BindList(ListBox &model, PickList *widget);
  void BindScrollBar(ScrollBar &model, QScrollBar *widget);
  // A precise timer ticks as close to its interval as the platform allows (1 ms countdown).
  // With untilDue, the milliseconds left before a tick can do more than show a new caption, the
  // timer ticks at PacedInterval instead.
  // With idle, which says when the timer's ticks can no longer change anything, the timer
  // stops at its first tick after that, though its control stays enabled.
  void BindTimer(Timer &model, QTimer *timer, bool precise, std::function<double()> untilDue = {},
                 std::function<bool()> idle = {});
  void BindWindow(Window &model, QWidget *window, QWidget *client);
  void BindPointer(MousePointer &model);

  // Shows every caption that still waits for its frame.
  void FlushCaptions();

private:
  struct BoundLabel;
  void Watch(Control &model, Control::Observer observer);
  // Delivers a user event from a control, unless its window is under a modal dialog.
  bool Forward(const QWidget *from, const std::function<void()> &event);
  void DeferCaption(BoundLabel &label);
  void AfterTick();
  void QueueNews();
  void Announce();
  void FocusWindowChanged(QWindow *focus);

  EventSink gate_;
  std::vector<Control *> bound_;
  std::vector<QMetaObject::Connection> connections_;
  bool overrideCursor_ = false;

  std::vector<std::unique_ptr<BoundLabel>> labels_;
  std::vector<BoundLabel *> deferred_;
  int ticking_ = 0; // timer ticks being delivered, nested ones included
  std::unique_ptr<QTimer> frame_;
  QElapsedTimer sinceFlush_;

  std::unique_ptr<PacedSpeech> speech_;
  std::unique_ptr<QTimer> announce_; // once the event that changed the news label is over
  BoundLabel *news_ = nullptr;
  QElapsedTimer announcedAt_;
  QElapsedTimer heldSince_; // news held for a window activation still to come
  // The focus is in a dialog of the news' window, or came back from one; news held meanwhile.
  bool inDialog_ = false;
  QElapsedTimer backAt_;
  QElapsedTimer settlingSince_;
  QPointer<Announcer> announcer_;
};

} // namespace quibbix
