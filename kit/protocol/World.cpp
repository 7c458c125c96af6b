/*
 * Geometry for placing the pet across displays. Points are matched to displays by squared distance
 * to their frames, and the window is then fitted on each axis separately. Screen rectangles are
 * put in standard form before they are measured or flipped into world coordinates. Functions that
 * choose a display give no value for an empty list, which is also what makes the nearest-display
 * search legal to call.
 */
#include "protocol/World.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

namespace {

// The placement code's minimum and maximum let a NaN operand through, as the scripts' do.
double atLeast(double v, double lo) {
    return v < lo ? lo : v;
}
double atMost(double v, double hi) {
    return v > hi ? hi : v;
}

// Index of the display whose frame is nearest to the point; the earliest wins a tie.
std::size_t nearest(double x, double y, std::span<const WorldDisplay> displays) {
    std::size_t best = 0;
    // Reads the first display unconditionally, so callers must rule out an empty list first.
    double bestDistance = displays[0].frame.distance2(x, y);
    for (std::size_t i = 1; i < displays.size(); ++i) {
        const double d = displays[i].frame.distance2(x, y);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// One axis of the window origin: the feet less the anchor kept on the frame, or the window centred
// on a frame narrower than it.
double origin(double feet, double anchor, double size, double frameStart, double frameSize) {
    // With a frame from 0 to 1000, a size of 200, feet at 950 and an anchor of 100, the start
    // would be 850 and is pulled back to 800. A frame of only 100 gives -50, overhanging equally
    // on both sides.
    if (frameSize >= size) {
        double v = feet - anchor;
        if (v < frameStart) v = frameStart;
        if (v > frameStart + frameSize - size) v = frameStart + frameSize - size;
        return v;
    }
    return frameStart + (frameSize - size) / 2;
}

} // namespace

WorldPoint WorldRect::clamp(double px, double py) const {
    return {atMost(atLeast(px, x), maxX()), atMost(atLeast(py, y), maxY())};
}

double WorldRect::distance2(double px, double py) const {
    const WorldPoint c = clamp(px, py);
    const double dx = px - c.x;
    const double dy = py - c.y;
    return dx * dx + dy * dy;
}

ScreenRect ScreenRect::standardized() const {
    ScreenRect r = *this;
    // The origin moves with the sign: x 10 with width -4 becomes x 6 with width 4, covering the
    // same span.
    if (r.w < 0) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0) {
        r.y += r.h;
        r.h = -r.h;
    }
    return r;
}

double ScreenRect::maxX() const {
    const ScreenRect r = standardized();
    return r.x + r.w;
}

double ScreenRect::maxY() const {
    const ScreenRect r = standardized();
    return r.y + r.h;
}

bool ScreenRect::contains(ScreenPoint point) const {
    const ScreenRect r = standardized();
    // Half-open edges mean a point on the border shared by two adjoining rectangles belongs to
    // just one of them.
    return point.x >= r.x && point.x < r.x + r.w && point.y >= r.y && point.y < r.y + r.h;
}

namespace World {

std::vector<WorldDisplay> cleaned(std::span<const WorldDisplay> displays) {
    std::vector<WorldDisplay> kept;
    for (const WorldDisplay& d : displays) {
        // Counts the displays kept, not those read, so a rejected display does not use up a place.
        if (kept.size() == maxDisplays) break;
        bool finite = true;
        for (const double v : {d.frame.x, d.frame.y, d.frame.w, d.frame.h, d.visible.x, d.visible.y,
                               d.visible.w, d.visible.h, d.scale})
            finite = finite && std::isfinite(v);
        // Must come before the bounding below, since std::clamp would hand a NaN back unchanged.
        if (!finite) continue;
        WorldDisplay c = d;
        for (double* size : {&c.frame.w, &c.frame.h, &c.visible.w, &c.visible.h})
            *size = std::clamp(*size, sizeMin, sizeMax);
        c.scale = std::clamp(c.scale, scaleMin, scaleMax);
        kept.push_back(c);
    }
    return kept;
}

WorldRect rect(const ScreenRect& screen, double primaryHeight) {
    const ScreenRect r = screen.standardized();
    // The top edge in world terms is the screen rectangle's upper edge measured down from the
    // primary's top: height 900, y 100 and h 200 give 600. The same formula undoes itself in
    // screenRect, as 900 - (600 + 200) is 100 again.
    return {r.x, primaryHeight - (r.y + r.h), r.w, r.h};
}

ScreenRect screenRect(const WorldRect& rect, double primaryHeight) {
    return {rect.x, primaryHeight - (rect.y + rect.h), rect.w, rect.h};
}

double whole(double v) {
    // Halves go up on both sides of zero: -2.5 becomes -2, where std::round would give -3.
    return std::floor(v + 0.5);
}

std::optional<WorldDisplay> display(double x, double y, std::span<const WorldDisplay> displays) {
    if (displays.empty()) return std::nullopt;
    return displays[nearest(x, y, displays)];
}

std::optional<Spot> home(std::span<const WorldDisplay> displays, double halfWidth, double margin) {
    if (displays.empty()) return std::nullopt;
    const WorldRect& visible = displays[0].visible;
    // Leaves the margin between the pet's side and the edge: a right edge at 1440, margin 20 and
    // half width 60 put the feet at 1360.
    return Spot{visible.maxX() - margin - halfWidth, visible.maxY(), -1};
}

std::optional<WorldPoint> keep(double x, double y, std::span<const WorldDisplay> displays, double halfWidth) {
    if (displays.empty()) return std::nullopt;
    const WorldDisplay& d = displays[nearest(x, y, displays)];
    // Tests the whole frame, not the visible part, so a point behind the dock or menu bar is also
    // left alone.
    if (d.frame.distance2(x, y) == 0) return WorldPoint{x, y};
    const WorldRect& visible = d.visible;
    // Limiting the inset to half the width keeps the two side limits from crossing: a width of 100
    // with halfWidth 80 gives 50, and both limits meet in the middle.
    const double m = std::min(halfWidth, visible.w / 2);
    double kx = x;
    if (kx < visible.x + m) kx = visible.x + m;
    if (kx > visible.maxX() - m) kx = visible.maxX() - m;
    return WorldPoint{kx, visible.maxY()};
}

std::optional<WorldPlacement> place(const StageWant& want, std::span<const WorldDisplay> displays) {
    if (displays.empty()) return std::nullopt;
    const double W = atMost(atLeast(want.w, 64), 1600);
    const double H = atMost(atLeast(want.h, 64), 3000);
    const double ax = want.ax <= 0 ? 0 : std::min(want.ax, W);
    const double ay = want.ay <= 0 ? 0 : std::min(want.ay, H);

    std::size_t chosen = 0;
    std::size_t candidates = 0;
    // The centre of the wished window decides between displays that both hold the feet. With
    // frames meeting at x 1000, feet exactly there and a centre at 1040, the right-hand display is
    // chosen.
    const double cx = want.x - ax + W / 2;
    const double cy = want.y - ay + H / 2;
    double best = 0;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (!displays[i].frame.holds(want.x, want.y)) continue;
        const double d = displays[i].frame.distance2(cx, cy);
        if (candidates == 0 || d < best) {
            chosen = i;
            best = d;
        }
        ++candidates;
    }
    // With no display or just one holding the feet there is no tie to settle, and the nearest
    // frame is the answer.
    if (candidates < 2) chosen = nearest(want.x, want.y, displays);

    const WorldDisplay& d = displays[chosen];
    // Feet are brought onto the chosen frame before the window is fitted, so a wish far outside
    // every display still ends at an edge.
    const WorldPoint feet = d.frame.clamp(want.x, want.y);
    const double x = whole(origin(feet.x, ax, W, d.frame.x, d.frame.w));
    const double y = whole(origin(feet.y, ay, H, d.frame.y, d.frame.h));
    const int facing = want.facing > 0 ? 1 : (want.facing < 0 ? -1 : 0);
    // The origin is rounded but the feet are not, so the feet's offset inside the window can
    // differ from the anchor by a fraction.
    return WorldPlacement{{x, y, W, H}, feet.x, feet.y, facing, d.scale};
}

} // namespace World

} // namespace pelorix
