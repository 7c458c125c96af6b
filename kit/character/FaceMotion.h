#pragma once
// The head's look, the attention that slows the idle clip and the mouth with its drivers and eating
// curves: the per-frame steps the body drives itself. They sit here, below the rig, so the body can
// step them without reaching up into the rig; the rig's procedural layers read them from here too.
// Small values that their owner steps with its own time; nothing here reads a clock.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace pelorix::Procedural {

inline constexpr double lookRate = 7;   // per second
inline constexpr double lookIdle = 2.5; // seconds without aim before the look returns ahead

struct AttendRates {
    double hold;  // seconds the attention lasts after the face was seen
    double stop;  // per second, easing toward 0
    double start; // per second, easing back toward 1
};
inline constexpr AttendRates attend{0.3, 20, 4};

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

} // namespace pelorix::Procedural
