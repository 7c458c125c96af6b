#pragma once
// The catalogue of the props drawn beside the pet: which kinds exist and how large they are, which
// come from a model file, how the moving pieces of a modelled prop follow the frame's cues, how a
// rope ladder is laid out, where the sign board and the television screen sit, and the ball of yarn.
// Sizes are shares of the height the prop is drawn for, unless said to be points.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace pelorix {

struct Furniture {
    struct Shape {
        double w = 0, h = 0, x = 0;
        bool drawn = false, tall = false;
    };
    // What one named node of a prop model does this frame; only what is present applies.
    struct Change {
        std::optional<bool> visible;
        std::optional<double> yaw, z, scaleX, scaleY;
        friend bool operator==(const Change&, const Change&) = default;
    };
    struct Ladder {
        int count = 1;
        double step = 0;
        int shown = 0;
        bool foot = false;
        bool visible = false;
    };
    // A place and a size, in points.
    struct Board {
        double x = 0, y = 0, z = 0, w = 0, h = 0;
    };
    using Cues = std::map<std::string, double>;

    static const std::map<std::string, Shape, std::less<>>& shapes();
    static const std::set<std::string, std::less<>>& modelled();

    static constexpr double depth = 40;
    static constexpr double set = 0.54;
    static constexpr double bedNear = 0.4;
    static constexpr double bedTop = 0.27;
    static constexpr double onMattress = 0.9;
    static constexpr double bedFolded = 0.3;
    static constexpr double breathPeriod = 4.6;
    static constexpr double breathRise = 0.04;
    struct Mound {
        double chest, legs, feet, folded;
    };
    static constexpr Mound mound{0.315, 0.3, 0.3, 0.24};
    static constexpr double ladderBehind = 0.7;
    static constexpr double ladderTop = 0.6673;
    static constexpr double ladderFoot = 1.3762;
    static constexpr int ladderMost = 160;
    static constexpr double ballSize = 0.16;
    static constexpr double ballFront = 400;
    static constexpr std::uint32_t ballYarn = 0xD9534F;
    static constexpr std::uint32_t ballStrand = 0xF2B8A2;
    static constexpr double alphaCap = 0.45;
    static constexpr std::string_view yarn = "yarn";

    // The model a kind is drawn with: the cave borrows the den's.
    static std::string model(std::string_view kind);
    // The model file of a prop: for a modelled kind whose asked model is no asset path of a model,
    // "assets/props/<model>.glb"; otherwise what was asked.
    static std::string modelPath(std::string_view kind, std::string_view asked);
    static double thickness(double height);
    static double roll(double shake, double now);
    static std::map<std::string, Change> parts(std::string_view kind, const Cues& cues, double now, double height);
    static Ladder ladder(double hang, double ground, double rung, double share);
    static Board sign(double height);
    static Board screen(double height);
};

} // namespace pelorix
