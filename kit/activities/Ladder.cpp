// Where the ladder game is played and the small measures of its climb and falls.
#include "activities/Ladder.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Ladder {

// These functions turn display, clip and window measures into the numbers of the ladder game and
// keep no state between calls. Unusable input yields an empty result, zero or a bounded value, and
// many tests are written as a negated comparison so that a NaN fails them too. Callers pass in the
// random numbers and the previous choice or reading, so equal input gives equal output.
std::optional<Spot> spot(const Display& d, double petHeight, double half) {
    if (!(petHeight > 0) || !std::isfinite(petHeight) || (d.clock != "left" && d.clock != "right") ||
        !(d.vy - d.y > 0))
        return std::nullopt;
    const bool right = d.clock == "right";
    // On a frame 1440 points wide at x 0, the clock is taken at 1376 on the right or 230.4 on the
    // left.
    const double clock = right ? d.x + d.w - std::min(0.08 * d.w, 64.0) : d.x + std::max(0.16 * d.w, 28.0);
    const double lo = d.vx + half, hi = d.vx + d.vw - half;
    if (!(lo <= hi)) return std::nullopt;
    // A visible height of 900 and a pet of 140 give about 6.43 - 0.85 = 5.58 pet heights to climb.
    const double rise = d.vh / petHeight - under;
    if (!(rise >= least) || !std::isfinite(rise) || !std::isfinite(clock)) return std::nullopt;
    return Spot{
        std::clamp(clock, lo, hi), d.y + (d.vy - d.y) / 2, d.vy + d.vh, right ? 1.0 : -1.0, rise, clock};
}

// After either activity the other one follows; without such a history the ladder has an even
// chance.
bool funByLadder(std::string_view activity, double random, bool climbs,
                 const std::optional<std::string>& last) {
    if (activity != "tv" || !climbs) return false;
    if (last == "tv") return true;
    if (last == "ladder") return false;
    return random < 0.5;
}

std::optional<std::size_t> danceClip(const std::vector<double>& durations, std::optional<std::size_t> last,
                                     double random) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < durations.size(); ++i)
        if (durations[i] >= danceLeast) candidates.push_back(i);
    // The last dance is left out unless it is the sole candidate, so one long enough clip can
    // repeat.
    if (candidates.size() > 1 && last) std::erase(candidates, *last);
    if (candidates.empty()) return std::nullopt;
    const double n = double(candidates.size());
    const double picked = std::floor(n * random);
    // A random number outside [0, 1) still picks a candidate.
    const std::size_t at = picked > 0 ? std::min(candidates.size() - 1, std::size_t(std::min(picked, n))) : 0;
    return candidates[at];
}

// A rise of 5.6 gives 0.4; a rise of 10 is held to 0.5 and so takes 20 seconds instead of 14.
double climbSpeed(double rise) {
    const double v = rise / seconds;
    if (std::isnan(v)) return speed.least;
    return std::min(speed.most, std::max(speed.least, v));
}

// Height 1 with a loop rise of 0.4 is 2.5 loops: share 0.5, ramp 0.2.
Share climbShare(double height, double loopRise) {
    if (!(loopRise > 0) || !std::isfinite(loopRise)) return {};
    const double q = std::max(height, 0.0) / loopRise;
    if (!std::isfinite(q)) return {};
    const double share = q - std::floor(q);
    return {share, loopRise * share};
}

// The later root of the flight equation, down to height 0: from lift 0, upward 1.6 lasts about
// 0.19 seconds.
double fallSeconds(double lift, double upward) {
    const double h = std::isfinite(lift) ? std::max(lift, 0.0) : 0;
    const double up = std::isfinite(upward) ? upward : 0;
    return (std::sqrt(up * up + 2 * gravity * h) + up) / gravity;
}

std::optional<Loop> climbLoop(const std::vector<double>& heights,
                              const std::function<double(std::size_t, std::size_t)>& distance,
                              std::size_t leastGap) {
    if (heights.empty()) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    const double range = *hi - *lo;
    const std::size_t gap = std::max<std::size_t>(leastGap, 1);
    std::optional<Loop> best;
    double bestCost = 0;
    for (std::size_t i = 0; i < heights.size(); ++i)
        for (std::size_t j = i + gap; j < heights.size(); ++j) {
            const double gain = heights[j] - heights[i];
            // Level heights have no positive gain, so they yield no loop.
            if (!(gain > 0 && gain >= range * 0.5)) continue;
            const double cost = distance(i, j);
            if (!best || cost < bestCost) {
                best = Loop{i, j, gain};
                bestCost = cost;
            }
        }
    return best;
}

// A swipe counts as the pointer state turns on. For a pet of 100 points, 40 points rightward in
// 0.1 seconds is 400 per second, above the needed 300, and gives -1.
int swipeSide(const std::optional<Reading>& previous, const Reading& current, double petHeight) {
    if (!previous || !current.on || previous->on) return 0;
    const double dt = current.at - previous->at;
    if (!(dt > 0 && dt <= swipe.within)) return 0;
    const double v = (current.x - previous->x) / dt;
    if (!(std::abs(v) >= swipe.speed * petHeight)) return 0;
    return v > 0 ? -1 : 1;
}

} // namespace pelorix::Brain::Ladder
