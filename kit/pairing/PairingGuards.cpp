/*
 * Holds the small decisions behind a pairing. The gate keeps offered pictures and their digest
 * under a ticket: offer creates the entry, code and waiting only read it, and decide removes it
 * and returns the answer. The room counter keeps cut times for a sliding day, and the last
 * function maps a closing reason to an ending. No clock is read here; callers pass the time, so
 * one gate or counter needs times from a single clock.
 */
#include "pairing/PairingGuards.h"

#include <algorithm>

namespace pelorix {

std::optional<ConsentGate::Ticket> ConsentGate::offer(std::span<const int> code, std::span<const std::uint8_t> digest,
                                                      std::int64_t at) {
    // Expired entries go first, so they don't take up places under maxPending.
    std::erase_if(entries_, [&](const auto& entry) { return at >= entry.second.expires; });
    if (entries_.size() >= maxPending) return std::nullopt;
    if (code.size() != 4 || digest.size() != 32) return std::nullopt;
    if (std::any_of(code.begin(), code.end(), [](int index) { return index < 0 || index > 63; })) return std::nullopt;
    // Ids only count up, so a ticket kept after its entry is gone can't match a newer one.
    const Ticket ticket{nextId_++};
    Entry entry;
    std::copy(code.begin(), code.end(), entry.code.begin());
    entry.digest.assign(digest.begin(), digest.end());
    entry.expires = at + lifetimeMs;
    entries_.emplace(ticket.id, std::move(entry));
    return ticket;
}

std::optional<std::array<int, 4>> ConsentGate::code(Ticket ticket, std::int64_t at) const {
    const auto found = entries_.find(ticket.id);
    if (found == entries_.end() || at >= found->second.expires) return std::nullopt;
    return found->second.code;
}

std::size_t ConsentGate::waiting(std::int64_t at) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return at < entry.second.expires; }));
}

std::optional<ConsentGate::Decision> ConsentGate::decide(Ticket ticket, bool yes, std::int64_t at) {
    const auto found = entries_.find(ticket.id);
    if (found == entries_.end()) return std::nullopt;
    // The entry is taken out before its expiry is checked, so a late answer uses up the ticket
    // too.
    const Entry entry = std::move(found->second);
    entries_.erase(found);
    if (at >= entry.expires) return std::nullopt;
    if (!yes) return Decision{};
    return Decision{true, entry.digest};
}

bool InterruptedRooms::interrupted(std::int64_t at) {
    std::erase_if(times_, [&](std::int64_t time) { return at - time >= dayMs; });
    // The new time counts itself: cuts at 0 and 86399999 give true, but at 86400000 the first has
    // already dropped out.
    times_.push_back(at);
    return times_.size() >= warnFrom;
}

std::size_t InterruptedRooms::count(std::int64_t at) const {
    return static_cast<std::size_t>(
        std::count_if(times_.begin(), times_.end(), [&](std::int64_t time) { return at - time < dayMs; }));
}

PairingEnd PairingEnds::of(std::string_view reason, bool codeShown) {
    if (reason == "declined") return PairingEnd::declined;
    if (reason == "expired") return PairingEnd::expired;
    if (reason == "version") return PairingEnd::needsUpdate;
    if (reason == "busy" || reason == "limited" || reason == "rate_limited") return PairingEnd::busy;
    // Any other reason is treated as a cut, told apart by whether the pictures had been shown.
    return codeShown ? PairingEnd::cutAfterCode : PairingEnd::interrupted;
}

} // namespace pelorix
