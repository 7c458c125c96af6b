/*
 * Posts, replaces and withdraws need notifications over D-Bus, keeping one slot per need. A tell
 * goes through `post`, whose reply reaches `answered`, and that stores the server's id for the
 * next replacement or withdrawal. While a reply is awaited the slot is `asking`, and later tells
 * or clears only leave a wish in it, which `answered` then carries out. At most one wish stands at
 * a time: a tell cancels a withdrawal and a clear cancels a waiting post.
 */
#include "shell/NeedsNotifier.h"

#include "storage/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace pelorix {

namespace {

QDBusMessage call(const char* method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(NeedsNotifier::service),
                                          QString::fromLatin1(NeedsNotifier::path),
                                          QString::fromLatin1(NeedsNotifier::interface), QString::fromLatin1(method));
}

} // namespace

NeedsNotifier::NeedsNotifier(QDBusConnection bus, int timeoutMs, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

unsigned NeedsNotifier::shownId(Need need) const {
    const auto found = slots_.find(need);
    return found == slots_.end() ? 0 : found->second.id;
}

void NeedsNotifier::take() {
    // Also what `clear` checks to know whether anything can have been posted, so `tell` calls this
    // before its first post.
    if (taken_) return;
    taken_ = true;
    // A notification the user dismissed (or that expired) is not replaced: the next tell shows a new one.
    bus_.connect(QString(), QString::fromLatin1(path), QString::fromLatin1(interface),
                 QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
}

bool NeedsNotifier::reachable() {
    // The connection is asked anew on each call; only the log line is limited to once.
    if (bus_.isConnected()) return true;
    if (!toldNoBus_) {
        toldNoBus_ = true;
        Log::problem(Log::Category::settings, "notifications cannot be posted: there is no session bus");
    }
    return false;
}

void NeedsNotifier::askPermission(std::function<void(bool granted)> answer) {
    if (!reachable()) {
        // No server can answer: refused, told on the next turn as any answer is.
        denied_ = true;
        // Queued with this object as context, so the answer never runs inside `askPermission`, and
        // is dropped if the notifier is destroyed first.
        QMetaObject::invokeMethod(this, [answer = std::move(answer)] {
            if (answer) answer(false);
        }, Qt::QueuedConnection);
        return;
    }
    take();
    // The watcher is a child of the notifier, so it goes with it and its handler cannot run on a
    // destroyed object.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call("GetServerInformation"), timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, answer = std::move(answer)](QDBusPendingCallWatcher*) {
                watcher->deleteLater();
                // Only the arrival of a reply counts, not what it says; a timeout is an error too
                // and so reads as refused.
                const bool granted = !watcher->isError();
                denied_ = !granted;
                if (answer) answer(granted);
            });
}

void NeedsNotifier::tell(Need need, const std::string& petName, bool sound) {
    if (!reachable()) return;
    take();
    Slot& slot = slots_[need];
    // The id for the replacement is not known until the reply comes, so the post waits. Only the
    // newest is kept: three tells during one wait lead to two notifications sent, the first and
    // the third.
    if (slot.asking) {
        slot.withdraw = false;
        slot.again = Post{petName, sound};
        return;
    }
    post(need, Post{petName, sound});
}

void NeedsNotifier::post(Need need, const Post& post) {
    Slot& slot = slots_[need];
    QVariantMap hints;
    // The notification specification types this hint as a byte, so the value must be a `uchar`; an
    // int would travel as another D-Bus type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(1)));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("pelorix"));
    if (!post.sound) hints.insert(QStringLiteral("suppress-sound"), true);
    // In the arguments, the slot's id names the notification to replace and 0 asks for a new one;
    // the closing -1 leaves the expiry time to the server.
    QDBusMessage message = call("Notify");
    // The summary is plain text to the server; the body may be read as markup, so it is escaped.
    message.setArguments({QStringLiteral("Pelorix"), QVariant::fromValue(slot.id), QStringLiteral("pelorix"),
                          QString::fromStdString(NeedNotices::title(need, post.petName)),
                          QString::fromStdString(NeedNotices::escaped(NeedNotices::body())), QStringList(), hints,
                          -1});
    slot.asking = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, need](QDBusPendingCallWatcher*) {
        watcher->deleteLater();
        answered(need, watcher->reply());
    });
}

void NeedsNotifier::answered(Need need, const QDBusMessage& reply) {
    Slot& slot = slots_[need];
    // Cleared before the wishes are looked at, since a waiting post sets it again. When the call
    // failed, the earlier id stays, so a notification already shown can still be replaced or
    // withdrawn.
    slot.asking = false;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        slot.id = reply.arguments().constFirst().toUInt();
    else
        Log::problem(Log::Category::settings, "a need's notification was not posted");
    // The need was met while its post was under way; only now is there an id to close.
    if (slot.withdraw) {
        slot.withdraw = false;
        closeId(slot.id);
        slot.id = 0;
    } else if (slot.again) {
        // Copied out first, because the reset destroys the stored post that `post` would otherwise
        // be reading.
        const Post again = *slot.again;
        slot.again.reset();
        post(need, again);
    }
}

void NeedsNotifier::clear(const std::vector<Need>& needs) {
    if (!taken_ || needs.empty()) return;
    for (const Need need : needs) {
        const auto found = slots_.find(need);
        // Found rather than indexed, so clearing a need that was never told adds no empty slot.
        if (found == slots_.end()) continue;
        Slot& slot = found->second;
        // Dropped even while a call is under way, or the reply would bring back a notification for
        // a need already met.
        slot.again.reset();
        if (slot.asking) {
            slot.withdraw = true;
            continue;
        }
        closeId(slot.id);
        slot.id = 0;
    }
}

void NeedsNotifier::closeId(uint id) {
    // An id of 0 means nothing is shown, as after a dismissal, so there is nothing to ask of the
    // server.
    if (id == 0) return;
    QDBusMessage message = call("CloseNotification");
    message.setArguments({QVariant::fromValue(id)});
    // Closing what the server no longer shows is harmless; its answer is not waited for.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
}

void NeedsNotifier::closed(uint id, uint) {
    // Ids that match no slot change nothing. The test against 0 keeps empty slots from matching.
    for (auto& [need, slot] : slots_)
        if (slot.id == id && id != 0) slot.id = 0;
}

} // namespace pelorix
