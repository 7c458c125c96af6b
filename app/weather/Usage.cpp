/*
 * Gives the usage feed's core its time, randomness and network. standard() fills in the services,
 * the constructor takes them over and adds the wardrobe, and switched() starts or stops the timer
 * whose ticks call the core's look(). Posts go through the relay poster, and only the status of
 * the answer goes back to the core.
 */
#include "weather/Usage.h"

#include "character/Wardrobe.h"
#include "pairing/Crypto.h"
#include "petlife/PetTime.h"
#include "platform/AtomicFile.h"
#include "together/RelayHTTP.h"

#include <QLocale>
#include <QPointer>
#include <QSysInfo>

namespace pelorix {

UsageFeed::Services UsageFeed::standard(std::shared_ptr<const UserCalendar> calendar, std::function<double()> now) {
    Services services;
    services.core.now = now;
    services.core.day = [calendar](double moment) { return PetTime::day(moment, *calendar); };
    services.core.wait = &UsageFeed::randomWait;
    // The shared poster is made at the first post, so a feed that never posts makes none.
    services.core.post = [](const std::string& route, const std::string& body, UsageFeedCore::Done done) {
        poster(RelayHTTP::shared())(route, body, std::move(done));
    };
    return services;
}

std::function<void(const std::string&, const std::string&, UsageFeedCore::Done)> UsageFeed::poster(RelayHTTP& http) {
    // The weak pointer turns null when the poster is destroyed, so a later post takes the branch
    // below instead of touching a dead object.
    QPointer<RelayHTTP> relay(&http);
    return [relay](const std::string& route, const std::string& body, UsageFeedCore::Done done) {
        if (!relay) {
            // Without the poster the answer still comes later, never from inside the call.
            QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
            return;
        }
        relay->post(route, body, [done = std::move(done)](RelayHTTP::Answer answer) { done(answer.status); });
    };
}

std::int64_t UsageFeed::randomWait() {
    // Both ends count: 60 to 3600 s makes 3541 values. A drawn 3540 gives 3600 s, and 3541 wraps
    // round to 60 s.
    constexpr std::uint32_t span = UsageDay::waitMax - UsageDay::waitMin + 1;
    // Rejection keeps every whole second of the range equally likely.
    constexpr std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    while (true) {
        const auto bytes = Crypto::randomBytes(4);
        // If the random source fails, the longest wait is used rather than looping on.
        if (bytes.size() != 4) return UsageDay::waitMax;
        const std::uint32_t value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                    (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
        if (value < limit) return UsageDay::waitMin + value % span;
    }
}

// A missing or unparsable file gives an empty catalogue, not an error. Only the id and slot of
// each outfit are kept.
UsageWardrobe UsageFeed::readWardrobe(const std::filesystem::path& stage) {
    UsageWardrobe out;
    const auto bytes = AtomicFile::read(stage / "data" / "outfits.json", 1 << 20);
    if (!bytes) return out;
    const auto raw = Brain::Wardrobe::Raw::parse(*bytes);
    if (!raw) return out;
    for (const auto& item : Brain::Wardrobe::readOutfits(raw)) out.push_back({item.id, item.slot});
    return out;
}

std::string UsageFeed::appVersion() {
    return PELORIX_APP_VERSION;
}

std::int64_t UsageFeed::osMajor() {
    bool ok = false;
    // A kernel version such as "6.8.0-generic" is cut at its first dot and gives 6; if that part
    // is no number, the result is 0.
    const int major = QSysInfo::kernelVersion().section('.', 0, 0).toInt(&ok);
    return ok ? major : 0;
}

std::string UsageFeed::language() {
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty()) return "en";
    // Only the user's first language counts: "de-AT" becomes "de", while "fr-FR" gives "en" even
    // if German comes second.
    const std::string first = languages.first().left(2).toLower().toStdString();
    for (const char* spoken : {"tr", "ja", "de", "es"})
        if (first == spoken) return first;
    return "en";
}

UsageFeed::UsageFeed(Services services, QObject* parent)
    : QObject(parent), core_(std::move(services.core)) {
    // The member is read at each call, so the owner may fill it after construction.
    core_.wardrobe = [this] { return wardrobe; };
    timer_.setInterval(static_cast<int>(services.minute.count()));
    // A minute look may come a little late: the system may bundle it with other wake-ups.
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { core_.look(); });
}

void UsageFeed::switched(bool on) {
    // Stopping first means that switching on again begins a full new minute. The timer is settled
    // before the core hears of the switch.
    timer_.stop();
    if (on) timer_.start();
    core_.switched(on);
}

} // namespace pelorix
