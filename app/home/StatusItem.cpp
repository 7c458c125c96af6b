/*
 * Exports an object and a service name of its own on a D-Bus connection, offers that name to the
 * tray's watcher and keeps the icon and tool tip that the adaptor answers with. The setters store
 * first and signal afterwards, because a host that hears the signal reads the value back.
 * Registering depends on the export done in the constructor and can be repeated when another
 * watcher appears.
 */
#include "home/StatusItem.h"

#include "storage/Log.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QtEndian>

#include <atomic>
#include <unistd.h>

namespace pelorix {

// The order of the fields is the wire format, (iiay): reading has to take them in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusToolTip& tip) {
    argument.beginStructure();
    argument << tip.icon << tip.pixmaps << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusToolTip& tip) {
    argument.beginStructure();
    argument >> tip.icon >> tip.pixmaps >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

StatusItem::StatusItem(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    // The bus has to know these types before the adaptor's properties can be sent, so they are
    // registered ahead of the export.
    qDBusRegisterMetaType<StatusPixmap>();
    qDBusRegisterMetaType<QList<StatusPixmap>>();
    qDBusRegisterMetaType<StatusToolTip>();
    static std::atomic<int> count{0};
    // The process id keeps programs apart and the count keeps items of one program apart: a second
    // item in process 812 ends in -812-2.
    service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++count);
    new StatusItemAdaptor(this);
    if (!bus_.isConnected()) return;
    // The object goes up before the name, so whoever sees the name finds the object behind it.
    exported_ = bus_.registerObject(QString::fromLatin1(path), this) && bus_.registerService(service_);
}

StatusItem::~StatusItem() {
    if (!exported_) return;
    bus_.unregisterService(service_);
    bus_.unregisterObject(QString::fromLatin1(path));
}

bool StatusItem::registerWithWatcher() {
    registered_ = false;
    if (!exported_) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                       QStringLiteral("/StatusNotifierWatcher"),
                                                       QStringLiteral("org.kde.StatusNotifierWatcher"),
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    // Waits up to three seconds; an error or a timeout comes back as another message type and
    // counts as a refusal.
    const QDBusMessage answer = bus_.call(call, QDBus::Block, 3000);
    registered_ = answer.type() == QDBusMessage::ReplyMessage;
    if (!registered_) Log::note(Log::Category::lifecycle, "the tray host did not take the tray item");
    return registered_;
}

void StatusItem::setIcon(const QList<QImage>& sizes) {
    pixmaps_.clear();
    for (const QImage& size : sizes) {
        // Each pixel becomes one 0xAARRGGBB number in the machine's byte order, which the swap
        // below turns into the bus's order: 0x80FF0000 leaves as the bytes 80 FF 00 00.
        const QImage image = size.convertToFormat(QImage::Format_ARGB32);
        QByteArray bytes(image.width() * image.height() * 4, Qt::Uninitialized);
        auto* out = reinterpret_cast<quint32*>(bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps_.push_back({image.width(), image.height(), bytes});
    }
    Q_EMIT newIcon();
}

void StatusItem::setToolTip(const QString& text) {
    if (text == toolTip_) return;
    toolTip_ = text;
    Q_EMIT newToolTip();
}

} // namespace pelorix
