/*
 * Registers this process on the session bus and passes activations from the adaptor to the
 * comeForward callback; askToComeForward is the calling side of the same exchange.
 */
#include "shell/RunningCopy.h"

#include <QDBusMessage>

namespace pelorix {

RunningCopy::RunningCopy(QDBusConnection bus, std::function<void()> comeForward, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), comeForward_(std::move(comeForward)) {
    // A child of this object, which frees it; registerObject exports such adaptors by default.
    new RunningCopyAdaptor(this);
    if (!bus_.isConnected()) return;
    // The object goes first, so whoever finds the name also finds something to call.
    answering_ = bus_.registerObject(QString::fromLatin1(path), this) &&
                 bus_.registerService(QString::fromLatin1(service));
}

RunningCopy::~RunningCopy() {
    if (!answering_) return;
    bus_.unregisterService(QString::fromLatin1(service));
    bus_.unregisterObject(QString::fromLatin1(path));
}

bool RunningCopy::askToComeForward(QDBusConnection bus) {
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    call << QVariantMap();
    // Blocks for up to 3000 ms; an error or a timeout counts as no answer.
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

} // namespace pelorix
