#pragma once
// A knocked-over pet: it flies off in an arc, falls on its side, lies a while and gets up again;
// while it lies, the native stage rolls and tilts the body until it rests on its contact points.
// Lengths in points (or pet heights where said), y downward in the window; angles in radians.
#include <optional>
#include <string>
#include <vector>

namespace pelorix {
struct WorldDisplay;
}

namespace pelorix::Brain::Knock {

struct Fence {
    double left = 0;
    double right = 0;
    friend bool operator==(const Fence&, const Fence&) = default;
};

// One flight from its start point.
struct Arc {
    int away = 1;        // -1 to the left, 1 to the right
    double distance = 0; // horizontal, points
    double height = 0;   // the top above the start, points
    double seconds = 0;  // from the start back to its level
    double land = 0;     // x of the landing point
    double vx = 0;       // points per second
    double vy = 0;       // at the start, upward (negative)
    Fence fence;         // the horizontal span of the flight
    friend bool operator==(const Arc&, const Arc&) = default;
};

// The room a flight may use: the walls and the ceiling, in world points.
struct Room {
    double left = 0;
    double right = 0;
    double top = 0;
    friend bool operator==(const Room&, const Room&) = default;
};

struct PointXY {
    double x = 0, y = 0;
    friend bool operator==(const PointXY&, const PointXY&) = default;
};
struct PointYZ {
    double y = 0, z = 0;
    friend bool operator==(const PointYZ&, const PointYZ&) = default;
};
struct PointXYZ {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const PointXYZ&, const PointXYZ&) = default;
};

inline constexpr double distance = 2.2; // pet heights at full strength
inline constexpr double height = 0.6;   // pet heights at full strength
inline constexpr double seconds = 1.2;  // flight time of a full-height arc
inline constexpr double lean = 0.35;
inline constexpr double pivot = 0.45; // pet heights
inline constexpr double least = 0.15; // pet heights; less headroom gives no arc
inline constexpr double lie = 3.5;
inline constexpr double rise = 0.8;

struct FallClip {
    struct Rate {
        double least, most;
    };
    double hit, ground, length;
    Rate rate;
};
inline constexpr FallClip fallClip{1.0, 2.8, 10.0, {0.75, 3.0}};

struct FallRoll {
    double most;
    int steps;
    double gain, rate;
};
inline constexpr FallRoll fallRoll{0.7853981633974483, 9, 0.04, 3.0};

struct FallTilt {
    double most, least;
};
inline constexpr FallTilt fallTilt{0.5235987755982988, 0.008726646259971648};

struct RiseClip {
    double from, length, rate, fade;
};
inline constexpr RiseClip riseClip{7.6, 10.0, 1.2, 0.5};

double knockGravity(double petHeight);
int knockAway(double side, double facing);
Room knockRoom(double vx, double vy, double vw, double reach, double ay);
Room knockRoom(const WorldDisplay& display, double reach, double ay);
std::optional<Arc> knockArc(double x, double y, int away, double petHeight, double gravity, Room room,
                            double amount);
PointXY knockAt(const Arc& arc, double x, double y, double gravity, double t);
double knockLean(double elapsed, double seconds, int away);
PointXY pivotShift(double angle, double pivot);
double lowestTurned(const std::vector<PointYZ>& points, double angle);
double restRoll(const std::vector<PointYZ>& points, PointYZ hips, double height);
double restTilt(const std::vector<PointXY>& points);
double lowestRested(const std::vector<PointXYZ>& points, double roll, double tilt);
double fallRate(double seconds);
std::string fallSlot(int away);
std::string riseSlot(int away);
double riseSeconds();

} // namespace pelorix::Brain::Knock
