/*
 * Tries the place above the head first and turns to a side only when the ceiling is too near and
 * side placement is allowed. A side is then chosen, the width fitted to its room, and the result
 * kept inside the window. The previous side feeds back through `was` so that small movements don't
 * make the bubble flip.
 */
#include "effects/BubbleSpot.h"

#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::BubbleSpot {

namespace {
// A left edge kept within [margin, width − bubble − margin], the margin winning when both can't hold.
double keepInside(double edge, double width, double bubble) {
    const double lowest = std::max(margin, edge);
    const double room = width - bubble - margin;
    return room >= margin ? std::min(lowest, room) : margin;
}

double tailAt(double x, double left, double bubble) {
    // Below twice the inset the clamp's bounds would cross.
    if (bubble < 2 * tailInset) return tailInset;
    return Brain::jsRound(std::clamp(x - left, tailInset, bubble - tailInset));
}
} // namespace

Spot spot(double x, double top, double width, double w, double h, double ceiling, double beside, double away,
          std::optional<int> was, double whole) {
    const double centred = keepInside(x - w / 2, width, w);
    const double ceilingY = std::max(ceiling, 0.0) + margin;
    const double aboveY = top - gap - h;
    const bool kept = was == -1 || was == 1;
    // With a ceiling of 0, a bubble goes to the side when aboveY falls below 4, but returns above
    // only from 14 on.
    const bool besidePet = beside > 0 && aboveY < ceilingY + (kept ? stick : 0);

    if (!besidePet) {
        const double left = Brain::jsRound(centred);
        return Spot{left, Brain::jsRound(std::max(aboveY, ceilingY)), tailAt(x, left, w), std::nullopt, 0};
    }

    const double roomLeft = x - beside - gap - margin;
    const double roomRight = width - margin - (x + beside + gap);
    int side;
    if (away < 0) side = -1;
    else if (away > 0) side = 1;
    else if (!kept) side = roomLeft >= roomRight ? -1 : 1;
    else {
        const double here = *was < 0 ? roomLeft : roomRight;
        const double there = *was < 0 ? roomRight : roomLeft;
        side = there > here + stick ? -*was : *was;
    }
    const double chosen = side < 0 ? roomLeft : roomRight;
    const double other = side < 0 ? roomRight : roomLeft;
    // Too little room overrides even the side asked for by `away`, provided the other side has
    // more.
    if (chosen < least && other > chosen) side = -side;
    const double room = side < 0 ? roomLeft : roomRight;

    // With room 60.5, whole 90.2 and width 200, fit is max(60, min(91, 192)) = 91.
    const double fit = std::max(std::floor(room), std::min(std::max(least, std::ceil(whole)), std::floor(width - 2 * margin)));
    const double bw = std::min(w, fit);
    const std::optional<double> maxWidth = w > fit ? std::optional<double>(fit) : std::nullopt;
    const double edge = side < 0 ? x - beside - gap - bw : x + beside + gap;
    // Where fit exceeds the room, this moves the bubble back inside the window and over the head.
    const double left = Brain::jsRound(keepInside(edge, width, bw));
    return Spot{left, Brain::jsRound(std::max(top, ceilingY)), tailAt(x, left, bw), maxWidth, side};
}

} // namespace pelorix::Brain::BubbleSpot
