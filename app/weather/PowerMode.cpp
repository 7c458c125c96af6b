#include "weather/PowerMode.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace pelorix {

namespace {

constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* profileName = "ActiveProfile";

bool saving(const QVariant& profile) {
    return profile.toString() == QLatin1String("power-saver");
}

} // namespace

PowerMode::Listening PowerMode::listen(Heard heard) {
    auto kept = std::make_shared<const Heard>(std::move(heard));
    std::erase_if(listeners_, [](const std::weak_ptr<const Heard>& l) { return l.expired(); });
    listeners_.push_back(kept);
    return kept;
}

void PowerMode::tell(bool lowPower) {
    // A listener may stop listening, or another start, while it is told.
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
        if (const auto heard = listener.lock()) (*heard)(lowPower);
}

PowerProfiles::PowerProfiles(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected()) return;
    // Only the daemon that owns the name is heard.
    bus_.connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(propertiesInterface),
                 QStringLiteral("PropertiesChanged"), this, SLOT(properties(QString, QVariantMap, QStringList)));
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(service), bus_, QDBusServiceWatcher::WatchForOwnerChange,
                                       this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                if (owner.isEmpty())
                    set(false);
                else
                    ask();
            });
    ask();
}

void PowerProfiles::properties(const QString& changedInterface, const QVariantMap& values,
                               const QStringList& invalidated) {
    if (changedInterface != QLatin1String(interface)) return;
    if (const auto it = values.find(QString::fromLatin1(profileName)); it != values.end())
        set(saving(*it));
    else if (invalidated.contains(QString::fromLatin1(profileName)))
        ask();
}

void PowerProfiles::ask() {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                                       QString::fromLatin1(propertiesInterface), QStringLiteral("Get"));
    call << QString::fromLatin1(interface) << QString::fromLatin1(profileName);
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QDBusVariant> reply = *done;
        done->deleteLater();
        // No daemon, or one that does not answer: the system does not save power.
        set(!reply.isError() && saving(reply.value().variant()));
    });
}

void PowerProfiles::set(bool lowPower) {
    if (lowPower == lowPower_) return;
    lowPower_ = lowPower;
    tell(lowPower);
}

} // namespace pelorix
