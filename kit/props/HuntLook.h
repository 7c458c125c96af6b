#pragma once
// The hunt as drawn: a strip of grass behind the pet where the prey grazes, the grass's growth, the
// moves the prey is given when a hunt phase begins, and how the prey is burnt and eaten. The blades
// come from a fixed seed, so a strip of one size always looks the same.
#include "model/Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix {

struct HuntLook {
    // A unit blade (base (-0.5, 0, 0) to (0.5, 0, 0), tip (0.05, 1, 0), facing +z) placed by the matrix.
    struct Blade {
        Mat4d matrix;
        std::uint32_t green;
    };
    struct Growth {
        double scaleY, opacity;
    };

    static constexpr int blades = 140;
    static constexpr std::array<double, 2> tall{0.035, 0.1};
    static constexpr double wide = 0.014;
    static constexpr std::array<double, 2> behind{0.55, 1.1};
    static constexpr double lean = 0.35;
    static constexpr std::array<std::uint32_t, 3> greens{0x5F9E3A, 0x7CB342, 0x4A7F2C};
    static constexpr std::uint32_t charColour = 0x241810;
    static constexpr double darken = 0.85;
    static constexpr std::uint32_t glow = 0xFF6A1A;
    static constexpr double glowStrength = 0.55;
    static constexpr double shrink = 0.35;
    static constexpr double preyBehind = 0.25;
    static constexpr double preyShare = 0.5;

    // The blades of a strip for a height in points, running from `from` to `to` across (points, not
    // scaled by the height), mirrored when `side` is -1.
    static std::vector<Blade> patch(double height, double from, double to, double side);
    static Growth growth(double g);
    // The (call, argument) pairs the prey performs when a phase begins.
    static std::vector<std::pair<std::string, std::string>> begin(std::string_view phase);
};

} // namespace pelorix
