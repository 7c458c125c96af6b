#pragma once
// What the pet tells about a day of weather at a moment: the weather in force, unless there is none,
// and the changes still to come. The caller phrases the lines; the place and the temperatures are not
// part of the story.
#include "weather/WeatherDay.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace pelorix::WeatherStory {

// The weather in force, never of kind none, its level at least 1; allDay when nothing changes later.
struct Now {
    WeatherKind kind = WeatherKind::clear;
    std::int64_t level = 1;
    bool allDay = false;
    friend bool operator==(const Now&, const Now&) = default;
};

// The spells still to come, in order, at least one, levels as the day has them.
struct Changes {
    std::vector<WeatherDay::Spell> spells;
    friend bool operator==(const Changes&, const Changes&) = default;
};

using Line = std::variant<Now, Changes>;

// No lines, one or two; a Now line first when there is one.
std::vector<Line> lines(const WeatherDay& day, double at);

} // namespace pelorix::WeatherStory
