// Arbitrary bytes through the scenes reader, against a fixed actions catalogue, once without slots
// and once with a character holding a single clip. No reader may crash; a refusal names at least
// one problem after the "scenes: " prefix; a file it accepts builds a timeline for every scene and
// seed with finite times and a finite length, casts without negative zero and cuts late starts
// into entries that never start before the scene.
#include "scenes/Cast.h"
#include "scenes/File.h"
#include "scenes/Timeline.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace pelorix::Brain::Scenes;

void require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::string_view catalogText = R"({"version":1,
 "actions":{"play":{"slots":["idle","wave","hug"],"fade":[0,1],"seconds":[0.2,6]},
  "pose":{"names":["munch"],"amount":[0,1],"seconds":[0.1,6]},"particle":{"kinds":{"hearts":24},"count":[1,90]},
  "sound":{"names":["happy"]},"move":{"to":["corner","source","away","home"],"pace":["walk","run","crawl"]},
  "face":{"to":["front","source","away"]},"rest":{"slots":["idle","sit"]},"wait":{"seconds":[0,10]},
  "knock":{"amount":[0.2,1],"seconds":7},"mood":{"affection":[-1,1]}},
 "limits":{"steps":12,"seconds":24}})";

void notNegativeZero(double value) { require(!(value == 0 && std::signbit(value))); }

void exercise(const Value& file, const Value& catalog, const std::optional<Slots>& slots) {
    auto read_ = read(file, catalog, slots);
    if (!read_) {
        const Problems& problems = read_.problem();
        require(problems.message.starts_with("scenes: ") && !problems.problems().empty());
        return;
    }
    for (std::string_view name : sceneNames) {
        for (std::uint32_t seed : {0u, 1u, 0xFFFFFFFFu}) {
            for (std::optional<Pace> pace : {std::optional<Pace>(), std::optional<Pace>(Pace::walk)}) {
                auto built = timeline(*read_, name, seed, pace);
                require(built.has_value());
                require(std::isfinite(built->seconds) && built->seconds >= 0);
                for (Role role : roles)
                    for (const Entry& entry : (*built)[role]) require(std::isfinite(entry.at) && std::isfinite(entry.seconds));
                for (double side : {1.0, -1.0}) {
                    const Cast seen = cast(*built, Role::follow, side, read_->gap);
                    notNegativeZero(seen.ownHome);
                    for (const Entry& entry : seen.own) {
                        if (entry.facing) notNegativeZero(*entry.facing);
                        if (entry.x) notNegativeZero(entry.x->to);
                    }
                    for (const Entry& entry : from(seen.partner, 0.75)) require(entry.at >= 0);
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Value catalog = Value::decode(catalogText).value_or(Value());
    auto file = Value::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!file) return 0;
    exercise(*file, catalog, std::nullopt);
    exercise(*file, catalog, Slots{{"wave", Value(true)}});
    return 0;
}
