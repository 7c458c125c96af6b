#pragma once
// A TV cartoon episode, fully determined by one 32-bit seed: the seed's mulberry32 sequence picks
// one of ten shows and its colour, mood, number of actors, pace and mirror image, so the same seed
// gives the same episode in every build and on both pets' machines. Brain::Episodes offers the same
// operations under the brain's names; its Episode is this very type.
#include "protocol/Brain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelorix::Brain {

struct Episode {
    static constexpr std::array<std::string_view, 10> shows{"hills", "balls", "fish",  "space", "race",
                                                            "cook",  "dance", "chase", "rain",  "juggle"};
    struct Count {
        static constexpr int min = 2;
        static constexpr int max = 6;
    };
    struct Pace {
        static constexpr double min = 0.7;
        static constexpr double max = 1.4;
    };

    std::string_view show;
    std::uint32_t seed = 0;
    int hue = 0;
    int mood = 0;
    int count = 2;
    double pace = 1;
    bool flip = false;

    Episode() = default;
    explicit Episode(std::uint32_t seed);

    // A fresh seed from the source whose show differs from `last` (given up after 8 tries).
    static std::uint32_t nextSeed(const Brain::Random& random, std::optional<std::string_view> last);

    friend bool operator==(const Episode&, const Episode&) = default;
};

namespace Episodes {

using Episode = pelorix::Brain::Episode;
using COUNT = Episode::Count;
using PACE = Episode::Pace;
inline constexpr const auto& shows = Episode::shows;

Episode episode(std::uint32_t seed);
std::uint32_t nextSeed(const Random& random, std::optional<std::string_view> last);
// x truncated toward zero and reduced modulo 2^32; a non-finite x gives 0.
std::uint32_t toUint32(double x);

} // namespace Episodes

} // namespace pelorix::Brain
