/*
 * Works out local calendar days and uses them, with the length of a sleep, to choose the greeting
 * on waking.
 */
#include "life/Personality.h"

#include "platform/Civil.h"

#include <cmath>

namespace pelorix::Brain::Personality {

namespace {
// 0001-01-01 and 10000-01-01, 00:00 UTC, with a day to spare for the zone's offset.
constexpr double firstMoment = -62135596800.0 + 86400;
constexpr double endMoment = 253402300800.0 - 86400;
} // namespace

double dayOf(double moment, const TimeZone& timeZone) {
    if (!std::isfinite(moment) || moment < firstMoment || moment >= endMoment) return NAN;
    double offset = timeZone ? timeZone(moment) : 0;
    // An unusable offset falls back to UTC instead of failing.
    if (!std::isfinite(offset) || std::fabs(offset) > 86400) offset = 0;
    // Floor, not truncation, puts moments before 1970 on the right day: -1 second is day -1.
    const auto days = static_cast<std::int64_t>(std::floor((moment + offset) / 86400));
    const Civil::Date date = Civil::civilFromDays(days);
    return static_cast<double>(date.year) * 10000 + date.month * 100 + date.day;
}

Wake wakeKind(std::optional<double> sleptAt, double wokeAt, const TimeZone& timeZone) {
    if (!sleptAt || !std::isfinite(*sleptAt)) return Wake::welcome;
    if (wokeAt - *sleptAt >= welcomeAfter) return Wake::welcome;
    // A sleep from 23:58 to 00:01 gives welcome. So does a day that is NaN, since NaN never equals
    // itself.
    return dayOf(wokeAt, timeZone) == dayOf(*sleptAt, timeZone) ? Wake::wake : Wake::welcome;
}

} // namespace pelorix::Brain::Personality
