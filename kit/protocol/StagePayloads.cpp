/*
 * Decides whether a click takes the ball, using one grip radius for both test and frame.
 */
#include "protocol/StagePayloads.h"

#include <algorithm>

namespace pelorix {

// Radius 5 gives 12, the minimum; radius 10 gives 18.
double StageBall::reach() const {
    return std::max(gripLeast, grip * r);
}

bool StageBall::takes(double px, double py) const {
    if (!on || !take || !(alpha > 0.5) || !(r > 0)) return false;
    const double reachNow = reach();
    const double dx = px - x;
    const double dy = py - y;
    return dx * dx + dy * dy <= reachNow * reachNow;
}

WorldRect StageBall::frame() const {
    const double reachNow = reach();
    return WorldRect{x - reachNow, y - reachNow, 2 * reachNow, 2 * reachNow};
}

} // namespace pelorix
