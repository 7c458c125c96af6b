#pragma once
// Millisecond times from the clock and from a partner can be anything a 64-bit integer holds; a
// plain difference of two of them may overflow.
#include <cstdint>

namespace pelorix {

// later − earlier > limit (limit ≥ 0), exact for any two times.
inline bool elapsedMore(std::int64_t earlier, std::int64_t later, std::int64_t limit) {
    return earlier < later &&
           static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier) > static_cast<std::uint64_t>(limit);
}

} // namespace pelorix
