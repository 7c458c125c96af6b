#pragma once
// Where the speech bubble goes in the pet window: above the head, or beside it when there is no room
// above, with its tail aimed at the head; it keeps to last frame's side unless the other placement is
// clearly better. Points of the pet window, x to the right, y downward.
#include <optional>

namespace pelorix::Brain::BubbleSpot {

inline constexpr double margin = 4;     // from the window's edges and below the ceiling
inline constexpr double gap = 6;        // between the head and the bubble
inline constexpr double tailInset = 12; // least distance of the tail from the bubble's ends
inline constexpr double least = 72;     // least room for a bubble beside the head
inline constexpr double stick = 10;     // extra room before a side bubble goes back or switches

struct Spot {
    double left = 0;                // whole points
    double y = 0;                   // top edge, whole points
    double tail = 0;                // x of the tail's tip from `left`
    std::optional<double> maxWidth; // lay the text out again no wider than this
    int side = 0;                   // 0 above, −1 left, 1 right
    friend bool operator==(const Spot&, const Spot&) = default;
};

// x: where the tail points (the head); top: the top of the head; width: the window's width; w, h:
// the bubble's measured size; ceiling: the top of the usable screen area; beside: how far a side
// bubble keeps off the head; away: a side to prefer (-1, 0, 1); was: the previous spot's side;
// whole: the least width that holds the text's widest word, which a side bubble takes even where it
// reaches over the head (within the window), rather than break the word.
Spot spot(double x, double top, double width, double w, double h, double ceiling, double beside, double away,
          std::optional<int> was, double whole = 0);

} // namespace pelorix::Brain::BubbleSpot
