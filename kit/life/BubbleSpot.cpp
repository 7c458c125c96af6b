/*
 * Places a measured bubble above the head, or beside it when the space under the ceiling is too
 * small, and reports its corner, tail and side. It keeps no state: the caller hands the earlier
 * side back as `was`, and the stickiness rests on that.
 */
#include "life/BubbleSpot.h"

#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Bubble {

namespace {

// v limited to lo … hi, or lo when the range is empty.
double within(double v, double lo, double hi) {
    // An empty range gives lo, so a bubble wider than the window keeps its left margin.
    if (hi < lo) return lo;
    return std::min(hi, std::max(lo, v));
}

} // namespace

Spot bubbleSpot(double x, double top, double width, double w, double h, double ceiling, double beside, double away,
                std::optional<double> was) {
    const double F = std::max(ceiling, 0.0) + BUBBLE_PLACE::margin;
    const double A = top - BUBBLE_PLACE::gap - h;
    const bool wasBeside = was && (*was == -1 || *was == 1);
    // With ceiling 0 and h 40, F is 4 and A is top - 46: the bubble goes beside the head when top
    // is under 50 and returns above only from 60.
    const bool besideHead = beside > 0 && (wasBeside ? A < F + BUBBLE_PLACE::stick : A < F);
    Spot spot;
    if (!besideHead) {
        spot.left = jsRound(within(x - w / 2, BUBBLE_PLACE::margin, width - w - BUBBLE_PLACE::margin));
        spot.y = jsRound(std::max(A, F));
        spot.tail = jsRound(within(x - spot.left, BUBBLE_PLACE::tailInset, w - BUBBLE_PLACE::tailInset));
        return spot;
    }
    const double L = x - beside - BUBBLE_PLACE::gap - BUBBLE_PLACE::margin;
    const double R = width - BUBBLE_PLACE::margin - (x + beside + BUBBLE_PLACE::gap);
    double chosen;
    if (away != 0)
        chosen = away > 0 ? 1 : -1;
    else if (!wasBeside)
        chosen = L >= R ? -1 : 1;
    else if (*was == -1)
        chosen = R > L + BUBBLE_PLACE::stick ? 1 : -1;
    else
        chosen = L > R + BUBBLE_PLACE::stick ? -1 : 1;
    auto roomOf = [&](double towards) { return towards < 0 ? L : R; };
    // A cramped side loses even against `away`: with L 60 and R 160, a wish for the left ends on
    // the right.
    if (roomOf(chosen) < BUBBLE_PLACE::side && roomOf(chosen) < roomOf(-chosen)) chosen = -chosen;
    const double room = std::max(std::floor(roomOf(chosen)), BUBBLE_PLACE::side);
    const double bw = std::min(w, room);
    if (w > room) spot.maxWidth = room;
    const double left = chosen < 0 ? x - beside - BUBBLE_PLACE::gap - bw : x + beside + BUBBLE_PLACE::gap;
    spot.left = jsRound(within(left, BUBBLE_PLACE::margin, width - bw - BUBBLE_PLACE::margin));
    spot.y = jsRound(std::max(top, F));
    spot.tail = jsRound(within(x - spot.left, BUBBLE_PLACE::tailInset, bw - BUBBLE_PLACE::tailInset));
    spot.side = chosen;
    return spot;
}

} // namespace pelorix::Brain::Bubble
