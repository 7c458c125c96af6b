/*
 * Turns D-Bus signals from logind and the screensaver into calls of the functions in Events. The
 * constructor subscribes and keeps no other state than the events, the two connections and the
 * session path; from then on each signal enters through a slot, which calls its event directly or
 * by way of activeIs. The constructor only subscribes, so a session that is already locked or in
 * the background is not reported until something changes.
 */
#include "platform/dbus/SystemWatch.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>

#include <unistd.h>

namespace pelorix {

namespace {

constexpr const char* login = "org.freedesktop.login1";
constexpr const char* loginPath = "/org/freedesktop/login1";
constexpr const char* loginManager = "org.freedesktop.login1.Manager";
constexpr const char* loginSession = "org.freedesktop.login1.Session";
constexpr const char* properties = "org.freedesktop.DBus.Properties";
constexpr const char* screensaver = "org.freedesktop.ScreenSaver";

} // namespace

// Blocks the caller for up to 2000 ms while logind answers. The process id is cast to quint32
// because D-Bus matches arguments by type and GetSessionByPID takes an unsigned 32-bit number.
QString SystemWatch::ownSession(QDBusConnection& system) {
    QDBusMessage call = QDBusMessage::createMethodCall(login, loginPath, loginManager, QStringLiteral("GetSessionByPID"));
    call << static_cast<quint32>(::getpid());
    const QDBusReply<QDBusObjectPath> reply = system.call(call, QDBus::Block, 2000);
    if (reply.isValid()) return reply.value().path();
    // A program started outside a login session (a service, a terminal of another session) has
    // none of its own: logind's "auto" session is the one the user sits at.
    return QStringLiteral("/org/freedesktop/login1/session/auto");
}

SystemWatch::SystemWatch(Events events, QDBusConnection system, QDBusConnection session, QString sessionPath,
                         QObject* parent)
    : QObject(parent), events_(std::move(events)), system_(std::move(system)), session_(std::move(session)),
      sessionPath_(std::move(sessionPath)) {
    // The two buses are handled independently: with one missing, the signals of the other still
    // arrive. Without the system bus an empty session path stays empty, since there is no logind
    // to ask.
    if (system_.isConnected()) {
        system_.connect(login, loginPath, loginManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
        // Must come before the subscriptions below, which are bound to this object path.
        if (sessionPath_.isEmpty()) sessionPath_ = ownSession(system_);
        system_.connect(login, sessionPath_, properties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(sessionProperties(QString, QVariantMap, QStringList)));
        system_.connect(login, sessionPath_, loginSession, QStringLiteral("Lock"), this, SLOT(lockedByLogin()));
        system_.connect(login, sessionPath_, loginSession, QStringLiteral("Unlock"), this, SLOT(unlockedByLogin()));
    }
    if (session_.isConnected()) {
        // Desktops publish the screensaver at either path.
        for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"})
            session_.connect(QString(), QString::fromLatin1(path), screensaver, QStringLiteral("ActiveChanged"), this,
                             SLOT(screensaverChanged(bool)));
    }
}

SystemWatch::Source SystemWatch::platform() {
    return on(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), QString());
}

// The buses and path are captured by copy, so one Source can make several watches. With an empty
// path each new watch asks logind for its session again.
SystemWatch::Source SystemWatch::on(QDBusConnection system, QDBusConnection session, QString sessionPath) {
    return [system, session, sessionPath](Events events) -> std::unique_ptr<QObject> {
        return std::make_unique<SystemWatch>(std::move(events), system, session, sessionPath);
    };
}

void SystemWatch::prepareForSleep(bool sleeping) {
    if (sleeping)
        events_.willSleep();
    else
        events_.didWake();
}

void SystemWatch::screensaverChanged(bool active) { events_.screensaverActive(active); }

// Lock and Unlock carry no argument, so each has a slot of its own to supply the flag.
void SystemWatch::lockedByLogin() { events_.sessionLocked(true); }

void SystemWatch::unlockedByLogin() { events_.sessionLocked(false); }

void SystemWatch::sessionProperties(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated) {
    // PropertiesChanged is one signal for all interfaces of an object; its first argument says
    // whose properties changed.
    if (interface != QLatin1String(loginSession)) return;
    if (const auto it = changed.find(QStringLiteral("Active")); it != changed.end())
        activeIs(it->toBool());
    else if (invalidated.contains(QStringLiteral("Active")))
        // Told only that it changed: the value is asked for.
        askActive();
}

void SystemWatch::askActive() {
    QDBusMessage call = QDBusMessage::createMethodCall(login, sessionPath_, properties, QStringLiteral("Get"));
    call << QString::fromLatin1(loginSession) << QStringLiteral("Active");
    // The watcher is a child of this object, so destroying the watch before the reply arrives
    // drops the handler too. A failed reply reports nothing.
    auto* watcher = new QDBusPendingCallWatcher(system_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QDBusVariant> reply = *done;
        done->deleteLater();
        if (!reply.isError()) activeIs(reply.value().variant().toBool());
    });
}

// No earlier value is kept: the same value told twice calls the same event twice.
void SystemWatch::activeIs(bool active) {
    if (active)
        events_.sessionBecameActive();
    else
        events_.sessionResigned();
}

} // namespace pelorix
