#include "protocol/CallLedger.h"

#include <algorithm>

namespace pelorix {

std::optional<std::uint64_t> CallLedger::begin(double now) {
    if (open_.size() >= limit) {
        ++refused_;
        return std::nullopt;
    }
    ++next_;
    open_[next_] = now;
    return next_;
}

void CallLedger::end(std::uint64_t call) {
    open_.erase(call);
}

std::optional<double> CallLedger::oldestAge(double now) const {
    if (open_.empty()) return std::nullopt;
    // Start times need not follow the numbers (the owner's clock is only passed in), so the
    // earliest start is searched, not taken from the lowest number.
    double earliest = open_.begin()->second;
    for (const auto& [call, at] : open_)
        earliest = std::min(earliest, at);
    return now - earliest;
}

bool CallLedger::frozen(double now) const {
    const auto age = oldestAge(now);
    return age && *age >= frozenAfter;
}

} // namespace pelorix
