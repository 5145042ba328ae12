// The accessible interfaces of the toggle button and the announcer, spoken names, and the pace
// at which captions reach assistive technology.

#include "qt/access/assistive.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <tuple>

#include "qt/access/accessible_factory.h"
#include "qt/access/under_modal.h"
#include "qt/binding/qt_text.h"
#include "qt/widgets/joke_panel.h"
#include "qt/widgets/toggle_button.h"

namespace quibbix {

QString WithoutAccessKeys(const QString &caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
      ++i;
    plain += caption[i];
  }
  return plain;
}

QString Spoken(const QString &text) {
  QString plain = text;
  // The marks, and the single-character ones (ALM, LRM, RLM), which braille would print.
  plain.removeIf([](QChar c) { return IsDirectionalFormatting(c); });
  return plain;
}

QString OneLine(const QString &text) {
  static const QRegularExpression lineBreak(
      QStringLiteral("[\\s\\x{2028}\\x{2029}]*[\\r\\n\\x{2028}\\x{2029}][\\s\\x{2028}\\x{2029}]*"));
  QString line = text;
  return line.replace(lineBreak, QStringLiteral(" "));
}

QString SpokenTitle(const QString &title) {
  const QStringList words = Spoken(title).simplified().split(QLatin1Char(' '));
  QStringList spoken;
  for (qsizetype i = 0; i < words.size();) {
    qsizetype end = i;
    while (end < words.size() && words[end].size() == 1)
      ++end;
    // Three letters or more, one by one, are a word spread apart.
    if (end - i >= 3) {
      spoken << words.mid(i, end - i).join(QString());
      i = end;
    } else {
      spoken << words[i++];
    }
  }
  return spoken.join(QLatin1Char(' '));
}

void SetSpokenName(QLabel *widget) {
  const QString spoken = OneLine(Spoken(widget->text()));
  const QString name = spoken.isEmpty() ? QStringLiteral(" ") : spoken;
  if (widget->accessibleName() != name)
    widget->setAccessibleName(name);
}

namespace {

// How assistive technology sees a toggle button: a check box, checked while what it switches is
// on, whose actions press the button like a click once they have returned, so they run the
// engine's command. (Qt's own toggle action would flip the state behind the engine's back.)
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
    if (!widget()->isEnabled() || UnderModal(widget()))
      return;
    if (action == toggleAction() || action == pressAction())
      static_cast<ToggleButton *>(widget())->animateClick();
    else
      QAccessibleWidget::doAction(action);
  }
};

} // namespace

void InstallToggleButtonAccessible() {
  InstallAccessibleFactory<ToggleButton>([](const QString &classname, QObject *object) {
    auto *button =
        classname == QLatin1String("QPushButton") ? dynamic_cast<ToggleButton *>(object) : nullptr;
    return button ? new ToggleButtonAccessible(button)
                  : static_cast<QAccessibleInterface *>(nullptr);
  });
}

namespace {

class JokePanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  // A label whichever entry it shows: a screen reader takes a role for good once it has read it.
  explicit JokePanelAccessible(JokePanel *panel)
      : QAccessibleWidget(panel, QAccessible::StaticText) {}

  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    // Named by the whole entry, a focused panel would be read whole before its first line.
    if (t == QAccessible::Name && Panel()->Scrolls())
      return Panel()->accessibleDescription();
    if (t == QAccessible::Description && Panel()->Scrolls())
      return QString();
    if (t == QAccessible::Value)
      return QString();
    return QAccessibleWidget::text(t);
  }

  void selection(int, int *start, int *end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return Panel()->Caret(); }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    return Panel()->text().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Panel()->text().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint &) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int *start, int *end) const override {
    *start = *end = offset;
    return QString();
  }

  // A line is one as the panel shows it, wrapped where the panel wraps it.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                       int *end) const override {
    if (type != QAccessible::LineBoundary)
      return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    std::tie(*start, *end) = Panel()->LineAround(offset);
    return text(*start, *end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                          int *end) const override {
    if (type != QAccessible::LineBoundary)
      return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
    const int next = Panel()->LineAround(offset).second;
    if (next >= characterCount()) {
      *start = *end = characterCount();
      return QString();
    }
    return textAtOffset(next, type, start, end);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                           int *end) const override {
    if (type != QAccessible::LineBoundary)
      return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
    const int here = Panel()->LineAround(offset).first;
    if (here == 0) {
      *start = *end = 0;
      return QString();
    }
    return textAtOffset(here - 1, type, start, end);
  }

private:
  JokePanel *Panel() const { return static_cast<JokePanel *>(widget()); }
};

} // namespace

void InstallJokePanelAccessible() {
  InstallAccessibleFactory<JokePanel>([](const QString &classname, QObject *object) {
    auto *panel =
        classname == QLatin1String("QLabel") ? dynamic_cast<JokePanel *>(object) : nullptr;
    return panel ? new JokePanelAccessible(panel) : static_cast<QAccessibleInterface *>(nullptr);
  });
}

namespace {

constexpr const char *kSpokenValue = "quibbixSpokenValue";

QString SpokenValue(const QAbstractSlider *bar) {
  return bar->property(kSpokenValue).toString().arg(bar->value());
}

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
  explicit SliderAccessible(QAbstractSlider *bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface)
      return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    // Orca reads a value as a bare number; the description says it with its unit, and a change
    // of it is spoken for the control that has the focus.
    if (t == QAccessible::Value || t == QAccessible::Description)
      return SpokenValue(Bar());
    return QAccessibleWidget::text(t);
  }

  QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
  relations(QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> found;
    for (const auto &relation : QAccessibleWidget::relations(match))
      if (!(relation.second & QAccessible::Label))
        found.append(relation);
    return found;
  }

  QVariant currentValue() const override { return Bar()->value(); }
  void setCurrentValue(const QVariant &value) override {
    if (!UnderModal(Bar()))
      Bar()->setValue(value.toInt());
  }
  QVariant maximumValue() const override { return Bar()->maximum(); }
  QVariant minimumValue() const override { return Bar()->minimum(); }
  QVariant minimumStepSize() const override { return Bar()->singleStep(); }

private:
  QAbstractSlider *Bar() const { return static_cast<QAbstractSlider *>(widget()); }
};

} // namespace

void SpeakAsSlider(QAbstractSlider *bar, const QString &unit) {
  InstallAccessibleFactory<QAbstractSlider>([](const QString &, QObject *object) {
    auto *slider = qobject_cast<QAbstractSlider *>(object);
    return slider && slider->property(kSpokenValue).isValid()
               ? new SliderAccessible(slider)
               : static_cast<QAccessibleInterface *>(nullptr);
  });
  bar->setProperty(kSpokenValue, unit);
  QObject::connect(bar, &QAbstractSlider::valueChanged, bar, [bar] {
    QAccessibleEvent changed(bar, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    // Orca speaks a slider's new value as a bare number, and Qt 6.4 passes a new description on
    // without its text, so one who moves the bar hears the value with its unit as news.
    if (bar->hasFocus())
      SliderNews::Of(bar->parentWidget())->Tell(bar);
  });
}

void TellCurrentRow(QAbstractItemView *view) {
  QTimer::singleShot(0, view, [view] {
    const QModelIndex current = view->currentIndex();
    if (view->hasFocus() && current.isValid() && QAccessible::isActive()) {
      QAccessibleEvent focus(view, QAccessible::Focus);
      focus.setChild(current.row());
      QAccessible::updateAccessibility(&focus);
    }
  });
}

void TellFocus(QWidget *widget) {
  if (!QAccessible::isActive())
    return;
  QAccessibleEvent focus(widget, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
}

int PaceLeft(const QElapsedTimer &saidAt, int pace) {
  if (!saidAt.isValid())
    return 0;
  return static_cast<int>(std::max<qint64>(0, pace - saidAt.elapsed()));
}

SliderNews *SliderNews::Of(QWidget *group) {
  for (QObject *child : group->children())
    if (auto *news = dynamic_cast<SliderNews *>(child))
      return news;
  return new SliderNews(group);
}

SliderNews::SliderNews(QWidget *group) : QObject(group), announcer_(new Announcer(group)) {
  due_.setSingleShot(true);
  connect(&due_, &QTimer::timeout, this, [this] {
    if (!bar_ || !bar_->isVisible())
      return;
    announcer_->Say(SpokenValue(bar_));
    saidAt_.start();
  });
}

void SliderNews::Tell(QAbstractSlider *bar) {
  bar_ = bar;
  if (due_.isActive())
    return; // the latest value is told when it is due
  due_.start(PaceLeft(saidAt_, kPace));
}

namespace {

// Unnamed: Qt would name it by the group it lies in ("Background Color"), and Orca would leave
// out of braille a label that its name holds.
class AnnouncerAccessible : public QAccessibleWidget {
public:
  explicit AnnouncerAccessible(QWidget *announcer)
      : QAccessibleWidget(announcer, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? QString() : QAccessibleWidget::text(t);
  }
};

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent), news_(new QWidget(this)) {
  InstallAccessibleFactory<Announcer>([](const QString &classname, QObject *object) {
    auto *widget =
        classname == QLatin1String("QWidget") ? qobject_cast<QWidget *>(object) : nullptr;
    if (dynamic_cast<Announcer *>(widget))
      return static_cast<QAccessibleInterface *>(new AnnouncerAccessible(widget));
    if (widget && dynamic_cast<Announcer *>(widget->parentWidget()))
      return static_cast<QAccessibleInterface *>(
          new QAccessibleWidget(widget, QAccessible::StaticText));
    return static_cast<QAccessibleInterface *>(nullptr);
  });
  setObjectName(QStringLiteral("announcement"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
  news_->setObjectName(QStringLiteral("news"));
  news_->setFocusPolicy(Qt::NoFocus);
  news_->setGeometry(0, 0, 0, 0);
  // Shown with its window, it would be heard with no news or a name of its surroundings.
  hide();
}

void Announcer::Say(const QString &news) {
  news_->setAccessibleName(OneLine(Spoken(news)));
  if (isHidden()) {
    show(); // which tells assistive technology
    return;
  }
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void Confirm(QWidget *area, const QString &news) {
  auto *announcer =
      area->findChild<Announcer *>(QStringLiteral("confirmation"), Qt::FindDirectChildrenOnly);
  if (!announcer) {
    announcer = new Announcer(area);
    announcer->setObjectName(QStringLiteral("confirmation"));
  }
  QTimer::singleShot(0, announcer, [announcer, news] { announcer->Say(news); });
}

namespace {

// Calls back when a window it watches shows.
class ShowWatch : public QObject {
public:
  explicit ShowWatch(std::function<void()> shown) : shown_(std::move(shown)) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType())
      shown_();
    return false;
  }

private:
  std::function<void()> shown_;
};

} // namespace

PacedSpeech::PacedSpeech() : showWatch_(std::make_unique<ShowWatch>([this] { SpeakDue(); })) {
  for (QTimer *timer : {&eventOver_, &due_}) {
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { SpeakDue(); });
  }
}

PacedSpeech::~PacedSpeech() = default;

void PacedSpeech::Add(QLabel *widget, int pace) {
  labels_.push_back(Paced{widget, pace, {}, false, false});
  SetSpokenName(widget);
  // A label's window may show before the label is added.
  widget->window()->installEventFilter(showWatch_.get());
}

void PacedSpeech::Speak(QLabel *widget, bool now) {
  for (Paced &label : labels_)
    if (label.widget == widget)
      Speak(label, now);
}

void PacedSpeech::Speak(Paced &label, bool now) {
  label.due = true;
  label.now = label.now || now;
  const int left = PaceLeft(label.spokenAt, label.pace);
  if (label.now || left == 0) {
    if (!eventOver_.isActive())
      eventOver_.start(0);
  } else if (!due_.isActive()) {
    due_.start(left);
  }
}

void PacedSpeech::SpeakDue() {
  for (Paced &label : labels_) {
    if (!label.due)
      continue;
    if (!label.now && PaceLeft(label.spokenAt, label.pace) > 0) {
      Speak(label, false);
      continue;
    }
    // Nothing is heard of a window before it shows; its show passes the latest caption on.
    if (!label.widget->isVisible())
      continue;
    label.due = false;
    label.now = false;
    label.spokenAt.start();
    SetSpokenName(label.widget);
  }
}

} // namespace quibbix
