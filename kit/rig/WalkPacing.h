#pragma once
// After the fact, how evenly a walking pet's window moved: a recorded series of (time, x) window
// positions is split into legs, their ends trimmed, and the moves, gaps between moves, step sizes,
// speeds, long gaps, double steps and hitches reported.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pelorix {

struct WalkPacing {
    struct Sample {
        double at = 0; // seconds
        double x = 0;  // the window's horizontal position, points
        friend bool operator==(const Sample&, const Sample&) = default;
    };

    struct Hitch {
        std::int64_t leg = 0;
        double time = 0; // the move's time
        double at = 0;   // since the leg's start
        double of = 0;   // the leg's length
        double gap = 0;  // since the previous move
        double step = 0; // the move's size in x
        friend bool operator==(const Hitch&, const Hitch&) = default;
    };

    std::int64_t legs = 0;
    std::vector<Hitch> hitches;
    std::int64_t moves = 0;
    double seconds = 0;
    double gapMedian = 0;
    double gapMax = 0;
    std::int64_t gapsLong = 0;
    double stepMedian = 0;
    double stepMax = 0;
    std::int64_t stepsDouble = 0;
    double speedMin = 0;
    double speedMax = 0;

    // Samples in time order; `frame` the frame interval (s); `stillSpell` the longest pause inside a
    // leg; `trim` cut from both ends of a leg; `span` the shortest trimmed leg analysed and the time
    // base of a speed measurement.
    static WalkPacing of(const std::vector<Sample>& samples, double frame, double stillSpell, double trim,
                         double span);
    // Under 1 % long gaps and under 1 % double steps, with at least one move.
    bool even() const;
    // The frame interval (s) of a stage's reported rates: "walkFps", then "fps", else 60 a second.
    static double frame(const std::map<std::string, double>& stage);

    friend bool operator==(const WalkPacing&, const WalkPacing&) = default;
};

} // namespace pelorix
