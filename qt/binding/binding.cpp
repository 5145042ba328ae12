// Mirroring of the engine's controls in Qt widgets, the forwarding of user actions through the
// reader's event gate, and the pacing of what timer ticks show.

#include "qt/binding/binding.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "engine/reader.h"
#include "qt/access/assistive.h"
#include "qt/access/under_modal.h"
#include "qt/binding/qt_text.h"
#include "qt/widgets/caption_label.h"
#include "qt/widgets/colours.h"
#include "qt/widgets/pick_list.h"

namespace quibbix {

EventSink GateOf(Reader &reader) {
  return [&reader](const std::function<void()> &event) { return reader.Deliver(event); };
}

namespace {

// How long news waits for the window manager to activate a window Qt takes for active, and how
// often it looks.
constexpr qint64 kActivationWaitMs = 1000;
constexpr int kActivationPollMs = 20;
// How long the focus must stay in one window before news is told, and how long news waits for
// that at most.
constexpr qint64 kSettleMs = 400;
constexpr qint64 kSettleWaitMs = 2000;

Colour Or(Colour value, Colour fallback) { return value == kDefaultColour ? fallback : value; }

FontSpec EffectiveFont(const FontSpec &model, const FontSpec &design) {
  if (model == FontSpec{})
    return design;
  FontSpec font = model;
  if (font.name.empty())
    font.name = design.name;
  if (font.size <= 0)
    font.size = design.size;
  return font;
}

// True when the widget's text changed.
bool ShowCaption(CaptionLabel *widget, const std::string &caption, CaptionLines lines) {
  const QString text = ToQt(caption);
  if (text == widget->text() && lines == widget->Lines())
    return false;
  widget->SetLines(lines);
  widget->ShowCaption(text);
  return true;
}

// True when the shown caption changed.
bool ApplyLabel(CaptionLabel *widget, const Label &model, const LabelLook &design, unsigned changes,
                bool initial) {
  bool shown = false;
  if (changes & kCaptionChanged)
    shown =
        ShowCaption(widget, initial && model.Caption().empty() ? design.caption : model.Caption(),
                    model.Lines());
  if (changes & kFontChanged)
    widget->setFont(ToQtFont(EffectiveFont(model.Font(), design.font)));
  if (changes & kBorderChanged) {
    const BorderStyle border =
        initial && model.Border() == BorderStyle::None ? design.border : model.Border();
    widget->setFrameStyle(border == BorderStyle::FixedSingle ? QFrame::Box | QFrame::Plain
                                                             : QFrame::NoFrame);
    widget->setLineWidth(1);
  }
  if (changes & kColourChanged)
    ColourLabel(widget, Or(model.ForeColor(), design.fore), Or(model.BackColor(), design.back),
                design.transparent);
  return shown;
}

void SyncRows(PickList *widget, const ListBox &model) {
  const QSignalBlocker block(widget);
  widget->ShowRows(model.Rows());
}

void SyncSelection(PickList *widget, const ListBox &model) {
  const QSignalBlocker block(widget);
  const int row = model.ListIndex();
  if (row < 0 || row >= widget->count()) {
    widget->setCurrentRow(-1);
    return;
  }
  widget->setCurrentRow(row);
  widget->ScrollToRow(row);
}

} // namespace

int PacedInterval(int interval, double millisecondsLeft) {
  if (!(millisecondsLeft > 0))
    return interval;
  if (millisecondsLeft > kFramePeriodMs)
    return std::max(interval, kFramePeriodMs);
  return std::max(interval, static_cast<int>(std::ceil(millisecondsLeft)));
}

struct Binder::BoundLabel {
  BoundLabel(Label *m, CaptionLabel *w, LabelLook d) : model(m), widget(w), design(std::move(d)) {}
  Label *model;
  CaptionLabel *widget;
  LabelLook design;
  bool deferred = false;
};

Binder::Binder(EventSink gate)
    : gate_(std::move(gate)), frame_(std::make_unique<QTimer>()),
      speech_(std::make_unique<PacedSpeech>()), announce_(std::make_unique<QTimer>()) {
  frame_->setSingleShot(true);
  QObject::connect(frame_.get(), &QTimer::timeout, frame_.get(), [this] { FlushCaptions(); });
  sinceFlush_.start();
  announce_->setSingleShot(true);
  QObject::connect(announce_.get(), &QTimer::timeout, announce_.get(), [this] { Announce(); });
  if (qGuiApp)
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, announce_.get(),
                     [this](QWindow *focus) { FocusWindowChanged(focus); });
}

Binder::~Binder() {
  for (Control *control : bound_)
    control->SetObserver(nullptr);
  for (const QMetaObject::Connection &connection : connections_)
    QObject::disconnect(connection);
  if (overrideCursor_)
    QApplication::restoreOverrideCursor();
}

void Binder::Watch(Control &model, Control::Observer observer) {
  model.SetObserver(std::move(observer));
  bound_.push_back(&model);
}

void Binder::BindLabel(Label &model, CaptionLabel *widget, const LabelLook &design) {
  // Joke text and file names are never markup and never carry access keys.
  widget->setTextFormat(Qt::PlainText);
  widget->setAlignment(design.alignment);
  widget->setWordWrap(design.wrap);
  widget->setMargin(0);
  ApplyLabel(widget, model, design, ~0u, true);
  labels_.push_back(std::make_unique<BoundLabel>(&model, widget, design));
  BoundLabel &bound = *labels_.back();
  speech_->Add(widget, std::max(0, design.spokenPace));
  if (design.announce) {
    news_ = &bound;
    if (!announcer_)
      announcer_ = new Announcer(widget->parentWidget());
  }
  Watch(model, [this, &bound](unsigned changes) {
    bool shownNow = false;
    if (changes & kCaptionChanged) {
      if (ticking_ > 0) {
        DeferCaption(bound);
        changes &= ~kCaptionChanged;
      } else {
        bound.deferred = false; // shown now, so a waiting frame has nothing left to show
        shownNow = true;
      }
    }
    const bool changed = ApplyLabel(bound.widget, *bound.model, bound.design, changes, false);
    if (shownNow)
      speech_->Speak(bound.widget, true);
    if (changed && &bound == news_)
      QueueNews();
  });
}

void Binder::QueueNews() {
  const int pace = news_->design.spokenPace;
  if (announce_->isActive() || (pace > 0 && !news_->widget->isVisible()))
    return;
  announce_->start(PaceLeft(announcedAt_, pace));
}

void Binder::FocusWindowChanged(QWindow *focus) {
  const QWidget *own = announcer_ ? announcer_->window() : nullptr;
  const QWindow *ownWindow = own ? own->windowHandle() : nullptr;
  if (!focus || !ownWindow)
    return; // on the way between windows
  if (focus != ownWindow && focus->transientParent() == ownWindow) {
    inDialog_ = true;
  } else if (focus == ownWindow && inDialog_) {
    inDialog_ = false;
    backAt_.start();
  }
}

void Binder::Announce() {
  if (!news_ || !announcer_ || !announcer_->window()->isVisible())
    return; // nothing is heard before the window shows
  const QString news = news_->widget->text();
  // An empty panel has nothing to say.
  if (news.trimmed().isEmpty())
    return;
  // News held while waiting holds for at most limit since it first waited, and looks again
  // after retry.
  const auto holds = [this](bool waiting, QElapsedTimer &since, qint64 limit, int retry) {
    if (waiting) {
      if (!since.isValid())
        since.start();
      if (!since.hasExpired(limit)) {
        announce_->start(retry);
        return true;
      }
    }
    since.invalidate();
    return false;
  };
  // After a dialog, Qt may take a window for active before the window manager has given it the
  // focus. Orca, when that activation comes, throws away what it was told just before, so the
  // news waits for it, a second at most.
  const QWidget *active = QApplication::activeWindow();
  if (holds(active && active->windowHandle() != QGuiApplication::focusWindow(), heldSince_,
            kActivationWaitMs, kActivationPollMs))
    return;
  // A dialog that closes sends a flood of events: its windows going, the activation, the focus,
  // the lists written anew. A screen reader that falls behind drops what came during it, so news
  // waits until the focus has been back a while.
  const qint64 settling = backAt_.isValid() ? kSettleMs - backAt_.elapsed() : 0;
  if (holds(settling > 0, settlingSince_, kSettleWaitMs, static_cast<int>(settling)))
    return;
  const std::string &format = news_->design.newsFormat;
  announcer_->Say(format.empty() ? news : ToQt(format).arg(news));
  announcedAt_.start();
}

void Binder::DeferCaption(BoundLabel &label) {
  if (!label.deferred) {
    label.deferred = true;
    deferred_.push_back(&label);
  }
  if (!frame_->isActive())
    frame_->start(std::max<qint64>(0, kFramePeriodMs - sinceFlush_.elapsed()));
}

void Binder::FlushCaptions() {
  frame_->stop();
  bool news = false;
  for (BoundLabel *label : deferred_) {
    if (label->deferred &&
        ShowCaption(label->widget, label->model->Caption(), label->model->Lines()) &&
        label == news_)
      news = true;
  }
  // What comes with news is heard with it: after an advance, the new reading time.
  for (BoundLabel *label : deferred_) {
    if (label->deferred)
      speech_->Speak(label->widget, news);
    label->deferred = false;
  }
  deferred_.clear();
  sinceFlush_.restart();
  if (news)
    QueueNews();
}

void Binder::AfterTick() {
  // A tick that comes a frame after the last one shows its captions straight away.
  if (!deferred_.empty() && sinceFlush_.elapsed() >= kFramePeriodMs - 1)
    FlushCaptions();
}

void Binder::BindButton(Button &model, QPushButton *widget) {
  widget->setStyle(ButtonStyle());
  auto apply = [widget, &model](unsigned changes) {
    if (changes & kCaptionChanged) {
      const QString caption = ToQt(model.Caption());
      widget->setText(caption);
      // A button that holds a state is named by the window for what it switches; its caption,
      // which offers the press, describes it.
      if (widget->isCheckable())
        widget->setAccessibleDescription(WithoutAccessKeys(caption));
      else
        widget->setAccessibleName(WithoutAccessKeys(caption));
    }
    // The engine sets a button's face only; its caption gets a colour that reads on it.
    if (changes & kColourChanged)
      ColourButton(widget, model.BackColor());
    if ((changes & kCheckedChanged) && widget->isCheckable())
      widget->setChecked(model.Checked());
  };
  apply(~0u);
  Watch(model, apply);
  connections_.push_back(QObject::connect(widget, &QPushButton::clicked, widget, [=, this, &model] {
    Forward(widget, [&model] { model.Click(); });
  }));
}

void Binder::BindMenuItem(MenuItem &model, QAction *action, ItemRun run) {
  action->setText(ToQt(model.Caption()));
  Watch(model, [action, &model](unsigned changes) {
    if (changes & kCaptionChanged)
      action->setText(ToQt(model.Caption()));
  });
  if (run == ItemRun::AtOnce) {
    connections_.push_back(QObject::connect(action, &QAction::triggered, action, [action, &model] {
      if (!UnderModal(qobject_cast<QWidget *>(action->parent())))
        model.Click();
    }));
    return;
  }
  // The command runs once the trigger has returned: the menu is gone by then, and an assistive
  // technology's action on the item gets its reply before any dialog the command opens.
  connections_.push_back(QObject::connect(
      action, &QAction::triggered, action,
      [this, action, &model] {
        Forward(qobject_cast<QWidget *>(action->parent()), [&model] { model.Click(); });
      },
      Qt::QueuedConnection));
}

void Binder::BindToggleItem(ToggleItem &model, QAction *action) {
  action->setText(ToQt(model.Caption()));
  action->setCheckable(true);
  auto apply = [action, &model] {
    const QSignalBlocker block(action);
    action->setChecked(model.Checked());
    action->setEnabled(model.Enabled());
    action->setStatusTip(ToQt(model.Tip()));
    action->setToolTip(ToQt(model.Tip()));
  };
  apply();
  Watch(model, [apply](unsigned) { apply(); });
  connections_.push_back(
      QObject::connect(action, &QAction::triggered, action, [gate = gate_, apply, &model] {
        gate([&model] { model.Click(); });
        apply();
      }));
}

bool Binder::Forward(const QWidget *from, const std::function<void()> &event) {
  if (UnderModal(from))
    return false;
  return gate_(event);
}

void Binder::BindList(ListBox &model, PickList *widget) {
  auto apply = [widget, &model](unsigned changes) {
    if (changes & kRowsChanged)
      SyncRows(widget, model);
    if (changes & kSelectionChanged)
      SyncSelection(widget, model);
    if (changes & kColourChanged) {
      SetRole(widget, QPalette::Text, model.ForeColor());
      SetRole(widget, QPalette::Base, model.BackColor());
    }
  };
  apply(~0u);
  Watch(model, apply);
  widget->resync = [widget, &model] { SyncSelection(widget, model); };
  widget->onUserPick = [this, widget, &model](int row) {
    Forward(widget, [&model, row] { model.UserClick(row); });
  };
}

void Binder::BindScrollBar(ScrollBar &model, QScrollBar *widget) {
  auto sync = [widget, &model] {
    const QSignalBlocker block(widget);
    widget->setRange(model.Min(), model.Max());
    widget->setValue(model.Value());
  };
  widget->setSingleStep(1);
  widget->setPageStep(std::max(1, (model.Max() - model.Min()) / 20));
  sync();
  Watch(model, [sync](unsigned changes) {
    if (changes & kValueChanged)
      sync();
  });
  connections_.push_back(QObject::connect(
      widget, &QScrollBar::valueChanged, widget, [this, widget, &model, sync](int value) {
        Forward(widget, [&model, value] { model.SetValue(value); });
        sync();
      }));
}

void Binder::BindTimer(Timer &model, QTimer *timer, bool precise, std::function<double()> untilDue,
                       std::function<bool()> idle) {
  timer->setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
  auto apply = [timer, &model] {
    timer->setInterval(model.Interval());
    // An interval of 0 never ticks.
    if (model.Enabled() && model.Interval() > 0) {
      if (!timer->isActive())
        timer->start();
    } else {
      timer->stop();
    }
  };
  apply();
  Watch(model, [apply](unsigned changes) {
    if (changes & kTimerChanged)
      apply();
  });
  connections_.push_back(QObject::connect(timer, &QTimer::timeout, timer, [=, this, &model] {
    ++ticking_;
    const bool running = gate_([&model] { model.Tick(); });
    --ticking_;
    if (!running)
      return;
    if (ticking_ == 0)
      AfterTick();
    if (idle && idle()) {
      timer->stop();
      return;
    }
    // The handler may have stopped the timer; only a running one is paced.
    if (untilDue && timer->isActive())
      timer->start(PacedInterval(model.Interval(), untilDue()));
  }));
}

void Binder::BindWindow(Window &model, QWidget *window, QWidget *client) {
  auto apply = [window, client, &model](unsigned changes) {
    if (changes & kCaptionChanged) {
      window->setWindowTitle(PlainWindowTitle(model.Title()));
      window->setAccessibleName(Spoken(ToQt(model.Title())));
    }
    if (changes & kColourChanged) {
      SetRole(client, QPalette::Window, model.BackColor());
      client->setAutoFillBackground(model.BackColor() != kDefaultColour);
    }
  };
  apply(~0u);
  Watch(model, apply);
}

void Binder::BindPointer(MousePointer &model) {
  auto apply = [this, &model] {
    const bool busy = model.Current() == MousePointer::Hourglass;
    if (busy && !overrideCursor_)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!busy && overrideCursor_)
      QApplication::restoreOverrideCursor();
    overrideCursor_ = busy;
  };
  apply();
  Watch(model, [apply](unsigned) { apply(); });
}

} // namespace quibbix