#pragma once
// The vitals pane's health and experience bars, and the rules and timing of the growth show played
// over the desktop when a growing character reaches a new stage.
#include "petlife/Growth.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix {

namespace Vitals {

struct Bar {
    int current = 0;
    int max = 0;
    double fraction() const { return max <= 0 ? 0 : static_cast<double>(current) / max; }
    friend bool operator==(const Bar&, const Bar&) = default;
};

struct Exp {
    int level = 1;                      // 1 for the first stage
    int levels = 1;                     // stages of the growth line
    std::int64_t current = 0;           // care points earned within the current stage
    std::optional<std::int64_t> needed; // points from the start of this stage to the next; none at the last
    double fraction() const;
    friend bool operator==(const Exp&, const Exp&) = default;
};

int maxHP(std::string_view character);
Bar hp(std::string_view character, int damage = 0);
// Absent for a character that belongs to no growth line.
std::optional<Exp> exp(std::string_view character, const Growth& growth);

} // namespace Vitals

namespace StageShow {

enum class Moment { reached, chosen, launch };

struct Timeline {
    double glow = 0;
    double swapWait = 1.2;
    double confetti = 0.1;
    std::vector<double> fireworks;
    double applause = 0.25;
    double fade = 7.0;
    double fadeSeconds = 1.2;
    double longest = 10.5;

    // From the pet's arrival to the end.
    double arriveSeconds() const { return fade + fadeSeconds; }
    // The whole show when the swap took `wait` seconds.
    double total(double wait) const;

    friend bool operator==(const Timeline&, const Timeline&) = default;
};

inline constexpr double longest = 10.5;

// `seen`: the pet can be seen awake (visible, in a running stage, idle or active).
bool plays(Moment moment, bool quiet, bool seen);
Timeline timeline(bool swap, bool reduced);

// In the overlay's coordinates, y measured upwards from its bottom edge.
struct Spot {
    double x = 0;
    double y = 0;
    friend bool operator==(const Spot&, const Spot&) = default;
};

struct Rocket {
    Spot from; // where it rises from
    Spot to;   // where it bursts
    friend bool operator==(const Rocket&, const Rocket&) = default;
};
// Rocket i of n; the jitter pair lies in 0 to 1 (the overlay passes random numbers).
Rocket firework(int i, int n, double width, double height, std::pair<double, double> jitter);
// The slot rocket i of n takes: successive rockets spread over the slots.
int fireworkSlot(int i, int n);

struct Cannon {
    Spot at;
    double angle = 0; // radians from the positive x axis
    friend bool operator==(const Cannon&, const Cannon&) = default;
};
std::array<Cannon, 2> cannons(double width, double height);

} // namespace StageShow

} // namespace pelorix
