/*
 * Flattens the flame's per-slot arrays into one record for each slot still alive; the values
 * pushed must stay in step with FlamePoints::floats.
 */
#include "effects/FlamePoints.h"

#include "effects/Flame.h"

namespace pelorix::Brain::FlamePoints {

void fill(const Flame& f, std::vector<float>& out) {
    out.clear();
    for (std::size_t i = 0; i < std::size_t(Flame::Tune::pool); ++i) {
        if (!(f.age[i] < 1)) continue;
        out.insert(out.end(), {f.x[i], f.y[i], f.z[i], f.size[i], f.age[i], f.kind[i], f.stretch[i], f.cool[i],
                               f.dirX[i], f.dirY[i], f.dirZ[i], 0.0f});
    }
}

} // namespace pelorix::Brain::FlamePoints
