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
// The per-frame steps of the look, the attention and the mouth are defined in this header so that the
// body (which lives below the rig among the libraries) can step them without linking the rig.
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
inline constexpr double lookRate = 7;   // per second
inline constexpr double lookIdle = 2.5; // seconds without aim before the look returns ahead

struct AttendRates {
    double hold;  // seconds the attention lasts after the face was seen
    double stop;  // per second, easing toward 0
    double start; // per second, easing back toward 1
};
inline constexpr AttendRates attend{0.3, 20, 4};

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

inline constexpr double mouthMostRate = 12;

struct HandChew {
    double reach;
    double hold;
    double open;
    double rate;
};
inline constexpr HandChew handChew{0.15, 0.35, 0.5, 2.5};

struct BiteCurve {
    std::array<double, 3> wide; // opening over 0…wide[0], closing over wide[1]…wide[2] of the pose
    double chew;                // share of the pose where chewing starts
    double chews;               // chews per second
    double depth;               // opening of a chew
};
inline constexpr BiteCurve bite{{0.14, 0.2, 0.27}, 0.3, 3, 0.55};

// ---------------------------------------------------------------------------------------------------

// Where the head looks. A new look starts quiet, looking ahead.
struct Look {
    double yaw = 0;
    double pitch = 0;
    double targetYaw = 0;
    double targetPitch = 0;
    double quiet = lookIdle;

    // A target that is not a number counts as straight ahead, so a bad aim never reaches the frame.
    void aim(double yawTarget, double pitchTarget) {
        targetYaw = std::isfinite(yawTarget) ? yawTarget : 0;
        targetPitch = std::isfinite(pitchTarget) ? pitchTarget : 0;
        quiet = 0;
    }

    std::pair<double, double> step(double dt) {
        quiet += dt;
        if (quiet >= lookIdle) {
            targetYaw = 0;
            targetPitch = 0;
        }
        const double k = std::exp(-lookRate * dt);
        yaw = targetYaw + (yaw - targetYaw) * k;
        pitch = targetPitch + (pitch - targetPitch) * k;
        return {yaw, pitch};
    }

    void settle() {
        yaw = targetYaw;
        pitch = targetPitch;
    }
    bool settling() const {
        return std::abs(yaw - targetYaw) > 0.005 || std::abs(pitch - targetPitch) > 0.005;
    }

    friend bool operator==(const Look&, const Look&) = default;
};

// While the user attends the pet's face, the idle clip slows toward a stop; afterwards it recovers.
struct Attention {
    double until = -std::numeric_limits<double>::infinity();
    double rate = 1;

    void see(bool atFace, double at) {
        until = atFace ? at + attend.hold : -std::numeric_limits<double>::infinity();
    }
    double step(double now, double dt) {
        const bool attending = until > now;
        const double target = attending ? 0 : 1;
        const double k = std::exp(-(attending ? attend.stop : attend.start) * dt);
        rate = target + (rate - target) * k;
        return rate;
    }

    friend bool operator==(const Attention&, const Attention&) = default;
};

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

// Drivers of the mouth, in their order of importance.
enum class MouthDriver { fire, speech, eat, chew };

// x² (3 − 2x) with x clamped to 0…1.
inline double smoothstep(double x) {
    if (!(x > 0)) return 0;
    if (x > 1) x = 1;
    return (3 - 2 * x) * x * x;
}

// The chews of a bite: three a second from 0.3 of the pose, fading out to its end.
inline double chewing(double share, double seconds) {
    if (!(share >= bite.chew && share < 1)) return 0;
    const double x = (share - bite.chew) * seconds;
    const double w = x > 0 ? (1 - std::cos(2 * std::numbers::pi * bite.chews * x)) / 2 : 0;
    return (1 - share) / (1 - bite.chew) * w;
}

// The mouth opening of one bite-and-chew over a pose of `seconds`, at a share 0 to 1 of it.
inline double biteOpen(double share, double seconds) {
    if (!(share > 0 && share < 1)) return 0;
    if (share < bite.wide[2])
        return smoothstep(share / bite.wide[0]) *
               (1 - smoothstep((share - bite.wide[1]) / (bite.wide[2] - bite.wide[1])));
    if (share < bite.chew) return 0;
    return bite.depth * chewing(share, seconds);
}

// An arbiter of the drivers that ask the mouth to open: the most important asking driver wins, and the
// opening moves toward its target at that driver's speeds.
struct Mouth {
    using Driver = MouthDriver;

    struct Ask {
        double open = 0;
        double rate = 0; // openings per second; 0 holds the opening steady
        double at = 0;   // mouth clock when the oscillation began
        friend bool operator==(const Ask&, const Ask&) = default;
    };

    std::array<std::optional<Ask>, 4> asks{}; // by driver
    std::vector<Driver> order;                // drivers in the order they began asking
    double clock = 0;
    double open = 0;
    std::optional<Driver> last;
    std::optional<Driver> winner;

    bool asking(Driver d) const { return asks[index(d)].has_value(); }
    bool anyAsk() const {
        return std::any_of(asks.begin(), asks.end(), [](const auto& a) { return a.has_value(); });
    }
    bool moving() const { return anyAsk() || open > 0; }
    const std::optional<Ask>& ask(Driver d) const { return asks[index(d)]; }

    void drive(Driver d, double openTo, double rateOf) {
        const double r = std::isfinite(rateOf) ? std::clamp(rateOf, 0.0, mouthMostRate) : 0;
        const double o = std::isfinite(openTo) ? std::clamp(openTo, 0.0, 1.0) : 0;
        auto& slot = asks[index(d)];
        double at = clock;
        if (!slot)
            order.push_back(d);
        else if (slot->rate == r)
            at = slot->at;
        slot = Ask{o, r, at};
    }

    void stop(Driver d) {
        asks[index(d)].reset();
        order.erase(std::remove(order.begin(), order.end(), d), order.end());
    }

    double step(double dt) {
        if (!std::isfinite(dt) || dt < 0) dt = 0;
        clock += dt;
        double target = 0;
        winner.reset();
        for (std::size_t i = 0; i < asks.size(); ++i) {
            if (!asks[i]) continue;
            const Ask& a = *asks[i];
            winner = static_cast<Driver>(i);
            last = winner;
            if (a.rate > 0) {
                const double t = clock - a.at;
                target = t > 0 ? a.open * (1 - std::cos(2 * std::numbers::pi * a.rate * t)) / 2 : 0;
            } else {
                target = a.open;
            }
            break;
        }
        const auto [up, down] = speeds(last);
        if (target > open)
            open = std::min(open + dt / up, target);
        else
            open = std::max(open - dt / down, target);
        return open;
    }

    friend bool operator==(const Mouth&, const Mouth&) = default;

  private:
    static std::size_t index(Driver d) { return static_cast<std::size_t>(d); }
    // Seconds for a full opening and a full closing.
    static std::pair<double, double> speeds(std::optional<Driver> d) {
        if (!d) return {0.12, 0.3};
        switch (*d) {
        case Driver::speech:
            return {0.05, 0.07};
        case Driver::eat:
            return {0.06, 0.08};
        case Driver::chew:
            return {0.12, 0.12};
        case Driver::fire:
            break;
        }
        return {0.12, 0.3};
    }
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
