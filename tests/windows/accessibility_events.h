#pragma once
// The accessibility events Qt sends in this process, recorded as a screen reader's bridge would
// receive them. No assistive technology listens under the offscreen platform, and Qt then holds
// back the events it sends only while one does; a recorder switches them on for its lifetime,
// the way Qt's own accessibility tests do.

#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <vector>

namespace quibbix {

class AccessibilityEvents {
public:
  struct Event {
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role;  // of the object, or of the child the event is about
    QString name;            // the same, when the event was sent; a notification's news
    QAccessible::State what; // for a state change: which states changed
    qint64 ms;               // since the recorder started
  };

  AccessibilityEvents();
  ~AccessibilityEvents();
  AccessibilityEvents(const AccessibilityEvents &) = delete;
  AccessibilityEvents &operator=(const AccessibilityEvents &) = delete;

  const std::vector<Event> &All() const { return events_; }
  // The events of one type about one object (any object for null).
  std::vector<Event> Of(QAccessible::Event type, const QObject *object = nullptr) const;
  // The names of the objects shown as notifications, in order.
  std::vector<QString> Announced() const;
  void Clear() { events_.clear(); }
  qint64 Now() const { return clock_.elapsed(); }

private:
  static void Record(QAccessibleEvent *event);
  std::vector<Event> events_;
  QElapsedTimer clock_;
};

} // namespace quibbix
