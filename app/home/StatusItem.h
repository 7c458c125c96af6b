#pragma once
// The tray item as a StatusNotifier item on the session bus, for the tray hosts that watch the bus
// (the panels of most desktops today). The item has no menu of its own on the bus: the host asks
// for the context menu at a point and the program shows its own menu there.
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QString>

namespace pelorix {

struct StatusPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb; // 32-bit ARGB, most significant byte first
};

struct StatusToolTip {
    QString icon;
    QList<StatusPixmap> pixmaps;
    QString title;
    QString text;
};

} // namespace pelorix

Q_DECLARE_METATYPE(pelorix::StatusPixmap)
Q_DECLARE_METATYPE(pelorix::StatusToolTip)

namespace pelorix {

class StatusItem : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* path = "/StatusNotifierItem";

    StatusItem(QDBusConnection bus, QObject* parent = nullptr);
    ~StatusItem() override;

    // Registers with the watcher that runs now; false when there is none or it refused.
    bool registerWithWatcher();
    bool registered() const { return registered_; }
    const QString& service() const { return service_; }

    void setIcon(const QList<QImage>& sizes);
    void setToolTip(const QString& text);

    // What the adaptor answers.
    QList<StatusPixmap> pixmaps() const { return pixmaps_; }
    QString toolTip() const { return toolTip_; }

  Q_SIGNALS:
    void activated(const QPoint& at);
    void menuAsked(const QPoint& at);
    // For the adaptor: the host reads the icon or the tool tip again.
    void newIcon();
    void newToolTip();

  private:
    QDBusConnection bus_;
    QString service_;
    QList<StatusPixmap> pixmaps_;
    QString toolTip_;
    bool exported_ = false;
    bool registered_ = false;
};

// The item's interface on the bus.
class StatusItemAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ empty)
    Q_PROPERTY(QList<pelorix::StatusPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(QList<pelorix::StatusPixmap> OverlayIconPixmap READ none)
    Q_PROPERTY(QString AttentionIconName READ empty)
    Q_PROPERTY(QList<pelorix::StatusPixmap> AttentionIconPixmap READ none)
    Q_PROPERTY(pelorix::StatusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
  public:
    explicit StatusItemAdaptor(StatusItem* item) : QDBusAbstractAdaptor(item), item_(item) {
        setAutoRelaySignals(false);
        connect(item, &StatusItem::newIcon, this, &StatusItemAdaptor::NewIcon);
        connect(item, &StatusItem::newToolTip, this, &StatusItemAdaptor::NewToolTip);
    }
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("pelorix"); }
    QString title() const { return QStringLiteral("Pelorix"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString empty() const { return {}; }
    QList<StatusPixmap> iconPixmap() const { return item_->pixmaps(); }
    QList<StatusPixmap> none() const { return {}; }
    StatusToolTip toolTip() const { return {QString(), {}, QStringLiteral("Pelorix"), item_->toolTip()}; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(QStringLiteral("/NO_DBUSMENU")); }

  public Q_SLOTS:
    void Activate(int x, int y) { Q_EMIT item_->activated(QPoint(x, y)); }
    void SecondaryActivate(int x, int y) { Q_EMIT item_->activated(QPoint(x, y)); }
    void ContextMenu(int x, int y) { Q_EMIT item_->menuAsked(QPoint(x, y)); }
    void Scroll(int, const QString&) {}

  Q_SIGNALS:
    void NewIcon();
    void NewToolTip();
    void NewTitle();
    void NewStatus(const QString& status);

  private:
    StatusItem* item_;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusToolTip& tip);

} // namespace pelorix

