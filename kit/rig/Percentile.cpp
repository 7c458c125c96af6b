/*
 * Sorts the finite samples and reads each figure from a position in that order, without
 * interpolating.
 */
#include "rig/Percentile.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

std::optional<Percentile> Percentile::of(std::vector<double> samples) {
    std::erase_if(samples, [](double v) { return !std::isfinite(v); });
    if (samples.empty()) return std::nullopt;
    std::sort(samples.begin(), samples.end());
    const auto n = std::int64_t(samples.size());
    // Rounds n * p / 100 up in whole numbers: 10 samples give ranks 5 and 10, so indexes 4 and 9.
    const auto rank = [&](std::int64_t p) {
        const std::int64_t index = std::max<std::int64_t>(0, std::min(n, (n * p + 99) / 100) - 1);
        return samples[std::size_t(index)];
    };
    return Percentile{n, rank(50), rank(95), samples.back()};
}

} // namespace pelorix
