/*
 * Issues numbers that start at 0 for a run, such as 0001020304050607.0 and then
 * 0001020304050607.1.
 */
#include "pairing/Numbering.h"

#include "pairing/WireBytes.h"

#include <limits>

namespace pelorix {

std::optional<Numbering> Numbering::make(std::span<const std::uint8_t> run) {
    if (run.size() != 8) return std::nullopt;
    return Numbering(WireBytes::hex(run));
}

std::optional<std::string> Numbering::next() {
    // Stopping here keeps the counter from wrapping to 0 and repeating numbers.
    if (counter_ == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return run_ + "." + std::to_string(counter_++);
}

} // namespace pelorix
