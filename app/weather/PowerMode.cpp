/*
 * Follows the power profile on the bus and tells listeners when low power begins or ends. Each of
 * the two daemon names has its own Source, kept current by change signals, by owner changes and by
 * an asynchronous question. All of these end in set(), which joins both sources into one answer
 * and calls tell() only when that answer changes.
 */
#include "weather/PowerMode.h"

#include "storage/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <algorithm>
#include <iterator>

namespace pelorix {

namespace {

constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* profileName = "ActiveProfile";

// A value that cannot be turned into text gives an empty string here, and so counts as not saving.
bool saving(const QVariant& profile) {
    return profile.toString() == QLatin1String("power-saver");
}

} // namespace

// The list holds only weak pointers, so the returned token alone keeps the listener alive. Tokens
// that were dropped are swept out at each new call. The listener is not told the present state,
// only later changes.
PowerMode::Listening PowerMode::listen(Heard heard) {
    auto kept = std::make_shared<const Heard>(std::move(heard));
    std::erase_if(listeners_, [](const std::weak_ptr<const Heard>& l) { return l.expired(); });
    listeners_.push_back(kept);
    return kept;
}

void PowerMode::tell(bool lowPower) {
    // A listener may stop listening, or another start, while it is told.
    const auto listeners = listeners_;
    // Locking keeps the function alive until its call returns, even if it drops its own token
    // meanwhile. One added during the round is not in the copy and waits for the next change.
    for (const auto& listener : listeners)
        if (const auto heard = listener.lock()) (*heard)(lowPower);
}

PowerProfiles::PowerProfiles(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    // Without a bus nothing is watched, and lowPower() stays false.
    if (!bus_.isConnected()) return;
    for (Source& source : sources_) watch(source);
}

// Subscribes before asking, so a change that comes while the answer is under way is still heard.
// The lambdas keep a reference to the source, which is valid because sources_ is a member array
// that never moves.
void PowerProfiles::watch(Source& source) {
    const Daemon daemon = source.daemon;
    // Only the daemon that owns the name is heard.
    bus_.connect(QString::fromLatin1(daemon.service), QString::fromLatin1(daemon.path),
                 QString::fromLatin1(propertiesInterface), QStringLiteral("PropertiesChanged"), this,
                 SLOT(properties(QString, QVariantMap, QStringList)));
    auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(daemon.service), bus_,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this, &source](const QString&, const QString&, const QString& owner) {
                // An empty owner means the daemon left the bus, so its last word no longer counts.
                // A new owner may have another profile and is asked afresh.
                if (owner.isEmpty())
                    set(source, false);
                else
                    ask(source);
            });
    ask(source);
}

void PowerProfiles::properties(const QString& changedInterface, const QVariantMap& values,
                               const QStringList& invalidated) {
    for (Source& source : sources_) {
        if (changedInterface != QLatin1String(source.daemon.interface)) continue;
        // The signal may carry the new value or only name the property as invalidated; in the
        // second case the value has to be fetched.
        if (const auto it = values.find(QString::fromLatin1(profileName)); it != values.end())
            set(source, saving(*it));
        else if (invalidated.contains(QString::fromLatin1(profileName)))
            ask(source);
    }
}

void PowerProfiles::ask(Source& source) {
    const Daemon daemon = source.daemon;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(daemon.service),
                                                       QString::fromLatin1(daemon.path),
                                                       QString::fromLatin1(propertiesInterface), QStringLiteral("Get"));
    call << QString::fromLatin1(daemon.interface) << QString::fromLatin1(profileName);
    // The call gives up after 5000 ms, and that arrives as an error reply, so finished comes
    // either way.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, &source](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QDBusVariant> reply = *done;
        done->deleteLater();
        // No daemon, or one that does not answer: the system does not save power.
        set(source, !reply.isError() && saving(reply.value().variant()));
    });
}

// With newer saving and older not, low power is on. If older then saves too, nobody is told, and
// if newer stops, it stays on until older stops as well.
void PowerProfiles::set(Source& source, bool saves) {
    source.saving = saves;
    const bool lowPower = std::any_of(std::begin(sources_), std::end(sources_), [](const Source& s) { return s.saving; });
    if (lowPower == lowPower_) return;
    // Stored before tell(), so a listener that calls lowPower() reads the new value.
    lowPower_ = lowPower;
    if (lowPower)
        Log::note(Log::Category::lifecycle, "low power began");
    else
        Log::note(Log::Category::lifecycle, "low power ended");
    tell(lowPower);
}

} // namespace pelorix
