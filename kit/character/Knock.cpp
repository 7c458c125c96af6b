/*
 * Computes the flight of a knocked pet and the way it comes to rest, as functions of their
 * arguments without shared state. knockAway() and knockRoom() supply the direction and limits for
 * knockArc(), whose result knockAt() samples over time. Further functions find the lean in flight,
 * the roll and tilt in which a fallen body lies, and the clips with their timing. Flight positions
 * grow downward, so an upward speed is negative, while for body points the smallest y is the
 * lowest.
 */
#include "character/Knock.h"

#include "protocol/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain::Knock {
namespace {

constexpr double pi = 3.141592653589793;

// The smaller or larger of two values; a NaN first operand passes through, as in the scripts'
// comparisons the flight was tuned with.
double lesser(double a, double b) {
    return b < a ? b : a;
}
double greater(double a, double b) {
    return b > a ? b : a;
}

} // namespace

// Gravity grows with the pet, so an arc of the same proportions takes the same time at every size.
// A height of 144 gives 480.
double knockGravity(double petHeight) {
    return petHeight * 4.8 / 1.44;
}

// The pet flies away from the side it was hit on: a positive side gives -1. With side 0 or NaN the
// facing decides instead.
int knockAway(double side, double facing) {
    if (side != 0 && !std::isnan(side)) return side > 0 ? -1 : 1;
    return facing < 0 ? -1 : 1;
}

Room knockRoom(double vx, double vy, double vw, double reach, double ay) {
    double left = vx + reach;
    double right = vx + vw - reach;
    // A view narrower than twice the reach leaves no room, so both limits meet in its middle. With
    // vx = 0, vw = 100 and reach = 60, the limits 60 and 40 both become 50.
    if (left > right) left = right = vx + vw / 2;
    return Room{left, right, vy + ay};
}

Room knockRoom(const WorldDisplay& display, double reach, double ay) {
    return knockRoom(display.visible.x, display.visible.y, display.visible.w, reach, ay);
}

// Expects away as -1 or 1, since it both selects the limit and multiplies the distance. Empty
// means there is no flight: no usable amount, gravity or size, or too little height.
std::optional<Arc> knockArc(double x, double y, int away, double petHeight, double gravity, Room room,
                            double amount) {
    if (std::isnan(amount)) return std::nullopt;
    double m = std::clamp(amount, 0.0, 1.0);
    if (!(m > 0)) return std::nullopt;
    if (!(gravity > 0) || !(petHeight > 0)) return std::nullopt;
    double ahead = away < 1 ? x - room.left : room.right - x;
    // A pet already past the limit gets a distance of 0 and goes straight up and down.
    double d = std::isnan(ahead) ? ahead : std::min(std::max(ahead, 0.0), distance * m * petHeight);
    // The peak may not rise above the top of the room, so a pet close to it flies lower than the
    // amount asks.
    double c = lesser(y - room.top, height * m * petHeight);
    if (!std::isfinite(c) || !(c >= least * petHeight)) return std::nullopt;
    // The speed that just reaches height c, with equal times up and down. Gravity 480 and c = 60
    // give a launch of 240 and a flight of 1 second.
    double launch = std::sqrt(2 * gravity * c);
    double t = 2 * launch / gravity;
    Arc arc;
    arc.away = away;
    arc.distance = d;
    arc.height = c;
    arc.seconds = t;
    arc.land = x + away * d;
    arc.vx = d > 0 ? away * d / t : 0;
    arc.vy = -launch;
    arc.fence = Fence{lesser(arc.land, x), greater(arc.land, x)};
    return arc;
}

// Needs the same start and gravity that knockArc() was given. Time is held within the flight, so a
// late call returns the landing point, at the starting height.
PointXY knockAt(const Arc& arc, double x, double y, double gravity, double t) {
    double f;
    // Checked first, because a time of 0 or less would otherwise hide a NaN flight length.
    if (std::isnan(t) || std::isnan(arc.seconds))
        f = std::numeric_limits<double>::quiet_NaN();
    else if (t <= 0)
        f = 0;
    else if (t > arc.seconds)
        f = arc.seconds;
    else
        f = t;
    return PointXY{x + arc.vx * f, y + arc.vy * f + gravity * f * f / 2};
}

// Half a sine wave: upright at launch and landing, fullest in the middle of the flight, toward the
// side of travel.
double knockLean(double elapsed, double flightSeconds, int away) {
    if (flightSeconds > 0 && elapsed > 0 && elapsed < flightSeconds)
        return std::sin(pi * elapsed / flightSeconds) * away * lean;
    return 0;
}

// How far a point at pivotHeight moves sideways and down when turned about its base: nothing at
// angle 0, pivotHeight both ways at a quarter turn.
PointXY pivotShift(double angle, double pivotHeight) {
    return PointXY{std::sin(angle) * pivotHeight, (1 - std::cos(angle)) * pivotHeight};
}

double lowestTurned(const std::vector<PointYZ>& points, double angle) {
    double lowest = std::numeric_limits<double>::infinity();
    double c = std::cos(angle), s = std::sin(angle);
    for (const auto& p : points) {
        double v = p.y * c - p.z * s;
        // A NaN loses every comparison and would be skipped unnoticed, so it is returned at once.
        // No points at all give infinity.
        if (std::isnan(v)) return v;
        if (v < lowest) lowest = v;
    }
    return lowest;
}

// Tries evenly spaced angles to both sides and takes the one where the hips lie lowest above the
// body's lowest point.
double restRoll(const std::vector<PointYZ>& points, PointYZ hips, double bodyHeight) {
    if (points.empty() || !(bodyHeight > 0)) return 0;
    auto above = [&](double a) {
        return std::cos(a) * hips.y - std::sin(a) * hips.z - lowestTurned(points, a);
    };
    double base = above(0);
    double bestAngle = 0;
    double bestValue = base;
    for (int i = -fallRoll.steps; i <= fallRoll.steps; ++i) {
        double a = static_cast<double>(i) / fallRoll.steps * fallRoll.most;
        double value = above(a);
        // The margin keeps rounding noise from replacing an equally good angle; since the search
        // starts from 0, an unturned body wins ties.
        if (value < bestValue - 1e-9) {
            bestAngle = a;
            bestValue = value;
        }
    }
    // A roll that lowers the hips by less than this share of the body height is not worth making.
    return base - bestValue >= fallRoll.gain * bodyHeight ? bestAngle : 0;
}

// Finds the edge of the lower outline under the mean x of the points and returns the tilt that
// lays it flat.
double restTilt(const std::vector<PointXY>& points) {
    if (points.size() < 2) return 0;
    std::vector<PointXY> sorted = points;
    // NaN sorts after every number, so the order stays strict even for a broken contact point.
    auto before = [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const PointXY& a, const PointXY& b) {
        if (before(a.x, b.x)) return true;
        if (before(b.x, a.x)) return false;
        return before(a.y, b.y);
    });
    std::vector<PointXY> hull;
    for (const auto& p : sorted) {
        while (hull.size() >= 2) {
            const PointXY& a = hull[hull.size() - 2];
            const PointXY& b = hull.back();
            double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            // Drops a middle point on or above the line between its neighbours. For (0,0), (1,1),
            // (2,0) the cross product is -2, so (1,1) goes.
            if (cross <= 0)
                hull.pop_back();
            else
                break;
        }
        hull.push_back(p);
    }
    double mean = 0;
    for (const auto& p : points)
        mean += p.x;
    mean /= static_cast<double>(points.size());
    for (std::size_t i = 0; i + 1 < hull.size(); ++i) {
        const PointXY& p0 = hull[i];
        const PointXY& p1 = hull[i + 1];
        // Edges run left to right, so the first one reaching the mean is the one beneath it;
        // vertical edges have no usable slope.
        if (p1.x - p0.x > 0 && p1.x >= mean) {
            double edge = std::atan2(p1.y - p0.y, p1.x - p0.x);
            if (std::fabs(edge) < fallTilt.least) return 0;
            return std::clamp(-edge, -fallTilt.most, fallTilt.most);
        }
    }
    return 0;
}

double lowestRested(const std::vector<PointXYZ>& points, double roll, double tilt) {
    double lowest = std::numeric_limits<double>::infinity();
    double cr = std::cos(roll), sr = std::sin(roll), ct = std::cos(tilt), st = std::sin(tilt);
    for (const auto& p : points) {
        // Roll comes first and tilt acts on its result, so angles from restRoll() and restTilt()
        // must be passed in that order.
        double v = (p.y * cr - p.z * sr) * ct + p.x * st;
        if (std::isnan(v)) return v;
        if (v < lowest) lowest = v;
    }
    return lowest;
}

// Stretches the part of the clip between hit and ground over the flight, within the rate limits. A
// flight without a positive length gets the fastest rate.
double fallRate(double flightSeconds) {
    if (!(flightSeconds > 0)) return fallClip.rate.most;
    double rate = (fallClip.ground - fallClip.hit) / flightSeconds;
    return std::clamp(rate, fallClip.rate.least, fallClip.rate.most);
}

std::string fallSlot(int away) {
    // Direction 0 counts as left, here and in riseSlot(), so the two clips match.
    return away <= 0 ? "fallleft" : "fallright";
}
std::string riseSlot(int away) {
    return away <= 0 ? "riseleft" : "riseright";
}

double riseSeconds() {
    // Real time of the rise: only the clip from riseClip.from onward plays, at its own rate.
    return (riseClip.length - riseClip.from) / riseClip.rate;
}

} // namespace pelorix::Brain::Knock
