#pragma once
// The plain figure shown for a partner pet whose model is not there yet: a rounded body, a round
// head and two dark eyes, which turns toward its facing, bobs while it walks, hops, squashes,
// wobbles, sinks a little while it sits and breathes. Sizes are in the figure's own units (it stands
// about 0.96 tall); colours 0xRRGGBB.
#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace pelorix {

struct StandIn {
    static constexpr std::uint32_t colour = 0xB9BFC9;
    static constexpr std::uint32_t eyeColour = 0x3A3D44;
    struct Body {
        double radius, length, y;
    };
    struct Head {
        double radius, y;
    };
    struct Eye {
        double radius, x, y, z;
    };
    struct Hop {
        double seconds, height;
    };
    static constexpr Body body{0.2, 0.3, 0.35};
    static constexpr Head head{0.18, 0.78};
    static constexpr Eye eye{0.022, 0.065, 0.8, 0.165};
    static constexpr double turn = 0.6;
    static constexpr Hop hop{0.6, 0.08};

    struct Doing {
        double facing = -1;
        bool walking = false;
        bool sitting = false;
        double hopAt = -std::numeric_limits<double>::infinity();
        double hop = 0;
        double hopSeconds = 0.6;
        double squashAt = -std::numeric_limits<double>::infinity();
        double squash = 0;
        double wobbleAt = -std::numeric_limits<double>::infinity();
        double wobbleSeconds = 0;

        Doing() = default;
        explicit Doing(const std::map<std::string, double>& numbers);
        friend bool operator==(const Doing&, const Doing&) = default;
    };
    struct Pose {
        double turn, lift, roll, across, up;
    };

    double turned = -0.6;

    Pose step(const Doing& d, double now, double dt);
};

} // namespace pelorix
