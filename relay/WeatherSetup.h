#pragma once
// The relay program's weather settings: where the forecast comes from and the place it is for.
//   --weather-file <file or folder>  a forecast the operator keeps up to date
//   --weather-url <address>          a forecast service to fetch from (the address names the place)
//   --weather-place <name>           the place name the answers carry
//   --weather-refresh <seconds>      how often the service is fetched (default 3600, at least 300)
// Without a source the weather route is not served.
#include "ForecastFetch.h"
#include "relaycore/ForecastFile.h"
#include "relaycore/WeatherRoutes.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <memory>

namespace pelorix::relay {

// A source with the route that answers from it.
struct WeatherService {
    std::unique_ptr<WeatherSource> source;
    WeatherRoutes routes;
    WeatherService(std::unique_ptr<WeatherSource> from, std::string place, WeatherLimits limits)
        : source(std::move(from)), routes(*source, std::move(place), limits) {}
};

struct WeatherOptions {
    QCommandLineOption file{QStringLiteral("weather-file"),
                            QStringLiteral("Forecast file, or folder whose last file by name counts, kept up to date."),
                            QStringLiteral("path")};
    QCommandLineOption url{QStringLiteral("weather-url"),
                           QStringLiteral("Address of a forecast service answering hourly JSON for the place."),
                           QStringLiteral("address")};
    QCommandLineOption place{QStringLiteral("weather-place"),
                             QStringLiteral("The place name the weather answers carry."), QStringLiteral("name")};
    QCommandLineOption refresh{QStringLiteral("weather-refresh"),
                               QStringLiteral("Seconds between fetches of the forecast service (default 3600)."),
                               QStringLiteral("seconds")};

    void add(QCommandLineParser& parser) const { parser.addOptions({file, url, place, refresh}); }
    // The service the options ask for (none when they name no source), or the reason they are refused.
    QString make(const QCommandLineParser& parser, bool lenient, std::unique_ptr<WeatherService>& out) const;
};

} // namespace pelorix::relay
