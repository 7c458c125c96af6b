#pragma once
// A private session bus of its own dbus-daemon, for tests in which the desktop's services answer:
// connections are made and named by the test and closed with the bus. The daemon never outlives the
// test program.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace pelorix::test {

class PrivateBus {
  public:
    PrivateBus() {
        // The daemon ends with the test program however it ends: a bus kept to the program's exit,
        // a failed test or a crash leaves nothing running.
        const pid_t parent = ::getpid();
        daemon_.setChildProcessModifier([parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(1);
        });
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address")});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const auto& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QDBusConnection connect(const QString& name) {
        names_.push_back(name);
        return QDBusConnection::connectToBus(address_, name);
    }
    bool ready() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

  private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace pelorix::test
