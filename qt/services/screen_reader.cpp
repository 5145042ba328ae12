// Whether a screen reader runs: the accessibility bus's status, asked once and then followed.

#include "qt/services/screen_reader.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace quibbix {

namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kScreenReader = QStringLiteral("ScreenReaderEnabled");

// The session bus a desktop session names. Without it the bus library would start a bus of its
// own, which would outlive Quibbix.
QDBusConnection SessionBus() {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
    return QDBusConnection(QStringLiteral("quibbix-no-bus"));
  return QDBusConnection::sessionBus();
}

} // namespace

ScreenReaderWatch::ScreenReaderWatch(QObject *parent, std::function<void(bool)> changed)
    : ScreenReaderWatch(parent, SessionBus(), std::move(changed)) {}

ScreenReaderWatch::ScreenReaderWatch(QObject *parent, const QDBusConnection &bus,
                                     std::function<void(bool)> changed)
    : QObject(parent), changed_(std::move(changed)) {
  if (!bus.isConnected())
    return;
  QDBusConnection watched = bus;
  watched.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
  // Asked without waiting: a bus that is slow to answer holds nothing up.
  QDBusMessage ask =
      QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
  ask << kStatus << kScreenReader;
  auto *answer = new QDBusPendingCallWatcher(watched.asyncCall(ask), this);
  connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
    const QDBusPendingReply<QDBusVariant> reply = *call;
    // A change told meanwhile is newer than this answer.
    if (reply.isValid() && told_ < 0)
      Tell(reply.value().variant().toBool());
    call->deleteLater();
  });
}

void ScreenReaderWatch::PropertiesChanged(const QString &interface, const QVariantMap &changed,
                                          const QStringList &) {
  if (interface == kStatus && changed.contains(kScreenReader))
    Tell(changed.value(kScreenReader).toBool());
}

void ScreenReaderWatch::Tell(bool running) {
  if (told_ == static_cast<int>(running))
    return;
  told_ = running;
  changed_(running);
}

} // namespace quibbix
