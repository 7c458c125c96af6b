#include "shell/SystemState.h"

#include "platform/x11/QtConnection.h"
#include "together/SystemWatch.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace pelorix {

namespace {

constexpr const char* managerPath = "/org/freedesktop/login1";
constexpr const char* managerInterface = "org.freedesktop.login1.Manager";
constexpr const char* sessionInterface = "org.freedesktop.login1.Session";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* screensaverInterface = "org.freedesktop.ScreenSaver";

} // namespace

SystemState::SystemState(Lifecycle& lifecycle, QDBusConnection system, QDBusConnection session,
                         QString sessionPath, QObject* parent)
    : QObject(parent), lifecycle_(lifecycle), system_(std::move(system)), session_(std::move(session)),
      sessionPath_(std::move(sessionPath)) {
    if (system_.isConnected()) {
        system_.connect(logindService, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
        if (sessionPath_.isEmpty()) sessionPath_ = SystemWatch::ownSession(system_);
        system_.connect(logindService, sessionPath_, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                        SLOT(sessionProperties(QString, QVariantMap, QStringList)));
    }
    if (session_.isConnected()) {
        // Desktops publish the screensaver at either path.
        for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"})
            session_.connect(QString(), QString::fromLatin1(path), screensaverInterface, QStringLiteral("ActiveChanged"),
                             this, SLOT(screensaverActive(bool)));
    }
}

SystemState::~SystemState() {
    if (filtering_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void SystemState::prepareForSleep(bool sleeping) {
    if (sleeping)
        lifecycle_.willSleep();
    else
        lifecycle_.didWake();
}

void SystemState::screensaverActive(bool active) {
    if (active)
        lifecycle_.screensSlept();
    else
        lifecycle_.screensWoke();
}

void SystemState::sessionProperties(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated) {
    if (interface != QLatin1String(sessionInterface)) return;
    if (const auto it = changed.find(QStringLiteral("Active")); it != changed.end()) {
        if (it->toBool())
            lifecycle_.sessionBecameActive();
        else
            lifecycle_.sessionResigned();
    } else if (invalidated.contains(QStringLiteral("Active"))) {
        askActive();
    }
}

void SystemState::askActive() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(logindService, sessionPath_, propertiesInterface, QStringLiteral("Get"));
    call << QString::fromLatin1(sessionInterface) << QStringLiteral("Active");
    auto* watcher = new QDBusPendingCallWatcher(system_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QDBusVariant> reply = *done;
        done->deleteLater();
        if (reply.isError()) return;
        if (reply.value().variant().toBool())
            lifecycle_.sessionBecameActive();
        else
            lifecycle_.sessionResigned();
    });
}

void SystemState::watchDesktops() {
    if (filtering_) return;
    xcb_connection_t* connection = x11::qtConnection();
    if (!connection) return;
    static constexpr char name[] = "_NET_CURRENT_DESKTOP";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return;
    currentDesktopAtom_ = reply->atom;
    std::free(reply);
    // The toolkit already listens for property changes on the root window.
    QCoreApplication::instance()->installNativeEventFilter(this);
    filtering_ = true;
}

bool SystemState::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || currentDesktopAtom_ == 0) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->atom == currentDesktopAtom_) lifecycle_.spaceChanged();
    return false;
}

} // namespace pelorix
