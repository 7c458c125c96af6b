/*
 * Turns a monitor's reports into calls of one callback. start stores the callback and makes the
 * monitor; each update from it posts a queued call to report, which decides whether to pass it on.
 * The platform monitor is a bare QObject that serves as context for its signal connections, so
 * destroying it ends them.
 */
#include "together/NetworkWatch.h"

#include <QNetworkInformation>
#include <QTimer>

namespace pelorix {

NetworkWatch::NetworkWatch(QObject* parent) : NetworkWatch(platform(), parent) {}

NetworkWatch::NetworkWatch(Monitor monitor, QObject* parent) : QObject(parent), make_(std::move(monitor)) {}

NetworkWatch::~NetworkWatch() = default;

void NetworkWatch::start(std::function<void()> changed) {
    if (monitor_) return;
    changed_ = std::move(changed);
    started_ = false;
    // Reports come back to this thread through the event loop and only while the monitor exists.
    QPointer<NetworkWatch> self(this);
    // monitor_ is still null while make_ runs, and the platform monitor calls update inside it.
    // Because the call is queued, it reaches the monitor_ check after the assignment; a direct
    // call would lose the first report there.
    monitor_ = make_([self] {
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self && self->monitor_) self->report();
            },
            Qt::QueuedConnection);
    });
}

void NetworkWatch::report() {
    // Of three reports, the first only sets started_, and changed_ runs for the other two.
    if (!started_) {
        started_ = true;
        return;
    }
    if (changed_) changed_();
}

NetworkWatch::Monitor NetworkWatch::platform() {
    return [](std::function<void()> update) {
        auto monitor = std::make_unique<QObject>();
        if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
        if (QNetworkInformation* information = QNetworkInformation::instance()) {
            QObject* context = monitor.get();
            QObject::connect(information, &QNetworkInformation::reachabilityChanged, context, [update] { update(); });
            QObject::connect(information, &QNetworkInformation::isBehindCaptivePortalChanged, context,
                             [update] { update(); });
            QObject::connect(information, &QNetworkInformation::transportMediumChanged, context,
                             [update] { update(); });
            QObject::connect(information, &QNetworkInformation::isMeteredChanged, context, [update] { update(); });
        }
        // The current path, as the first report; without a backend it is the only one.
        update();
        return monitor;
    };
}

} // namespace pelorix
