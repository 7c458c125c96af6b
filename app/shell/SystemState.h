#pragma once
// Where the system-state watcher hears the desktop: sleep, the session and the screensaver through
// the system watch (the screen lock it leaves to the screensaver), and the window system's current
// desktop. The buses are given, so tests use a private bus with stand-ins.
#include "platform/dbus/SystemWatch.h"
#include "shell/Lifecycle.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace pelorix {

class SystemState : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    // `sessionPath` is this session's object path at logind; empty to find it from logind.
    SystemState(Lifecycle& lifecycle, QDBusConnection system, QDBusConnection session,
                QString sessionPath = QString(), QObject* parent = nullptr);
    ~SystemState() override;

    // Listens for the current desktop's changes on the X11 root window (nothing elsewhere).
    void watchDesktops();
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

    const QString& sessionPath() const { return watch_.sessionPath(); }

  private:
    Lifecycle& lifecycle_;
    SystemWatch watch_;
    unsigned currentDesktopAtom_ = 0;
    bool filtering_ = false;
};

} // namespace pelorix
