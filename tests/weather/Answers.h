#pragma once
// The relay's weather answer as a body text, from a calm default with members replaced or removed,
// and the day built from it the way the application reads an answer: the catalogue first, then the day.
#include "pairing/RelayMessage.h"
#include "weather/WeatherDay.h"

#include <map>
#include <optional>
#include <string>

namespace pelorix::weatherFixture {

// 2023-11-14 22:13:20 UTC.
inline constexpr double asked = 1700000000;
inline constexpr double hour = 3600;

// Member name to its JSON text; an empty text leaves the member out.
using Members = std::map<std::string, std::string>;

inline std::string answer(const Members& changed = {}) {
    Members members = {{"kind", R"("rain")"},   {"level", "2"},        {"nextKind", R"("none")"},
                       {"nextLevel", "0"},      {"nextAt", "0"},       {"laterKind", R"("none")"},
                       {"laterLevel", "0"},     {"laterAt", "0"},      {"tempsAt", "0"},
                       {"temps", R"("")"},      {"feels", R"("")"},    {"place", R"("")"}};
    for (const auto& [name, text] : changed)
        members[name] = text;
    std::string body = "{";
    for (const auto& [name, text] : members) {
        if (text.empty()) continue;
        if (body.size() > 1) body += ",";
        body += "\"" + name + "\":" + text;
    }
    return body + "}";
}

inline std::optional<WeatherDay> dayOf(const std::string& body, double at = asked) {
    const auto fields = RelayMessage::response("weather", body);
    if (!fields) return std::nullopt;
    return WeatherDay::fromAnswer(*fields, at);
}

inline std::string secondsText(double seconds) {
    return std::to_string(static_cast<long long>(seconds));
}

} // namespace pelorix::weatherFixture
