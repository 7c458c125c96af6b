#pragma once
// The live Together values take times in milliseconds of the owner's monotonic clock, and a
// partner's message can carry any 64-bit time: sums and differences of two times saturate instead of
// overflowing, so that a hostile time ends in a defined state.
#include <cstdint>
#include <limits>

namespace pelorix::Millis {

inline std::int64_t plus(std::int64_t at, std::int64_t ms) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(at, ms, &out))
        return ms > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

inline std::int64_t minus(std::int64_t later, std::int64_t earlier) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(later, earlier, &out))
        return earlier < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

} // namespace pelorix::Millis
