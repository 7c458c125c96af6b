#pragma once
// Every text a stage sends passes one inbox before the shell acts on it: the inbox bounds its size,
// rate-limits stage messages overall and per kind, checks it against the catalogue and types it.
// Whatever it refuses it counts under one reason and drops; nothing is reported to the sender.
#include "protocol/BridgeCatalog.h"
#include "protocol/StageMessage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

// Tokens refill continuously at a fixed rate up to a capacity; each admitted message takes one.
struct TokenBucket {
    double capacity = 1;
    double perSecond = 1;
    double tokens = 1;
    std::optional<double> refilledAt; // the time of the last take; absent before the first

    // A full bucket that was never taken from.
    static TokenBucket full(double capacity, double perSecond);
    // Takes one token if one is there. A clock that steps back (or is not a time at all) neither
    // refills the bucket nor moves its mark back.
    bool take(double now);

    friend bool operator==(const TokenBucket&, const TokenBucket&) = default;
};

class StageInbox {
  public:
    // Refused texts by reason.
    struct Dropped {
        std::int64_t tooLarge = 0;  // more than 8192 UTF-8 bytes
        std::int64_t tooFast = 0;   // the overall bucket or the kind's bucket was empty
        std::int64_t malformed = 0; // no text, not JSON, not an object, no string "t"
        std::int64_t unknown = 0;   // "t" names no stage message
        std::int64_t invalid = 0;   // a field missing or not valid, or no typed message
        std::int64_t total() const { return tooLarge + tooFast + malformed + unknown + invalid; }
        friend bool operator==(const Dropped&, const Dropped&) = default;
    };

    // Both buckets of at least 1; NaN counts as 1. Every stage message kind gets its own bucket of
    // its rate a second.
    explicit StageInbox(double capacity = BridgeCatalog::capacity,
                        double perSecond = BridgeCatalog::ratePerSecond);

    // Admits one text that arrived at `now` (seconds, the host's monotonic clock) and gives its typed
    // message, or absent after counting the drop.
    std::optional<StageMessage> accept(std::optional<std::string_view> text, double now);

    // A new page begins: its "hello" and "ready" get full buckets, so a page that reloads moments
    // after the last one is not refused under the old page's rate. Counts and other buckets stay.
    void newPage();

    const Dropped& dropped() const { return dropped_; }
    std::int64_t accepted() const { return accepted_; }
    const TokenBucket& overall() const { return overall_; }
    const std::map<std::string, TokenBucket, std::less<>>& perKind() const { return perKind_; }

    friend bool operator==(const StageInbox&, const StageInbox&) = default;

  private:
    Dropped dropped_;
    std::int64_t accepted_ = 0;
    TokenBucket overall_;
    std::map<std::string, TokenBucket, std::less<>> perKind_;
};

} // namespace pelorix
