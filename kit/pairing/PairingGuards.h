#pragma once
// The small values that guard the user's answer on the safety pictures and classify how a pairing
// room ended: the consent gate (pictures awaiting an answer, for a limited time and in limited
// number), the arming of the pair buttons a moment after the pairing window came forward, the
// count of rooms cut after their pictures, and the ending of a room. Times are milliseconds of
// the owner's monotonic clock.
#include "platform/RawEnum.h"

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pelorix {

class ConsentGate {
  public:
    static constexpr std::size_t maxPending = 2;
    static constexpr std::int64_t lifetimeMs = 600000;

    struct Entry {
        std::array<int, 4> code{};
        std::vector<std::uint8_t> digest;
        std::int64_t expires = 0; // live while now < expires
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Ticket {
        std::uint64_t id = 0;
        friend bool operator==(const Ticket&, const Ticket&) = default;
        friend auto operator<=>(const Ticket&, const Ticket&) = default;
    };
    struct Decision {
        bool yes = false;
        std::vector<std::uint8_t> digest; // the digest held for the pictures, on yes
        friend bool operator==(const Decision&, const Decision&) = default;
    };

    // A ticket for pictures to be answered, or absent when two are still live, the code is not four
    // indices of 0 to 63 or the digest is not 32 bytes.
    std::optional<Ticket> offer(std::span<const int> code, std::span<const std::uint8_t> digest, std::int64_t at);
    std::optional<std::array<int, 4>> code(Ticket ticket, std::int64_t at) const;
    std::size_t waiting(std::int64_t at) const;
    // The entry is removed whenever it exists; only a live one decides.
    std::optional<Decision> decide(Ticket ticket, bool yes, std::int64_t at);
    void withdraw(Ticket ticket) { entries_.erase(ticket.id); }

    const std::map<std::uint64_t, Entry>& entries() const { return entries_; }
    std::uint64_t nextId() const { return nextId_; }

  private:
    std::map<std::uint64_t, Entry> entries_;
    std::uint64_t nextId_ = 1;
};

class PairButtonArming {
  public:
    static constexpr std::int64_t delayMs = 1000;
    void cameForward(std::int64_t at) { since_ = at; }
    void wentBack() { since_.reset(); }
    bool armed(std::int64_t at) const { return since_ && at - *since_ >= delayMs; }
    std::optional<std::int64_t> armsAt() const {
        return since_ ? std::optional<std::int64_t>(*since_ + delayMs) : std::nullopt;
    }
    std::optional<std::int64_t> since() const { return since_; }
    friend bool operator==(const PairButtonArming&, const PairButtonArming&) = default;

  private:
    std::optional<std::int64_t> since_;
};

class InterruptedRooms {
  public:
    static constexpr std::size_t warnFrom = 2;
    static constexpr std::int64_t dayMs = 86400000;
    // Records a room cut after its pictures; true once two such rooms lie within a day.
    bool interrupted(std::int64_t at);
    std::size_t count(std::int64_t at) const;
    const std::vector<std::int64_t>& times() const { return times_; }
    friend bool operator==(const InterruptedRooms&, const InterruptedRooms&) = default;

  private:
    std::vector<std::int64_t> times_;
};

enum class PairingEnd { declined, expired, needsUpdate, busy, interrupted, cutAfterCode };

namespace PairingEnds {
// The ending of a room closed for `reason`; a cut after the pictures were shown counts apart.
PairingEnd of(std::string_view reason, bool codeShown);
inline bool counts(PairingEnd end) {
    return end == PairingEnd::cutAfterCode;
}
} // namespace PairingEnds

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::PairingEnd, "declined", "expired", "needsUpdate", "busy", "interrupted", "cutAfterCode");
