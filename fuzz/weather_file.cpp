// Arbitrary bytes as the kept weather file and as the relay's weather answer. Neither reader may
// crash; every day either accepts holds together, the file's days write back to the same bytes and
// value, and a day from an answer whose spells follow one another survives the file unchanged.
#include "FuzzInput.h"
#include "pairing/RelayMessage.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherSchedule.h"
#include "weather/WeatherStory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace pelorix;
using fuzzing::require;

constexpr double asked = 1700000000;

void holdsTogether(const WeatherDay& day) {
    require(!day.spells.empty() && day.spells.size() <= WeatherDay::maxSpells);
    for (std::size_t i = 0; i < day.spells.size(); ++i) {
        const WeatherDay::Spell& spell = day.spells[i];
        require(spell.level >= 0 && spell.level <= weatherMaxLevel);
        require(spell.kind != WeatherKind::none || spell.level == 0);
        if (i == 0) continue;
        require(spell.kind != WeatherKind::none && spell.kind != day.spells[i - 1].kind);
        if (i >= 2) require(spell.start > day.spells[i - 1].start);
    }
    if (day.place) require(WeatherDay::placeName(*day.place) == day.place);
    if (day.temperatures) {
        const Temperatures& t = *day.temperatures;
        require(Temperatures::make(t.start, t.tenths, t.feelsTenths) == t);
    }
}

// What the application asks of a day at a few moments around its ask.
void askAbout(const WeatherDay& day) {
    WeatherSchedule schedule;
    for (const double offset : {-61.0, 0.0, 3600.0, 28800.0, 86399.0, 90000.0}) {
        const double at = day.asked + offset;
        (void)day.spell(at);
        (void)day.reading(at);
        require(WeatherStory::lines(day, at).size() <= 2);
        const auto step = schedule.step(day, at, false);
        require(step.kind == WeatherSchedule::Step::Kind::ask || step.at > at);
        schedule.failed(at, 7200);
    }
}

bool spellsFollowOneAnother(const WeatherDay& day) {
    for (std::size_t i = 1; i < day.spells.size(); ++i)
        if (day.spells[i].start <= day.spells[i - 1].start) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto kept = WeatherFile::decode(bytes)) {
        holdsTogether(*kept);
        require(spellsFollowOneAnother(*kept));
        askAbout(*kept);
        const auto written = WeatherFile::encode(*kept);
        require(written.has_value() && written->size() <= WeatherFile::maxBytes);
        require(WeatherFile::decode(*written) == kept);
    }

    if (const auto fields = RelayMessage::response("weather", bytes)) {
        if (const auto day = WeatherDay::fromAnswer(*fields, asked)) {
            holdsTogether(*day);
            askAbout(*day);
            const auto written = WeatherFile::encode(*day);
            require(written.has_value());
            if (spellsFollowOneAnother(*day)) require(WeatherFile::decode(*written) == day);
        }
    }
    return 0;
}
