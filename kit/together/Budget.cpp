/*
 * Limits how often something is let through, with the times passed in by the caller. The bucket
 * earns tokens for elapsed time and spends them on request. The limiter sends a touch at once when
 * its window is open and otherwise holds one merged touch, which `tick` releases from the time
 * `nextWake` names.
 */
#include "together/Budget.h"

#include "pairing/PartnerCatalog.h"
#include "together/Millis.h"

#include <algorithm>

namespace pelorix {

// The bucket starts full. A `perMs` of 0 or less becomes 1, since `take` divides by it.
Budget::Budget(int capacity_, std::int64_t perMs_)
    : capacity(capacity_), perMs(perMs_ > 0 ? perMs_ : 1), tokens(capacity_) {}

bool Budget::take(int count, std::int64_t at) {
    if (last && *last < at) {
        // In doubles: the difference of two arbitrary times may not fit an integer.
        const double elapsed = static_cast<double>(at) - static_cast<double>(*last);
        // An empty bucket fills in `perMs`: with a capacity of 10 and a `perMs` of 1000, 250 ms
        // earn 2.5 tokens. The fraction is kept for later calls.
        tokens = std::min(static_cast<double>(capacity), tokens + elapsed * capacity / static_cast<double>(perMs));
    }
    // An earlier time must not move this back, or the same stretch would be refilled twice.
    if (!last || *last < at) last = at;
    if (count <= 0 || tokens < count) return false;
    tokens -= count;
    return true;
}

std::optional<std::string> TouchLimiter::partnerGesture(std::string_view gesture) {
    if (gesture == "pet" || gesture == "scratch") return std::string("pet");
    if (gesture == "poke" || gesture == "tickle" || gesture == "treat") return std::string(gesture);
    if (gesture == "kick" || gesture == "slap") return std::string("kick");
    return std::nullopt;
}

std::optional<TouchLimiter::Touch> TouchLimiter::add(std::string_view gesture, std::string_view zone,
                                                     std::int64_t at) {
    const auto mapped = partnerGesture(gesture);
    const auto& zones = PartnerCatalog::ids().find("zones")->second;
    if (!mapped || std::find(zones.begin(), zones.end(), zone) == zones.end()) return std::nullopt;
    if (lastSent_ && at < Millis::plus(*lastSent_, windowMs)) {
        // A different touch replaces the waiting one, so the latest kind wins and its count
        // restarts at 1.
        if (pending_ && pending_->gesture == *mapped && pending_->zone == zone)
            pending_->count = std::min(pending_->count + 1, maxCount);
        else
            pending_ = Touch{*mapped, std::string(zone), 1};
        return std::nullopt;
    }
    lastSent_ = at;
    pending_.reset();
    return Touch{*mapped, std::string(zone), 1};
}

std::optional<TouchLimiter::Touch> TouchLimiter::tick(std::int64_t at) {
    if (!pending_ || !lastSent_ || at < Millis::plus(*lastSent_, windowMs)) return std::nullopt;
    auto out = std::move(pending_);
    // Moving from an optional leaves it engaged, so without the reset the moved-from touch would
    // still count as pending.
    pending_.reset();
    lastSent_ = at;
    return out;
}

std::optional<std::int64_t> TouchLimiter::nextWake() const {
    if (!pending_ || !lastSent_) return std::nullopt;
    return Millis::plus(*lastSent_, windowMs);
}

} // namespace pelorix
