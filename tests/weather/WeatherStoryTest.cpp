/*
 * Checks how lines() turns a day's spells and a moment into what is told: at most one Now for the
 * spell in force, then one Changes with the spells still to begin. Whole lists are compared, so
 * the order and number of lines count too.
 */
#include "weather/WeatherStory.h"

#include <gtest/gtest.h>

using namespace pelorix;
using namespace pelorix::WeatherStory;
using Spell = WeatherDay::Spell;

namespace {

constexpr double ten = 1700042400;      // 2023-11-15 10:00 UTC
constexpr double fifteen = ten + 5 * 3600;

WeatherDay storyDay(std::vector<Spell> spells, double asked = ten) {
    return WeatherDay::make(std::move(spells), asked, std::nullopt, "Bergen");
}

} // namespace

TEST(WeatherStory, TellsTheWeatherInForceAndWhatIsToCome) {
    const Spell rain0(WeatherKind::rain, 0, ten);
    const Spell clouds(WeatherKind::clouds, 2, fifteen);
    const Spell clear0(WeatherKind::clear, 0, fifteen + 3600);
    const Spell snow(WeatherKind::snow, 1, fifteen);
    struct Case {
        const char* name;
        WeatherDay day;
        double at;
        std::vector<Line> lines;
    };
    // Level 0 is told as 1 for the spell in force but stays 0 among the changes. Now's last value
    // is true when nothing more is to come. A spell beginning exactly at the moment told is in
    // force: at fifteen, clouds leave Changes and become Now.
    const std::vector<Case> cases = {
        {"one spell", storyDay({Spell(WeatherKind::clear, 2, ten)}), ten, {Now{WeatherKind::clear, 2, true}}},
        {"rain now, clouds later", storyDay({rain0, clouds}), ten, {Now{WeatherKind::rain, 1, false}, Changes{{clouds}}}},
        {"told when the change has come", storyDay({rain0, clouds}), fifteen, {Now{WeatherKind::clouds, 2, true}}},
        {"none now, snow later", storyDay({Spell(WeatherKind::none, 0, ten), snow}), ten, {Changes{{snow}}}},
        {"none all day", storyDay({Spell(WeatherKind::none, 0, ten)}), ten, {}},
        {"two changes", storyDay({rain0, clouds, clear0}), ten + 60, {Now{WeatherKind::rain, 1, false}, Changes{{clouds, clear0}}}},
        {"a coming spell keeps level 0", storyDay({rain0, clouds, clear0}), fifteen, {Now{WeatherKind::clouds, 2, false}, Changes{{clear0}}}},
        {"before the first spell began", storyDay({Spell(WeatherKind::fog, 3, ten), clouds}), ten - 30,
         {Now{WeatherKind::fog, 3, false}, Changes{{Spell(WeatherKind::fog, 3, ten), clouds}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines(c.day, c.at), c.lines) << c.name;
}

// The table above relies on this: if comparing lines ignored the flag or the case held, wrong
// lines would pass there.
TEST(WeatherStory, LinesOfDifferentCasesDiffer) {
    EXPECT_NE(Line(Now{WeatherKind::rain, 1, false}), Line(Now{WeatherKind::rain, 1, true}));
    EXPECT_NE(Line(Changes{{Spell(WeatherKind::rain, 1, ten)}}), Line(Now{WeatherKind::rain, 1, false}));
}
