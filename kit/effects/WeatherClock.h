#pragma once
// The weather clock: the shell's standing weather (a kind and a level) becomes short weather scenes
// separated by long gaps, and each frame of a scene says which effect shows, how strongly, and what
// the pet does about it; two pure functions turn a frame into a body pose. Times are seconds of the brain's clock.
#include "platform/RawEnum.h"
#include "protocol/Brain.h"
#include "protocol/WeatherKind.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Weather {

enum class Effect { snow, rain, sun };
enum class ReactionName { shiver, shake, catch_, stretch };
enum class PostureName { hunch, bask };

struct Range {
    double min = 0;
    double max = 0;
    friend bool operator==(const Range&, const Range&) = default;
};

struct SceneTimes {
    double min = 0;
    double max = 0;
    double fadeIn = 0;
    double fadeOut = 0;
    friend bool operator==(const SceneTimes&, const SceneTimes&) = default;
};

struct Cue {
    double at = 0; // seconds into the scene's cue cycle
    ReactionName name = ReactionName::shiver;
    double seconds = 0;
    friend bool operator==(const Cue&, const Cue&) = default;
};

struct Reaction {
    ReactionName name = ReactionName::shiver;
    double s = 0;       // seconds since it began
    double seconds = 0; // its length
    friend bool operator==(const Reaction&, const Reaction&) = default;
};

struct Posture {
    PostureName name = PostureName::hunch;
    double amount = 0;
    friend bool operator==(const Posture&, const Posture&) = default;
};

struct Frame {
    Effect effect = Effect::snow;
    int level = 1;
    double strength = 0;
    double t = 0; // seconds since the scene began
    bool held = false;
    std::optional<Reaction> reaction;
    std::optional<Posture> posture;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Angles in radians, lift in points, squash a scale factor.
struct Pose {
    double roll = 0;
    double chestPitch = 0;
    double headPitch = 0;
    double headRoll = 0;
    double lift = 0;
    double squash = 1;
    friend bool operator==(const Pose&, const Pose&) = default;
};

struct Inspect {
    std::string kind;
    int level = 0;
    bool scene = false;
    std::optional<Effect> effect;
    int scenes = 0;
    std::optional<double> nextAt;
    bool holding = false;
    friend bool operator==(const Inspect&, const Inspect&) = default;
};

// The weather kinds the shell may name, and the highest level, as the protocol has them.
inline constexpr const auto& kinds = RawNames<WeatherKind>::values;
inline constexpr int maxLevel = weatherMaxLevel;
inline constexpr SceneTimes scene{20, 30, 3, 4};
inline constexpr Range gap{180, 420};
inline constexpr Range first{8, 20};
namespace day {
inline constexpr double from = 7;
inline constexpr double to = 19;
} // namespace day
inline constexpr std::array<double, 4> levelShare{0, 0.35, 0.65, 1.0};
inline constexpr double cycle = 24;
namespace shake {
inline constexpr double before = 2.5;
inline constexpr double seconds = 1.4;
} // namespace shake

// The timed reactions of an effect, in the order they are tried.
std::vector<Cue> cues(Effect effect);

struct Clock {
    struct Scene {
        double start = 0;
        double end = 0; // infinite while held
        Effect effect = Effect::snow;
        int level = 1;
        bool held = false;
        friend bool operator==(const Scene&, const Scene&) = default;
    };

    Random random;
    std::string kind = "none";
    int level = 0;
    std::optional<double> nextAt;
    std::optional<Scene> current;
    int scenes = 0;
    bool holding = false;

    explicit Clock(Random random);

    // A `now` that is not finite is ignored: set() still takes the weather, step() shows nothing and
    // changes nothing, hold() does nothing.

    void set(std::string_view kind, double level, double now);
    std::optional<Frame> step(double now, bool allowed, double hour);
    void hold(bool on, double now);
    bool active() const { return current.has_value(); }
    Inspect inspect() const;

  private:
    void endScene(double now);
    Frame frameOf(double now) const;
};

bool sceneAllowed(std::string_view state, bool lowPower, bool thermal);

struct Shown {
    Effect effect = Effect::snow;
    int level = 1;
    friend bool operator==(const Shown&, const Shown&) = default;
};
std::optional<Shown> effectFor(std::string_view kind, double level, double hour);

std::optional<Reaction> reactionAt(Effect effect, double t, double left);
std::optional<Posture> postureFor(Effect effect, double strength);
Pose reactionPose(ReactionName name, double s, double seconds);
Pose poseFor(const std::optional<Frame>& frame);
Pose restPose();

} // namespace pelorix::Brain::Weather

PELORIX_RAW_NAMES(pelorix::Brain::Weather::Effect, "snow", "rain", "sun");
PELORIX_RAW_NAMES(pelorix::Brain::Weather::ReactionName, "shiver", "shake", "catch", "stretch");
PELORIX_RAW_NAMES(pelorix::Brain::Weather::PostureName, "hunch", "bask");
