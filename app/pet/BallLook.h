#pragma once
// How the ball of the fetch game is drawn in its panel: a yellow-green disc of the ball's radius
// with two light seams that roll as it moves, clickable within `reach` of the panel's centre.
// Plain C++: the desktop's ball window draws from it.
#include "protocol/StagePayloads.h"

#include <optional>

namespace pelorix {

struct BallLook {
    static constexpr unsigned fill = 0xC6D93A;  // (198, 217, 58)
    static constexpr unsigned seam = 0xF3F0E4;  // (243, 240, 228)

    double radius = 0;
    double reach = 12;
    double turn = 0; // the seams' rotation, radians
    double alpha = 1;
    std::optional<double> lastX;

    // Takes the ball's new place: the seams roll by the distance it moved over its radius.
    void show(const StageBall& ball);
    // The ball went: one that reappears elsewhere does not spin.
    void hidden() { lastX.reset(); }
    // Whether a point of the panel (origin top left, side × side) lies within reach of its centre.
    bool takes(double x, double y, double side) const;
    double seamWidth() const;

    // A seam: an arc around (centre.x + dx, centre.y) of radius `r` from `from` to `to` radians,
    // before the rotation.
    struct Arc {
        double dx = 0, r = 0, from = 0, to = 0;
    };
    Arc seamA() const;
    Arc seamB() const;
};

} // namespace pelorix
