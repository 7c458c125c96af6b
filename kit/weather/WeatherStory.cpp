/*
 * Splits a day at one moment into the spell in force and those ahead, and makes a line of each
 * part that has something to tell.
 */
#include "weather/WeatherStory.h"

#include <algorithm>
#include <utility>

namespace pelorix::WeatherStory {

std::vector<Line> lines(const WeatherDay& day, double at) {
    const WeatherDay::Spell current = day.spell(at);
    std::vector<WeatherDay::Spell> coming = day.ahead(at);
    std::vector<Line> told;
    // Whether coming is empty must be read here, before the list is moved away below.
    if (current.kind != WeatherKind::none)
        told.emplace_back(Now{current.kind, std::max<std::int64_t>(current.level, 1), coming.empty()});
    if (!coming.empty()) told.emplace_back(Changes{std::move(coming)});
    return told;
}

} // namespace pelorix::WeatherStory
