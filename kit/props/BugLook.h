#pragma once
// The flying bug of the bug chase as a small picture in two frames, wings up and wings down.
#include <array>
#include <cstdint>
#include <vector>

namespace pelorix {

struct BugLook {
    static constexpr int texels = 32;
    struct Paint {
        std::array<double, 3> colour;
        double alpha;
    };
    static constexpr Paint body{{0.09, 0.09, 0.1}, 1.0};
    static constexpr Paint wing{{0.78, 0.82, 0.86}, 0.55};

    // 32 × 32 texels of premultiplied RGBA, first row at the top.
    static std::vector<std::uint8_t> picture(bool up);
};

// The picnic: a gingham blanket and a woven basket with a handle, and the colour of any texel of
// their two patterns. Sizes are in the prop's units; colours 0xRRGGBB.
struct PicnicLook {
    struct Cloth {
        double w, h, y;
        std::uint32_t a, b;
        std::array<int, 2> repeat;
    };
    struct Basket {
        double w, h, d;
        std::uint32_t a, b;
        std::array<int, 2> repeat;
    };
    struct Handle {
        double ring, pipe, y;
    };
    static constexpr Cloth blanket{1.5, 0.08, -0.01, 0xD9534F, 0xFBF3E4, {14, 2}};
    static constexpr Basket basket{0.24, 0.15, 0.12, 0xC8904E, 0x7D5229, {6, 4}};
    static constexpr Handle handle{0.09, 0.012, 0.15};
    // How far behind the pet the blanket and the basket lie.
    static constexpr double behind = 400;
    static constexpr double basketNearer = 20;

    // Pattern 0 is gingham, any other the weave; u across and v up the texture, 0 to 1. The colour is
    // the sRGB bytes over 255.
    static std::array<double, 3> colour(int pattern, double u, double v, std::uint32_t a, std::uint32_t b,
                                        std::array<int, 2> repeat);
};

} // namespace pelorix
