/*
 * Turns a seed into an episode through a fixed run of draws, and finds new seeds by building trial
 * episodes and comparing their shows.
 */
#include "effects/Episode.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {
int pick(double r, int scale, int lo, int hi) {
    return int(std::clamp(std::floor(scale * r), double(lo), double(hi)));
}

std::uint32_t drawSeed(const Brain::Random& random) {
    return Brain::Episodes::toUint32(std::floor(random() * 4294967296.0));
}
} // namespace

Episode::Episode(std::uint32_t seedIn) : seed(seedIn) {
    // The order of draws is part of the result: moving or inserting one changes what existing
    // seeds produce.
    Brain::Seeded draws(seedIn);
    show = shows[std::size_t(pick(draws.next(), 10, 0, 9))];
    hue = pick(draws.next(), 360, 0, 359);
    mood = pick(draws.next(), 3, 0, 2);
    count = Count::min + pick(draws.next(), 5, 0, Count::max - Count::min);
    pace = Pace::min + (Pace::max - Pace::min) * draws.next();
    flip = draws.next() < 0.5;
}

std::uint32_t Episode::nextSeed(const Brain::Random& random, std::optional<std::string_view> last) {
    for (int tries = 0; tries < 8; ++tries) {
        const std::uint32_t seed = drawSeed(random);
        if (!last || Episode(seed).show != *last) return seed;
    }
    // After eight repeats of the last show, a ninth seed is returned unchecked, which bounds the
    // loop.
    return drawSeed(random);
}

namespace Episodes {

Episode episode(std::uint32_t seed) {
    return Episode(seed);
}

std::uint32_t nextSeed(const Random& random, std::optional<std::string_view> last) {
    return Episode::nextSeed(random, last);
}

std::uint32_t toUint32(double x) {
    if (!std::isfinite(x)) return 0;
    double r = std::fmod(std::trunc(x), 4294967296.0);
    // fmod keeps the sign, so -1 is lifted to 4294967295 before the cast.
    if (r < 0) r += 4294967296.0;
    return static_cast<std::uint32_t>(r);
}

} // namespace Episodes

} // namespace pelorix::Brain
