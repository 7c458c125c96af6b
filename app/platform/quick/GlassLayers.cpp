/*
 * Works out a glass plate's opacities, blurs and offsets from the scheme and the lift alone; a
 * field that a branch doesn't set keeps its struct default, which the painter takes as that layer
 * being absent.
 */
#include "platform/quick/GlassLayers.h"

#include "platform/Numeric.h"

namespace pelorix {

GlassLayers glass(bool dark, double lift) {
    lift = clamp01(lift);
    GlassLayers g;
    if (dark) {
        g.washFrom = 0.26;
        g.washTo = 0.08;
        g.borderTop = 0.22;
        g.borderMiddle = 0.03;
        // Linear in the lift: 0.25 at rest, 0.45 fully raised.
        g.borderTint = 0.2 * lift + 0.25;
        g.glow = 0.14 * lift + 0.25;
        g.glowBlur = 6 * lift + 4;
        g.glowOffset = 3 * lift + 2;
    } else {
        g.white = 0.84;
        g.washFrom = 0.04 * lift + 0.11;
        g.washTo = 0.03;
        g.borderTop = 0.92;
        g.borderTint = 0.14 * lift + 0.22;
        g.shade = 0.05;
        g.shadeBlur = 4 * lift + 3;
        g.shadeOffset = 2 * lift + 1;
        g.glow = 0.08 * lift + 0.1;
        g.glowBlur = 6 * lift + 4;
        g.glowOffset = 3 * lift + 2;
    }
    return g;
}

} // namespace pelorix
