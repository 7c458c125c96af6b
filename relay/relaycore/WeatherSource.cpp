/*
 * Turns hourly forecast JSON into a checked Forecast, and a Forecast into the fields of one
 * weather answer. Reading is all or nothing: a bad entry before the end of the forecast rejects
 * the whole document with a reason in the error text, while a null entry merely ends it. What
 * comes out is not empty and strictly ascending in time, and the answer relies on that order for
 * its binary search. Times are in seconds since 1970 throughout, temperatures in whole tenths of a
 * degree.
 */
#include "WeatherSource.h"

#include "platform/Civil.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace pelorix::relay {

namespace {

constexpr std::int64_t hour = 3600;
constexpr std::int64_t dayLength = 86400;
// Sixteen days of hours and one more, 385; read() leaves what follows unread, without an error.
constexpr std::size_t maxHours = 24 * 16 + 1;
// Both ends of a day: the current hour and the same hour tomorrow.
constexpr std::size_t temperatureHours = 25;

// Reads exactly `count` decimal digits, so a sign, a space or the end of the text fails. The
// callers ask for at most four, which an int always holds.
bool digits(std::string_view text, std::size_t from, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// "YYYY-MM-DDTHH:MM", optionally with ":SS", as seconds since 1970 at the given offset from UTC.
std::optional<std::int64_t> localTime(std::string_view text, std::int64_t offset) {
    if (text.size() != 16 && text.size() != 19) return std::nullopt;
    int year = 0, month = 0, day = 0, h = 0, m = 0, s = 0;
    if (!digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) || text[7] != '-' ||
        !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, h) || text[13] != ':' ||
        !digits(text, 14, 2, m))
        return std::nullopt;
    if (text.size() == 19 && (text[16] != ':' || !digits(text, 17, 2, s))) return std::nullopt;
    // The month is checked first, so daysInMonth is asked only about months 1 to 12.
    if (month < 1 || month > 12 || day < 1 || day > Civil::daysInMonth(year, month) || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    // The offset is subtracted because local time runs ahead of UTC when it is positive:
    // "1970-01-02T01:00" at 3600 gives 86400 + 3600 - 3600 = 86400.
    return Civil::daysFromCivil(year, month, day) * dayLength + h * hour + m * 60 + s - offset;
}

// A temperature in tenths of a degree, rounded half away from zero; absent beyond what the route
// carries (three digits).
std::optional<std::int64_t> tenthsOf(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double celsius = value.get<double>();
    if (!std::isfinite(celsius)) return std::nullopt;
    const double tenths = std::round(celsius * 10);
    // The range is judged after rounding: 11.4 gives 114, while 99.96 rounds to 1000 and is
    // refused.
    if (tenths < -999 || tenths > 999) return std::nullopt;
    return static_cast<std::int64_t>(tenths);
}

// The first name present wins, even when its value is null, so the callers still check the type.
// The pointer leads into `object` and is good only as long as that lives.
const nlohmann::json* member(const nlohmann::json& object, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const auto it = object.find(name); it != object.end()) return &*it;
    return nullptr;
}

} // namespace

std::optional<std::pair<WeatherKind, std::int64_t>> ForecastText::weatherCode(std::int64_t code) {
    using K = WeatherKind;
    // Levels run from 1 to 3 and mean strength within the kind. For clear that is how clear the
    // sky is, so the level falls as the code rises: 0 gives 3, 2 gives 1.
    switch (code) {
    case 0: return std::pair{K::clear, std::int64_t{3}};
    case 1: return std::pair{K::clear, std::int64_t{2}};
    case 2: return std::pair{K::clear, std::int64_t{1}};
    case 3: return std::pair{K::clouds, std::int64_t{2}};
    case 45: return std::pair{K::fog, std::int64_t{2}};
    case 48: return std::pair{K::fog, std::int64_t{3}};
    case 51: case 53: case 55: case 56: case 57: return std::pair{K::rain, std::int64_t{1}};
    case 61: case 80: return std::pair{K::rain, std::int64_t{1}};
    case 63: case 66: case 81: return std::pair{K::rain, std::int64_t{2}};
    case 65: case 67: case 82: return std::pair{K::rain, std::int64_t{3}};
    case 71: case 77: case 85: return std::pair{K::snow, std::int64_t{1}};
    case 73: return std::pair{K::snow, std::int64_t{2}};
    case 75: case 86: return std::pair{K::snow, std::int64_t{3}};
    case 95: return std::pair{K::storm, std::int64_t{2}};
    case 96: case 99: return std::pair{K::storm, std::int64_t{3}};
    default: return std::nullopt;
    }
}

std::optional<Forecast> ForecastText::read(std::string_view text, std::string& error) {
    if (text.size() > maxBytes) {
        error = "the forecast is too long";
        return std::nullopt;
    }
    JSONText::Limits limits;
    limits.depth = 8;
    limits.asciiKeys = true;
    limits.doubles = true;
    const auto document = JSONText::document(text, limits);
    if (!document) {
        error = "the forecast is not a JSON object";
        return std::nullopt;
    }
    std::int64_t offset = 0;
    // Without the field the offset stays 0 and local times are read as UTC. The size is tested on
    // the double, before the cast, as casting a double that an int64 cannot hold is undefined.
    if (const auto* given = member(*document, {"utc_offset_seconds"})) {
        if (!given->is_number() || std::abs(given->get<double>()) > dayLength ||
            given->get<double>() != std::floor(given->get<double>())) {
            error = "the forecast's utc_offset_seconds is not a whole number of seconds within a day";
            return std::nullopt;
        }
        offset = static_cast<std::int64_t>(given->get<double>());
    }
    const auto* hourly = member(*document, {"hourly"});
    if (!hourly || !hourly->is_object()) {
        error = "the forecast has no hourly object";
        return std::nullopt;
    }
    const auto* times = member(*hourly, {"time"});
    const auto* codes = member(*hourly, {"weather_code", "weathercode"});
    const auto* air = member(*hourly, {"temperature_2m", "temperature"});
    const auto* felt = member(*hourly, {"apparent_temperature"});
    if (!times || !codes || !air || !times->is_array() || !codes->is_array() || !air->is_array() ||
        (felt && !felt->is_array())) {
        error = "the forecast's hourly time, weather_code and temperature_2m are not all lists";
        return std::nullopt;
    }
    // Equal lengths let one index address all the lists in the loop below.
    if (times->size() != codes->size() || times->size() != air->size() || (felt && felt->size() != times->size())) {
        error = "the forecast's hourly lists differ in length";
        return std::nullopt;
    }
    Forecast forecast;
    for (std::size_t i = 0; i < times->size() && forecast.hours.size() < maxHours; ++i) {
        const nlohmann::json& time = (*times)[i];
        const nlohmann::json& code = (*codes)[i];
        const nlohmann::json& warm = (*air)[i];
        // A service leaves the hours beyond its reach empty: the forecast ends there.
        if (time.is_null() || code.is_null() || warm.is_null() || (felt && (*felt)[i].is_null())) break;
        ForecastHour entry;
        if (time.is_string()) {
            const auto at = localTime(time.get<std::string>(), offset);
            if (!at) {
                error = "hour " + std::to_string(i) + " has a time that does not read";
                return std::nullopt;
            }
            entry.at = *at;
            if (entry.at < 0 || entry.at > JSONText::maxSafe) {
                error = "hour " + std::to_string(i) + " lies outside the times the route carries";
                return std::nullopt;
            }
        } else if (time.is_number() && time.get<double>() == std::floor(time.get<double>()) &&
                   time.get<double>() >= 0 && time.get<double>() <= static_cast<double>(JSONText::maxSafe)) {
            // A numeric time is already UTC, so the offset is not applied to it.
            entry.at = static_cast<std::int64_t>(time.get<double>());
        } else {
            error = "hour " + std::to_string(i) + " has a time that does not read";
            return std::nullopt;
        }
        // Equal times are refused as well as falling ones: weatherAnswer's binary search needs the
        // order, and an hour given twice would have two weathers.
        if (!forecast.hours.empty() && entry.at <= forecast.hours.back().at) {
            error = "hour " + std::to_string(i) + " does not come after the one before";
            return std::nullopt;
        }
        // Codes may come as 61 or 61.0; 61.5 is not whole and ends up as an unknown code. The
        // bound keeps the cast within range.
        const bool whole = code.is_number() && code.get<double>() == std::floor(code.get<double>()) &&
                           std::abs(code.get<double>()) < 1000;
        const auto weather = whole ? weatherCode(static_cast<std::int64_t>(code.get<double>())) : std::nullopt;
        if (!weather) {
            error = "hour " + std::to_string(i) + " has an unknown weather code";
            return std::nullopt;
        }
        entry.kind = weather->first;
        entry.level = weather->second;
        const auto tenths = tenthsOf(warm);
        // Without a felt list the air temperature stands in, so feelsTenths is always filled.
        const auto feels = felt ? tenthsOf((*felt)[i]) : tenths;
        if (!tenths || !feels) {
            error = "hour " + std::to_string(i) + " has a temperature out of range";
            return std::nullopt;
        }
        entry.tenths = *tenths;
        entry.feelsTenths = *feels;
        forecast.hours.push_back(entry);
    }
    // Reached with empty lists, or when the first hour already holds a null.
    if (forecast.hours.empty()) {
        error = "the forecast has no hours";
        return std::nullopt;
    }
    return forecast;
}

std::optional<JSONText::Pairs> weatherAnswer(const Forecast& forecast, const std::string& place, std::int64_t now) {
    const auto& hours = forecast.hours;
    // Finds the first hour that starts after `now`; the one before it is the candidate. With hours
    // at 3600 and 7200, a `now` of 7200 picks the second and 3599 picks none.
    const auto after = std::upper_bound(hours.begin(), hours.end(), now,
                                        [](std::int64_t at, const ForecastHour& h) { return at < h.at; });
    if (after == hours.begin()) return std::nullopt;
    const std::size_t first = static_cast<std::size_t>(after - hours.begin()) - 1;
    const ForecastHour& current = hours[first];
    // The candidate may be long past, at a gap or after the forecast's end. An hour at 7200 holds
    // 10799 but not 10800.
    if (now >= current.at + hour) return std::nullopt;

    // The changes of kind within the next day, each with the strongest level of its stretch.
    struct Change {
        WeatherKind kind;
        std::int64_t level;
        std::int64_t at;
    };
    std::vector<Change> changes;
    WeatherKind kind = current.kind;
    // Collects at most two changes. Clear, rain 1, rain 3, clouds 2, rain 2 gives rain at level 3,
    // timed at its first hour, then clouds at level 2; the last rain ends the loop. Hours that
    // continue the current kind raise nothing, since the answer's own level is that of the current
    // hour alone.
    for (std::size_t i = first + 1; i < hours.size() && hours[i].at < now + dayLength; ++i) {
        if (hours[i].kind == kind) {
            if (!changes.empty()) changes.back().level = std::max(changes.back().level, hours[i].level);
            continue;
        }
        // The stop comes only at a third change, so that the second stretch can still gain its
        // strongest level.
        if (changes.size() == 2) break;
        kind = hours[i].kind;
        changes.push_back({kind, hours[i].level, hours[i].at});
    }

    // The temperatures of consecutive hours from the current one.
    std::string temps, feels;
    for (std::size_t i = first; i < hours.size() && i - first < temperatureHours; ++i) {
        // The lists carry no times of their own: entry n belongs to tempsAt + n * 3600. A gap must
        // therefore end them, or later values would slip to earlier hours.
        if (hours[i].at != current.at + static_cast<std::int64_t>(i - first) * hour) break;
        if (i > first) {
            temps += ',';
            feels += ',';
        }
        temps += std::to_string(hours[i].tenths);
        feels += std::to_string(hours[i].feelsTenths);
    }

    const auto raw = [](WeatherKind k) { return std::string(rawValue(k)); };
    JSONText::Pairs pairs{{"kind", raw(current.kind)}, {"level", current.level}};
    // Both slots are always written, so the answer has the same fields whatever the weather does;
    // a missing change reads "none" with level and time 0.
    for (std::size_t slot = 0; slot < 2; ++slot) {
        const std::string name = slot == 0 ? "next" : "later";
        if (slot < changes.size()) {
            pairs.emplace_back(name + "Kind", raw(changes[slot].kind));
            pairs.emplace_back(name + "Level", changes[slot].level);
            pairs.emplace_back(name + "At", changes[slot].at);
        } else {
            pairs.emplace_back(name + "Kind", std::string("none"));
            pairs.emplace_back(name + "Level", std::int64_t{0});
            pairs.emplace_back(name + "At", std::int64_t{0});
        }
    }
    pairs.emplace_back("tempsAt", current.at);
    pairs.emplace_back("temps", temps);
    pairs.emplace_back("feels", feels);
    pairs.emplace_back("place", place);
    return pairs;
}

} // namespace pelorix::relay
