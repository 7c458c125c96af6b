#pragma once
// One day of local weather as the relay gave it at one ask: the weather in force and up to two
// changes later in the day, the hourly air and felt temperatures, and the place's name. Moments are
// seconds (a double) since 1970-01-01 00:00:00 UTC; temperatures are tenths of a degree Celsius.
// Plain values: nothing here reads a clock or a file.
#include "pairing/RelayMessage.h"
#include "protocol/WeatherKind.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

// An hourly series of air and felt temperatures; value i holds for the hour from start + i hours.
struct Temperatures {
    static constexpr std::size_t maxHours = 25;
    // −99.9 °C to 99.9 °C.
    static constexpr std::int64_t maxMagnitude = 999;
    static constexpr double hour = 3600;

    // The temperatures of one moment, in degrees Celsius. high and low span the moment's hour and
    // up to 24 further hours of the series.
    struct Reading {
        double now = 0;
        double feels = 0;
        double high = 0;
        double low = 0;
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    double start = 0;
    std::vector<std::int64_t> tenths;
    std::vector<std::int64_t> feelsTenths;

    // A series, or absent unless both lists are given, hold the same number of values (1 to
    // maxHours), and every value's magnitude is at most maxMagnitude.
    static std::optional<Temperatures> make(double start, const std::optional<std::vector<std::int64_t>>& tenths,
                                            const std::optional<std::vector<std::int64_t>>& feelsTenths);

    // The integers of a text of decimal integers joined by "," (each an optional sign and digits,
    // within 64 bits); absent for an empty text or any piece that does not read, an empty one included.
    static std::optional<std::vector<std::int64_t>> tenthsOf(std::string_view text);

    // The reading of the hour that holds the moment; absent before the series and after its last hour.
    std::optional<Reading> reading(double at) const;
    // The next hour boundary of the series after the moment (the start for a moment before it);
    // absent from the last hour on.
    std::optional<double> nextHour(double after) const;

    friend bool operator==(const Temperatures&, const Temperatures&) = default;
};

struct WeatherDay {
    // A day counts for this long after its ask, and from a minute before it.
    static constexpr double length = 86400;
    static constexpr double early = 60;
    static constexpr std::size_t maxSpells = 3;
    static constexpr std::size_t maxPlace = 48;

    // One stretch of weather. The level is kept within 0 to weatherMaxLevel, and is 0 for kind none.
    struct Spell {
        Spell(WeatherKind ofKind, std::int64_t atLevel, double from);
        WeatherKind kind = WeatherKind::none;
        std::int64_t level = 0;
        double start = 0;
        friend bool operator==(const Spell&, const Spell&) = default;
    };

    // The weather in force at the ask, then the coming changes in order of start.
    std::vector<Spell> spells;
    double asked = 0;
    std::optional<Temperatures> temperatures;
    std::optional<std::string> place;

    // The day of the relay's weather answer (its fields as the catalogue typed them), asked at
    // `asked`; absent when the spells do not hold together. Temperatures or a place that do not
    // read only leave the day without them.
    static std::optional<WeatherDay> fromAnswer(const RelayMessage::Fields& fields, double asked);
    // A day of the given parts; the place is dropped unless placeName() accepts it. No other check.
    static WeatherDay make(std::vector<Spell> spells, double asked, std::optional<Temperatures> temperatures,
                           std::optional<std::string> place);

    // The text unchanged when it is 1 to 48 characters, none of them a control character, a double
    // quote, a backslash, "<" or ">"; else absent. Judged by the relay catalogue's own form.
    static std::optional<std::string> placeName(std::string_view text);

    // The last spell begun at the moment, or the first when none has begun.
    Spell spell(double at) const;
    // The spells that start strictly after the moment, in order.
    std::vector<Spell> ahead(double of) const;
    // Whether the day counts at the moment: from a minute before its ask, for one day.
    bool covers(double at) const;
    std::optional<Temperatures::Reading> reading(double at) const;

    friend bool operator==(const WeatherDay&, const WeatherDay&) = default;
};

} // namespace pelorix
