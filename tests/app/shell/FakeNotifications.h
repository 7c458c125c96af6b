/*
 * Puts a fake notification service and the program under test on two connections of one private
 * bus, so real D-Bus messages pass between them. Each incoming call is recorded first and then
 * answered, refused or held according to the mode. A test releases held calls itself by switching
 * the mode and passing them to reply. One mutex guards the mode, the recorded calls and the held
 * messages, and the reading helpers return copies made under it.
 */
#pragma once
// A stand-in for the desktop's notification server on a private bus: it records every call and
// answers, refuses or holds them as a test asks.
#include "PrivateBus.h"
#include "shell/NeedsNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <mutex>
#include <vector>

namespace pelorix::test {

// The notification server's side of the protocol, recording every call.
class FakeNotificationServer final : public QDBusVirtualObject {
  public:
    enum class Mode { answer, refuse, hold };
    struct Call {
        QString method;
        QVariantList arguments;
    };

    QString introspect(const QString&) const override { return {}; }
    // Recording comes before the mode is looked at, so refused and held calls are counted too.
    // Returning true tells Qt the message is dealt with; for a held one this means no reply goes
    // out and the caller keeps waiting.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        std::lock_guard lock(mutex);
        calls.push_back({message.member(), message.arguments()});
        if (mode == Mode::refuse) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                     QStringLiteral("no")));
            return true;
        }
        if (mode == Mode::hold) {
            held.push_back(message);
            return true;
        }
        reply(message, connection);
        return true;
    }
    // Takes no lock: handleMessage and the tests that release held messages already own the mutex,
    // which is not recursive, so locking here would deadlock.
    void reply(const QDBusMessage& message, const QDBusConnection& connection) {
        if (message.member() == QLatin1String("Notify")) {
            // Argument 1 is the id to replace. A nonzero id is given back unchanged; 0 gets a new
            // one, so the first is 41 and the next 42.
            uint replaces = message.arguments().value(1).toUInt();
            connection.send(message.createReply(QVariant::fromValue(replaces != 0 ? replaces : ++lastId)));
        } else if (message.member() == QLatin1String("GetServerInformation")) {
            connection.send(message.createReply({QStringLiteral("fake"), QStringLiteral("tests"),
                                                 QStringLiteral("1"), QStringLiteral("1.2")}));
        } else {
            connection.send(message.createReply());
        }
    }
    std::vector<Call> notifies() {
        std::lock_guard lock(mutex);
        std::vector<Call> found;
        for (const auto& call : calls)
            if (call.method == QLatin1String("Notify")) found.push_back(call);
        return found;
    }
    std::vector<uint> closes() {
        std::lock_guard lock(mutex);
        std::vector<uint> found;
        for (const auto& call : calls)
            if (call.method == QLatin1String("CloseNotification")) found.push_back(call.arguments.value(0).toUInt());
        return found;
    }
    // Counts calls of every method, which lets a test show that nothing at all was sent.
    std::size_t count() {
        std::lock_guard lock(mutex);
        return calls.size();
    }

    std::mutex mutex;
    Mode mode = Mode::answer;
    std::vector<Call> calls;
    std::vector<QDBusMessage> held;
    uint lastId = 40;
};

// The fake server on a bus of its own, and the connection the program under test talks over.
struct NotificationRig {
    // The bus is declared first because the connections below are made from it in their
    // initialisers, and so it is also destroyed last.
    PrivateBus bus;
    FakeNotificationServer server;
    QDBusConnection desktop = bus.connect(QStringLiteral("notify-desktop"));
    QDBusConnection app = bus.connect(QStringLiteral("notify-app"));

    // The object is registered before the name, so a caller that finds the service also finds the
    // object. Not done on construction, so a test can first ask while nobody owns the name.
    bool serve() {
        return bus.ready() && desktop.registerVirtualObject(QString::fromLatin1(NeedsNotifier::path), &server) &&
               desktop.registerService(QString::fromLatin1(NeedsNotifier::service));
    }
};

} // namespace pelorix::test
