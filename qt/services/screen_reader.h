#pragma once
// Whether a screen reader runs, as the desktop's accessibility bus says.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace quibbix {

// Follows the accessibility bus's ScreenReaderEnabled, which the desktop sets while the user has
// a screen reader on (Orca sets it as it starts): changed gets its value once it is known and
// each time it changes. Assistive technology other than a screen reader leaves it false. With no
// session bus, or none that answers, nothing is ever told: no screen reader is heard of.
class ScreenReaderWatch : public QObject {
  Q_OBJECT

public:
  ScreenReaderWatch(QObject *parent, std::function<void(bool)> changed);
  // On the given bus, for tests with a bus of their own.
  ScreenReaderWatch(QObject *parent, const QDBusConnection &bus, std::function<void(bool)> changed);

private slots:
  void PropertiesChanged(const QString &interface, const QVariantMap &changed,
                         const QStringList &invalidated);

private:
  void Tell(bool running);

  std::function<void(bool)> changed_;
  int told_ = -1; // the value last told, -1 before the first
};

} // namespace quibbix
