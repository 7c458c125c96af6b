/*
 * Computes the water's course as pure functions of u: level along the ledge, then a parabola into
 * the pool. landing() goes from a head's height back to u with streamU() and tests the stream
 * there.
 */
#include "effects/Falls.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Falls {

namespace {
constexpr double sheet = 0.028; // thickness of the water on the ledge
constexpr double fallHeight = 1.47; // from the brink down to the pool's surface
} // namespace

Stream streamAt(double u) {
    if (u <= ledge) {
        const double t = u / ledge;
        return {source.x - (source.x - brink.x) * t, source.y, width.ledge + (width.brink - width.ledge) * t};
    }
    const double t = (u - ledge) / (1 - ledge);
    return {brink.x - drop * t, brink.y - fallHeight * t * t,
            width.brink + (width.foot - width.brink) * std::min(1.4 * t, 1.0)};
}

double thicknessAt(double u) {
    if (u <= ledge) return sheet;
    const double t = (u - ledge) / (1 - ledge);
    const double a = std::min(t / 0.12, 1.0);
    // Smoothstep from the thin sheet to the stream's full width over the first 12% of the fall.
    return sheet + (3 - 2 * a) * a * a * (streamAt(u).w - sheet);
}

double streamU(double y) {
    if (y >= brink.y) return ledge;
    if (y <= pool.y) return 1;
    // Inverts the parabola in streamAt(): y = 1.1325 is a quarter of the fall, so t = 0.5 and u =
    // 0.6.
    return ledge + (1 - ledge) * std::sqrt((brink.y - y) / fallHeight);
}

double landing(std::optional<Head> head) {
    if (!head || head->top <= pool.y) return pool.y;
    const Stream s = streamAt(streamU(head->top));
    if (std::fabs(head->x - s.x) < s.w / 2 + head->half) return std::min(head->top, brink.y);
    return pool.y;
}

double flowAt(double u, double head, double tail, double soft) {
    // Stretching by 1 + soft makes head 0 fully dry and head 1 fully wet despite the soft edge.
    return clamp01((head * (1 + soft) - u) / soft) * clamp01((u - tail * (1 + soft) + soft) / soft);
}

Spray sprayRates(double head, double tail, bool onPet, double wet, bool under) {
    const double f = tail < 1 ? 1 - tail : 0;
    const double g = head >= 1 ? f : 0;
    Spray s;
    s.foam = onPet ? 0.55 * g : g;
    s.mist = g;
    s.drops = g;
    s.runoff = onPet ? g : 0;
    s.drips = under ? 0 : wet;
    s.peel = head > ledge ? f : 0;
    return s;
}

} // namespace pelorix::Brain::Falls
