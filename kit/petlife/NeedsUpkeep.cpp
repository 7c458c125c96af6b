/*
 * Turns the caller's clock readings and needs into three decisions: how much need time passes,
 * which activity the pet starts, and which low-need notices change. Each type keeps just the
 * memory its next call is compared with, so the answers depend on the calls before.
 */
#include "petlife/NeedsUpkeep.h"

#include <algorithm>

namespace pelorix {

std::optional<double> NeedsTicker::step(double now, bool shown) {
    if (!last) {
        last = Step{now, shown};
        return std::nullopt;
    }
    const double elapsed = now - last->at;
    // Leaving last untouched lets short ticks add up: with the pet shown, calls at 0, 4 and 11
    // give absent, absent and 11.
    if (!(elapsed >= every)) return std::nullopt; // also NaN
    const bool wasShown = last->shown;
    last = Step{now, shown};
    return wasShown && shown ? std::min(elapsed, longest) : 0.0;
}

bool NeedsTicker::due(double now) {
    if (!(now - writtenAt >= writeEvery)) return false;
    writtenAt = now;
    return true;
}

std::optional<NeedActivity> NeedsAutonomy::next(const Needs& needs, double now) {
    const auto urgent = needs.mostUrgent();
    if (!urgent) return std::nullopt;
    const auto asked = askedAt.find(*urgent);
    if (asked != askedAt.end() && now - asked->second < Needs::askAgainAfter) return std::nullopt;
    askedAt[*urgent] = now;
    return activity(*urgent);
}

void NeedsAutonomy::forget(Need need) {
    askedAt.erase(need);
}

NeedsAlerts NeedsAlerts::seed(const Needs& needs) {
    NeedsAlerts alerts;
    for (const Need n : shownNeeds)
        if (needs.isLow(n)) alerts.told.insert(n);
    return alerts;
}

NeedsAlerts::Change NeedsAlerts::check(const Needs& needs) {
    Change change;
    for (const Need n : shownNeeds) {
        if (needs.isLow(n)) {
            // insert reports true only for a need not yet told, so one that stays low is listed
            // once.
            if (told.insert(n).second) change.low.push_back(n);
        } else if (told.erase(n) > 0) {
            change.fine.push_back(n);
        }
    }
    return change;
}

} // namespace pelorix
