#pragma once
// The cursor's movement along one axis, counted in strokes: a reversal is a turn after a stroke
// whose length lies within the asked bounds.
namespace pelorix::Brain::Gestures {

struct Axis {
    double dir = 0;    // 1, -1, or 0 before the first movement
    double stroke = 0; // length of the current stroke

    // Feeds one movement; true when it turned after a stroke of minStroke to maxStroke points. A
    // bound that is not a number lets no reversal count.
    bool reverse(double delta, double minStroke, double maxStroke) {
        if (delta == 0 || delta != delta) return false;
        const double direction = delta > 0 ? 1 : -1;
        const double length = delta > 0 ? delta : -delta;
        if (direction == dir) {
            stroke += length;
            return false;
        }
        const bool reversal = dir != 0 && stroke >= minStroke && stroke <= maxStroke;
        dir = direction;
        stroke = length;
        return reversal;
    }

    friend bool operator==(const Axis&, const Axis&) = default;
};

} // namespace pelorix::Brain::Gestures
