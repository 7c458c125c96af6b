#pragma once
// Where the app hears that the computer goes to sleep or wakes, that the user's session stops or
// starts being the one in front, and that the screen locks or the screensaver starts: logind's
// PrepareForSleep, the session's Active property and its Lock/Unlock signals on the system bus, the
// screensaver's ActiveChanged on the session bus. Only logind's name owner is believed. Each user
// takes the events it needs; the others stay no-ops. The buses are given, so tests use a private
// bus with stand-ins.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace pelorix {

class SystemWatch : public QObject {
    Q_OBJECT
  public:
    struct Events {
        std::function<void()> willSleep = [] {};
        std::function<void()> didWake = [] {};
        std::function<void()> sessionResigned = [] {};
        std::function<void()> sessionBecameActive = [] {};
        // logind's Lock and Unlock of this session.
        std::function<void(bool locked)> sessionLocked = [](bool) {};
        // The screensaver's ActiveChanged.
        std::function<void(bool active)> screensaverActive = [](bool) {};
    };
    // Makes a watch that reports to the events; the reports stop when it is destroyed.
    using Source = std::function<std::unique_ptr<QObject>(Events events)>;

    // `sessionPath` is this session's object path at logind; empty to ask logind for it.
    SystemWatch(Events events, QDBusConnection system, QDBusConnection session, QString sessionPath = QString(),
                QObject* parent = nullptr);

    // The desktop's own buses.
    static Source platform();
    // Given buses, for tests.
    static Source on(QDBusConnection system, QDBusConnection session, QString sessionPath);

    const QString& sessionPath() const { return sessionPath_; }
    // This process's session path at logind.
    static QString ownSession(QDBusConnection& system);

  private Q_SLOTS:
    void prepareForSleep(bool sleeping);
    void screensaverChanged(bool active);
    void sessionProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void lockedByLogin();
    void unlockedByLogin();

  private:
    void askActive();
    void activeIs(bool active);

    Events events_;
    QDBusConnection system_;
    QDBusConnection session_;
    QString sessionPath_;
};

} // namespace pelorix
