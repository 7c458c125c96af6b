/*
 * Answers a weather request by passing it through a row of gates, each of which returns its own
 * error at once: path, body size, rate per address, global rate, JSON, version and form. What
 * passes gets the source's forecast, turned by weatherAnswer into the reply for the current
 * second. The counting gates come before the body is parsed, so a refused asker costs little work,
 * while a malformed body still counts.
 */
#include "WeatherRoutes.h"

#include "pairing/RelayCatalog.h"
#include "pairing/RelayMessage.h"

namespace pelorix::relay {

WeatherRoutes::WeatherRoutes(WeatherSource& source, std::string place, WeatherLimits limits)
    : source_(source), place_(placeName(place).value_or(std::string())), limits_(limits) {}

std::optional<std::string> WeatherRoutes::placeName(std::string_view text) {
    if (!RelayMessage::valid("placeName", RelayValue(std::string(text)))) return std::nullopt;
    return std::string(text);
}

std::optional<std::int64_t> WeatherRoutes::count(const std::string& key, std::int64_t limit, std::int64_t window,
                                                 std::int64_t now) {
    return windowCount(counts_, key, limit, window, now);
}

HttpAnswer WeatherRoutes::http(std::string_view path, std::string_view body, const std::string& address,
                               std::int64_t now) {
    if (!serves(path)) return routeError("not_found");
    if (body.size() > maxBodyBytes) return routeError("bad_request", "frame_bytes");
    // Counted before the global limit, so that an address over its own limit uses up nothing of
    // what the others share.
    if (const auto wait = count("a:" + RelayCore::addressKey(address), limits_.addressPostsPerHour, 3600, now))
        return routeError("rate_limited", "address_weather", wait);
    if (shared_) {
        const auto global = shared_->count("global_weather", limits_.globalPostsPerMinute, 60, now / 1000);
        // A failed shared count refuses the request; it does not fall back to the local count,
        // which knows this process alone.
        if (global.failed()) return routeError("unavailable", std::nullopt, 60);
        if (global.value) return routeError("rate_limited", "global_weather", global.value);
    } else if (const auto wait = count("g", limits_.globalPostsPerMinute, 60, now)) {
        return routeError("rate_limited", "global_weather", wait);
    }
    const auto object = JSONText::object(body);
    if (!object) return routeError("bad_request");
    // A version the relay does not speak is told as such before the other fields are judged.
    if (const auto v = object->find("v"); v != object->end())
        if (const auto* number = std::get_if<std::int64_t>(&v->second); number && *number != 1 && *number >= 1 &&
                                                                        *number <= 65535)
            return routeError("version_unsupported");
    if (!RelayMessage::typed(RelayCatalog::http().at("weather").request, *object)) return routeError("bad_request");
    const std::int64_t seconds = now / 1000;
    const auto forecast = source_.forecast(seconds);
    const auto pairs = forecast ? weatherAnswer(*forecast, place_, seconds) : std::nullopt;
    if (!pairs) return routeError("unavailable", std::nullopt, limits_.unavailableRetrySeconds);
    return HttpAnswer{200, JSONText::write(*pairs), {}};
}

} // namespace pelorix::relay
