// The event recorder. Switching Qt's accessibility on takes the platform's accessibility
// object, which only Qt's private API reaches.

#include "tests/windows/accessibility_events.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

namespace quibbix {

namespace {

// Copies accessibility events into a list while a recorder lives, so a test can ask afterwards
// what was sent. Qt's update handler is a plain function with no object to go with it, so this
// pointer leads the static handler to the recorder. The constructor sets it and installs the
// handler, the handler appends one entry per event, and the queries filter that list without
// changing it.
AccessibilityEvents *g_recorder = nullptr;

QPlatformAccessibility *PlatformAccessibility() {
  QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
  return integration ? integration->accessibility() : nullptr;
}

// Events about objects being made or destroyed are not looked into.
bool Describable(QAccessible::Event type) {
  return type != QAccessible::ObjectCreated && type != QAccessible::ObjectDestroyed &&
         type != QAccessible::ObjectHide && type != QAccessible::ParentChanged;
}

} // namespace

AccessibilityEvents::AccessibilityEvents() {
  EXPECT_EQ(g_recorder, nullptr) << "one recorder at a time";
  g_recorder = this;
  QPlatformAccessibility *accessibility = PlatformAccessibility();
  EXPECT_NE(accessibility, nullptr) << "this platform has no accessibility";
  if (accessibility)
    accessibility->setActive(true);
  QAccessible::installUpdateHandler(&AccessibilityEvents::Record);
  clock_.start();
}

AccessibilityEvents::~AccessibilityEvents() {
  // The handler goes first, so nothing sent while accessibility is switched off reaches a recorder
  // being destroyed.
  QAccessible::installUpdateHandler(nullptr);
  if (QPlatformAccessibility *accessibility = PlatformAccessibility())
    accessibility->setActive(false);
  g_recorder = nullptr;
}

void AccessibilityEvents::Record(QAccessibleEvent *event) {
  if (!g_recorder)
    return;
  Event seen{event->type(),        nullptr,
             QAccessible::NoRole,  QString(),
             QAccessible::State(), g_recorder->clock_.elapsed()};
  // Other events are still recorded, but with a null object and no role or name, so Of() finds
  // them only when asked for any object.
  if (Describable(event->type())) {
    seen.object = event->object();
    // The child's interface, for an event about a child.
    QAccessibleInterface *about = event->accessibleInterface();
    if (about && about->isValid()) {
      seen.role = about->role();
      // The text is copied now because the object may be renamed or gone by the time a test looks.
      seen.name = about->text(QAccessible::Name);
      // A notification's news is in the label it holds.
      if (seen.role == QAccessible::Notification && seen.name.isEmpty() && about->childCount() > 0)
        seen.name = about->child(0)->text(QAccessible::Name);
    }
    if (event->type() == QAccessible::StateChanged)
      seen.what = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
  }
  g_recorder->events_.push_back(seen);
}

// Returns copies in the order sent, which outlast Clear(). An object destroyed since then has
// become null in its entries, so they match only a search for any object.
std::vector<AccessibilityEvents::Event> AccessibilityEvents::Of(QAccessible::Event type,
                                                                const QObject *object) const {
  std::vector<Event> found;
  for (const Event &event : events_)
    if (event.type == type && (!object || event.object == object))
      found.push_back(event);
  return found;
}

std::vector<QString> AccessibilityEvents::Announced() const {
  std::vector<QString> names;
  for (const Event &event : Of(QAccessible::ObjectShow))
    if (event.role == QAccessible::Notification)
      names.push_back(event.name);
  return names;
}

} // namespace quibbix
