#pragma once
// Where the speech bubble goes in the pet window: above the head, or beside it when there is no room
// above, with its tail aimed at the head; it keeps to last frame's side unless the other placement is
// clearly better. Points of the pet window, x to the right, y downward.
#include <optional>

namespace pelorix::BubbleSpot {

inline constexpr double margin = 4;
inline constexpr double gap = 6;
inline constexpr double tailInset = 12;
inline constexpr double least = 72;
inline constexpr double stick = 10;

struct Spot {
    double left = 0;
    double y = 0;
    double tail = 0;
    std::optional<double> maxWidth; // lay the text out again no wider than this
    int side = 0;                   // 0 above, −1 left, 1 right
    friend bool operator==(const Spot&, const Spot&) = default;
};

Spot spot(double x, double top, double width, double w, double h, double ceiling, double beside, double away,
          std::optional<int> was);

} // namespace pelorix::BubbleSpot
