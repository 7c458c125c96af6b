/*
 * Keeps the need levels and moves them as time goes by. pass handles time that the pet lives
 * through and drift handles time away, both taking the hours gone divided by hoursToEmpty as the
 * loss; met fills a level again. isLow and mostUrgent only read the result, against two different
 * limits. The levels set here stay between 0 and 1, and a need without an entry is treated as full
 * throughout.
 */
#include "petlife/Needs.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

namespace {

double clampLevel(double level) {
    // Written as a negation so that NaN, which fails each comparison, also ends as 0.
    if (!(level > 0)) return 0;
    return level > 1 ? 1 : level;
}

bool positiveFinite(double seconds) {
    return std::isfinite(seconds) && seconds > 0;
}

} // namespace

double hoursToEmpty(Need need) {
    switch (need) {
    case Need::hunger:
        return 2.5;
    case Need::energy:
        return 4;
    case Need::bladder:
        return 2;
    case Need::hygiene:
        return 3.5;
    case Need::fun:
        return 1.5;
    case Need::rest:
        return 3;
    }
    // Used as a divisor by pass and drift, so even this fallback must not be 0.
    return 1;
}

NeedActivity activity(Need need) {
    switch (need) {
    case Need::hunger:
        return NeedActivity::fridge;
    case Need::energy:
        return NeedActivity::bed;
    case Need::bladder:
        return NeedActivity::toilet;
    case Need::hygiene:
        return NeedActivity::bath;
    case Need::fun:
        return NeedActivity::tv;
    case Need::rest:
        return NeedActivity::bench;
    }
    return NeedActivity::fridge;
}

// The inverse of activity above; the two switches must be changed together, or an activity would
// fill another need than the one that called for it.
Need need(NeedActivity activity) {
    switch (activity) {
    case NeedActivity::toilet:
        return Need::bladder;
    case NeedActivity::fridge:
        return Need::hunger;
    case NeedActivity::bed:
        return Need::energy;
    case NeedActivity::bench:
        return Need::rest;
    case NeedActivity::tv:
        return Need::fun;
    case NeedActivity::bath:
        return Need::hygiene;
    }
    return Need::hunger;
}

Needs::Needs() {
    for (const Need n : allCases<Need>())
        levels[n] = 1.0;
}

Needs::Needs(const std::map<Need, double>& given) : Needs() {
    // Non-finite values must be skipped before the clamp, which would turn infinity into 1 and NaN
    // into 0; the need stays full instead.
    for (const auto& [n, level] : given)
        if (std::isfinite(level)) levels[n] = clampLevel(level);
}

double Needs::operator[](Need n) const {
    const auto found = levels.find(n);
    return found == levels.end() ? 1.0 : found->second;
}

bool Needs::isLow(Need n) const {
    const auto found = levels.find(n);
    return found != levels.end() && found->second < low;
}

bool Needs::anyLow() const {
    return std::any_of(shownNeeds.begin(), shownNeeds.end(), [&](Need n) { return isLow(n); });
}

void Needs::pass(double seconds, bool asleep) {
    if (!positiveFinite(seconds)) return;
    const double hours = seconds / 3600;
    for (const Need n : allCases<Need>()) {
        const double level = (*this)[n];
        // One hour awake takes hunger from 0.8 to 0.4 (1 / 2.5 lost); one hour asleep takes energy
        // from 0.3 to 0.8 (1 / 2 gained).
        const double next =
            n == Need::energy && asleep ? level + hours / sleepHoursToFull : level - hours / hoursToEmpty(n);
        levels[n] = clampLevel(next);
    }
}

std::vector<Need> Needs::drift(double seconds) {
    if (!positiveFinite(seconds)) return {};
    const double hours = seconds / 3600;
    struct Drop {
        Need need;
        double size;
    };
    std::vector<Drop> drops;
    for (const Need n : allCases<Need>()) {
        const double level = (*this)[n];
        // The floor is never above the present level, so time away cannot raise one. After an hour
        // hunger falls from 0.5 to 0.3, not to 0.1, and is listed with a drop of 0.2; at 0.2 it
        // stays put and is not listed.
        const double floor = std::min(floorWhileAway, level);
        const double next = level - hours / hoursToEmpty(n);
        const double settled = next <= floor ? floor : next;
        if (settled < level) {
            levels[n] = settled;
            drops.push_back({n, level - settled});
        }
    }
    std::sort(drops.begin(), drops.end(), [](const Drop& a, const Drop& b) {
        if (a.size != b.size) return a.size > b.size;
        // Equal drops need a fixed order of their own, since std::sort does not keep the order of
        // equal elements.
        return rawValue(a.need) < rawValue(b.need);
    });
    std::vector<Need> result;
    for (const Drop& drop : drops)
        result.push_back(drop.need);
    return result;
}

void Needs::met(Need n) {
    levels[n] = 1.0;
}

std::optional<Need> Needs::mostUrgent() const {
    std::optional<Need> best;
    // Starting at the limit leaves out levels of 0.15 and more, and the strict comparison keeps
    // the earlier need on a tie. With hunger at 0.12 and fun at 0.1 the result is fun.
    double lowest = urgent;
    for (const Need n : allCases<Need>()) {
        const auto found = levels.find(n);
        if (found == levels.end() || !(found->second < lowest)) continue;
        best = n;
        lowest = found->second;
    }
    return best;
}

} // namespace pelorix
