#pragma once
// The speech bubble's fade in and out, and the little shake of a shouted line. A plain value,
// allocation-free, stepped once per frame.
#include <optional>
#include <utility>

namespace pelorix::Brain {

struct BubbleMotion {
    static constexpr double fade = 0.25;
    static constexpr double shake = 0.45;

    double opacity = 0;
    bool visible = false;
    std::optional<double> shaking; // seconds into the current shake
    double from = 0;
    double since = 0;

    friend bool operator==(const BubbleMotion&, const BubbleMotion&) = default;

    void show(bool visibleNow, bool shout, bool again, bool reduceMotion);
    void step(double dt);
    // (degrees, scale) to draw the bubble with.
    std::pair<double, double> turnAndScale() const;

    // The CSS "ease" and "ease-out" timing curves.
    static double ease(double t);
    static double easeOut(double t);
    // The shake at a fraction 0 … 1 of its length: (degrees, scale).
    static std::pair<double, double> sayShake(double u);
};

} // namespace pelorix::Brain
