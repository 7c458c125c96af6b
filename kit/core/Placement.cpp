/*
 * Works out how large the pet's window is, where it goes on a display and how fast the pet walks,
 * then moves the pet's feet over a row of displays. The free functions keep no state; Walker
 * builds on them and holds the feet, the current display and one mode. Callers start with
 * Walker::make, give orders such as walkTo, release or launch, and then call step with the elapsed
 * time, which advances only a walk or a fall. A fall ends in step, which resumes a walk if a
 * target is still set. The ground comes from the current display, so display_ has to change before
 * py is compared with it.
 */
#include "core/Placement.h"

#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain::Placement {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double middle(const WorldDisplay& d) {
    return d.visible.x + d.visible.w / 2;
}

// x moved into lo … hi the scripts' way: raised to lo, then lowered to hi.
double bound(double x, double lo, double hi) {
    // When lo is above hi the result is hi, so callers that can meet crossed bounds test for that
    // first or order the pair.
    return jsMin(jsMax(x, lo), hi);
}

// Steps, sizes and speeds come from outside; these keep a value that is not a number (or an endless
// one, where it would turn into one) out of the walker, and so out of every frame record.
bool usable(double v) {
    return std::isfinite(v);
}
// The walker divides by both interval and scale, so zero or negative values are turned down here
// along with the endless ones.
bool usableStride(const std::optional<Stride>& s) {
    return s && usable(s->distance) && usable(s->interval) && usable(s->scale) && s->interval > 0 &&
           s->scale > 0;
}

} // namespace

double whole(double v) {
    return jsRound(v);
}

double jsMin(double a, double b) {
    // Comparisons with NaN are false, so without this test jsMin(a, NaN) would quietly answer a.
    if (std::isnan(a) || std::isnan(b)) return notANumber;
    return b < a ? b : a;
}

double jsMax(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return notANumber;
    return b > a ? b : a;
}

// ---------------------------------------------------------------------------------------------------
// Window sizes

Size windowSize(double petHeight, double count) {
    // count only matters between 1 and 2: k runs from 0 to 1 and widens the window by up to 0.9
    // pet heights. At height 140 one pet gets 240 by 200 with the feet at 120, 184; two pets get a
    // width of 366.
    const double k = jsMax(0, jsMin(2, count) - 1);
    const double w = whole((12.0 / 7.0 + 0.9 * k) * petHeight);
    const double h = whole(10.0 / 7.0 * petHeight);
    const double foot = whole(0.8 / 7.0 * petHeight);
    return {w, h, w / 2, h - foot};
}

Size tallSize(double petHeight, std::optional<Size> own) {
    const Size base = own ? *own : windowSize(petHeight, 1);
    // The extra height goes above the feet, so ay grows by the same amount. A base 200 high with
    // its feet at 184 becomes 250 high with its feet at 234.
    const double t = std::floor(tallest * base.h);
    return {base.w, t, base.ax, base.ay + (t - base.h)};
}

Size columnSize(double petHeight, const WorldDisplay& display, double ax) {
    const Size base = windowSize(petHeight, 1);
    // With the feet on the ground, depth puts the window's top at the top of the display's frame.
    // The strip below the feet, base.h - base.ay, is added to the height, which is then capped at
    // the frame's.
    const double depth = ground(display) - display.frame.y;
    return {jsMin(base.w, std::floor(display.frame.w)),
            jsMin(std::ceil(base.h - base.ay + depth), std::floor(display.frame.h)), ax, depth};
}

Size pairSize(double petHeight, double side, double gap) {
    Size base = windowSize(petHeight, 2);
    // The feet move half the gap away from the middle, against the sign of side. At height 140,
    // side 1 and gap 0.9 give 183 - 63 = 120. The bounds keep them inside the window.
    base.ax = bound(base.w / 2 - side * gap * petHeight / 2, 0, base.w);
    return base;
}

double ground(const WorldDisplay& display) {
    return display.visible.y + display.visible.h;
}

// ---------------------------------------------------------------------------------------------------
// Placing and redrawing

Window windowOn(const WorldDisplay& display, double x, double y, const Size& size) {
    // A window that fits is pushed inside the frame, while one larger than the frame is centred on
    // it, since its bounds would cross.
    const WorldRect& f = display.frame;
    const double left = f.w >= size.w ? bound(x - size.ax, f.x, f.maxX() - size.w) : f.x + (f.w - size.w) / 2;
    const double top = f.h >= size.h ? bound(y - size.ay, f.y, f.maxY() - size.h) : f.y + (f.h - size.h) / 2;
    const double x0 = whole(left);
    const double y0 = whole(top);
    // The feet offset is taken from the rounded corner, not from size, so corner plus offset still
    // gives x, y. With a frame starting at 0, size.ax 120 and x 50, the corner moves from -70 to 0
    // and ax becomes 50.
    return {x0, y0, size.w, size.h, x - x0, y - y0};
}

Drawn drawnWindow(const std::optional<Window>& asked, const WorldRect& placed, WorldPoint feet) {
    // A placed width of 0, or a placed size equal to the asked one, draws at the asked position
    // even if the placed corner differs. Otherwise the offset is measured from the placed corner
    // to the feet.
    if (asked && (placed.w == 0 || (placed.w == asked->w && placed.h == asked->h)))
        return {asked->x, asked->y, asked->ax, asked->ay};
    return {placed.x, placed.y, feet.x - placed.x, feet.y - placed.y};
}

Anchor canvasAnchor(const WorldRect& from, const WorldRect& to) {
    Anchor a;
    // Picks the edge that moved less than half a point. Left and top win when both edges held
    // still, and also when neither did.
    if (std::abs(from.x - to.x) < 0.5)
        a.x = Edge::left;
    else if (std::abs(from.maxX() - to.maxX()) < 0.5)
        a.x = Edge::right;
    else
        a.x = Edge::left;
    if (std::abs(from.y - to.y) < 0.5)
        a.y = Edge::top;
    else if (std::abs(from.maxY() - to.maxY()) < 0.5)
        a.y = Edge::bottom;
    else
        a.y = Edge::top;
    return a;
}

std::pair<double, double> redrawShift(const WorldRect& laid, const WorldRect& placed) {
    // The first value is how far the horizontal centre moved, the second how far the bottom edge
    // rose; y runs downward, so a higher placed bottom gives a positive number.
    return {(placed.x - laid.x) + (placed.w - laid.w) / 2, laid.maxY() - placed.maxY()};
}

Span shrinkStep(Span wide, Span small) {
    // Both candidates cover small while holding one edge of wide, and the narrower one wins, left
    // on a tie. Wide 0 to 300 and small 20 to 260 give widths of 260 and 280, so the left edge is
    // kept.
    const double keepLeft = small.x + small.w - wide.x;
    const double keepRight = wide.x + wide.w - small.x;
    if (keepLeft <= keepRight) return {wide.x, keepLeft};
    return {small.x, keepRight};
}

// ---------------------------------------------------------------------------------------------------
// Displays

std::optional<WorldDisplay> displayFor(std::span<const WorldDisplay> displays, double x, double y) {
    if (displays.empty()) return std::nullopt;
    const WorldDisplay* best = nullptr;
    double bestDistance = 0;
    for (const auto& d : displays) {
        // The distance to the visible rectangle along one axis: at most one of the two differences
        // is positive, and a point inside gives 0.
        const double dx = jsMax(jsMax(d.visible.x - x, 0), x - d.visible.maxX());
        const double dy = jsMax(jsMax(d.visible.y - y, 0), y - d.visible.maxY());
        const double distance = jsHypot({dx, dy});
        // The strict comparison leaves a tie with the display that comes first in the list.
        if (!best || distance < bestDistance) {
            best = &d;
            bestDistance = distance;
        }
    }
    return *best;
}

std::optional<Clamped> clampToDisplays(std::span<const WorldDisplay> displays, double x, double y) {
    auto d = displayFor(displays, x, y);
    if (!d) return std::nullopt;
    // Braces evaluate from left to right, so both coordinates are read from the display before it
    // is moved out.
    return Clamped{bound(x, d->visible.x, d->visible.maxX()), bound(y, d->visible.y, d->visible.maxY()),
                   std::move(*d)};
}

std::optional<WorldDisplay> beside(std::span<const WorldDisplay> displays, const WorldDisplay& d,
                                   double dir) {
    for (const auto& c : displays) {
        if (c == d) continue;
        // Frames count as touching within one point, and they must also overlap vertically, so
        // displays that meet only at a corner are not neighbours. A dir of 0 looks to the left.
        const bool touches =
            dir <= 0 ? std::abs(c.frame.maxX() - d.frame.x) <= 1 : std::abs(c.frame.x - d.frame.maxX()) <= 1;
        if (touches && c.frame.y < d.frame.maxY() && d.frame.y < c.frame.maxY()) return c;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Walking pace

double walkSpeed(double petHeight, bool fast) {
    return petHeight * baseWalkSpeed / referenceHeight * (fast ? fastWalk : 1);
}

std::optional<Stride> walkStride(double speed, double fps, double scale) {
    if (!(fps > 0 && speed > 0 && usable(fps) && usable(speed))) return std::nullopt;
    const double s = scale > 0 && usable(scale) ? scale : 1;
    // The step is a whole number of device pixels and at least one, so the speed returned can
    // differ from the one asked for. Speed 70 at 60 fps and scale 2 gives 2.33, rounded to 2
    // pixels: 1 point a frame, or 60 points a second.
    const double n = jsMax(1, whole(speed * s / fps));
    return Stride{n / s, 1 / fps, s, fps * n / s};
}

std::optional<Gait> walkGait(double speed, double refreshMs, double least, double scale) {
    if (!(speed > 0 && refreshMs > 0 && least >= 1 && usable(speed) && usable(least))) return std::nullopt;
    const double hz = 1000 / refreshMs;
    if (!usable(hz)) return std::nullopt;
    const double s = scale > 0 && usable(scale) ? scale : 1;
    std::optional<Gait> best;
    double bestError = 0;
    // Tries drawing on fewer and fewer refreshes while the rate stays at minFps or above; the
    // small slack absorbs floating-point rounding. The first interval, least, is tried even when
    // it is already slower than that.
    for (double every = least; every == least || hz / every >= gait.minFps - 0.000001; every += 1) {
        const double fps = hz / every;
        // An endless refreshMs passes the checks above with hz at 0, and is turned away here
        // before the divisions by fps.
        if (every == least && !(fps > 0)) return std::nullopt;
        const double n = jsMax(1, whole(s * speed / fps));
        const double distance = n / s;
        const Gait candidate{every, fps, distance, 1 / fps, s, fps * distance};
        const double error = std::abs(candidate.speed - speed) / speed;
        // The first rate within tolerance wins, so the smoothest acceptable one is chosen even if
        // a slower one would fit better. At 60 Hz, scale 1 and speed 35, one pixel per refresh
        // gives 60, which is too far off; one per second refresh gives 30, about 14% off, and is
        // taken.
        if (error <= gait.tolerance) return candidate;
        if (!best || error < bestError) {
            best = candidate;
            bestError = error;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------------
// Walker

std::optional<Walker> Walker::make(std::span<const WorldDisplay> displays, double x, double y, int facing,
                                   double petHeight, double halfWidth, bool offSeams) {
    if (displays.empty()) return std::nullopt;
    // A point that is not a number starts the pet on the first display's ground, in its middle.
    if (std::isnan(x)) x = middle(displays.front());
    if (std::isnan(y)) y = ground(displays.front());
    // Endless coordinates need no test of their own, as clamping brings them to an edge.
    auto c = clampToDisplays(displays, x, y);
    if (!c) return std::nullopt;
    Walker w;
    w.world.assign(displays.begin(), displays.end());
    w.display_ = std::move(c->display);
    w.px = c->x;
    w.py = c->y;
    w.scale = petHeight > 0 && usable(petHeight) ? petHeight / referenceHeight : 1;
    w.facing_ = facing;
    w.half = halfWidth >= 0 && usable(halfWidth) ? halfWidth : 0;
    w.keepsOffSeams_ = offSeams;
    // Clamping leaves the feet at the ground or above it. restOffSeams reads the display, half and
    // keepsOffSeams_, so those have to be set by now.
    if (w.py < w.groundY()) {
        w.mode_ = Mode::fall;
    } else {
        w.mode_ = Mode::stand;
        w.py = w.groundY();
        w.restOffSeams();
    }
    return w;
}

std::optional<WorldDisplay> Walker::neighbour(const WorldDisplay& d, double dir) const {
    return beside(world, d, dir);
}

std::pair<double, double> Walker::limits(const WorldDisplay& d) const {
    // A side with a neighbour lets the feet go right to the edge so they can cross; an outer side
    // keeps half a body clear of it.
    const double left = neighbour(d, -1) ? d.visible.x : d.visible.x + half;
    const double right = neighbour(d, 1) ? d.visible.maxX() : d.visible.maxX() - half;
    // On a display narrower than the body the two limits cross, so they are put in order: 0 to 100
    // with half 60 gives 40 and 60.
    return {jsMin(left, right), jsMax(left, right)};
}

std::optional<Walker::Seam> Walker::seam(const WorldDisplay& d, double dir) const {
    if (!keepsOffSeams_) return std::nullopt;
    auto n = neighbour(d, dir);
    if (!n) return std::nullopt;
    if (dir > 0) {
        const double edge = d.visible.maxX();
        // near is the last resting spot on this side and landing the first on the other, each half
        // a body from the edge but no further than its display's middle. Displays 0 to 1000 and
        // 1000 to 2000 with half 60 give 940 and 1060.
        return Seam{edge, jsMax(edge - half, middle(d)), jsMin(middle(*n), n->visible.x + half),
                    std::move(*n)};
    }
    const double edge = d.visible.x;
    return Seam{edge, jsMin(middle(d), d.visible.x + half), jsMax(n->visible.maxX() - half, middle(*n)),
                std::move(*n)};
}

void Walker::restOffSeams() {
    if (!keepsOffSeams_) return;
    // Keeps clear of both edges, with or without a neighbour; where the body does not fit, the
    // feet go to the middle.
    const double lo = display_.visible.x + half;
    const double hi = display_.visible.maxX() - half;
    px = lo <= hi ? bound(px, lo, hi) : middle(display_);
}

void Walker::offSeams(double travel) {
    if (!keepsOffSeams_) return;
    // Feet too close to a seam jump to the far side if they travel toward it, and otherwise go
    // back to near. A travel of 0 therefore always sends them back. The left seam is handled
    // first, and then the right one is not looked at.
    if (auto s = seam(display_, -1); s && px < s->near) {
        if (-1 * travel > 0) {
            display_ = std::move(s->neighbour);
            px = s->landing;
        } else {
            px = s->near;
        }
        return;
    }
    if (auto s = seam(display_, 1); s && px > s->near) {
        if (travel > 0) {
            display_ = std::move(s->neighbour);
            px = s->landing;
        } else {
            px = s->near;
        }
    }
}

double Walker::keptOffSeams(const WorldDisplay& d, double x) const {
    if (neighbour(d, -1)) {
        const double spot = jsMin(middle(d), d.visible.x + half);
        if (spot > x) return spot;
    }
    if (neighbour(d, 1)) {
        const double spot = jsMax(d.visible.maxX() - half, middle(d));
        if (x > spot) return spot;
    }
    return x;
}

double Walker::restSpot(double x) const {
    if (!keepsOffSeams_) return x;
    // The display is looked up at the feet's current height, which decides between displays
    // stacked above one another.
    const auto d = displayFor(world, x, py);
    if (!d) return x;
    return keptOffSeams(*d, x);
}

WorldDisplay Walker::end(double dir) const {
    std::vector<WorldDisplay> seen{display_};
    WorldDisplay at = display_;
    for (;;) {
        auto next = neighbour(at, dir);
        // Stopping at a display already seen ends the search even if the neighbours form a loop.
        if (!next || std::find(seen.begin(), seen.end(), *next) != seen.end()) return at;
        seen.push_back(*next);
        at = std::move(*next);
    }
}

std::pair<double, double> Walker::run() const {
    return {limits(end(-1)).first, limits(end(1)).second};
}

double Walker::corner() const {
    const auto [left, right] = run();
    return std::abs(px - left) <= std::abs(px - right) ? left : right;
}

double Walker::wanderTarget(double u) const {
    const auto [left, right] = run();
    // u is a share of the span, 0 for the left end and 1 for the right; it is not clamped here.
    return left + u * (right - left);
}

std::optional<Walker::Event> Walker::step(double dt, const std::optional<Stride>& stride) {
    if (!usable(dt) || dt < 0) dt = 0;
    switch (mode_) {
    case Mode::carry:
    case Mode::fly:
    case Mode::stand:
        return std::nullopt;
    case Mode::fall: {
        // The arc's own pull counts only while a fence is up; a pull of 0 falls back to the scaled
        // gravity.
        const double g = fence && pull > 0 ? pull : gravity * scale;
        vy += g * dt;
        py += vy * dt;
        if (fence) {
            // A launched arc slides along its bounds and keeps its sideways speed, and it does not
            // change displays.
            px = bound(px + vxAir * dt, fence->first, fence->second);
        } else if (vxAir != 0) {
            px += vxAir * dt;
            // A step can carry the feet below the ground; capping y there stops the search from
            // choosing a display underneath.
            if (auto c = clampToDisplays(world, px, jsMin(py, groundY())); c && c->display != display_)
                display_ = std::move(c->display);
            const auto [left, right] = limits(display_);
            if (px < left || px > right) {
                px = bound(px, left, right);
                // An outer limit ends the sideways flight, and the rest of the fall is straight
                // down.
                vxAir = 0;
                offSeams(0);
            } else {
                offSeams(vxAir);
            }
        } else {
            offSeams(0);
        }
        if (py >= groundY()) {
            // The landing speed is saved before vy is cleared, and display_ may have changed
            // above, so the ground is the new display's.
            landSpeed = vy;
            py = groundY();
            vy = 0;
            vxAir = 0;
            fence.reset();
            mode_ = target ? Mode::walk : Mode::stand;
            restOffSeams();
            return Event::land;
        }
        return std::nullopt;
    }
    case Mode::walk:
        break;
    }

    if (!target) return std::nullopt;
    const double goal = *target;
    // A goal equal to px counts as leftward; the clamp below then brings x back to the goal, and
    // the walk ends in this step.
    const int dir = goal > px ? 1 : -1;
    facing_ = dir;
    double x;
    if (usableStride(stride)) {
        // Moves at least one stride, even for a dt of 0, and starts from the nearest device pixel.
        // At scale 2, px 100.3 snaps to 100.5 before the stride is added. pace plays no part,
        // since the stride carries its own speed.
        const double frames = jsMax(1, whole(dt / stride->interval));
        x = whole(px * stride->scale) / stride->scale + dir * stride->distance * frames;
    } else {
        x = px + baseWalkSpeed * dir * scale * pace * dt;
    }
    x = dir > 0 ? jsMin(x, goal) : jsMax(x, goal);

    auto stopAt = [&](double at) {
        px = at;
        target.reset();
        mode_ = Mode::stand;
        return Event::idle;
    };

    // The feet may not rest between near and landing. With near 940, edge 1000 and landing 1060, a
    // goal of 980 stops at 940, one of 1030 ends at 1060, and one of 1500 walks on from 1060.
    if (auto s = seam(display_, dir); s && (dir > 0 ? x > s->near : x < s->near)) {
        if (dir > 0 ? goal <= s->edge : goal >= s->edge) return stopAt(s->near);
        display_ = std::move(s->neighbour);
        px = s->landing;
        const bool lower = groundY() > py;
        if (dir > 0 ? goal <= s->landing : goal >= s->landing) {
            target.reset();
            if (lower) {
                mode_ = Mode::fall;
                return Event::fall;
            }
            py = groundY();
            mode_ = Mode::stand;
            return Event::idle;
        }
        // The target stays set, so the walk goes on after the landing. Ground at the same height
        // or higher is stepped onto at once.
        if (lower) {
            mode_ = Mode::fall;
            return Event::fall;
        }
        py = groundY();
        return std::nullopt;
    }

    const auto [left, right] = limits(display_);
    if (x >= left && x <= right) {
        px = x;
        // An exact comparison works because the clamp above returns the goal itself once it is
        // reached.
        if (x == goal) return stopAt(x);
        return std::nullopt;
    }
    const int side = x > right ? 1 : -1;
    auto n = neighbour(display_, side);
    // Without a display beyond, a goal past the limit ends the walk at the limit.
    if (!n) return stopAt(side > 0 ? right : left);
    display_ = std::move(*n);
    px = bound(x, display_.visible.x, display_.visible.maxX());
    if (groundY() > py) {
        mode_ = Mode::fall;
        return Event::fall;
    }
    py = groundY();
    return std::nullopt;
}

std::optional<Walker::Event> Walker::walkTo(double x, How how) {
    // Only NaN is refused: an endless x walks until a limit stops it.
    if (std::isnan(x)) return std::nullopt;
    target = x;
    pace = how == How::run ? runFactor : 1;
    // Off the ground the target is only stored and no event is given; a fall picks it up when it
    // lands.
    if (mode_ == Mode::fall || mode_ == Mode::carry || mode_ == Mode::fly) return std::nullopt;
    mode_ = Mode::walk;
    return how == How::run ? Event::run : Event::walk;
}

void Walker::stop() {
    target.reset();
    pace = 1;
    // A fall goes on, but with the target gone it ends in standing.
    if (mode_ == Mode::walk) mode_ = Mode::stand;
}

std::optional<double> Walker::place(double x) {
    if (mode_ == Mode::fall || mode_ == Mode::carry || mode_ == Mode::fly || std::isnan(x))
        return std::nullopt;
    if (keepsOffSeams_) {
        const double lo = display_.visible.x + half;
        const double hi = display_.visible.maxX() - half;
        px = lo <= hi ? bound(x, lo, hi) : middle(display_);
    } else {
        const auto [left, right] = limits(display_);
        px = bound(x, left, right);
    }
    py = groundY();
    target.reset();
    mode_ = Mode::stand;
    pace = 1;
    // Returns where the feet really went, which can differ from the x asked for.
    return px;
}

void Walker::turn(double v) {
    facing_ = v > 0 ? 1 : v < 0 ? -1 : 0;
}

std::optional<Walker::Event> Walker::carry(double x, double y) {
    // A NaN point leaves the feet where they are, yet the pet is still picked up and its motion
    // cleared. Only the call that starts the carry answers an event.
    if (!std::isnan(x) && !std::isnan(y)) {
        if (auto c = clampToDisplays(world, x, y)) {
            display_ = std::move(c->display);
            px = c->x;
            py = jsMin(c->y, groundY());
            if (keepsOffSeams_) px = keptOffSeams(display_, px);
        }
    }
    target.reset();
    pace = 1;
    vy = 0;
    vxAir = 0;
    fence.reset();
    if (mode_ == Mode::carry) return std::nullopt;
    mode_ = Mode::carry;
    return Event::carried;
}

std::optional<Walker::Event> Walker::release(double throwX, double throwY, double top) {
    if (mode_ != Mode::carry) return std::nullopt;
    const double vx0 = usable(throwX) ? throwX : 0;
    const double vy0 = usable(throwY) ? throwY : 0;
    const double speed = jsHypot({vx0, vy0});
    // Both parts of the throw shrink by the same factor, so its direction holds: 3000, -4000 has
    // speed 5000 and becomes 1440, -1920.
    const double k = speed > throwMaxSpeed ? throwMaxSpeed / speed : 1;
    vxAir = vx0 * k;
    // Up is negative, so a downward throw becomes a plain drop. The square root is the speed that
    // just reaches top: 300 points above at scale 1 allows 1200. The default endless top sets no
    // cap.
    double up = jsMin(0, vy0 * k);
    if (up < 0 && usable(top)) up = jsMax(up, -std::sqrt(2 * gravity * scale * jsMax(0, py - top)));
    vy = up;
    // On the ground with no lift there is no flight, and the sideways speed is dropped as well.
    if (py >= groundY() && up == 0) {
        mode_ = Mode::stand;
        vxAir = 0;
        landSpeed = 0;
        restOffSeams();
        return Event::idle;
    }
    mode_ = Mode::fall;
    return Event::fall;
}

std::optional<Walker::Event> Walker::launch(double throwX, double throwY, std::pair<double, double> keep,
                                            double arcGravity) {
    if (mode_ != Mode::stand && mode_ != Mode::walk) return std::nullopt;
    // Only an upward throw starts an arc; NaN fails the comparison too.
    if (!(throwY < 0) || !usable(throwY)) return std::nullopt;
    // The fence starts at the feet and only widens, so the first step cannot pull the pet sideways
    // into it. Feet at 500 with bounds 600 and 800 give 500 to 800.
    double lo = px;
    double hi = px;
    for (double edge : {keep.first, keep.second}) {
        if (std::isnan(edge)) continue; // an unknown bound leaves the arc to the other one
        lo = std::min(lo, edge);
        hi = std::max(hi, edge);
    }
    fence = std::pair{lo, hi};
    pull = arcGravity > 0 && usable(arcGravity) ? arcGravity : 0;
    target.reset();
    mode_ = Mode::fall;
    pace = 1;
    vxAir = usable(throwX) ? throwX : 0;
    vy = throwY;
    return Event::fall;
}

std::optional<Walker::Event> Walker::fly(double x, double y) {
    // A carried pet has to be released first. Unlike carry, flying lets the feet hover close to a
    // seam.
    if (mode_ == Mode::carry) return std::nullopt;
    if (!std::isnan(x) && !std::isnan(y)) {
        if (auto c = clampToDisplays(world, x, y)) {
            display_ = std::move(c->display);
            px = c->x;
            py = jsMin(c->y, groundY());
        }
    }
    target.reset();
    pace = 1;
    vy = 0;
    vxAir = 0;
    fence.reset();
    if (mode_ == Mode::fly) return std::nullopt;
    mode_ = Mode::fly;
    return Event::fly;
}

std::optional<Walker::Event> Walker::alight() {
    if (mode_ != Mode::fly) return std::nullopt;
    vy = 0;
    vxAir = 0;
    // Above the ground the pet drops from rest, and step reports the landing; on the ground it
    // stands at once with no landing speed.
    if (py < groundY()) {
        mode_ = Mode::fall;
        return Event::fall;
    }
    py = groundY();
    mode_ = Mode::stand;
    landSpeed = 0;
    restOffSeams();
    return Event::idle;
}

void Walker::resize(double petHeight, double halfWidth) {
    if (petHeight > 0 && usable(petHeight)) scale = petHeight / referenceHeight;
    if (halfWidth >= 0 && usable(halfWidth)) half = halfWidth;
    // The bounds belonged to the old size, so an arc under way goes on as an ordinary fall.
    fence.reset();
    const auto [left, right] = limits(display_);
    px = bound(px, left, right);
    // In the air the seam rule waits for the landing, which applies it.
    if (mode_ == Mode::stand || mode_ == Mode::walk) restOffSeams();
}

std::optional<Walker::Event> Walker::setWorld(std::span<const WorldDisplay> displays) {
    if (displays.empty()) return std::nullopt;
    world.assign(displays.begin(), displays.end());
    fence.reset();
    const bool wasFalling = mode_ == Mode::fall;
    bool anew = false;
    double newY;
    // Matched by id, because the same display may come back with another position or size.
    const auto same =
        std::find_if(world.begin(), world.end(), [&](const auto& d) { return d.id == display_.id; });
    if (same != world.end()) {
        display_ = *same;
        px = bound(px, display_.visible.x, display_.visible.maxX());
        // Ground that rose above the feet lifts them onto it; ground that sank leaves them in the
        // air, and the fall below begins.
        newY = jsMin(py, groundY());
    } else {
        auto c = clampToDisplays(world, px, py);
        // The list is not empty here, so the clamp has an answer.
        display_ = std::move(c->display);
        px = c->x;
        newY = jsMin(c->y, groundY());
        anew = true;
    }
    if (newY < groundY()) {
        py = newY;
        mode_ = Mode::fall;
        return Event::fall;
    }
    py = groundY();
    if (mode_ == Mode::stand || mode_ == Mode::walk) restOffSeams();
    // The mode is still fall, and the next step lands the pet on the new display.
    if (anew && wasFalling) return Event::fall;
    return std::nullopt;
}

} // namespace pelorix::Brain::Placement
