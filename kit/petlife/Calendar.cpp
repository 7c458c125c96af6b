/*
 * Turns a moment into facts of the user's calendar, and a stored day key back into a moment. The
 * functions that take a calendar ask its local() and give a fixed answer when it cannot place the
 * moment: weekday, hour 0, or an empty or zero key. Day arithmetic runs on the day numbers of
 * Civil::daysFromCivil, so spans count calendar days and not stretches of 86400 seconds. The way
 * back goes from DayKeys::date through parse() to startOfDay(), and Occasion::on builds on it. The
 * only state is the table of changes inside an OffsetCalendar, sorted once at construction.
 */
#include "petlife/Calendar.h"

#include "platform/JSONText.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix {

namespace {

constexpr std::int64_t secondsPerDay = 86400;
// 0001-01-01 and 10000-01-01, 00:00 UTC: the span a calendar places.
constexpr double firstMoment = -62135596800.0;
constexpr double endMoment = 253402300800.0;

std::int64_t dayNumber(const LocalTime& time) {
    return Civil::daysFromCivil(time.year, time.month, time.day);
}

// The month is tested before daysInMonth() is called, so that call only sees 1 to 12.
bool validDate(std::int64_t year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= Civil::daysInMonth(year, month);
}

// The sign comes before the zeros and does not count towards the width: -5 at width 4 gives
// "-0005". Digits beyond the width are kept, not cut.
void appendPadded(std::string& out, std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';
    for (int i = static_cast<int>(digits.size()); i < width; ++i)
        out += '0';
    out += digits;
}

} // namespace

// ---- calendars ----

std::optional<double> UserCalendar::startOfDay(int year, int month, int day) const {
    if (!validDate(year, month, day)) return std::nullopt;
    const std::int64_t target = Civil::daysFromCivil(year, month, day);
    // The day's midnight as if the zone were UTC. The real start lies off it by the offset in
    // force: at +7200 it is 7200 seconds earlier.
    const std::int64_t midnight = target * secondsPerDay;
    // Whether a moment already lies in the day or after it; local time only moves forward across a
    // day boundary, so the first such moment is the day's start.
    auto reached = [&](std::int64_t t) {
        const auto time = local(static_cast<double>(t));
        // A moment the calendar cannot place is judged by UTC instead, so the search still has an
        // answer on both sides near the years 1 and 9999.
        return time ? dayNumber(*time) >= target : t >= midnight;
    };
    std::int64_t before = midnight - 3 * secondsPerDay;
    std::int64_t after = midnight + 3 * secondsPerDay;
    // The bracket must really enclose the change from "not reached" to "reached"; otherwise the
    // halving below would settle on a meaningless edge.
    if (reached(before) || !reached(after)) return std::nullopt;
    // Invariant: `before` is not yet in the day and `after` is. The 518400 seconds between them
    // shrink to 1 in at most 19 halvings, which leaves `after` as the first second of the day.
    while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        (reached(middle) ? after : before) = middle;
    }
    const auto time = local(static_cast<double>(after));
    if (!time || dayNumber(*time) != target) return std::nullopt; // the zone skipped the whole day
    return static_cast<double>(after);
}

OffsetCalendar::OffsetCalendar(int offset, std::vector<Change> changes, std::array<bool, 7> weekend)
    : offset_(offset), changes_(std::move(changes)), weekend_(weekend) {
    // offsetAt() stops at the first later change and so needs this order. The sort is stable: of
    // several changes at the same moment, the one given last wins.
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const Change& a, const Change& b) { return a.at < b.at; });
}

// The last change at or before the moment decides; before the first change the base offset holds.
int OffsetCalendar::offsetAt(double moment) const {
    int offset = offset_;
    for (const Change& change : changes_) {
        if (change.at > moment) break;
        offset = change.offset;
    }
    return offset;
}

std::optional<LocalTime> OffsetCalendar::local(double moment) const {
    // Two days of slack on each side, because an offset can carry a moment outside the UTC span
    // into a valid local year; the year test further down is the exact one. Refusing infinities
    // and NaN here also keeps the cast to a whole number defined.
    if (!std::isfinite(moment) || moment < firstMoment - 2 * secondsPerDay ||
        moment >= endMoment + 2 * secondsPerDay)
        return std::nullopt;
    const int offset = offsetAt(moment);
    const std::int64_t seconds = static_cast<std::int64_t>(std::floor(moment)) + offset;
    // Rounds down rather than towards zero, so moments before 1970 work: -1 at offset 0 is day -1
    // with 86399 seconds within it, which is 23:59:59 on 1969-12-31.
    const std::int64_t days = Civil::floorDiv(seconds, secondsPerDay);
    const std::int64_t within = seconds - days * secondsPerDay;
    const Civil::Date date = Civil::civilFromDays(days);
    if (date.year < 1 || date.year > 9999) return std::nullopt;
    LocalTime time;
    time.year = static_cast<int>(date.year);
    time.month = date.month;
    time.day = date.day;
    time.hour = static_cast<int>(within / 3600);
    time.minute = static_cast<int>(within / 60 % 60);
    time.second = static_cast<int>(within % 60);
    time.offset = offset;
    return time;
}

bool OffsetCalendar::isWeekend(int isoWeekday) const {
    return isoWeekday >= 1 && isoWeekday <= 7 && weekend_[static_cast<std::size_t>(isoWeekday - 1)];
}

// ---- hours ----

namespace {
int wrapHour(int hour) {
    // The remainder keeps the sign of the hour: -1 gives -1 and becomes 23, while 25 gives 1.
    const int h = hour % 24;
    return h < 0 ? h + 24 : h;
}
} // namespace

HourBucket hourBucket(int hour) {
    const int h = wrapHour(hour);
    if (h >= 6 && h <= 11) return HourBucket::morning;
    if (h >= 12 && h <= 17) return HourBucket::afternoon;
    if (h >= 18 && h <= 21) return HourBucket::evening;
    return HourBucket::night;
}

// Hours outside 0 to 23 are dropped, not wrapped as in from(); the test also keeps the shift in
// range. A repeated hour sets the same bit again.
HourSet HourSet::ofHours(const std::vector<int>& hours) {
    std::uint32_t bits = 0;
    for (const int hour : hours)
        if (hour >= 0 && hour <= 23) bits |= 1u << hour;
    return HourSet(bits);
}

HourSet HourSet::from(int start, int end) {
    const int first = wrapHour(start);
    const int stop = wrapHour(end);
    std::uint32_t bits = 0;
    // From 22 to 8 sets 22, 23 and 0 to 7, the mask 0xC000FF. An end of 24 wraps to 0, so 0 to 24
    // is empty as well; the full day comes from all().
    for (int h = first; h != stop; h = (h + 1) % 24)
        bits |= 1u << h;
    return HourSet(bits);
}

std::vector<int> HourSet::hours() const {
    std::vector<int> result;
    for (int h = 0; h < 24; ++h)
        if (contains(h)) result.push_back(h);
    return result;
}

bool HourSet::contains(int hour) const {
    return hour >= 0 && hour <= 23 && (mask >> hour & 1u) != 0;
}

HourSet HourSet::toggled(int hour) const {
    if (hour < 0 || hour > 23) return *this;
    return HourSet(mask ^ (1u << hour));
}

std::vector<HourSet::Range> HourSet::ranges() const {
    if (isEmpty()) return {};
    // In a full set no hour has a missing hour before it, so the loop below would find no start.
    // Range{0, 0} stands for the whole day here, although from(0, 0) gives the empty set.
    if (mask == 0xFFFFFFu) return {Range{0, 0}};
    std::vector<Range> result;
    for (int h = 0; h < 24; ++h) {
        // A run starts at an hour whose predecessor is missing. Hour 0 looks back to 23, so a run
        // across midnight is reported once, from its evening start: 23 to 6 becomes Range{23, 7}.
        if (!contains(h) || contains(h == 0 ? 23 : h - 1)) continue;
        int end = h;
        for (int j = 0; j <= 24; ++j) {
            end = (h + j) % 24;
            if (!contains(end)) break;
        }
        result.push_back(Range{h, end});
    }
    return result;
}

nlohmann::json HourSet::toJson() const {
    nlohmann::json array = nlohmann::json::array();
    for (const int h : hours())
        array.push_back(h);
    return array;
}

std::optional<HourSet> HourSet::fromJson(const nlohmann::json& value) {
    if (!value.is_array()) return std::nullopt;
    std::uint32_t bits = 0;
    for (const auto& element : value) {
        const auto hour = JSONText::wholeNumber(element);
        // One element that is not a whole number refuses the whole array, while a whole number out
        // of range is merely skipped.
        if (!hour) return std::nullopt;
        if (*hour >= 0 && *hour <= 23) bits |= 1u << *hour;
    }
    return HourSet(bits);
}

// ---- weeks and seasons ----

DayKind dayKind(double moment, const UserCalendar& calendar) {
    const auto time = calendar.local(moment);
    if (!time) return DayKind::weekday;
    return calendar.isWeekend(Civil::isoWeekday(dayNumber(*time))) ? DayKind::weekend : DayKind::weekday;
}

Season season(int month, Hemisphere hemisphere) {
    std::int64_t m = month;
    // Shifts by half a year within 1 to 12: January becomes 7 and counts as summer, December
    // becomes 6. The wider type keeps the addition from overflowing for an extreme month.
    if (hemisphere == Hemisphere::south) m = ((m + 5) % 12) + 1;
    if (m >= 3 && m <= 5) return Season::spring;
    if (m >= 6 && m <= 8) return Season::summer;
    if (m >= 9 && m <= 11) return Season::autumn;
    return Season::winter;
}

// The size is written here and in the header. With fewer entries than the size, the rest would be
// empty views, and an empty region would match them.
const std::array<std::string_view, 33>& southernRegions() {
    static constexpr std::array<std::string_view, 33> regions{
        "AR", "AU", "BO", "BR", "BW", "CL", "FJ", "LS", "MG", "MU", "MW", "MZ", "NA", "NC", "NZ", "PE", "PF",
        "PY", "RE", "SZ", "TO", "UY", "VU", "WS", "ZA", "ZM", "ZW", "AO", "TZ", "CK", "FK", "SH", "TL"};
    return regions;
}

Hemisphere guessHemisphere(std::optional<std::string_view> region) {
    if (!region) return Hemisphere::north;
    std::string upper(*region);
    // Folds ASCII letters only, independent of the process locale, so "au" matches "AU".
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto& south = southernRegions();
    return std::find(south.begin(), south.end(), upper) != south.end() ? Hemisphere::south
                                                                       : Hemisphere::north;
}

std::optional<Hemisphere> hemisphere(SeasonSetting setting, std::optional<std::string_view> region) {
    switch (setting) {
    case SeasonSetting::automatic:
        return guessHemisphere(region);
    case SeasonSetting::north:
        return Hemisphere::north;
    case SeasonSetting::south:
        return Hemisphere::south;
    case SeasonSetting::off:
        return std::nullopt;
    }
    return std::nullopt;
}

Season season(SeasonSetting setting, double moment, const UserCalendar& calendar,
              std::optional<std::string_view> region) {
    const auto side = hemisphere(setting, region);
    if (!side) return Season::none;
    const auto time = calendar.local(moment);
    // Month 0 stands for a moment that could not be placed: it falls through to winter in the
    // north and is shifted to 6, summer, in the south.
    return season(time ? time->month : 0, *side);
}

DayTime DayTime::at(double moment, const UserCalendar& calendar, std::optional<HourSet> bedtime,
                    std::optional<HourSet> quiet, SeasonSetting seasons,
                    std::optional<std::string_view> region) {
    const auto time = calendar.local(moment);
    const int hour = time ? time->hour : 0;
    DayTime result;
    result.hour = hourBucket(hour);
    result.week = dayKind(moment, calendar);
    // Qualified because inside DayTime the plain name finds the member `season`, not the function.
    result.season = pelorix::season(seasons, moment, calendar, region);
    result.bed = bedtime && bedtime->contains(hour);
    result.quiet = quiet && quiet->contains(hour);
    return result;
}

// ---- occasions ----

std::optional<Occasion> Occasion::on(double moment, std::optional<std::string_view> since,
                                     const UserCalendar& calendar) {
    if (!since) return std::nullopt;
    const auto first = DayKeys::date(*since, calendar);
    if (!first) return std::nullopt;
    const std::int64_t n = DayKeys::daysBetween(*first, moment, calendar);
    // The first day itself is day 0 and is not celebrated, nor is anything before it.
    if (n <= 0) return std::nullopt;
    const auto from = calendar.local(*first);
    const auto now = calendar.local(moment);
    if (from && now && now->year > from->year) {
        int day = from->day;
        // A pet whose first day is 29 February has its birthday on the 28th in common years.
        if (from->month == 2 && day == 29 && !isLeap(now->year)) day = 28;
        // Tested before the milestones, so it wins when both fall together: from 2025-03-07, the
        // day 2026-03-07 is day 365 and gives Birthday{1}. From 2023-03-07 a leap day intervenes,
        // so 2024-03-06 gives Milestone{365} and the birthday follows a day later.
        if (now->month == from->month && now->day == day) return Occasion{Birthday{now->year - from->year}};
    }
    for (const int milestone : milestones)
        if (n == milestone) return Occasion{Milestone{milestone}};
    return std::nullopt;
}

// ---- day keys ----

namespace DayKeys {

std::string key(std::int64_t year, int month, int day) {
    std::string out;
    appendPadded(out, year, 4);
    out += '-';
    appendPadded(out, month, 2);
    out += '-';
    appendPadded(out, day, 2);
    return out;
}

std::string day(double moment, const UserCalendar& calendar) {
    const auto time = calendar.local(moment);
    // This text has the shape of a key, so isDayKey() accepts it, but parse() refuses it for its
    // year 0.
    if (!time) return "0000-00-00";
    return key(time->year, time->month, time->day);
}

// Tests the shape alone: "2026-02-31" passes here and is refused by parse(). The length comes
// first so that the indexing stays inside the text.
bool isDayKey(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < 10; ++i)
        if (i != 4 && i != 7 && !isDigit(text[i])) return false;
    return true;
}

bool isMonthKey(std::string_view text) {
    if (text.size() != 7 || text[4] != '-') return false;
    for (std::size_t i = 0; i < 7; ++i)
        if (i != 4 && !isDigit(text[i])) return false;
    return true;
}

std::optional<Civil::Date> parse(std::string_view text) {
    if (!isDayKey(text)) return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (!validDate(year, month, day)) return std::nullopt;
    return Civil::Date{year, month, day};
}

std::optional<double> date(std::string_view text, const UserCalendar& calendar) {
    const auto parts = parse(text);
    if (!parts) return std::nullopt;
    return calendar.startOfDay(static_cast<int>(parts->year), parts->month, parts->day);
}

std::int64_t daysBetween(double from, double to, const UserCalendar& calendar) {
    const auto a = calendar.local(from);
    const auto b = calendar.local(to);
    if (!a || !b) return 0;
    // Counts midnights crossed, not hours: 23:59 to 00:01 is one day, and so is a day of 23 or 25
    // hours.
    return dayNumber(*b) - dayNumber(*a);
}

std::string shifted(double moment, std::int64_t days, const UserCalendar& calendar) {
    const auto time = calendar.local(moment);
    if (!time) return {};
    // Adds to the day number, not to the moment; adding 86400 seconds could land on the wrong day
    // where the offset changes.
    const Civil::Date date = Civil::civilFromDays(dayNumber(*time) + days);
    if (date.year < 1 || date.year > 9999) return {};
    return key(date.year, date.month, date.day);
}

} // namespace DayKeys

} // namespace pelorix
