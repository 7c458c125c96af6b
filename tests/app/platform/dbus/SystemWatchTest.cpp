// The app hears sleep, the session, the screen lock and the screensaver over D-Bus: a private bus
// stands in for the system and the session bus, with a stand-in for logind and the screensaver.
#include "../../shell/PrivateBus.h"
#include "platform/dbus/SystemWatch.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pelorix::systemwatchtest {
namespace {

// Makes the one application object that Qt's event loop needs, on the first call only.
// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// static, and the object is left alive for the later tests.
void app() {
    static int argc = 1;
    static char name[] = "test_app_platform_dbus";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* made = new QCoreApplication(argc, argv);
    (void)made;
}

// Runs the event loop until the condition holds; false when it did not within the limit.
bool waitFor(const std::function<bool()>& condition, int limitMs) {
    QDeadlineTimer deadline(limitMs);
    // The condition is looked at before the deadline, so one that already holds succeeds even with
    // a limit of 0.
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs the event loop for a while: for checks that something does NOT happen.
void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void emitOn(QDBusConnection& bus, const QString& path, const char* interface, const char* name,
            const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(path, QString::fromLatin1(interface), QString::fromLatin1(name));
    message.setArguments(arguments);
    bus.send(message);
}

// Writes down each callback as a word, in order of arrival, so a test can compare the whole course
// of events at once. The callbacks hold this object's address, so it must stay in place and
// outlive the watch; the tests declare it first for that reason.
struct Heard {
    std::vector<std::string> events;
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

const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");

TEST(SystemWatch, SleepTheSessionTheLockAndTheScreensaverAreHeard) {
    app();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection mine = bus.connect(QStringLiteral("watch"));
    Heard heard;
    // The same private connection serves as both the system and the session bus. The first call
    // gives a function that takes the callbacks, and its result is held to the end of the test to
    // keep the watch going.
    const auto watch = SystemWatch::on(mine, mine, sessionPath)(heard.sink());
    // Lets the watch's subscriptions get through before anything is sent, because a bus does not
    // keep signals for those who start listening later.
    settle(50);

    const QString login = QStringLiteral("/org/freedesktop/login1");
    QVariantMap inactive, active;
    inactive.insert(QStringLiteral("Active"), false);
    active.insert(QStringLiteral("Active"), true);
    // logind sends true just before sleep and false after waking, hence "sleep" and then "wake".
    emitOn(desktop, login, "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    emitOn(desktop, login, "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    emitOn(desktop, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
           {QStringLiteral("org.freedesktop.login1.Session"), inactive, QStringList()});
    emitOn(desktop, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
           {QStringLiteral("org.freedesktop.login1.Session"), active, QStringList()});
    emitOn(desktop, sessionPath, "org.freedesktop.login1.Session", "Lock", {});
    emitOn(desktop, sessionPath, "org.freedesktop.login1.Session", "Unlock", {});
    // Comes from the connection that claimed only logind's name, and is still expected to be
    // heard.
    emitOn(desktop, QStringLiteral("/org/freedesktop/ScreenSaver"), "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
    // Seven signals should give seven events. D-Bus keeps the order of messages from one sender,
    // so the list can be compared as a sequence.
    ASSERT_TRUE(waitFor([&] { return heard.events.size() >= 7; }, 5000));
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"sleep", "wake", "away", "back", "locked", "unlocked", "saver on"}));
}

// logind's session object as far as the watch asks it: whether the session is in front.
class SessionObject final : public QDBusVirtualObject {
  public:
    bool active = false;
    QString introspect(const QString&) const override { return QString(); }
    // Answers any property Get with the current value of active, without looking at which property
    // was asked for. Returning false leaves other calls to Qt, which replies with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.DBus.Properties") ||
            message.member() != QLatin1String("Get"))
            return false;
        // Get returns a D-Bus variant, so the bool is wrapped in QDBusVariant; a plain bool would
        // give the reply another signature.
        QDBusConnection(connection).send(message.createReply(QVariant::fromValue(QDBusVariant(active))));
        return true;
    }
};

TEST(SystemWatch, ASessionOnlySaidToHaveChangedIsAskedWhetherItIsInFront) {
    app();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop-3"));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.login1")));
    SessionObject session;
    ASSERT_TRUE(desktop.registerVirtualObject(sessionPath, &session));
    QDBusConnection mine = bus.connect(QStringLiteral("watch-3"));
    Heard heard;
    const auto watch = SystemWatch::on(mine, mine, sessionPath)(heard.sink());
    settle(50);

    for (const bool active : {false, true}) {
        // Set before the signal goes out, so that the question it prompts finds the new value.
        session.active = active;
        // The map of changed values is empty and "Active" is only listed as invalidated, so the
        // signal does not say what the new value is.
        emitOn(desktop, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
               {QStringLiteral("org.freedesktop.login1.Session"), QVariantMap(), QStringList{QStringLiteral("Active")}});
        // Waits in each round, for one event after false and two after true. Without this, active
        // could turn true before the first question was answered, and "away" would be lost.
        ASSERT_TRUE(waitFor([&] { return heard.events.size() == (active ? 2u : 1u); }, 5000));
    }
    EXPECT_EQ(heard.events, (std::vector<std::string>{"away", "back"}));
    // The session object is destroyed before the connection, being declared after it, so it is
    // taken off the bus first.
    desktop.unregisterObject(sessionPath);
}

TEST(SystemWatch, AStrangerPretendingToBeLogindIsNotBelieved) {
    app();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    // Never registers logind's name, unlike the desktop connection in the other tests; the paths,
    // interfaces and signal names it uses are the same.
    QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));
    QDBusConnection mine = bus.connect(QStringLiteral("watch-2"));
    Heard heard;
    const auto watch = SystemWatch::on(mine, mine, sessionPath)(heard.sink());
    settle(50);
    emitOn(stranger, QStringLiteral("/org/freedesktop/login1"), "org.freedesktop.login1.Manager", "PrepareForSleep",
           {true});
    emitOn(stranger, sessionPath, "org.freedesktop.login1.Session", "Lock", {});
    // Silence has no event to wait for, so the loop runs for a fixed 200 ms, in which a believed
    // signal would have been written down.
    settle(200);
    EXPECT_TRUE(heard.events.empty());
}

} // namespace
} // namespace pelorix::systemwatchtest
