#include "rig/Procedural.h"

namespace pelorix::Procedural {

double growEase(double t, double back) {
    const double u = t > 0 ? std::min(t, 1.0) - 1 : -1;
    return 1 + (back + 1) * u * u * u + back * u * u;
}

double overshoot(double back) {
    return 4 * back * back * back / (27 * (back + 1) * (back + 1));
}

void Grow::start(double current, double target, double now, bool reduced) {
    from = current;
    to = target;
    began = now;
    seconds = reduced ? grow.reduced : grow.seconds;
    back = reduced ? 0 : grow.back;
    active = current != target;
}

double Grow::span() const {
    if (!active) return to;
    return overshoot(back) * std::abs(to - from) + std::max(from, to);
}

Grow::Frame Grow::at(double now) {
    if (!active) return {to, 1, true};
    const double p = (now - began) / seconds;
    // A time that is not a number counts as the start, so the height never becomes one.
    const double progress = p > 0 ? p : 0;
    if (progress >= 1) {
        active = false;
        return {to, 1, true};
    }
    return {from + (to - from) * growEase(progress, back), progress, false};
}

} // namespace pelorix::Procedural
