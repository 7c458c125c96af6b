#pragma once
// The sign board on the toilet ("WC") and on the bath (a tub with bubbles and a tap): a picture of
// 128 × 64 texels, straight RGBA, first row at the top, transparent outside the rounded board.
#include <cstdint>
#include <vector>

namespace pelorix {

struct SignPicture {
    static constexpr int width = 128;
    static constexpr int height = 64;
    static std::vector<std::uint8_t> paint(bool bath);
};

} // namespace pelorix
