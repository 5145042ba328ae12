// Mirroring of the engine's controls in Qt widgets, the forwarding of user actions through the
// reader's event gate, and the pacing of what timer ticks show.

#include "windows/binding.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace quibbix {

EventSink GateOf(Reader &reader) {
  return [&reader](const std::function<void()> &event) { return reader.Deliver(event); };
}

QString ToQt(const std::string &utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQt(const QString &text) { return text.toUtf8().toStdString(); }

QString PlainWindowTitle(const std::string &utf8) {
  // A doubled placeholder is shown as one literal "[*]".
  return ToQt(utf8).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

// "&" marks an access key in a button caption; "&&" is a literal ampersand.
QString WithoutAccessKeys(const QString &caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
      ++i;
    plain += caption[i];
  }
  return plain;
}

// Nothing for kDefaultColour: the widget keeps the theme's colour.
std::optional<QColor> ResolveColour(Colour colour) {
  const QPalette theme = QApplication::palette();
  switch (colour) {
  case kDefaultColour:
    return std::nullopt;
  case kSystemHighlightText:
    return theme.color(QPalette::HighlightedText);
  case kSystemTitleBarText:
    // Qt has no title-bar role; the field colour reads well under default text.
    return theme.color(QPalette::Base);
  default:
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
  }
}

void SetRole(QWidget *widget, QPalette::ColorRole role, Colour colour) {
  QPalette palette = widget->palette();
  const std::optional<QColor> resolved = ResolveColour(colour);
  palette.setColor(role, resolved ? *resolved : QApplication::palette(widget).color(role));
  widget->setPalette(palette);
}

Colour Or(Colour value, Colour fallback) { return value == kDefaultColour ? fallback : value; }

// Relative luminance, as the contrast ratios of the Web Content Accessibility Guidelines use it.
double Luminance(const QColor &colour) {
  auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text colour for a back colour the design sets without one: the theme's own where it reads
// on it (4.5:1), else black or white, whichever reads better; one of them always reaches 4.5:1.
QColor ReadableOn(const QColor &back, const QColor &themeText) {
  constexpr double kReadable = 4.5;
  if (ContrastRatio(themeText, back) >= kReadable)
    return themeText;
  const QColor black(Qt::black), white(Qt::white);
  return ContrastRatio(black, back) >= ContrastRatio(white, back) ? black : white;
}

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
bool ShowCaption(CaptionLabel *widget, const std::string &caption) {
  const QString text = ToQt(caption);
  if (text == widget->text())
    return false;
  widget->ShowCaption(text);
  return true;
}

// A label with an accessible name of its own no longer tells assistive technology each new
// text; an empty name would give that back to Qt, so an empty caption is named by a space.
void SetSpokenName(QLabel *widget) {
  const QString name = widget->text().isEmpty() ? QStringLiteral(" ") : widget->text();
  if (widget->accessibleName() != name)
    widget->setAccessibleName(name);
}

// True when the shown caption changed.
bool ApplyLabel(CaptionLabel *widget, const Label &model, const LabelLook &design, unsigned changes,
                bool initial) {
  bool shown = false;
  if (changes & kCaptionChanged)
    shown =
        ShowCaption(widget, initial && model.Caption().empty() ? design.caption : model.Caption());
  if (changes & kFontChanged)
    widget->setFont(ToQtFont(EffectiveFont(model.Font(), design.font)));
  if (changes & kBorderChanged) {
    const BorderStyle border =
        initial && model.Border() == BorderStyle::None ? design.border : model.Border();
    widget->setFrameStyle(border == BorderStyle::FixedSingle ? QFrame::Box | QFrame::Plain
                                                             : QFrame::NoFrame);
    widget->setLineWidth(1);
  }
  if (changes & kColourChanged) {
    const Colour fore = Or(model.ForeColor(), design.fore);
    const Colour back = Or(model.BackColor(), design.back);
    SetRole(widget, QPalette::WindowText, fore);
    SetRole(widget, QPalette::Window, back);
    const bool paintsBack = !design.transparent && back != kDefaultColour;
    widget->setAutoFillBackground(paintsBack);
    // A back colour without a text colour (a system colour, say) gets a text colour that reads on
    // it under any theme: a dark theme's text on a light system colour would vanish.
    if (paintsBack && fore == kDefaultColour) {
      QPalette palette = widget->palette();
      palette.setColor(QPalette::WindowText,
                       ReadableOn(palette.color(QPalette::Window),
                                  QApplication::palette(widget).color(QPalette::WindowText)));
      widget->setPalette(palette);
    }
  }
  return shown;
}

// A row whose accessible name its list gives when asked, so it always speaks of the entry the
// row holds now, also while the rows of a file are still being added.
class SpokenRow : public QListWidgetItem {
public:
  SpokenRow(const QString &text, const PickList *list, int row)
      : QListWidgetItem(text), list_(list), row_(row) {}
  QVariant data(int role) const override {
    if (role == Qt::AccessibleTextRole && list_->rowName)
      return list_->rowName(row_);
    return QListWidgetItem::data(role);
  }

private:
  const PickList *list_;
  int row_;
};

void SyncRows(PickList *widget, const ListBox &model) {
  const QSignalBlocker block(widget);
  const std::vector<std::string> &rows = model.Rows();
  // Rows are only ever appended between clears, so a shorter widget holds a prefix of them.
  if (static_cast<std::size_t>(widget->count()) > rows.size())
    widget->clear();
  for (std::size_t i = static_cast<std::size_t>(widget->count()); i < rows.size(); ++i)
    widget->addItem(new SpokenRow(ToQt(rows[i]), widget, static_cast<int>(i)));
}

void SyncSelection(QListWidget *widget, const ListBox &model) {
  const QSignalBlocker block(widget);
  const int row = model.ListIndex();
  if (row < 0 || row >= widget->count()) {
    widget->setCurrentRow(-1);
    widget->clearSelection();
    return;
  }
  widget->setCurrentRow(row);
  widget->scrollToItem(widget->item(row));
}

} // namespace

int PacedInterval(int interval, double millisecondsLeft) {
  if (!(millisecondsLeft > 0))
    return interval;
  if (millisecondsLeft > kFramePeriodMs)
    return std::max(interval, kFramePeriodMs);
  return std::max(interval, static_cast<int>(std::ceil(millisecondsLeft)));
}

QFont ToQtFont(const FontSpec &wanted) {
  // No name: the application's font, as the toolkit would give an unstyled widget.
  QFont font = wanted.name.empty() ? QApplication::font() : QFont(ToQt(wanted.name));
  if (wanted.size > 0)
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted.size * kPixelsPerPoint))));
  font.setBold(wanted.bold);
  font.setItalic(wanted.italic);
  font.setStrikeOut(wanted.strikethrough);
  return font;
}

FontSpec FromQtFont(const QFont &font) {
  FontSpec result;
  result.name = FromQt(font.family());
  result.size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() / kPixelsPerPoint;
  result.bold = font.bold();
  result.italic = font.italic();
  result.strikethrough = font.strikeOut();
  return result;
}

namespace {

// Fusion keeps each button face it draws in the pixmap cache under a name made from the
// palette's cache key. A widget gets a palette with a new cache key each time one is set, even
// with colours it had before, and the cache keeps every name it is given, so every mode press
// grew memory for good. This style draws each button with the first palette it met that has the
// same colours: the faces are drawn, and named, once per set of colours.
class StoredPaletteStyle : public QProxyStyle {
public:
  explicit StoredPaletteStyle(QStyle *base) : QProxyStyle(base) {}

  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget) const override {
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    QStyleOptionButton stored = *button;
    stored.palette = Stored(button->palette);
    QProxyStyle::drawControl(element, &stored, painter, widget);
  }

private:
  // The program's buttons show a handful of colour sets; the bound only guards against a theme
  // that keeps inventing new ones.
  static constexpr std::size_t kMaxPalettes = 32;

  const QPalette &Stored(const QPalette &palette) const {
    for (const QPalette &known : palettes_)
      if (known == palette)
        return known;
    if (palettes_.size() >= kMaxPalettes)
      palettes_.pop_front();
    palettes_.push_back(palette);
    return palettes_.back();
  }

  mutable std::deque<QPalette> palettes_;
};

} // namespace

QStyle *ButtonStyle() {
  static QStyle *style = [] {
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion)
      return QApplication::style();
    auto *stored = new StoredPaletteStyle(fusion); // takes fusion over
    stored->setParent(qApp);
    return static_cast<QStyle *>(stored);
  }();
  return style;
}

namespace {

// How assistive technology sees a toggle button: a check box, checked while what it switches is
// on, whose actions press the button like a click, so they run the engine's command. (Qt's own
// toggle action would flip the state behind the engine's back.)
class ToggleButtonAccessible : public QAccessibleWidget {
public:
  explicit ToggleButtonAccessible(ToggleButton *button)
      : QAccessibleWidget(button, QAccessible::CheckBox) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const auto *button = static_cast<const ToggleButton *>(widget());
    state.checkable = true;
    state.checked = button->isChecked();
    state.pressed = button->isDown();
    return state;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled())
      names << toggleAction() << pressAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString &action) override {
    if (!widget()->isEnabled())
      return;
    if (action == toggleAction() || action == pressAction())
      static_cast<ToggleButton *>(widget())->animateClick();
    else
      QAccessibleWidget::doAction(action);
  }
};

} // namespace

ToggleButton::ToggleButton(QWidget *parent) : QPushButton(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory([](const QString &classname, QObject *object) {
      auto *button = classname == QLatin1String("QPushButton")
                         ? dynamic_cast<ToggleButton *>(object)
                         : nullptr;
      return button ? new ToggleButtonAccessible(button)
                    : static_cast<QAccessibleInterface *>(nullptr);
    });
    return true;
  }();
  (void)factoryInstalled;
  setCheckable(true);
}

void ToggleButton::initStyleOption(QStyleOptionButton *option) const {
  QPushButton::initStyleOption(option);
  // Drawn checked, the button would look pressed in.
  option->state &= ~QStyle::State_On;
}

PickList::PickList(QWidget *parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Only the user moves the current row while signals are not blocked.
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0)
      return;
    if (pressing_)
      pickedDuringPress_ = true;
    Pick(row);
  });
}

void PickList::Pick(int row) {
  if (onUserPick)
    onUserPick(row);
}

void PickList::mousePressEvent(QMouseEvent *event) {
  // Only the left button picks a row; any other press may take the focus but chooses nothing.
  if (event->button() != Qt::LeftButton) {
    {
      const QSignalBlocker block(this);
      QListWidget::mousePressEvent(event);
    }
    if (resync)
      resync();
    return;
  }
  pressing_ = true;
  pickedDuringPress_ = false;
  QListWidget::mousePressEvent(event);
  pressing_ = false;
  // A press on the row that is already current changes nothing but is still a click.
  if (!pickedDuringPress_) {
    const int row = indexAt(event->position().toPoint()).row();
    if (row >= 0)
      Pick(row);
  }
  if (resync)
    resync();
}

void PickList::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton) {
    QListWidget::mouseMoveEvent(event);
  } else {
    const QSignalBlocker block(this);
    QListWidget::mouseMoveEvent(event);
  }
  if (resync)
    resync();
}

void PickList::keyPressEvent(QKeyEvent *event) {
  QListWidget::keyPressEvent(event);
  if (resync)
    resync();
}

void PickList::focusInEvent(QFocusEvent *event) {
  // Qt makes the first row current when a list without one takes the focus; that is no pick.
  {
    const QSignalBlocker block(this);
    QListWidget::focusInEvent(event);
  }
  if (resync)
    resync();
}

void PickList::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  // Qt's list view tells assistive technology that its new current row has the focus even when
  // the list has none, so each row the engine selects would pull a screen reader's focus away
  // from the button the user is on. Without the focus, the row changes and says nothing.
  if (hasFocus())
    QListWidget::currentChanged(current, previous);
  else
    QAbstractItemView::currentChanged(current, previous); // skips only the list view's event
}

struct Binder::BoundLabel {
  BoundLabel(Label *m, CaptionLabel *w, LabelLook d) : model(m), widget(w), design(std::move(d)) {}
  Label *model;
  CaptionLabel *widget;
  LabelLook design;
  bool deferred = false;
  QElapsedTimer spokenAt; // when a paced label last passed its caption on
  bool speechDue = false; // a caption shown since then still waits to be passed on
};

// Where news is announced: an object that assistive technology takes for a notification, named
// by the news and shown anew for each. Orca speaks a notification that shows, wherever the focus
// is; the widget itself is empty and never drawn.
class Binder::Announcer : public QWidget {
public:
  explicit Announcer(QWidget *parent) : QWidget(parent) {
    static const bool factoryInstalled = [] {
      QAccessible::installFactory([](const QString &classname, QObject *object) {
        auto *announcer =
            classname == QLatin1String("QWidget") ? dynamic_cast<Announcer *>(object) : nullptr;
        return announcer ? new QAccessibleWidget(announcer, QAccessible::Notification)
                         : static_cast<QAccessibleInterface *>(nullptr);
      });
      return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("announcement"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
  }

  void Say(const QString &news) {
    setAccessibleName(news);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }
};

Binder::Binder(EventSink gate)
    : gate_(std::move(gate)), frame_(std::make_unique<QTimer>()),
      speech_(std::make_unique<QTimer>()), announce_(std::make_unique<QTimer>()) {
  frame_->setSingleShot(true);
  QObject::connect(frame_.get(), &QTimer::timeout, frame_.get(), [this] { FlushCaptions(); });
  sinceFlush_.start();
  speech_->setSingleShot(true);
  QObject::connect(speech_.get(), &QTimer::timeout, speech_.get(), [this] { SpeakDue(); });
  announce_->setSingleShot(true);
  QObject::connect(announce_.get(), &QTimer::timeout, announce_.get(), [this] { Announce(); });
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
  if (design.spokenPace > 0)
    SetSpokenName(widget);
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
      Speak(bound, true);
    if (changed && &bound == news_)
      announce_->start(0);
  });
}

void Binder::Speak(BoundLabel &label, bool now) {
  const int pace = label.design.spokenPace;
  if (pace <= 0)
    return; // Qt tells assistive technology each new text itself
  const qint64 since = label.spokenAt.isValid() ? label.spokenAt.elapsed() : pace;
  if (!now && since < pace) {
    label.speechDue = true;
    if (!speech_->isActive())
      speech_->start(static_cast<int>(pace - since));
    return;
  }
  label.speechDue = false;
  label.spokenAt.start();
  SetSpokenName(label.widget);
}

void Binder::SpeakDue() {
  for (const std::unique_ptr<BoundLabel> &label : labels_)
    if (label->speechDue)
      Speak(*label, false);
}

void Binder::Announce() {
  if (!news_ || !announcer_ || !announcer_->isVisible())
    return; // nothing is heard before the window shows
  const QString news = news_->widget->text();
  // An empty panel has nothing to say.
  if (!news.trimmed().isEmpty())
    announcer_->Say(news);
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
    if (label->deferred && ShowCaption(label->widget, label->model->Caption()) && label == news_)
      news = true;
  }
  // What comes with news is heard with it: after an advance, the new reading time.
  for (BoundLabel *label : deferred_) {
    if (label->deferred)
      Speak(*label, news);
    label->deferred = false;
  }
  deferred_.clear();
  sinceFlush_.restart();
  if (news)
    announce_->start(0);
}

void Binder::AfterTick() {
  // A tick that comes a frame after the last one shows its captions straight away.
  if (!deferred_.empty() && sinceFlush_.elapsed() >= kFramePeriodMs - 1)
    FlushCaptions();
}

void Binder::BindButton(Button &model, QPushButton *widget, const std::string &designCaption) {
  widget->setStyle(ButtonStyle());
  auto apply = [widget, &model, designCaption](unsigned changes, bool initial) {
    if (changes & kCaptionChanged) {
      const QString caption =
          ToQt(initial && model.Caption().empty() ? designCaption : model.Caption());
      widget->setText(caption);
      widget->setAccessibleName(WithoutAccessKeys(caption));
    }
    if (changes & kColourChanged) {
      // The engine sets a button's face only; its caption gets a colour that reads on it.
      const std::optional<QColor> back = ResolveColour(model.BackColor());
      const QPalette theme = QApplication::palette(widget);
      QPalette palette = widget->palette();
      palette.setColor(QPalette::Button, back ? *back : theme.color(QPalette::Button));
      palette.setColor(QPalette::ButtonText,
                       back ? ReadableOn(*back, theme.color(QPalette::ButtonText))
                            : theme.color(QPalette::ButtonText));
      widget->setPalette(palette);
    }
    if ((changes & kCheckedChanged) && widget->isCheckable())
      widget->setChecked(model.Checked());
  };
  apply(~0u, true);
  Watch(model, [apply](unsigned changes) { apply(changes, false); });
  connections_.push_back(QObject::connect(widget, &QPushButton::clicked, widget,
                                          [this, &model] { gate_([&model] { model.Click(); }); }));
}

void Binder::BindMenuItem(const MenuItem &model, QAction *action) {
  action->setText(ToQt(model.Caption()));
  connections_.push_back(QObject::connect(action, &QAction::triggered, action,
                                          [this, &model] { gate_([&model] { model.Click(); }); }));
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
  widget->onUserPick = [this, &model](int row) { gate_([&model, row] { model.UserClick(row); }); };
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
  connections_.push_back(
      QObject::connect(widget, &QScrollBar::valueChanged, widget, [this, &model, sync](int value) {
        gate_([&model, value] { model.SetValue(value); });
        sync();
      }));
}

void Binder::BindTimer(Timer &model, QTimer *timer, bool precise,
                       std::function<double()> untilDue) {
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
    // The handler may have stopped the timer; only a running one is paced.
    if (untilDue && timer->isActive())
      timer->start(PacedInterval(model.Interval(), untilDue()));
  }));
}

void Binder::BindWindow(Window &model, QWidget *window, QWidget *client) {
  auto apply = [window, client, &model](unsigned changes) {
    if (changes & kCaptionChanged)
      window->setWindowTitle(PlainWindowTitle(model.Title()));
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
