// Arbitrary forecast documents and weather requests at the relay: the reader never crashes, a
// forecast it takes has its hours in order with levels and temperatures the route can carry, and
// every answer worked out from it is one the application's reader takes whole as a day.
#include "FuzzInput.h"
#include "relaycore/WeatherRoutes.h"

#include "pairing/RelayMessage.h"
#include "weather/WeatherDay.h"

#include <string>

using pelorix::fuzzing::require;
namespace relay = pelorix::relay;

namespace {

struct Held final : relay::WeatherSource {
    std::shared_ptr<const relay::Forecast> held;
    std::shared_ptr<const relay::Forecast> forecast(std::int64_t) override { return held; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::int64_t shift = static_cast<std::int64_t>(data[0]) * 997 - 3600;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    Held source;
    relay::WeatherRoutes routes(source, "Here");
    // The request side: any body is answered, never with a forecast it lacks.
    const relay::HttpAnswer refused = routes.http("/v1/weather", text, "192.0.2.1", 1'700'000'000'000);
    require(refused.status != 200);

    std::string why;
    const auto forecast = relay::ForecastText::read(text, why);
    if (!forecast) return 0;
    require(!forecast->hours.empty());
    for (std::size_t i = 0; i < forecast->hours.size(); ++i) {
        const auto& hour = forecast->hours[i];
        require(i == 0 || hour.at > forecast->hours[i - 1].at);
        require(hour.level >= 0 && hour.level <= 3 && hour.kind != pelorix::WeatherKind::none);
        require(hour.tenths >= -999 && hour.tenths <= 999 && hour.feelsTenths >= -999 && hour.feelsTenths <= 999);
    }
    const std::int64_t now = forecast->hours.front().at + shift;
    const auto pairs = relay::weatherAnswer(*forecast, "Here", now);
    if (!pairs) return 0;
    const std::string body = pelorix::JSONText::write(*pairs);
    const auto fields = pelorix::RelayMessage::response("weather", body);
    require(fields.has_value());
    require(pelorix::WeatherDay::fromAnswer(*fields, static_cast<double>(now)).has_value());
    return 0;
}
