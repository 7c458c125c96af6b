/*
 * Turns the command line's weather options into a running service, or into the text that says why
 * they are refused. An empty result means accepted, with `out` left untouched when no source was
 * named. The checks run before anything is built, so a refusal never leaves a half-made service
 * behind. Both kinds of source report through the same log function.
 */
#include "WeatherSetup.h"

#include <cstdio>

namespace pelorix::relay {

namespace {

void log(const std::string& line) {
    std::fprintf(stderr, "pelorix-relay: %s\n", line.c_str());
}

} // namespace

QString WeatherOptions::make(const QCommandLineParser& parser, bool lenient,
                             std::unique_ptr<WeatherService>& out) const {
    const bool fromFile = parser.isSet(file);
    const bool fromService = parser.isSet(url);
    if (fromFile && fromService) return QStringLiteral("--weather-file and --weather-url exclude each other");
    if (!fromFile && !fromService) {
        if (parser.isSet(place) || parser.isSet(refresh))
            return QStringLiteral("--weather-place and --weather-refresh need --weather-file or --weather-url");
        return {};
    }
    const std::string name = parser.value(place).toStdString();
    if (!WeatherRoutes::placeName(name))
        return QStringLiteral("--weather-place needs at most 48 characters without control characters, quotes, "
                              "backslashes or angle brackets");
    WeatherLimits limits;
    // Only these two limits are raised; the others keep their defaults.
    if (lenient) {
        limits.addressPostsPerHour = 1'000'000;
        limits.globalPostsPerMinute = 1'000'000;
    }
    if (fromFile) {
        out = std::make_unique<WeatherService>(std::make_unique<ForecastFile>(parser.value(file).toStdString(), &log),
                                               name, limits);
        log("weather from the forecast file");
        return {};
    }
    const QUrl address(parser.value(url), QUrl::StrictMode);
    // Strict parsing refuses a malformed address instead of repairing it. The host is checked
    // apart, since a URL can be valid without one.
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) ||
        address.host().isEmpty())
        return QStringLiteral("--weather-url needs an http or https address");
    ForecastFetchTiming timing;
    if (parser.isSet(refresh)) {
        bool ok = false;
        const qlonglong seconds = parser.value(refresh).toLongLong(&ok);
        // Both ends are allowed: 300 passes, 299 does not, and text such as "1h" fails the
        // conversion.
        if (!ok || seconds < 300 || seconds > 86400)
            return QStringLiteral("--weather-refresh needs a number of seconds from 300 to 86400");
        timing.refresh = std::chrono::seconds(seconds);
    }
    auto fetch = std::make_unique<ForecastFetch>(address, timing, &log);
    // The pointer is taken before ownership moves into the service; the object itself stays in
    // place, so it can still be started once `out` holds it.
    ForecastFetch* started = fetch.get();
    out = std::make_unique<WeatherService>(std::move(fetch), name, limits);
    started->start();
    log("weather from the forecast service");
    return {};
}

} // namespace pelorix::relay
