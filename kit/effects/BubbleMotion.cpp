/*
 * Runs two independent clocks, one for the bubble's fade and one for its shake. show takes the
 * wanted state and starts or restarts them, step advances them and updates the opacity, and
 * turnAndScale reads the shake without changing anything.
 */
#include "effects/BubbleMotion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelorix::Brain {

namespace {
// Degrees at the ends of five equal stretches; both ends are 0, so the shake starts and finishes
// upright.
constexpr std::array<double, 6> shakeTurns{0, -6, 5, -3, 2, 0};

// A cubic Bézier timing curve from (0, 0) to (1, 1): x(s) = t solved by 40 rounds of bisection.
double bezier(double t, double x1, double y1, double x2, double y2) {
    // Exact ends let a fade that has run past its length rest at its target.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const auto at = [](double s, double p1, double p2) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0;
    double hi = 1;
    double mid = 0.5;
    for (int round = 0; round < 40; ++round) {
        mid = (lo + hi) / 2;
        if (t > at(mid, x1, x2)) lo = mid;
        else hi = mid;
    }
    return at(mid, y1, y2);
}
} // namespace

double BubbleMotion::ease(double t) {
    return bezier(t, 0.25, 0.1, 0.25, 1);
}

double BubbleMotion::easeOut(double t) {
    return bezier(t, 0, 0, 0.58, 1);
}

void BubbleMotion::show(bool visibleNow, bool shout, bool again, bool reduceMotion) {
    bool shakeDue;
    if (visibleNow != visible) {
        // Starting from the present opacity avoids a jump when a fade is reversed midway: hidden
        // at 0.4, it goes from 0.4 to 0 over the full fade time.
        from = opacity;
        since = 0;
        visible = visibleNow;
        shakeDue = visibleNow && shout;
    } else {
        shakeDue = visibleNow && again && shout;
    }
    if (reduceMotion) {
        // The fade starts where it ends, so the next step keeps the jump instead of fading anew.
        opacity = visible ? 1 : 0;
        from = opacity;
        shaking.reset();
    } else if (shakeDue) {
        // Also restarts a shake that is still running.
        shaking = 0;
    }
}

void BubbleMotion::step(double dt) {
    since += dt;
    const double target = visible ? 1 : 0;
    opacity = from + (target - from) * ease(since / fade);
    if (shaking) {
        *shaking += dt;
        if (*shaking >= shake) shaking.reset();
    }
}

std::pair<double, double> BubbleMotion::turnAndScale() const {
    if (!shaking) return {0, 1};
    return sayShake(std::min(*shaking / shake, 1.0));
}

std::pair<double, double> BubbleMotion::sayShake(double u) {
    // At u = 0.5, a is 2.5, so the turn is between 5 and -3 degrees, eased at 0.5. The cap below 5
    // keeps k + 1 within the table at u = 1.
    const double a = u > 0 ? std::min(5 * u, 4.999999) : 0; // NaN counts as the start
    const double i = std::floor(a);
    const auto k = std::size_t(std::clamp(i, 0.0, 4.0));
    const double turn = shakeTurns[k] + (shakeTurns[k + 1] - shakeTurns[k]) * easeOut(a - i);
    const double scale = u < 0.2 ? 0.8 + (1.08 - 0.8) * easeOut(u / 0.2) : 1.08 + (1 - 1.08) * easeOut((u - 0.2) / 0.8);
    return {turn, scale};
}

} // namespace pelorix::Brain
