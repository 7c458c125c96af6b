#pragma once
// Where a speech bubble of a measured size goes in the pet window: above the head, or beside it when
// there is no room above, with some stickiness so that it does not flip back and forth.
#include <optional>

namespace pelorix::Brain::Bubble {

namespace BUBBLE_PLACE {
inline constexpr double margin = 4.0;     // from the window's edges and the ceiling
inline constexpr double gap = 6.0;        // between the head and the bubble
inline constexpr double tailInset = 12.0; // least distance of the tail from the bubble's ends
inline constexpr double side = 72.0;      // least room for a bubble beside the head
inline constexpr double stick = 10.0;     // extra room before a side bubble goes back or switches
} // namespace BUBBLE_PLACE

struct Spot {
    double left = 0; // whole points
    double y = 0;    // top edge, whole points
    double tail = 0; // x of the tail's tip from `left`
    std::optional<double> maxWidth; // the width to wrap to when the side bubble is narrower than asked
    double side = 0; // 0 above the head, -1 left of it, 1 right of it
    friend bool operator==(const Spot&, const Spot&) = default;
};

// x: where the tail points (the head); top: the top of the head; width: the window's width; w, h:
// the bubble's measured size; ceiling: the top of the usable screen area; beside: how far a side
// bubble keeps off the head; away: a side to prefer (-1, 0, 1); was: the previous spot's side.
Spot bubbleSpot(double x, double top, double width, double w, double h, double ceiling, double beside, double away,
                std::optional<double> was);

} // namespace pelorix::Brain::Bubble
