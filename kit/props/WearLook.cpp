/*
 * Computes the pop-in scale from a cubic and looks up shine values by material name, with a
 * default for unknown names.
 */
#include "props/WearLook.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

double WearLook::popScale(double t) {
    if (t >= 1) return 1;
    // Written this way round so that NaN also gives the small start scale.
    if (!(t > 0)) return 0.001;
    const double u = t - 1;
    // Passes 1 near t = 0.31 and peaks at about 1.15 near t = 0.54.
    return std::max(1 + 2.2 * u * u + 3.2 * u * u * u, 0.001);
}

WearLook::Shine WearLook::shine(std::string_view material) {
    if (material == "metal") return {1, 0.3, false, 1};
    if (material == "gloss") return {0, 0.2, false, 1};
    if (material == "matte") return {0, 0.95, false, 1};
    if (material == "glow") return {0, 0.25, true, 1};
    if (material == "glass") return {0, 0.05, false, 0.2};
    return {0, 0.55, false, 1};
}

} // namespace pelorix
