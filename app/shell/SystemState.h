#pragma once
// Where the system-state watcher hears the desktop: logind's PrepareForSleep and the session's
// Active property on the system bus, the screensaver's ActiveChanged on the session bus, and the
// window system's current desktop. The buses are given, so tests use a private bus with stand-ins.
#include "shell/Lifecycle.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pelorix {

class SystemState : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    static constexpr const char* logindService = "org.freedesktop.login1";

    // `sessionPath` is this session's object path at logind; empty to find it from logind.
    SystemState(Lifecycle& lifecycle, QDBusConnection system, QDBusConnection session,
                QString sessionPath = QString(), QObject* parent = nullptr);
    ~SystemState() override;

    // Listens for the current desktop's changes on the X11 root window (nothing elsewhere).
    void watchDesktops();
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    const QString& sessionPath() const { return sessionPath_; }

  private slots:
    void prepareForSleep(bool sleeping);
    void screensaverActive(bool active);
    void sessionProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

  private:
    void askActive();

    Lifecycle& lifecycle_;
    QDBusConnection system_;
    QDBusConnection session_;
    QString sessionPath_;
    unsigned currentDesktopAtom_ = 0;
    bool filtering_ = false;
};

} // namespace pelorix
