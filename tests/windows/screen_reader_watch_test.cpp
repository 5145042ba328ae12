// Whether a screen reader runs, as Read Aloud learns it: from the status of a stand-in for the
// desktop's accessibility bus service, on a message bus of the test's own.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "qt/services/screen_reader.h"

namespace quibbix {
namespace {

const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A message bus that only this test uses, ended with it.
class PrivateBus {
public:
  // Each step that fails returns early and leaves address_ empty, which is what Up() reads; a test
  // must ask Up() before it connects.
  PrivateBus() {
    if (!folder_.isValid())
      return;
    const QString config = folder_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
      return;
    // No service folders, so nothing on it can start the desktop's own service.
    file.write(QStringLiteral(
                   "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>")
                   .arg(folder_.path())
                   .toUtf8());
    file.close();
    // Without a fork the daemon stays this QProcess's own child, so terminate() in the destructor
    // reaches it, and the address it prints arrives on the output read below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                   QStringLiteral("--config-file=") + config});
    if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(5000))
      return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  // The names leave Qt's process-wide list of connections here. The next PrivateBus counts from
  // test-bus-0 again, and connectToBus with a name still listed would hand back the old
  // connection, whose daemon is gone.
  ~PrivateBus() {
    for (const QString &name : names_)
      QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished();
  }
  // A connection of its own, as another program's.
  QDBusConnection Connect() {
    // The size is taken before the name is added, so the names run test-bus-0, test-bus-1 and so
    // on; a new name makes Qt open a new connection.
    names_ << QStringLiteral("test-bus-%1").arg(names_.size());
    return QDBusConnection::connectToBus(address_, names_.back());
  }
  bool Up() const { return !address_.isEmpty(); }

private:
  // Declared before daemon_ and so destroyed after it: the folder holds the configuration and the
  // socket the daemon listens on.
  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

// The accessibility bus service's status, as the desktop sets it.
class StatusStandIn : public QDBusVirtualObject {
public:
  StatusStandIn(QDBusConnection bus, bool screenReader) : bus_(bus), screenReader_(screenReader) {}

  // Signals at every call, even when the value is the one already held, but stores only
  // ScreenReaderEnabled, so a test can send repeats and changes of other properties.
  void Set(const QString &property, bool value) {
    if (property == QLatin1String("ScreenReaderEnabled"))
      screenReader_ = value;
    QDBusMessage changed =
        QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
    changed << QStringLiteral("org.a11y.Status") << QVariantMap{{property, value}} << QStringList();
    bus_.send(changed);
  }

  QString introspect(const QString &) const override { return {}; }
  // Answers one question alone, Get for ScreenReaderEnabled; for anything else the false makes Qt
  // reply with an error.
  bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
    const QVariantList args = message.arguments();
    if (message.interface() != kProperties || message.member() != QLatin1String("Get") ||
        args.size() != 2 || args[0].toString() != QLatin1String("org.a11y.Status") ||
        args[1].toString() != QLatin1String("ScreenReaderEnabled"))
      return false;
    // Get is declared to return a variant, so the bool is wrapped in QDBusVariant; a bare bool
    // would give the reply another signature.
    connection.send(message.createReply(QVariant::fromValue(QDBusVariant(screenReader_))));
    return true;
  }

private:
  QDBusConnection bus_;
  bool screenReader_;
};

TEST(ScreenReaderWatchTest, TellsTheScreenReaderStatusOnceKnownAndEachChangeOfItAlone) {
  PrivateBus bus;
  ASSERT_TRUE(bus.Up()) << "dbus-daemon did not start";
  QDBusConnection desktop = bus.Connect();
  ASSERT_TRUE(desktop.isConnected());
  StatusStandIn status(desktop, true);
  // The object goes up before the service name, so whoever finds the name on the bus finds the
  // object answering too.
  ASSERT_TRUE(desktop.registerVirtualObject(kPath, &status));
  ASSERT_TRUE(desktop.registerService(QStringLiteral("org.a11y.Bus")));

  std::vector<bool> told;
  // The watch has a connection of its own, so question, answer and signals pass through the daemon
  // as between two programs.
  ScreenReaderWatch watch(nullptr, bus.Connect(),
                          [&told](bool running) { told.push_back(running); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }));
  EXPECT_EQ(told, std::vector<bool>{true}) << "asked at once";

  const struct {
    const char *what;
    const char *property;
    bool value;
    std::vector<bool> told; // all told by then
  } steps[] = {
      {"the screen reader stops", "ScreenReaderEnabled", false, {true, false}},
      {"other assistive technology comes", "IsEnabled", true, {true, false}},
      {"the same again", "ScreenReaderEnabled", false, {true, false}},
      {"a screen reader starts", "ScreenReaderEnabled", true, {true, false, true}},
  };
  // The first step makes told {true, false}; the next two must add nothing, one because the
  // property is another, one because the value is still false.
  for (const auto &step : steps) {
    status.Set(QString::fromLatin1(step.property), step.value);
    // Whatever the bus delivers comes within this wait.
    QTest::qWait(200);
    EXPECT_EQ(told, step.told) << step.what;
  }
}

TEST(ScreenReaderWatchTest, NoAccessibilityServiceTellsNothing) {
  PrivateBus bus;
  ASSERT_TRUE(bus.Up()) << "dbus-daemon did not start";
  std::vector<bool> told;
  ScreenReaderWatch watch(nullptr, bus.Connect(),
                          [&told](bool running) { told.push_back(running); });
  QTest::qWait(300);
  EXPECT_TRUE(told.empty());
  // A name never passed to connectToBus gives a connection that is not connected; the watch must
  // bear that and stay silent.
  ScreenReaderWatch noBus(nullptr, QDBusConnection(QStringLiteral("no-such-bus")),
                          [&told](bool running) { told.push_back(running); });
  QTest::qWait(50);
  EXPECT_TRUE(told.empty());
}

} // namespace
} // namespace quibbix
