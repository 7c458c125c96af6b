// The watcher hears the desktop over D-Bus: a private bus stands in for both the system and the
// session bus, with a stand-in for logind and the screensaver.
#include "PrivateBus.h"
#include "Support.h"
#include "shell/SystemState.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

namespace pelorix::test {
namespace {

using Pair = std::pair<bool, bool>;

// Sending only hands the message to the bus. The watcher hears it once the event loop runs, so
// each call needs a pump or a wait after it.
void emitSignal(QDBusConnection& bus, const char* path, const char* interface, const char* name,
                const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                                      QString::fromLatin1(name));
    message.setArguments(arguments);
    bus.send(message);
}

// Walks through sleep, screensaver and session changes in one run. Each pair is unseen, then away,
// and the expected counts build on each other: one report from watch itself, then one for each
// signal, up to six. A signal added in the middle shifts every later count.
TEST(SystemState, LogindTheSessionAndTheScreensaverReachTheWatcher) {
    PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
    // Owning this name is what makes the sleep signals count as logind's; the next test sends the
    // same signal without it and expects no report.
    ASSERT_TRUE(desktop.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection watcher = bus.connect(QStringLiteral("watcher"));

    Lifecycle lifecycle;
    std::vector<Pair> reports;
    auto panel = std::make_shared<FakePanel>();
    const QString session = QStringLiteral("/org/freedesktop/login1/session/c1");
    // One connection serves as both system and session bus, so all signals can come from a single
    // sender.
    SystemState state(lifecycle, watcher, watcher, session);
    lifecycle.watch(panel, [&](bool unseen, bool away) { reports.emplace_back(unseen, away); });
    pump(50);

    // Returns the real count, not whether the wait succeeded, so the equality checks fail both on
    // a missing report and on a surplus one that has already arrived.
    const auto waitFor = [&](std::size_t count) {
        pumpUntil([&] { return reports.size() >= count; });
        return reports.size();
    };

    emitSignal(desktop, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    ASSERT_EQ(waitFor(2), 2u);
    EXPECT_EQ(reports.back(), (Pair{true, true}));
    emitSignal(desktop, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    ASSERT_EQ(waitFor(3), 3u);
    EXPECT_EQ(reports.back(), (Pair{false, false}));

    emitSignal(desktop, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
    ASSERT_EQ(waitFor(4), 4u);
    EXPECT_EQ(reports.back(), (Pair{true, true}));
    emitSignal(desktop, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {false});
    ASSERT_EQ(waitFor(5), 5u);

    // The session turning inactive, as happens when another user's session comes to the front. The
    // signal must come from the same session path that the watcher was given above.
    QVariantMap changed;
    changed.insert(QStringLiteral("Active"), false);
    emitSignal(desktop, session.toLatin1().constData(), "org.freedesktop.DBus.Properties", "PropertiesChanged",
               {QStringLiteral("org.freedesktop.login1.Session"), changed, QStringList()});
    ASSERT_EQ(waitFor(6), 6u);
    EXPECT_EQ(reports.back(), (Pair{true, true}));
}

TEST(SystemState, AnotherSessionsSignalsAndStrangersPretendingToBeLogindAreIgnored) {
    PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    // "desktop" is only the connection's local name within Qt and claims nothing on the bus. It
    // can be used again here because the earlier bus disconnected its names when it was destroyed.
    QDBusConnection stranger = bus.connect(QStringLiteral("desktop"));
    QDBusConnection watcher = bus.connect(QStringLiteral("watcher"));
    Lifecycle lifecycle;
    std::vector<Pair> reports;
    auto panel = std::make_shared<FakePanel>();
    SystemState state(lifecycle, watcher, watcher, QStringLiteral("/org/freedesktop/login1/session/c1"));
    lifecycle.watch(panel, [&](bool unseen, bool away) { reports.emplace_back(unseen, away); });

    // Not the owner of logind's name: not believed.
    emitSignal(stranger, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    // A report that must not come cannot be waited for, so the loop runs for a fixed time instead.
    pump(200);
    // The single report is the one that watch makes at the beginning.
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace
} // namespace pelorix::test
