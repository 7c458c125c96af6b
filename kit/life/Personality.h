#pragma once
// What the pet's daily life is timed by: the intervals of greetings, part-of-day reactions,
// celebrations and self-play, the words in which the shell tells absences and the time of day, and
// the choice between a welcome and a mere wake greeting.
#include "platform/RawEnum.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace pelorix::Brain::Personality {

// A sleep at least this long ends with a welcome rather than a wake.
inline constexpr double welcomeAfter = 300;
// Self-play comes after min plus a random fraction of (max - min) seconds.
struct AloneInterval {
    double min;
    double max;
};
inline constexpr AloneInterval alone{240, 600};
// How long a report of the shell counts: an absence, a change of the part of the day, a celebration.
inline constexpr double awayFresh = 120;
inline constexpr double rhythmFresh = 1800;
inline constexpr double celebrateFresh = 3600;

inline constexpr std::array<std::string_view, 6> absences{"minutes", "hours", "overnight", "days", "weeks", "longer"};
inline constexpr std::array<std::string_view, 4> hours{"morning", "afternoon", "evening", "night"};
inline constexpr std::array<std::string_view, 2> weeks{"weekday", "weekend"};
inline constexpr std::array<std::string_view, 5> seasons{"none", "spring", "summer", "autumn", "winter"};

enum class Wake { welcome, wake };

// The user's time zone: the offset from UTC in seconds (east positive) in force at a moment (seconds
// since 1970). The owner answers it from the system's zone; the framework reads none.
using TimeZone = std::function<double(double moment)>;

// The calendar day of a moment in the zone as year × 10000 + month × 100 + day (2024-03-05 gives
// 20240305); NaN for a moment that is not finite or lies beyond the years 1 to 9999.
double dayOf(double moment, const TimeZone& timeZone);

// Welcome after no recorded sleep, a sleep of welcomeAfter or longer, or a short sleep across
// midnight; otherwise wake.
Wake wakeKind(std::optional<double> sleptAt, double wokeAt, const TimeZone& timeZone);

} // namespace pelorix::Brain::Personality

PELORIX_RAW_NAMES(pelorix::Brain::Personality::Wake, "welcome", "wake");
