/*
 * Tells late walking frames from ordinary ones by the gap since the previous frame.
 */
#include "rig/WalkHitches.h"

#include <algorithm>
#include <utility>

namespace pelorix {

void WalkHitches::frame(double now, bool walking, double fps, double work, std::int64_t refreshes,
                        std::int64_t messages) {
    const double gap = now - last;
    if (last != 0 && gap > clampGap) ++clamped;
    last = now;
    if (!walking) {
        legBegan = 0;
        return;
    }
    ++walkFrames;
    // A leg's first frame is not judged late, since its gap began while the pet was not walking.
    // At 60 fps a later gap must pass 25 ms.
    if (legBegan == 0) {
        legBegan = now;
        ++legs;
    } else if (fps > 0 && gap > 1.5 * 1000 / fps) {
        ++walkLate;
        if (hitches.size() < kept) hitches.push_back({legs, now - legBegan, gap, work, refreshes, messages});
    }
    walkGapMax = std::max(walkGapMax, gap);
}

std::vector<WalkHitches::Hitch> WalkHitches::takeHitches() {
    return std::exchange(hitches, {});
}

} // namespace pelorix
