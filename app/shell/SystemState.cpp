/*
 * Translates desktop and system events into calls on the Lifecycle. Sleep, session and screensaver
 * events arrive through the SystemWatch callbacks, while desktop switches are picked out of the
 * application's native X11 events once watchDesktops has installed the filter.
 */
#include "shell/SystemState.h"

#include "platform/x11/QtConnection.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace pelorix {

namespace {

// The callbacks keep a reference to the lifecycle, so it must outlive the watch that holds them.
SystemWatch::Events toLifecycle(Lifecycle& lifecycle) {
    SystemWatch::Events events;
    events.willSleep = [&lifecycle] { lifecycle.willSleep(); };
    events.didWake = [&lifecycle] { lifecycle.didWake(); };
    events.sessionResigned = [&lifecycle] { lifecycle.sessionResigned(); };
    events.sessionBecameActive = [&lifecycle] { lifecycle.sessionBecameActive(); };
    events.screensaverActive = [&lifecycle](bool active) {
        if (active)
            lifecycle.screensSlept();
        else
            lifecycle.screensWoke();
    };
    return events;
}

} // namespace

SystemState::SystemState(Lifecycle& lifecycle, QDBusConnection system, QDBusConnection session,
                         QString sessionPath, QObject* parent)
    : QObject(parent), lifecycle_(lifecycle),
      watch_(toLifecycle(lifecycle), std::move(system), std::move(session), std::move(sessionPath)) {}

SystemState::~SystemState() {
    // The application object may already be gone at this point.
    if (filtering_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void SystemState::watchDesktops() {
    if (filtering_) return;
    xcb_connection_t* connection = x11::qtConnection();
    // Without an X11 connection nothing is installed, and filtering_ stays false, so a later call
    // can try again.
    if (!connection) return;
    static constexpr char name[] = "_NET_CURRENT_DESKTOP";
    // The length leaves out the closing zero: 21 - 1 = 20 characters. The 0 before it asks the
    // server to create the atom if it does not exist yet.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return;
    currentDesktopAtom_ = reply->atom;
    // xcb allocates the reply with malloc and leaves freeing it to the caller.
    std::free(reply);
    // The toolkit already listens for property changes on the root window.
    QCoreApplication::instance()->installNativeEventFilter(this);
    filtering_ = true;
}

bool SystemState::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || currentDesktopAtom_ == 0) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->atom == currentDesktopAtom_) lifecycle_.spaceChanged();
    // False lets the event go on to Qt, also after it was used here.
    return false;
}

} // namespace pelorix
