#pragma once
// The plain values of the flat plane every subsystem passes around: a point, a size and an
// axis-aligned rectangle, in whatever unit and orientation their user states. Coordinates with a
// meaning of their own (the world's, a screen's, a message's) keep types of their own, so that one
// cannot be handed where the other is meant. They live in a namespace of their own, so that a
// `using namespace pelorix` never meets them where a subsystem has a Size or a Point of its own.
namespace pelorix::Plane {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Its corner at x, y and its extent w, h.
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace pelorix::Plane
