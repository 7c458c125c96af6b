// The Together controller hears sleep, the session and the screen lock over D-Bus: a private bus
// stands in for the system and the session bus, with a stand-in for logind and the screensaver.
#include "../shell/PrivateBus.h"
#include "Fixture.h"
#include "together/SystemWatch.h"

#include <QDBusMessage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelorix::systemwatchtest {
namespace {

void emitOn(QDBusConnection& bus, const QString& path, const char* interface, const char* name,
            const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(path, QString::fromLatin1(interface), QString::fromLatin1(name));
    message.setArguments(arguments);
    bus.send(message);
}

struct Heard {
    std::vector<std::string> events;
    SystemWatch::Events sink() {
        SystemWatch::Events e;
        e.willSleep = [this] { events.push_back("sleep"); };
        e.didWake = [this] { events.push_back("wake"); };
        e.sessionResigned = [this] { events.push_back("away"); };
        e.sessionBecameActive = [this] { events.push_back("back"); };
        e.screenLocked = [this](bool locked) { events.push_back(locked ? "locked" : "unlocked"); };
        return e;
    }
};

const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");

TEST(SystemWatch, SleepTheSessionAndTheLockReachTheController) {
    linktest::app();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection desktop = bus.connect(QStringLiteral("together-desktop"));
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection mine = bus.connect(QStringLiteral("together-watch"));
    Heard heard;
    const auto watch = SystemWatch::on(mine, mine, sessionPath)(heard.sink());
    linktest::settle(50);

    const QString login = QStringLiteral("/org/freedesktop/login1");
    QVariantMap inactive, active;
    inactive.insert(QStringLiteral("Active"), false);
    active.insert(QStringLiteral("Active"), true);
    emitOn(desktop, login, "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    emitOn(desktop, login, "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    emitOn(desktop, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
           {QStringLiteral("org.freedesktop.login1.Session"), inactive, QStringList()});
    emitOn(desktop, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
           {QStringLiteral("org.freedesktop.login1.Session"), active, QStringList()});
    emitOn(desktop, sessionPath, "org.freedesktop.login1.Session", "Lock", {});
    emitOn(desktop, sessionPath, "org.freedesktop.login1.Session", "Unlock", {});
    emitOn(desktop, QStringLiteral("/org/freedesktop/ScreenSaver"), "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
    ASSERT_TRUE(linktest::waitFor([&] { return heard.events.size() >= 7; }, 5000));
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"sleep", "wake", "away", "back", "locked", "unlocked", "locked"}));
}

TEST(SystemWatch, AStrangerPretendingToBeLogindIsNotBelieved) {
    linktest::app();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection stranger = bus.connect(QStringLiteral("together-stranger"));
    QDBusConnection mine = bus.connect(QStringLiteral("together-watch-2"));
    Heard heard;
    const auto watch = SystemWatch::on(mine, mine, sessionPath)(heard.sink());
    linktest::settle(50);
    emitOn(stranger, QStringLiteral("/org/freedesktop/login1"), "org.freedesktop.login1.Manager", "PrepareForSleep",
           {true});
    emitOn(stranger, sessionPath, "org.freedesktop.login1.Session", "Lock", {});
    linktest::settle(200);
    EXPECT_TRUE(heard.events.empty());
}

} // namespace
} // namespace pelorix::systemwatchtest
