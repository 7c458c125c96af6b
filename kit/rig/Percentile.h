#pragma once
// A list of numbers summed up by its count, median, 95th percentile and largest value (nearest rank).
#include <cstdint>
#include <optional>
#include <vector>

namespace pelorix {

struct Percentile {
    std::int64_t count = 0;
    double p50 = 0;
    double p95 = 0;
    double max = 0;

    // Values that are not finite are dropped; absent when none is left.
    static std::optional<Percentile> of(std::vector<double> samples);

    friend bool operator==(const Percentile&, const Percentile&) = default;
};

} // namespace pelorix
