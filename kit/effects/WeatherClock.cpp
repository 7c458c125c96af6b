/*
 * Decides when a weather scene starts and ends, and works out each of its frames from the time
 * alone. set() stores the weather and step() drives the rest: it waits for nextAt, opens a scene,
 * returns frames until the end time, then draws the next gap. A scene keeps the effect and level
 * it began with, so new weather shows in the next one; weather with no effect fades the running
 * one out. The pose functions hold no state and read just the frame.
 */
#include "effects/WeatherClock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pelorix::Brain::Weather {

namespace {
constexpr double pi = std::numbers::pi;
constexpr double infinity = std::numeric_limits<double>::infinity();

bool knownKind(std::string_view kind) { return fromRaw<WeatherKind>(kind).has_value(); }
} // namespace

std::vector<Cue> cues(Effect effect) {
    switch (effect) {
    case Effect::snow:
        return {{3, ReactionName::shiver, 1.6}, {10, ReactionName::catch_, 1.8}, {19, ReactionName::shiver, 1.6}};
    case Effect::rain:
        return {};
    case Effect::sun:
        return {{5, ReactionName::stretch, 3}};
    }
    return {};
}

Clock::Clock(Random random_) : random(std::move(random_)) {}

void Clock::set(std::string_view newKind, double newLevel, double now) {
    kind = knownKind(newKind) ? std::string(newKind) : "none";
    level = std::isfinite(newLevel) && newLevel == std::floor(newLevel)
                ? static_cast<int>(std::clamp(newLevel, 0.0, static_cast<double>(maxLevel)))
                : 0;
    // The weather is kept; what needs the time waits for a call with one.
    if (!std::isfinite(now)) return;
    // Only the first call draws this short wait of 8 to 20 s; later weather changes leave the
    // planned time alone.
    if (!nextAt) nextAt = now + first.min + (first.max - first.min) * random();
    // Two hours are tried because clear weather has an effect at 7 but none at 0; the scene is cut
    // short only if neither hour gives one.
    if (current && !effectFor(kind, level, day::from) && !effectFor(kind, level, 0)) {
        // The smaller end never lengthens a scene: one with 2 s left keeps them, while a held one,
        // whose end is infinite, gets the 4 s fade.
        current->end = std::min(current->end, now + scene.fadeOut);
        current->held = false;
    }
}

void Clock::endScene(double now) {
    current.reset();
    ++scenes;
    nextAt = now + gap.min + (gap.max - gap.min) * random();
}

std::optional<Frame> Clock::step(double now, bool allowed, double hour) {
    // A time that is no number would end up in every later time and frame: such a step is skipped.
    if (!std::isfinite(now)) return std::nullopt;
    if (!allowed) {
        if (current) endScene(now);
        // Pushes the start ahead while scenes are not allowed, so that none begins at the very
        // moment they are allowed again. A later time, such as the long gap endScene just drew, is
        // kept.
        if (nextAt) nextAt = std::max(*nextAt, now + first.min + (first.max - first.min) * random());
        return std::nullopt;
    }
    if (current) {
        if (now >= current->end) {
            endScene(now);
            return std::nullopt;
        }
        return frameOf(now);
    }
    if (!nextAt) return std::nullopt;
    // Holding skips the wait, so a held scene that was broken off starts again at the first
    // allowed step.
    if (now < *nextAt && !holding) return std::nullopt;
    // A hold reads the hour as 7, which lets clear weather show the sun at night too.
    const auto shown = effectFor(kind, level, holding ? day::from : hour);
    if (!shown) {
        // Without an effect, as for clear weather at night, a whole gap passes before the next
        // try.
        nextAt = now + gap.min + (gap.max - gap.min) * random();
        return std::nullopt;
    }
    const double end = holding ? infinity : now + scene.min + (scene.max - scene.min) * random();
    current = Scene{now, end, shown->effect, shown->level, holding};
    return frameOf(now);
}

Frame Clock::frameOf(double now) const {
    const Scene& showing = *current;
    const double t = now - showing.start;
    const double left = showing.end - now;
    // The lowest of fade-out, fade-in and 1 wins, times the level's share. At level 2, 1.5 s in
    // and far from the end, that is 0.5 * 0.65 = 0.325. A held scene's infinite time left never
    // limits it.
    double strength = std::max(0.0, std::min(left / scene.fadeOut, std::min(t / scene.fadeIn, 1.0))) *
                      levelShare[static_cast<std::size_t>(std::clamp(showing.level, 0, maxLevel))];
    if (std::isnan(strength)) strength = 0;
    return {showing.effect,  showing.level, strength, t, showing.held, reactionAt(showing.effect, t, left),
            postureFor(showing.effect, strength)};
}

void Clock::hold(bool on, double now) {
    if (!std::isfinite(now)) return;
    holding = on;
    if (on) {
        // A running scene is not turned into a held one: it plays to its end, and the step after
        // that opens the held scene.
        if (!nextAt || *nextAt > now) nextAt = now;
    } else if (current) {
        current->end = std::min(current->end, now + scene.fadeOut);
        current->held = false;
    }
}

Inspect Clock::inspect() const {
    Inspect snapshot;
    snapshot.kind = kind;
    snapshot.level = level;
    snapshot.scene = current.has_value();
    if (current) snapshot.effect = current->effect;
    snapshot.scenes = scenes;
    snapshot.nextAt = nextAt;
    snapshot.holding = holding;
    return snapshot;
}

bool sceneAllowed(std::string_view state, bool lowPower, bool thermal) {
    return (state == "idle" || state == "active") && !lowPower && !thermal;
}

std::optional<Shown> effectFor(std::string_view kind, double level, double hour) {
    if (!std::isfinite(level) || level != std::floor(level) || level < 1 || level > maxLevel) return std::nullopt;
    const int whole = static_cast<int>(level);
    if (kind == "snow") return Shown{Effect::snow, whole};
    if (kind == "rain") return Shown{Effect::rain, whole};
    // A storm is rain one level up: level 1 rains at 2, and level 3 stays at 3.
    if (kind == "storm") return Shown{Effect::rain, std::min(whole + 1, maxLevel)};
    if (kind == "clear" && hour >= day::from && hour < day::to) return Shown{Effect::sun, whole};
    return std::nullopt;
}

std::optional<Reaction> reactionAt(Effect effect, double t, double left) {
    if (effect == Effect::rain) {
        // Counted back from the end: the shake begins with 2.5 s left and is over at 1.1 s, within
        // the fade-out. Held rain has infinite time left, so it never gets there.
        const double s = shake::before - left;
        if (s >= 0 && s < shake::seconds) return Reaction{ReactionName::shake, s, shake::seconds};
        return std::nullopt;
    }
    // Cues come round every 24 s. In a 30 s snow scene, t = 27.5 gives 3.5, which is 0.5 s into a
    // second first shiver.
    const double cycled = std::fmod(t, cycle);
    for (const Cue& cue : cues(effect)) {
        const double s = cycled - cue.at;
        if (s >= 0 && s < cue.seconds) return Reaction{cue.name, s, cue.seconds};
    }
    return std::nullopt;
}

std::optional<Posture> postureFor(Effect effect, double strength) {
    if (!(strength > 0)) return std::nullopt;
    if (effect == Effect::rain) return Posture{PostureName::hunch, strength};
    if (effect == Effect::sun) return Posture{PostureName::bask, strength};
    return std::nullopt;
}

Pose restPose() { return {}; }

Pose reactionPose(ReactionName name, double s, double seconds) {
    Pose pose;
    // Written as negations so that a NaN also gives the rest pose.
    if (!(seconds > 0) || !(s >= 0) || !(s < seconds)) return pose;
    const double h = s / seconds;
    // Zero at both ends and 1 halfway, so a reaction starts from rest and returns to it without a
    // jump.
    const double e = std::sin(pi * h);
    switch (name) {
    case ReactionName::shiver:
        pose.roll = 0.03 * e * std::sin(14 * pi * s);
        pose.squash = 1 - 0.02 * e;
        break;
    case ReactionName::shake:
        pose.roll = 0.12 * e * (1 - h) * std::sin(9 * pi * s);
        pose.headRoll = -0.8 * pose.roll;
        break;
    case ReactionName::catch_:
        pose.headPitch = 0.35 * e;
        // A small hop on top of the raised head, between 55 and 70 percent of the reaction. For
        // the 1.8 s catch that is 0.99 to 1.26 s, with the full 4 points of lift midway.
        if (h >= 0.55 && h < 0.7) {
            const double b = std::sin((h - 0.55) * pi / 0.15);
            pose.headPitch = 0.35 * e + 0.1 * b;
            pose.lift = 4 * b;
        }
        break;
    case ReactionName::stretch:
        pose.chestPitch = 0.3 * e;
        pose.headPitch = 0.15 * e;
        pose.squash = 1 - 0.04 * e;
        break;
    }
    return pose;
}

Pose poseFor(const std::optional<Frame>& frame) {
    if (!frame) return restPose();
    Pose pose = frame->reaction ? reactionPose(frame->reaction->name, frame->reaction->s, frame->reaction->seconds)
                                : restPose();
    // Posture adds to the reaction's pose, so it must come second; the squash factors multiply.
    if (frame->posture) {
        const double a = frame->posture->amount;
        if (frame->posture->name == PostureName::bask) {
            pose.chestPitch -= 0.04 * a;
            pose.headPitch += 0.12 * a;
        } else {
            pose.chestPitch += 0.12 * a;
            pose.headPitch -= 0.08 * a;
            pose.squash *= 1 - 0.03 * a;
        }
    }
    return pose;
}

} // namespace pelorix::Brain::Weather
