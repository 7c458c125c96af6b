/*
 * Keeps per-day counts, folds old days into months, and measures absences, age and on-screen
 * seconds. count() adds to a day and then calls fold(), which hands days that are too old or too
 * many to foldDay(); that moves their counts into a month, so total() can add both maps without
 * counting a day twice. begin() and seen() supply the moments that age(), absence() and
 * secondsAway() work from. Day and month keys are compared as text, and their byte order is taken
 * as age order.
 */
#include "petlife/PetTime.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelorix {

std::optional<Absence> absenceOf(double from, double to, const UserCalendar& calendar) {
    const double s = to - from;
    if (!std::isfinite(s) || s < absenceShortest) return std::nullopt;
    if (s < 3600) return Absence::minutes;
    const std::int64_t d = DayKeys::daysBetween(from, to, calendar);
    // Nine hours within one calendar day count as hours; the same nine hours count as overnight
    // once daysBetween reports a day change.
    if (s < absenceOvernightFrom || d == 0) return Absence::hours;
    if (s < 86400) return Absence::overnight;
    if (s < 604800) return Absence::days;
    if (s < 2419200) return Absence::weeks;
    return Absence::longer;
}

DayCount dayCount(NeedActivity activity) {
    switch (activity) {
    case NeedActivity::toilet:
        return DayCount::toilet;
    case NeedActivity::fridge:
        return DayCount::fridge;
    case NeedActivity::bed:
        return DayCount::bed;
    case NeedActivity::bench:
        return DayCount::bench;
    case NeedActivity::tv:
        return DayCount::tv;
    case NeedActivity::bath:
        return DayCount::bath;
    }
    return DayCount::needs;
}

PetTime::Counts PetTime::record(std::string_view day) const {
    const auto found = days.find(std::string(day));
    return found == days.end() ? Counts{} : found->second;
}

void PetTime::count(DayCount name, std::int64_t by, double at, const UserCalendar& calendar) {
    if (by <= 0) return;
    const std::string key = day(at, calendar);
    Counts counts = record(key);
    const std::string text(rawValue(name));
    const auto existing = counts.find(text);
    // With the day's names full, only names already present can still grow; a new one is ignored.
    if (existing == counts.end() && counts.size() >= maxNames) return;
    const std::int64_t old = existing == counts.end() ? 0 : existing->second;
    // The increment is capped before the addition, so even a huge one cannot overflow the sum.
    counts[text] = std::min(old + std::min(by, maxDayCount), maxDayCount);
    days[key] = std::move(counts);
    fold(at, calendar);
}

std::int64_t PetTime::total(DayCount name) const {
    const std::string text(rawValue(name));
    std::int64_t sum = 0;
    for (const auto& [key, counts] : days)
        if (const auto found = counts.find(text); found != counts.end()) sum += found->second;
    for (const auto& [key, month] : months)
        if (const auto found = month.counts.find(text); found != month.counts.end()) sum += found->second;
    return sum;
}

void PetTime::begin(double at, const UserCalendar& calendar) {
    if (!since) since = day(at, calendar);
}

void PetTime::seen(double at) {
    // The bounds also protect the cast below, since converting a double outside the integer's
    // range is undefined. A refused moment leaves the previous one in place.
    if (!std::isfinite(at) || at < 0 || !(at < shownBefore)) return;
    shown = static_cast<std::int64_t>(std::floor(at));
}

std::optional<double> PetTime::lastShown() const {
    if (!shown) return std::nullopt;
    return static_cast<double>(*shown);
}

double PetTime::secondsAway(double at) const {
    if (!shown) return 0;
    const double away = at - static_cast<double>(*shown);
    // A clock set back before the last sighting gives 0 rather than a negative time.
    return std::isfinite(away) && away > 0 ? away : 0;
}

std::optional<Absence> PetTime::absence(double at, const UserCalendar& calendar) const {
    if (!shown) return std::nullopt;
    return absenceOf(static_cast<double>(*shown), at, calendar);
}

std::optional<std::int64_t> PetTime::age(double at, const UserCalendar& calendar) const {
    if (!since) return std::nullopt;
    const auto first = date(*since, calendar);
    if (!first) return std::nullopt;
    return std::max<std::int64_t>(0, daysBetween(*first, at, calendar));
}

void PetTime::foldDay(std::string key) {
    // Taken by value: callers may pass the key of the very entry erased below.
    const auto found = days.find(key);
    if (found == days.end()) return;
    const Counts counts = std::move(found->second);
    days.erase(found);
    // The first seven characters of the day key form the month key, so "2031-04-09" goes into
    // "2031-04".
    Month& month = months[key.substr(0, 7)];
    month.days = std::min(month.days + 1, maxMonthDays);
    for (const auto& [name, value] : counts) {
        const auto existing = month.counts.find(name);
        if (existing == month.counts.end()) {
            if (month.counts.size() >= maxNames) continue;
            month.counts[name] = std::min(value, maxMonthCount);
        } else {
            existing->second = std::min(existing->second + value, maxMonthCount);
        }
    }
}

void PetTime::fold(double at, const UserCalendar& calendar) {
    const std::string cutoff = DayKeys::shifted(at, -keepDays, calendar);
    // The map keeps the day keys in ascending byte order.
    std::vector<std::string> keys;
    // The keys are copied first because foldDay erases from days, which would invalidate an
    // iterator standing on the erased entry.
    keys.reserve(days.size());
    for (const auto& [key, counts] : days)
        keys.push_back(key);
    const std::size_t excess = keys.size() > maxDays ? keys.size() - maxDays : 0;
    // With 803 days the three oldest are folded whatever their date. An empty cutoff turns off the
    // age test, leaving only this size limit.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i < excess || (!cutoff.empty() && keys[i] < cutoff)) foldDay(keys[i]);
    while (months.size() > maxMonths)
        months.erase(months.begin());
}

// Drops about an eighth of the months, at least one: 20 months lose 2, and 5 lose 1. Once no
// months are left, the oldest days are folded into new ones, which the next call may drop in turn.
// Dropped months also leave total(). False means both maps are empty, which ends a caller's loop.
bool PetTime::shrink() {
    auto step = [](std::size_t held) { return held >= 8 ? held / 8 : std::size_t{1}; };
    if (!months.empty()) {
        const std::size_t k = step(months.size());
        for (std::size_t i = 0; i < k && !months.empty(); ++i)
            months.erase(months.begin());
        return true;
    }
    if (!days.empty()) {
        const std::size_t k = step(days.size());
        for (std::size_t i = 0; i < k && !days.empty(); ++i)
            foldDay(days.begin()->first);
        return true;
    }
    return false;
}

std::int64_t LookClock::seconds(double at) {
    if (!std::isfinite(at)) return 0;
    std::int64_t whole = 0;
    if (last) {
        // The fraction is carried over so that frequent readings lose nothing: 10.0, 10.6 and 11.2
        // return 0, 0 and 1, with about 0.2 left. A backward step adds nothing.
        const double elapsed = std::clamp(at - *last, 0.0, gap) + carry;
        whole = static_cast<std::int64_t>(std::floor(elapsed));
        carry = elapsed - static_cast<double>(whole);
    }
    last = at;
    return whole;
}

void LookClock::stop() {
    // Without a last reading the next call returns 0, so the time spent stopped is not counted.
    last.reset();
    carry = 0;
}

} // namespace pelorix
