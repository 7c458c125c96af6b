// The Together controller hears sleep, the session and the screen lock over D-Bus: a private bus
// stands in for the system and the session bus, with a stand-in for logind and the screensaver.
#include "../shell/PrivateBus.h"
#include "Fixture.h"
#include "platform/dbus/SystemWatch.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelorix::systemwatchtest {
namespace {

// Broadcasts a signal from the given connection. The type of each QVariant decides the D-Bus type
// on the wire, so a C++ bool travels as a boolean. Signals have no reply, so a test has to wait
// for their effect.
void emitOn(QDBusConnection& bus, const QString& path, const char* interface, const char* name,
            const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(path, QString::fromLatin1(interface), QString::fromLatin1(name));
    message.setArguments(arguments);
    bus.send(message);
}

struct Heard {
    std::vector<std::string> events;
    // Each callback becomes one word in a single list, so the tests can check order as well as
    // content. The callbacks point to this object, which is why each test declares its Heard
    // before the watch: the watch is then destroyed first.
    SystemWatch::Events sink() {
        SystemWatch::Events e;
        e.willSleep = [this] { events.push_back("sleep"); };
        e.didWake = [this] { events.push_back("wake"); };
        e.sessionResigned = [this] { events.push_back("away"); };
        e.sessionBecameActive = [this] { events.push_back("back"); };
        e.sessionLocked = [this](bool locked) { events.push_back(locked ? "locked" : "unlocked"); };
        e.screensaverActive = [this](bool active) { events.push_back(active ? "saver on" : "saver off"); };
        return e;
    }
};

// The watch is given this path and the session's signals are sent on it; the two must agree for
// the signals to match.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");

TEST(SystemWatch, SleepTheSessionAndTheLockReachTheController) {
    linktest::app();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection desktop = bus.connect(QStringLiteral("together-desktop"));
    // Owning this name is what makes the connection count as logind. The last test sends two of
    // the same signals without it and must not be heard.
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection mine = bus.connect(QStringLiteral("together-watch"));
    Heard heard;
    // One connection serves as both the system and the session bus, so logind's signals and the
    // screensaver's arrive the same way.
    const auto watch = SystemWatch::on(mine, mine, sessionPath)(heard.sink());
    // D-Bus does not keep signals for later listeners, so the subscriptions must be in place
    // before the first one is sent.
    linktest::settle(50);

    const QString login = QStringLiteral("/org/freedesktop/login1");
    QVariantMap inactive, active;
    inactive.insert(QStringLiteral("Active"), false);
    active.insert(QStringLiteral("Active"), true);
    // PrepareForSleep carries true before the machine sleeps and false after it wakes, so this
    // pair gives "sleep" and "wake".
    emitOn(desktop, login, "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    emitOn(desktop, login, "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    // The arguments are the interface, the changed values and the names of properties changed
    // without a value. Here the map holds Active as false, which gives "away" without a further
    // question.
    emitOn(desktop, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
           {QStringLiteral("org.freedesktop.login1.Session"), inactive, QStringList()});
    emitOn(desktop, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
           {QStringLiteral("org.freedesktop.login1.Session"), active, QStringList()});
    emitOn(desktop, sessionPath, "org.freedesktop.login1.Session", "Lock", {});
    emitOn(desktop, sessionPath, "org.freedesktop.login1.Session", "Unlock", {});
    emitOn(desktop, QStringLiteral("/org/freedesktop/ScreenSaver"), "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
    // Seven signals were sent and each gives one event. All come from one connection and the bus
    // keeps their order, so the list can be compared exactly.
    ASSERT_TRUE(linktest::waitFor([&] { return heard.events.size() >= 7; }, 5000));
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"sleep", "wake", "away", "back", "locked", "unlocked", "saver on"}));
}

// logind's session object as far as the watch asks it: whether the session is in front.
class SessionObject final : public QDBusVirtualObject {
  public:
    // Read when the question arrives, not when the signal is sent, so a test must set it before it
    // emits.
    bool active = false;
    QString introspect(const QString&) const override { return QString(); }
    // Answers only Properties.Get, whatever property is named. Returning false tells QtDBus that
    // the message was not handled here; true means that the reply is already sent.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") ||
            message.member() != QLatin1String("Get"))
            return false;
        // The connection comes in as const while send() is not, so a copy is used; copies share
        // the same underlying connection. Get returns a variant by its D-Bus signature, hence the
        // QDBusVariant around the bool.
        QDBusConnection(connection).send(message.createReply(QVariant::fromValue(QDBusVariant(active))));
        return true;
    }
};

TEST(SystemWatch, ASessionOnlySaidToHaveChangedIsAskedWhetherItIsInFront) {
    linktest::app();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection desktop = bus.connect(QStringLiteral("together-desktop-3"));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.login1")));
    SessionObject session;
    ASSERT_TRUE(desktop.registerVirtualObject(sessionPath, &session));
    QDBusConnection mine = bus.connect(QStringLiteral("together-watch-3"));
    Heard heard;
    const auto watch = SystemWatch::on(mine, mine, sessionPath)(heard.sink());
    linktest::settle(50);

    // Away first, then back: the awaited number of events is 1 for false and 2 for true. Waiting
    // inside the loop matters, because the next round changes the value the object answers with.
    for (const bool active : {false, true}) {
        session.active = active;
        // The map is empty and Active stands only in the list of names, so the signal does not say
        // what the new value is. The watch has to ask the session object for it.
        emitOn(desktop, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
               {QStringLiteral("org.freedesktop.login1.Session"), QVariantMap(), QStringList{QStringLiteral("Active")}});
        ASSERT_TRUE(linktest::waitFor([&] { return heard.events.size() == (active ? 2u : 1u); }, 5000));
    }
    EXPECT_EQ(heard.events, (std::vector<std::string>{"away", "back"}));
    // The object is a local that goes away before the connection does, so it is taken off the bus
    // first.
    desktop.unregisterObject(sessionPath);
}

TEST(SystemWatch, AStrangerPretendingToBeLogindIsNotBelieved) {
    linktest::app();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    // This connection never registers logind's name; the paths, interfaces and members it uses
    // below are the right ones, so only the sender differs.
    QDBusConnection stranger = bus.connect(QStringLiteral("together-stranger"));
    QDBusConnection mine = bus.connect(QStringLiteral("together-watch-2"));
    Heard heard;
    const auto watch = SystemWatch::on(mine, mine, sessionPath)(heard.sink());
    linktest::settle(50);
    emitOn(stranger, QStringLiteral("/org/freedesktop/login1"), "org.freedesktop.login1.Manager", "PrepareForSleep",
           {true});
    emitOn(stranger, sessionPath, "org.freedesktop.login1.Session", "Lock", {});
    // Nothing can be awaited when nothing should happen, so the test gives the signals 200 ms to
    // arrive. In the first test the same two signals give "sleep" and "locked".
    linktest::settle(200);
    EXPECT_TRUE(heard.events.empty());
}

} // namespace
} // namespace pelorix::systemwatchtest
