#pragma once
// The small geometric values the native stage passes around: sizes and points in points, rectangles
// of the page (y upward from its bottom, as the view framing works) and whole pixel sizes. They lie
// below the stage, with the effects layer's interface that takes them, under the stage's own names.
#include "platform/Plane.h"

#include <cmath>

namespace pelorix::native {

using Size = Plane::Size;
using Point = Plane::Point;

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Size size() const { return {width, height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

} // namespace pelorix::native
