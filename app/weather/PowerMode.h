#pragma once
// Whether the system saves power: the weather feed stops asking and showing while it does, and the pet
// rests. On Linux the power-profiles daemon tells it on the system bus, under its newer name or its
// older one (a daemon may answer to both); its "power-saver" profile is low power. Without the daemon
// the system is never in low power. One watch is heard by all.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace pelorix {

class PowerMode {
  public:
    using Heard = std::function<void(bool lowPower)>;
    // A listener is heard while its token is kept.
    using Listening = std::shared_ptr<const Heard>;

    virtual ~PowerMode() = default;
    virtual bool lowPower() const = 0;
    // Told on the main thread each time lowPower() changes.
    Listening listen(Heard heard);

  protected:
    void tell(bool lowPower);

  private:
    std::vector<std::weak_ptr<const Heard>> listeners_;
};

class PowerProfiles : public QObject, public PowerMode {
    Q_OBJECT
  public:
    // Where a daemon answers: its bus name, object and interface.
    struct Daemon {
        const char* service;
        const char* path;
        const char* interface;
    };
    static constexpr Daemon newer{"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles",
                                  "org.freedesktop.UPower.PowerProfiles"};
    static constexpr Daemon older{"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles",
                                  "net.hadess.PowerProfiles"};

    // Asks the daemon on the given bus without waiting for it; until it answers, not low power.
    explicit PowerProfiles(QDBusConnection bus, QObject* parent = nullptr);

    bool lowPower() const override { return lowPower_; }

  private Q_SLOTS:
    void properties(const QString& interface, const QVariantMap& values, const QStringList& invalidated);

  private:
    struct Source {
        Daemon daemon;
        bool saving = false;
    };
    void watch(Source& source);
    void ask(Source& source);
    void set(Source& source, bool saves);

    QDBusConnection bus_;
    // The daemons are told apart by their interface; either one saving power is low power.
    Source sources_[2] = {{newer, false}, {older, false}};
    bool lowPower_ = false;
};

} // namespace pelorix
