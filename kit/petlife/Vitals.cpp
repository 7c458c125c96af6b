/*
 * Computes display values for the pet: health, progress towards the next growth stage, and the
 * timing and geometry of a stage-change show. The Vitals functions look up a character and derive
 * bars from damage or care. The StageShow functions are pure arithmetic: timeline() sets the
 * launch times, and firework() places a rocket in the slot fireworkSlot() picks. Equal inputs give
 * equal results, with randomness entering only as the caller's jitter.
 */
#include "petlife/Vitals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace pelorix {

namespace Vitals {

double Exp::fraction() const {
    // An absent needed marks the last stage, which shows as a full bar.
    if (!needed || *needed <= 0) return 1;
    return std::min(1.0, static_cast<double>(current) / static_cast<double>(*needed));
}

int maxHP(std::string_view character) {
    if (character == "dragon_hatchling") return 60;
    if (character == "dragon_young") return 80;
    if (character == "dragon_adult") return 100;
    if (character == "dragon_elder") return 120;
    return 100;
}

Bar hp(std::string_view character, int damage) {
    const int max = maxHP(character);
    const int counted = damage >= 1 ? damage : 0;
    // Comparing before subtracting keeps health from going below 0: 30 damage on a maximum of 80
    // leaves 50, and 200 leaves 0.
    return Bar{counted >= max ? 0 : max - counted, max};
}

std::optional<Exp> exp(std::string_view character, const Growth& growth) {
    const GrowthLine* line = Growth::line(character);
    if (!line || line->stages.empty() || line->days.size() < line->stages.size()) return std::nullopt;
    const auto entry = growth.progress.find(line->id);
    const std::int64_t care = entry == growth.progress.end() ? 0 : entry->second.care;
    const double careDays = static_cast<double>(care) / Growth::carePerDay;
    const int stages = static_cast<int>(line->stages.size());
    int k = 0;
    // Searching from the top finds the highest stage reached; if not even the first threshold is
    // met, k stays 0.
    for (int i = stages - 1; i >= 0; --i) {
        if (line->days[static_cast<std::size_t>(i)] <= careDays) {
            k = i;
            break;
        }
    }
    Exp result;
    result.level = k + 1;
    result.levels = stages;
    if (k == stages - 1) return result;
    // Thresholds become tenths of a day, rounded so floating-point error cannot lose a unit. With
    // thresholds of 3 and 7 days, care of 45 gives 15 of 40.
    const auto start = static_cast<std::int64_t>(std::round(line->days[static_cast<std::size_t>(k)] * 10));
    const auto next = static_cast<std::int64_t>(std::round(line->days[static_cast<std::size_t>(k) + 1] * 10));
    result.current = std::max<std::int64_t>(0, care - start);
    result.needed = next - start;
    return result;
}

} // namespace Vitals

namespace StageShow {

double Timeline::total(double wait) const {
    double w = 0;
    if (glow > 0) w = std::min(std::max(wait, 0.0), swapWait); // NaN waits count as 0
    // max and min both hand back a NaN first argument, so it is caught here.
    if (!(w >= 0)) w = 0;
    return std::min(longest, glow + w + fade + fadeSeconds);
}

bool plays(Moment moment, bool quiet, bool seen) {
    return seen && (moment == Moment::launch || !quiet);
}

Timeline timeline(bool swap, bool reduced) {
    Timeline result;
    result.glow = swap ? 1.8 : 0;
    result.fade = swap ? 5.6 : 7.0;
    if (!reduced) result.fireworks = {0.6, 1.1, 1.6, 2.1, 2.6, 3.1, 3.6, 4.2, 4.8};
    return result;
}

int fireworkSlot(int i, int n) {
    n = std::max(n, 1);
    int step = std::max(1, static_cast<int>(std::floor(0.45 * n)));
    // A step sharing no factor with n visits every slot once in n rockets while keeping neighbours
    // apart. For n = 10 the step falls from 4 to 3, giving slots 0, 3, 6, 9, 2 and so on.
    while (step > 1 && std::gcd(step, n) != 1)
        --step;
    const long long position = ((static_cast<long long>(i) % n) + n) % n;
    return static_cast<int>(position * step % n);
}

Rocket firework(int i, int n, double width, double height, std::pair<double, double> jitter) {
    n = std::max(n, 1);
    const int slot = fireworkSlot(i, n);
    const double margin = 0.08 * width;
    const double s = (width - 2 * margin) / n;
    // Jitter outside 0 to 1 (or not a number) is brought to its nearest end.
    auto unit = [](double v) { return v > 0 ? std::min(v, 1.0) : 0.0; };
    const double jx = unit(jitter.first);
    const double jy = unit(jitter.second);
    Rocket rocket;
    // Jitter moves the burst only within the middle 60 percent of its slot. With width 1000, n =
    // 10, slot 3 and jitter 0.5, x is 3.5 * 84 + 80 = 374.
    rocket.to.x = (slot + 0.2 + 0.6 * jx) * s + margin;
    rocket.to.y = height * (0.56 + 0.32 * jy);
    rocket.from.x = rocket.to.x + (jy - 0.5) * (s * 0.15);
    rocket.from.y = 0;
    return rocket;
}

std::array<Cannon, 2> cannons(double width, double) {
    // The two angles add up to pi, so the cannons mirror each other and lean inwards.
    return {Cannon{Spot{0.03 * width, 0}, 0.36 * std::numbers::pi},
            Cannon{Spot{0.97 * width, 0}, 0.64 * std::numbers::pi}};
}

} // namespace StageShow

} // namespace pelorix
