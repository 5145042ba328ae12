// The accessible interfaces of the toggle button and the announcer, spoken names, and the pace
// at which captions reach assistive technology.

#include "windows/speech.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "windows/widgets.h"

namespace quibbix {

// Drops each marking ampersand and keeps the character after it, so "&Open" gives "Open" and "Save
// && Close" gives "Save & Close". An ampersand at the very end marks nothing and stays.
QString WithoutAccessKeys(const QString &caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
      ++i;
    plain += caption[i];
  }
  return plain;
}

// An empty caption is stored as one space, so the name is never empty. An unchanged name is not
// set again, because setting it notifies assistive technology even when the text is the same.
void SetSpokenName(QLabel *widget) {
  const QString name = widget->text().isEmpty() ? QStringLiteral(" ") : widget->text();
  if (widget->accessibleName() != name)
    widget->setAccessibleName(name);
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

void InstallToggleButtonAccessible() {
  static const bool factoryInstalled = [] {
    // ToggleButton has no Q_OBJECT, so Qt reports it as QPushButton and only the cast tells it
    // from a plain button. Returning null leaves other objects to Qt's remaining factories.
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
}

QVariant SpokenRow::data(int role) const {
  if (role == Qt::AccessibleTextRole && list_->rowName)
    return list_->rowName(row_);
  return QListWidgetItem::data(role);
}

Announcer::Announcer(QWidget *parent) : QWidget(parent) {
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

// The name goes first, so whoever handles the show event finds the new text. The event is sent
// even when the same news comes twice.
void Announcer::Say(const QString &news) {
  setAccessibleName(news);
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

PacedSpeech::PacedSpeech() {
  due_.setSingleShot(true);
  QObject::connect(&due_, &QTimer::timeout, &due_, [this] { SpeakDue(); });
}

// The clock is not started here, so the first Speak for the label goes through without waiting.
void PacedSpeech::Add(QLabel *widget, int pace) {
  labels_.push_back(Paced{widget, pace, {}, false});
  SetSpokenName(widget);
}

void PacedSpeech::Speak(QLabel *widget, bool now) {
  for (Paced &label : labels_)
    if (label.widget == widget)
      Speak(label, now);
}

// With a pace of 1000 and the last name given 300 ms ago, the label is marked due and an idle
// timer is started for 700 ms. A label not yet spoken counts as having waited its full pace. The
// caption is read only when it is spoken, so those replaced in between are skipped.
void PacedSpeech::Speak(Paced &label, bool now) {
  const qint64 since = label.spokenAt.isValid() ? label.spokenAt.elapsed() : label.pace;
  if (!now && since < label.pace) {
    label.due = true;
    if (!due_.isActive())
      due_.start(static_cast<int>(label.pace - since));
    return;
  }
  // Speaking at once also cancels a pending turn, which would only repeat the caption.
  label.due = false;
  label.spokenAt.start();
  SetSpokenName(label.widget);
}

// One timer serves all labels, so each due label is measured again; one whose pace has not yet
// passed stays due and restarts the timer for its remainder.
void PacedSpeech::SpeakDue() {
  for (Paced &label : labels_)
    if (label.due)
      Speak(label, false);
}

} // namespace quibbix
