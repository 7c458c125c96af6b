#pragma once
// Where the tray item can live on this desktop: a StatusNotifier watcher on the session bus or an
// XEmbed tray (the owner of the X selection `_NET_SYSTEM_TRAY_S<screen>`). Both come and go while
// the program runs (a panel that starts after it at login, a tray host that restarts), so they are
// watched rather than asked once.
#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>

#include <cstdint>

class QDBusServiceWatcher;

namespace pelorix {

class TrayHosts : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";

    explicit TrayHosts(QDBusConnection bus, QObject* parent = nullptr);
    ~TrayHosts() override;

    bool statusNotifier() const { return statusNotifier_; }
    bool xembed() const { return xembedOwner_ != 0; }
    bool any() const { return statusNotifier() || xembed(); }
    // Each host that appears (or replaces another) counts up, so an item registered with the host
    // that went knows to register again.
    unsigned generation() const { return generation_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  Q_SIGNALS:
    void changed();

  private:
    void setStatusNotifier(bool present);
    void readXembedOwner();

    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool statusNotifier_ = false;
    std::uint32_t xembedOwner_ = 0;
    std::uint32_t selection_ = 0;
    std::uint8_t selectionEvent_ = 0;
    unsigned generation_ = 0;
};

} // namespace pelorix
