#pragma once
// The ball left lying when a game ends: it rolls out, rests a moment and fades; a ball the pet still
// had in its mouth rides there while the pet is held or falls and drops out once it stands. A value;
// every step takes the time.
#include "games/Fetch.h"

#include <limits>
#include <optional>

namespace pelorix::Brain::Toss {

namespace LOOSE {
inline constexpr double stay = 2.5;    // s a ball at rest stays before it fades
inline constexpr double fade = 0.6;    // s of the fade
inline constexpr double longest = 8;   // s after its drop a ball fades at the latest
inline constexpr double ride = 15;     // s after the game a ball riding in the mouth fades
inline constexpr double popUp = 1.4;   // h/s: a ball dropping out of the mouth, upward
inline constexpr double popAlong = 0.6; // h/s, in the pet's facing
} // namespace LOOSE

struct LooseBall {
    static constexpr double none = std::numeric_limits<double>::quiet_NaN();

    std::optional<Games::Ball> ball;
    double opacity = 1;
    double began = 0;
    double dropped = none;
    double rested = none;
    bool still = false;

    LooseBall(std::optional<Games::Ball> ball, double at);
    // A ball riding in the mouth drops out.
    void drop(const Games::Ball& ball, double at);

    struct Step {
        std::optional<Games::Ball> ball;
        double opacity = 1;
        bool gone = false;
    };
    Step step(double now, double dt, const Games::Area& area);
    bool riding() const { return !ball.has_value(); }
    bool gone() const { return opacity <= 0; }
};

} // namespace pelorix::Brain::Toss
