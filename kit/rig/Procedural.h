#pragma once
// Procedural motion laid over the clip animation: the head's look, the attention that slows the idle
// clip, the layers that turn chest, neck and head (look, breathing, lean, doze, yawn, munching), the
// body's turn toward its walking side and the walk clip's rate, the growth to a new height, the worn
// outfit nodes, the wing poses and joint angles, and the mouth with its drivers and the eating curves.
// Small values that their owner steps with its own time; nothing here reads a clock.
//
// Rotations are unit quaternions (x, y, z, w); axes and points are in the model's space (+Y up); bone
// matrices are 16 doubles, column after column. A bone's procedural turn is applied on the right of
// its clip rotation, that is about a bone-local axis.
//
// The per-frame steps of the look, the attention and the mouth live below, with the body that drives
// them (character/FaceMotion.h).
#include "character/FaceMotion.h"
#include "model/Math.h"
#include "platform/RawEnum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Procedural {

struct LookLimits {
    double yaw;
    double pitch;
};
inline constexpr LookLimits lookLimits{1, 0.45};

struct GrowTiming {
    double seconds;
    double reduced;
    double back;
};
inline constexpr GrowTiming grow{0.6, 0.15, 1.5};

struct LookShare {
    double neck;
    double head;
};
inline constexpr LookShare lookShare{0.4, 0.6};
inline constexpr double napBreathPeriod = 5.5; // seconds
inline constexpr double napBreathDepth = 0.05; // radians

struct TurnRates {
    double stand; // radians a standing pet turns toward its facing side
    double walk;  // the same while walking
    double rate;  // per second
};
inline constexpr TurnRates turn{0.5, 1.25, 8};

struct TurnBackRates {
    double rate; // radians per second of fade
    double most; // seconds
};
inline constexpr TurnBackRates turnBack{2, 1};
inline constexpr double strideLimit = 3;

struct YawnPose {
    double head;
    double chest;
    double tall; // not used by the layers: offered to the native stage's body pose
};
inline constexpr YawnPose yawnPose{0.55, 0.18, 0.06};
inline constexpr std::string_view outfitPrefix = "outfit_";

// Wing beats: the fold of the outer joints on the upstroke, and per joint (0 at the chest) the lag of
// its phase and the share of the beat's amplitude.
inline constexpr double upstrokeFold = 0.45;
inline constexpr std::array<double, 3> beatLag{0, 0.09, 0.18};
inline constexpr std::array<double, 3> beatAmount{1, 0.55, 0.4};

// Widths of the jaw-share blend, as shares of the hinge-to-lip distance.
struct JawBlend {
    double across;
    double behind;
};
inline constexpr JawBlend jawBlend{0.04, 0.25};

// ---------------------------------------------------------------------------------------------------

// The back ease-out of a growth: overshoots 1 and settles.
double growEase(double t, double back);
// The largest excess of growEase over 1.
double overshoot(double back);

struct Grow {
    double from = 0;
    double to = 0;
    double began = 0;
    double seconds = grow.seconds;
    double back = grow.back;
    bool active = false;

    struct Frame {
        double height;
        double progress;
        bool done;
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    void start(double current, double target, double now, bool reduced);
    // The tallest height the animation reaches: size the window for it before growing.
    double span() const;
    // The height at a time; finishes the animation once it is done (an infinite time finishes it at once).
    Frame at(double now);

    friend bool operator==(const Grow&, const Grow&) = default;
};

// ---------------------------------------------------------------------------------------------------
// Quaternions and bone axes.

// (axis × sin(angle/2), cos(angle/2)); the axis is taken as given (callers pass unit axes).
Quatd axisAngle(Vec3d axis, double angle);
// The Hamilton product a ⊗ b: b applied first.
Quatd multiply(Quatd a, Quatd b);
// q v q*.
Vec3d rotate(Vec3d v, Quatd q);

// The bone-local directions of the model's −X (pitch), +Y (yaw) and +Z (roll) axes.
struct TurnAxes {
    Vec3d pitch{-1, 0, 0};
    Vec3d yaw{0, 1, 0};
    Vec3d roll{0, 0, 1};
    friend bool operator==(const TurnAxes&, const TurnAxes&) = default;
};
// For a bone's world matrix (16 doubles, column-major; at least 11 are read). A collapsed bone keeps
// the world axes; a mirrored one has its axes negated. A shorter list gives the world axes.
TurnAxes turnAxes(std::span<const double> matrix);
// The size, 0 to π, of the turn about the up axis that leads from rotation a to rotation b.
double turnAboutUp(Quatd a, Quatd b);

// ---------------------------------------------------------------------------------------------------
// Look and layers.

// The look angles toward a cursor; head and cursor are 2-D points whose y grows downward, in the
// units of depth (twice the pet height, as the native stage uses it).
std::pair<double, double> lookTarget(Vec2d head, Vec2d cursor, double depth);

// The inputs of one frame's layers, angles in radians; all 0 leaves the clip pose alone.
struct LayerInput {
    double yaw = 0;        // look yaw
    double pitch = 0;      // look pitch
    double breathing = 0;  // subtracted from the chest pitch
    double lean = 0;       // forward lean, subtracted from the chest pitch
    double chestPitch = 0; // subtracted
    double headPitch = 0;  // added
    double headRoll = 0;
    double dozed = 0;   // doze nod; the larger of dozed and napHead lowers the head
    double napHead = 0; // nap head drop
    double yawn = 0;    // 0 to 1
    double munchHead = 0;
    double munchChest = 0; // subtracted
    friend bool operator==(const LayerInput&, const LayerInput&) = default;
};

// A value for each of the three bones the layers turn.
template <class T> struct Trunk {
    T chest{};
    T neck{};
    T head{};
    friend bool operator==(const Trunk&, const Trunk&) = default;
};

// The new local rotations of chest, neck and head: their clip rotations (`base`) turned about their
// bone-local axes (from turnAxes) by the frame's layers.
Trunk<Quatd> layers(const Trunk<TurnAxes>& axes, const Trunk<Quatd>& base, const LayerInput& input);
// A rotation and a position both turned by the breathing turn about the chest's pitch axis.
std::pair<Quatd, Vec3d> unbreathe(Vec3d chestPitch, double breathing, Quatd rotation, Vec3d position);

// ---------------------------------------------------------------------------------------------------
// Body motion.

double breath(double t);    // awake: 3.6 s period, 0.035 rad
double napBreath(double t); // 5.5 s period, 0.05 rad
double sleepyBreath(double t, double share);
// A damped bounce of a scale factor after a landing, over 0.7 s.
double squash(double t, double amount);
double lean(double x);

// The yaw toward the facing side (−1, 0 or 1).
double turnWant(int facing, bool walking);
double turnStep(double current, double want, double dt, bool snap);
// The fade back home for a turn of `angle`: half a second per radian, within least…max(1, least).
double turnBackFade(double angle, double least);

// The walk clip's rate so that its feet keep up with the speed; 1 without a usable pace.
double strideRate(std::optional<double> pace, double hipHeight, double speed);
// 70 points a second at a pet height of 140, proportional to the height.
double walkSpeed(double petHeight, bool fast, double fastWalk);
double approach(double current, double target, double dt, double rate);

// ---------------------------------------------------------------------------------------------------
// Outfits.

// The item id of an outfit node ("outfit_" and at least one more character), else absent.
std::optional<std::string> outfitItem(std::string_view nodeName);
// For every node that is an outfit node, whether its item is worn; other nodes get no entry.
std::map<std::string, bool> outfitVisibility(const std::vector<std::string>& nodeNames,
                                             const std::vector<std::string>& items);

// ---------------------------------------------------------------------------------------------------
// Wings.

// `open` and `raise` are the yaw and lift of wing joint 0, `fold` and `curl` those of joints 1 and 2;
// `beat` is the flapping amplitude and `rate` the flaps per second.
struct WingPose {
    double open = 0;
    double raise = 0;
    double fold = 0;
    double curl = 0;
    double beat = 0;
    double rate = 0;
    friend bool operator==(const WingPose&, const WingPose&) = default;
};

// "rest", "flap", "spread", "wrap", "tuck".
const std::map<std::string, WingPose, std::less<>>& wingModes();
// Clip slot to the wing mode it asks for; slots without an entry leave the wings' mode alone.
const std::map<std::string, std::string, std::less<>>& wingBySlot();

struct WingAngles {
    double yaw = 0;
    double lift = 0;
    friend bool operator==(const WingAngles&, const WingAngles&) = default;
};
// The idle beat of wing joint 0, 1 or 2 at a clock (a joint above 2 counts as 2).
WingAngles jointAngles(const WingPose& pose, std::size_t joint, double clock);
// The flight beat at a phase in cycles, with a downstroke over 0.4 of the cycle.
WingAngles flyAngles(const WingPose& pose, std::size_t joint, double phase, double beat);

// ---------------------------------------------------------------------------------------------------
// Mouth curves.

// (1 − cos(2π rate t)) / 2, 0 before it starts.
double chewWave(double t, double rate);
// How much a point follows the jaw: 1 under the lip plane and not behind the hinge, 0 above it or
// well behind the hinge, smooth between; 0 when the lip lies on the hinge axis.
double jawShare(Vec3d point, Vec3d hinge, Vec3d lip, Vec3d axis);

} // namespace pelorix::Procedural

PELORIX_RAW_NAMES(pelorix::Procedural::MouthDriver, "fire", "speech", "eat", "chew");
