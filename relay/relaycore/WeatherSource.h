#pragma once
// Where the relay's weather comes from: an hourly forecast for the relay's one place, kept by a
// source (a file the operator keeps up to date, or a forecast service the relay fetches), and the
// answer of the weather route worked out from it for a moment.
//
// The forecast's form is the hourly JSON most forecast services answer in:
//   {"utc_offset_seconds": 3600,
//    "hourly": {"time": [1766000000, ...] or ["2026-12-17T14:00", ...],
//               "weather_code": [61, ...],          (the WMO present-weather codes of forecasts)
//               "temperature_2m": [11.4, ...],      (degrees Celsius)
//               "apparent_temperature": [9.8, ...]}} (optional: the air temperature stands in)
// Times are seconds since 1970 (UTC), or local times at the given offset. The forecast ends at the
// first hour that has a null value.
#include "protocol/WeatherKind.h"

#include "platform/JSONText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::relay {

struct ForecastHour {
    std::int64_t at = 0; // seconds since 1970, the start of the hour
    WeatherKind kind = WeatherKind::clear;
    std::int64_t level = 0;
    std::int64_t tenths = 0;      // air, tenths of a degree Celsius
    std::int64_t feelsTenths = 0; // felt
    friend bool operator==(const ForecastHour&, const ForecastHour&) = default;
};

// Hours in strictly increasing order, at least one.
struct Forecast {
    std::vector<ForecastHour> hours;
    friend bool operator==(const Forecast&, const Forecast&) = default;
};

namespace ForecastText {

// The largest forecast document read.
inline constexpr std::size_t maxBytes = 4 << 20;

// The forecast of a document, or absent with the reason in `error`.
std::optional<Forecast> read(std::string_view text, std::string& error);
// The kind and level of a WMO present-weather code; absent for a code forecasts do not use.
std::optional<std::pair<WeatherKind, std::int64_t>> weatherCode(std::int64_t code);

} // namespace ForecastText

// The weather route's answer fields at `now` (seconds since 1970) for the place: the weather of the
// hour holding `now`, the first two changes of kind within the next day, and up to 25 hourly
// temperatures from that hour on. Absent when no hour of the forecast holds `now`.
std::optional<JSONText::Pairs> weatherAnswer(const Forecast& forecast, const std::string& place, std::int64_t now);

class WeatherSource {
  public:
    virtual ~WeatherSource() = default;
    // The forecast as the source knows it at `now` (seconds since 1970); null when it has none.
    virtual std::shared_ptr<const Forecast> forecast(std::int64_t now) = 0;
};

} // namespace pelorix::relay
