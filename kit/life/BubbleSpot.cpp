#include "life/BubbleSpot.h"

#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Bubble {

namespace {

using namespace BUBBLE_PLACE;

// v limited to lo … hi, or lo when the range is empty.
double within(double v, double lo, double hi) {
    if (hi < lo) return lo;
    return std::min(hi, std::max(lo, v));
}

} // namespace

Spot bubbleSpot(double x, double top, double width, double w, double h, double ceiling, double beside, double away,
                std::optional<double> was) {
    const double F = std::max(ceiling, 0.0) + margin;
    const double A = top - gap - h;
    const bool wasBeside = was && (*was == -1 || *was == 1);
    const bool besideHead = beside > 0 && (wasBeside ? A < F + stick : A < F);
    Spot spot;
    if (!besideHead) {
        spot.left = jsRound(within(x - w / 2, margin, width - w - margin));
        spot.y = jsRound(std::max(A, F));
        spot.tail = jsRound(within(x - spot.left, tailInset, w - tailInset));
        return spot;
    }
    const double L = x - beside - gap - margin;
    const double R = width - margin - (x + beside + gap);
    double chosen;
    if (away != 0)
        chosen = away > 0 ? 1 : -1;
    else if (!wasBeside)
        chosen = L >= R ? -1 : 1;
    else if (*was == -1)
        chosen = R > L + stick ? 1 : -1;
    else
        chosen = L > R + stick ? -1 : 1;
    auto roomOf = [&](double side) { return side < 0 ? L : R; };
    if (roomOf(chosen) < BUBBLE_PLACE::side && roomOf(chosen) < roomOf(-chosen)) chosen = -chosen;
    const double room = std::max(std::floor(roomOf(chosen)), BUBBLE_PLACE::side);
    const double bw = std::min(w, room);
    if (w > room) spot.maxWidth = room;
    const double left = chosen < 0 ? x - beside - gap - bw : x + beside + gap;
    spot.left = jsRound(within(left, margin, width - bw - margin));
    spot.y = jsRound(std::max(top, F));
    spot.tail = jsRound(within(x - spot.left, tailInset, bw - tailInset));
    spot.side = chosen;
    return spot;
}

} // namespace pelorix::Brain::Bubble
