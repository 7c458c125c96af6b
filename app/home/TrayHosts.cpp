/*
 * Keeps track of two kinds of tray host, a watcher service on the session bus and the owner of an
 * X selection, and emits one signal when either changes. In both cases the constructor subscribes
 * first and asks for the present state afterwards, so a host that starts in between is not missed.
 * Bus news arrives through the service watcher, X news through the native event filter, and both
 * raise the same generation counter when a host appears.
 */
#include "home/TrayHosts.h"

#include "platform/x11/QtConnection.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

namespace pelorix {

namespace {

// Reads the screen from the DISPLAY variable: ":0.1" gives 1, and a name that cannot be parsed
// gives 0. The host string is allocated by xcb and freed here.
int screenNumber() {
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) return 0;
    std::free(host);
    return screen;
}

xcb_window_t rootOf(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem > 0 && i < number; ++i)
        xcb_screen_next(&it);
    // A number past the last screen gives no window.
    return it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

TrayHosts::TrayHosts(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    const QString service = QString::fromLatin1(watcherService);
    if (bus_.isConnected()) {
        watcher_ = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& owner) { setStatusNotifier(!owner.isEmpty()); });
        if (bus_.interface() && bus_.interface()->isServiceRegistered(service).value()) {
            statusNotifier_ = true;
            ++generation_;
        }
    }

    // The XEmbed tray: the selection's owner changes are told by XFixes, whichever client makes or
    // drops it.
    xcb_connection_t* connection = x11::qtConnection();
    // Without an X connection the XEmbed side stays absent and the bus side works alone.
    if (!connection) return;
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber());
    // The atom is created if no one has used it yet, so the selection can be watched before a tray
    // exists.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom) return;
    selection_ = atom->atom;
    std::free(atom);
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (fixes && fixes->present) {
        // XFixes expects a client to announce its version before other requests; the answer itself
        // is not needed.
        std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
        selectionEvent_ = uint8_t(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        xcb_xfixes_select_selection_input(connection, rootOf(connection, screenNumber()), selection_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    readXembedOwner();
}

TrayHosts::~TrayHosts() {
    // A set event number marks that the filter was installed; the application object may already
    // be gone.
    if (selectionEvent_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TrayHosts::setStatusNotifier(bool present) {
    // A watcher that replaces another is a new host too: the item registers again.
    if (present) ++generation_;
    else if (!statusNotifier_) return;
    statusNotifier_ = present;
    Q_EMIT changed();
}

void TrayHosts::readXembedOwner() {
    xcb_connection_t* connection = x11::qtConnection();
    if (!connection || !selection_) return;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection_), nullptr);
    // A failed request counts as no owner.
    const std::uint32_t owner = reply ? reply->owner : 0;
    std::free(reply);
    // From none to window A and from A to B both count up; from A to none emits the signal without
    // counting.
    if (owner == xembedOwner_) return;
    xembedOwner_ = owner;
    if (owner) ++generation_;
    Q_EMIT changed();
}

bool TrayHosts::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || !selectionEvent_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by a client and is masked off before the comparison.
    if ((event->response_type & 0x7f) != selectionEvent_) return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection_) return false;
    // The owner is asked for again rather than taken from the event, which may be old by the time
    // it is handled. The event is passed on either way.
    readXembedOwner();
    return false;
}

} // namespace pelorix
