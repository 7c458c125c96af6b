#pragma once
// Lying down, posed procedurally for humanoid rigs: fixed bones turned by fixed angles about their
// pitch axes, each part of the body moving over its own stretch of the progress (0 standing, 1 down).
#include "platform/Plane.h"
#include "platform/RawEnum.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain::Lie {

enum class Part { legs, body, arms, head };

struct Bone {
    std::string_view bone;
    double pitch;
    Part part;
};

struct Stretch {
    double from;
    double to;
};

using Point = Plane::Point;

// Bone name (without the rig's prefix) to pitch, in the order of the belly table.
using Pose = std::vector<std::pair<std::string, double>>;

inline constexpr std::array<Bone, 16> belly = {{
    {"Hips", -0.6, Part::body},
    {"LeftUpLeg", 2.1, Part::legs},
    {"RightUpLeg", 2.1, Part::legs},
    {"LeftLeg", -2.5, Part::legs},
    {"RightLeg", -2.5, Part::legs},
    {"LeftFoot", 1.1, Part::legs},
    {"RightFoot", 1.1, Part::legs},
    {"Spine", -0.45, Part::body},
    {"Spine1", -0.4, Part::body},
    {"Spine2", -0.3, Part::body},
    {"LeftArm", 1.3, Part::arms},
    {"RightArm", 1.3, Part::arms},
    {"LeftForeArm", 1.5, Part::arms},
    {"RightForeArm", 1.5, Part::arms},
    {"Neck", 0.1, Part::head},
    {"Head", 0.6, Part::head},
}};

// The stretch of the progress over which each part moves, indexed by Part.
inline constexpr std::array<Stretch, 4> stretches = {{{0, 0.6}, {0.25, 0.85}, {0.3, 0.9}, {0.5, 1.0}}};

inline constexpr std::array<std::pair<std::string_view, double>, 6> edge = {{
    {"LeftUpLeg", 1.45},
    {"RightUpLeg", 1.45},
    {"LeftLeg", -1.45},
    {"RightLeg", -1.45},
    {"Spine", -0.08},
    {"Spine1", -0.06},
}};

inline constexpr double bellyTurn = 0.6;

double bellyShare(Part part, double progress);
Pose bellyPose(double progress);
Pose edgePose(double progress);
// The offset that carries the hips in a straight line to (0, rise) while the body tips over about
// the origin by tip × laid.
Point layOver(Point hips, double laid, double tip, double rise);

} // namespace pelorix::Brain::Lie

PELORIX_RAW_NAMES(pelorix::Brain::Lie::Part, "legs", "body", "arms", "head");
