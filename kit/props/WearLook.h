#pragma once
// The pure parts of the worn items: the pop-in of an item put on, and the shine of an item's
// material chosen by the material's name.
#include <string_view>

namespace pelorix {

struct WearLook {
    static constexpr double popSeconds = 0.52;
    struct Shine {
        double metalness, roughness;
        bool glow;
        double opacity;
        friend bool operator==(const Shine&, const Shine&) = default;
    };
    // The scale for a progress t (0 at the start, 1 at the end): it overshoots before settling at 1.
    static double popScale(double t);
    static Shine shine(std::string_view material);
};

} // namespace pelorix
