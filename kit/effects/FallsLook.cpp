/*
 * Builds the waterfall's still geometry and runs its moving water. parts() assembles rocks and
 * balls from seeded shapes, and stream() turns the course of Brain::Falls into a flat ribbon; both
 * scale their scene units by h. Motion keeps the state between frames: follow() sets the head and
 * hips, then update() finds where the water is cut off, scrolls the sheet, sets the rings, gives
 * birth to spray and moves it. The spray lives in parallel arrays with one slot per particle,
 * reused in a circle, and a life of 1 marks a free slot.
 */
#include "effects/FallsLook.h"

#include "effects/Falls.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace pelorix::Brain::FallsLook {

namespace {

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector comes back unchanged instead of dividing by zero, so a collapsed triangle gets a
// zero normal rather than NaN.
V3 unit(const V3& v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return n > 0 ? V3{v[0] / n, v[1] / n, v[2] / n} : v;
}
int keyOf(double v) { return 2 * int(std::floor(std::fabs(v) * 1000 + 0.5)) + (v < 0 ? 1 : 0); }

// Advances the caller's generator while shaping the rock, so the rocks made after this one depend
// on it. Scale and position are given in units of h.
Part rockPart(Shape shape, std::uint32_t colour, Seeded& random, std::optional<double> rough,
              std::optional<std::uint32_t> mossColour, V3 scale, V3 position, double h, bool front = false) {
    Part p;
    p.look = rockGeometry(shape, colour, random, rough, mossColour);
    p.front = front;
    p.scale = {scale[0] * h, scale[1] * h, scale[2] * h};
    p.position = {position[0] * h, position[1] * h, position[2] * h};
    return p;
}

Part ballPart(std::uint32_t colour, V3 scale, V3 position, double h, bool front = false) {
    Part p;
    p.look = Ball{colour, true};
    p.front = front;
    p.scale = {scale[0] * h, scale[1] * h, scale[2] * h};
    p.position = {position[0] * h, position[1] * h, position[2] * h};
    return p;
}

} // namespace

// The standard sRGB decoding, with its divisions written as factors. Byte 0x80 is 0.502 and
// becomes about 0.216. The mask inside the helper drops the higher channels left over by the
// shifts.
std::array<double, 3> linear(std::uint32_t rgb) {
    const auto one = [](std::uint32_t byte) {
        const double c = double(byte & 0xFF) / 255;
        return c < 0.04045 ? c * 0.0773993808 : std::pow(c * 0.9478672986 + 0.0521327014, 2.4);
    };
    return {one(rgb >> 16), one(rgb >> 8), one(rgb)};
}

// A unit box as loose triangles, without an index. The faces are grids of 3 by 3 or 3 by 4 points,
// which makes 64 triangles and gives rockGeometry() inner points to push about as well as the
// eight corners.
std::vector<float> box() {
    struct Face {
        int rows, cols;
        V3 (*at)(int r, int c);
    };
    static const Face faces[] = {
        {3, 3, [](int r, int c) { return V3{0.5, 0.5 - 0.5 * r, 0.5 - 0.5 * c}; }},
        {3, 3, [](int r, int c) { return V3{-0.5, 0.5 - 0.5 * r, 0.5 * c - 0.5}; }},
        {3, 4, [](int r, int c) { return V3{c / 3.0 - 0.5, 0.5, 0.5 * r - 0.5}; }},
        {3, 4, [](int r, int c) { return V3{c / 3.0 - 0.5, -0.5, 0.5 - 0.5 * r}; }},
        {3, 4, [](int r, int c) { return V3{c / 3.0 - 0.5, 0.5 - 0.5 * r, 0.5}; }},
        {3, 4, [](int r, int c) { return V3{0.5 - c / 3.0, 0.5 - 0.5 * r, -0.5}; }},
    };
    std::vector<float> out;
    for (const Face& f : faces) {
        std::vector<V3> points;
        for (int r = 0; r < f.rows; ++r)
            for (int c = 0; c < f.cols; ++c) points.push_back(f.at(r, c));
        const int W = f.cols;
        const auto put = [&](int i) {
            for (double v : points[std::size_t(i)]) out.push_back(float(v));
        };
        for (int r = 0; r < 2; ++r)
            for (int q = 0; q < W - 1; ++q) {
                // Splits one grid cell into two triangles. Their winding makes the cross product
                // point out of the box, and rockGeometry() takes its normals from that, so the
                // order of the corners matters.
                const int i = r * W + q;
                put(i), put(i + W), put(i + 1);
                put(i + W), put(i + W + 1), put(i + 1);
            }
    }
    return out;
}

// Splits the 20 faces into four triangles apiece and pushes the points out to radius 0.5, giving a
// rounder ball of 80 triangles in the same -0.5 to 0.5 range as box(). The four keep the winding
// of their parent face.
std::vector<float> icosahedron() {
    const double p = 1.618033988749895;
    const V3 v[12] = {{-1, p, 0}, {1, p, 0}, {-1, -p, 0}, {1, -p, 0}, {0, -1, p}, {0, 1, p},
                      {0, -1, -p}, {0, 1, -p}, {p, 0, -1}, {p, 0, 1}, {-p, 0, -1}, {-p, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9},  {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6},  {3, 6, 8},
                              {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    const auto mid = [](const V3& a, const V3& b) { return V3{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; };
    std::vector<float> out;
    const auto put = [&](const V3& a) {
        const V3 s = unit(a);
        for (double c : s) out.push_back(float(c * 0.5));
    };
    for (const auto& f : faces) {
        const V3 &B = v[f[0]], &C = v[f[1]], &D = v[f[2]];
        const V3 BC = mid(B, C), BD = mid(B, D), CD = mid(C, D);
        put(BC), put(BD), put(B);
        put(BC), put(CD), put(BD);
        put(C), put(CD), put(BC);
        put(CD), put(D), put(BD);
    }
    return out;
}

// Shifts the points of a base shape at random, then gives each triangle one normal and one colour
// for a faceted look. The generator is used first for the corners, in the order they are met, and
// then once per triangle; changing either run reshapes this rock and the ones that follow.
Mesh rockGeometry(Shape shape, std::uint32_t colour, Seeded& random, std::optional<double> roughIn,
                  std::optional<std::uint32_t> mossColour) {
    const double rough = roughIn.value_or(shape == Shape::slab ? 0.16 : 0.2);
    const std::vector<float> base = shape == Shape::slab ? box() : icosahedron();
    Mesh m;
    m.positions.resize(base.size());
    // Triangles repeat their shared corners, so the shift is remembered by position. Drawing a new
    // one for each copy would tear the surface open along the edges.
    std::map<Corner, V3> offsets;
    for (std::size_t i = 0; i + 2 < base.size(); i += 3) {
        const double x = base[i], y = base[i + 1], zz = base[i + 2];
        const Corner key{keyOf(x), keyOf(y), keyOf(zz)};
        auto found = offsets.find(key);
        if (found == offsets.end()) {
            const double dx = (2 * random.next() - 1) * rough;
            // Points on the underside keep their height, which leaves the rock a level base; they
            // also take two draws instead of three. Elsewhere the vertical shift is 0.6 of the
            // sideways one: with rough 0.2, up to 0.12 against 0.2.
            const double dy = y <= -0.499 ? 0 : (2 * random.next() - 1) * rough * 0.6;
            const double dz = (2 * random.next() - 1) * rough;
            found = offsets.emplace(key, V3{dx, dy, dz}).first;
        }
        m.positions[i] = float(x + found->second[0]);
        m.positions[i + 1] = float(y + found->second[1]);
        m.positions[i + 2] = float(zz + found->second[2]);
    }
    const V3 baseColour = linear(colour);
    const std::optional<V3> mossLinear = mossColour ? std::optional(linear(*mossColour)) : std::nullopt;
    m.normals.reserve(m.positions.size());
    m.colours.reserve(m.positions.size());
    for (std::size_t t = 0; t + 8 < m.positions.size(); t += 9) {
        const auto at = [&](std::size_t k) {
            return V3{m.positions[t + 3 * k], m.positions[t + 3 * k + 1], m.positions[t + 3 * k + 2]};
        };
        const V3 A = at(0), B = at(1), C = at(2);
        const V3 n = unit(cross(sub(B, A), sub(C, A)));
        // Uses the normal after the shift. A y above 0.72 means the face tilts less than about 44
        // degrees from level, so moss settles on the upper faces.
        const V3 c = mossLinear && n[1] > 0.72 ? *mossLinear : baseColour;
        const double meanY = (A[1] + B[1] + C[1]) / 3;
        // Darkens towards the bottom: a triangle centred at y = -0.5 gets 0.82, and from about
        // 0.21 upward the factor is 1. The random part then varies it between 0.8 and 1.12, so
        // neighbouring faces differ.
        const double s = (std::min(1.4 * (meanY + 0.5), 1.0) * 0.18 + 0.82) * (0.8 + 0.32 * random.next());
        for (int k = 0; k < 3; ++k) {
            for (double v : n) m.normals.push_back(float(v));
            for (double v : c) m.colours.push_back(float(v * s));
        }
    }
    return m;
}

std::vector<Part> parts(double h) {
    // Fixed seeds give the same rocks on each call. The rocks share one generator, so inserting,
    // removing or reordering a rockPart() call changes the shape of those after it. The pebbles'
    // sizes come from their own generator.
    Seeded rocks{29}, pebbles{11};
    std::vector<Part> out;
    const std::optional<double> dflt;
    const auto S = Shape::slab, T = Shape::stone;
    out.push_back(rockPart(S, wall, rocks, 0.22, mossDeep, {0.27, 1.38, 0.18}, {0.525, 0.69, -0.5}, h));
    out.push_back(rockPart(S, wall2, rocks, 0.24, mossDeep, {0.26, 0.965, 0.16}, {0.32, 0.4825, -0.46}, h));
    out.push_back(rockPart(S, wall, rocks, 0.26, mossDeep, {0.21, 0.55, 0.14}, {0.135, 0.275, -0.43}, h));
    out.push_back(rockPart(S, shade, rocks, dflt, moss, {0.23, 0.4, 0.34}, {0.715, 0.2, -0.2}, h));
    out.push_back(rockPart(S, rock, rocks, dflt, moss, {0.25, 0.37, 0.32}, {0.695, 0.555, -0.22}, h));
    out.push_back(rockPart(S, shade, rocks, dflt, moss, {0.28, 0.35, 0.33}, {0.69, 0.885, -0.21}, h));
    out.push_back(rockPart(S, rock, rocks, dflt, moss, {0.31, 0.395, 0.3}, {0.665, 1.2275, -0.23}, h));
    out.push_back(rockPart(S, rock, rocks, 0.12, moss, {0.47, 0.07, 0.3}, {0.565, 1.45, -0.12}, h));
    out.push_back(rockPart(S, shade, rocks, 0.2, moss, {0.11, 0.155, 0.3}, {0.775, 1.5425, -0.2}, h));
    out.push_back(rockPart(T, rock, rocks, dflt, moss, {0.08, 0.105, 0.24}, {0.78, 1.5725, -0.2}, h));
    out.push_back(rockPart(T, shade, rocks, dflt, moss, {0.16, 0.17, 0.18}, {0.74, 0.085, -0.02}, h));
    out.push_back(rockPart(T, rock, rocks, dflt, moss, {0.12, 0.09, 0.12}, {0.64, 0.045, 0.02}, h));
    out.push_back(rockPart(T, shade, rocks, dflt, std::nullopt, {0.1, 0.07, 0.1}, {0.05, 0.035, -0.32}, h));
    out.push_back(ballPart(cleft, {0.022, 0.03, 0.01}, {0.724, 1.512, -0.05}, h));
    out.push_back(ballPart(pool, {0.34, 0.07, 0.004}, {0.43, 0.03, -0.26}, h));
    out.push_back(ballPart(poolLight, {0.28, 0.0385, 0.004}, {0.46, 0.05, -0.25}, h));
    for (int i = 0; i < 7; ++i) {
        const double a = 0.15 + 0.56 * i / 6, b = 0.025 + 0.02 * pebbles.next();
        out.push_back(rockPart(T, i % 2 == 0 ? shade : pebble, rocks, dflt, std::nullopt, {2.6 * b, 2 * b, 2 * b},
                               {a, 0.09, -0.29}, h));
    }
    for (int k = 0; k < 3; ++k) {
        Part p = ballPart(ripple, {1, 1, 0.004}, {0, 0, -0.24}, h);
        // Replaces the scale from ballPart(), which had multiplied x and y by h. Motion::update()
        // works out ring sizes with h already included, so these two stay at 1.
        p.scale = {1, 1, 0.004 * h};
        p.ripple = k;
        out.push_back(std::move(p));
    }
    out.push_back(ballPart(pool, {0.3, 0.022, 0.004}, {0.47, 0.012, 0.31}, h, true));
    struct Rim {
        double x, t, s;
        std::uint32_t colour;
    };
    constexpr Rim rims[] = {{0.18, 0.05, 0.05, shade}, {0.28, 0.06, 0.065, rock}, {0.39, 0.045, 0.05, pebble},
                            {0.49, 0.06, 0.06, rock},  {0.6, 0.05, 0.055, shade}, {0.69, 0.07, 0.06, rock},
                            {0.77, 0.09, 0.05, shade}};
    // Height t + 0.02 around a centre of (t - 0.04) / 2 puts the unshaped stone's bottom at -0.03
    // and its top at t - 0.01. With t = 0.05 it spans -0.03 to 0.04, sunk a little into the floor.
    for (const Rim& r : rims)
        out.push_back(rockPart(T, r.colour, rocks, dflt, moss, {2 * r.s, r.t + 0.02, 0.07}, {r.x, (r.t - 0.04) / 2, 0.33},
                               h, true));
    return out;
}

std::array<Sheet, 2> sheets(double h) { return {{{{0.012 * h, 0, -0.04 * h}, 37, 0}, {{0, 0, 0}, 0, 1}}}; }

Ribbon stream(double h) {
    Ribbon out;
    for (int k = 0; k <= segments; ++k) {
        const double t = double(k) / segments;
        const Brain::Falls::Stream c = Brain::Falls::streamAt(t);
        // The direction of flow comes from two points just ahead and behind. The limits keep both
        // on the course, so at either end the difference is one-sided.
        const Brain::Falls::Stream a = Brain::Falls::streamAt(std::min(t + 0.004, 1.0));
        const Brain::Falls::Stream b = Brain::Falls::streamAt(std::max(t - 0.004, 0.0));
        double dx = a.x - b.x, dy = a.y - b.y;
        double n = std::sqrt(dx * dx + dy * dy);
        if (!(n > 0)) n = 1;
        dx /= n;
        dy /= n;
        const double half = Brain::Falls::thicknessAt(t) * 0.5 * margin;
        // Steps off the centre line at right angles to the flow, half the widened thickness to
        // each side. The first point is the upper side on the ledge and the left side in the fall;
        // it carries -1 across the ribbon, the other 1.
        out.positions.insert(out.positions.end(),
                             {float((c.x + dy * half) * h), float((c.y - dx * half) * h), float(z.stream * h),
                              float((c.x - dy * half) * h), float((c.y + dx * half) * h), float(z.stream * h)});
        out.uv.insert(out.uv.end(), {float(t), -1, float(t), 1});
    }
    for (int k = 0; k < segments; ++k) {
        // Neighbouring cross-sections share their two points. The indices are 16 bits wide, so
        // segments may not exceed 32767.
        const auto i = std::uint16_t(2 * k);
        out.index.insert(out.index.end(), {i, std::uint16_t(i + 1), std::uint16_t(i + 2), std::uint16_t(i + 1),
                                           std::uint16_t(i + 3), std::uint16_t(i + 2)});
    }
    return out;
}

// ---- Motion ----

Motion::Motion(Brain::Random randomIn)
    : at(3 * sprayPool, 0), vel(3 * sprayPool, 0), life(sprayPool, 1), kind(sprayPool, 0), floor(sprayPool, 0),
      random(std::move(randomIn)) {}

void Motion::follow(std::array<double, 2> headAt, std::array<double, 2> hips) {
    head = Head{headAt[0], headAt[1] + headTop, headHalf};
    hipsY = hips[1];
}

// Hands out slots in a circle without looking at their life. When the pool is full, the
// longest-held slot is overwritten, so a birth can't fail.
int Motion::take() {
    const int slot = next;
    next = (next + 1) % sprayPool;
    return slot;
}

namespace {
double landingOf(const Motion::Head& h) { return Brain::Falls::landing(Brain::Falls::Head{h.x, h.top, h.half}); }
} // namespace

// The order matters: the cut is settled first because the sheet, the rings and the births read it,
// and births come before the movement so that new particles move and are counted in the same
// frame.
void Motion::update(double fade, std::optional<Water> water, double wet, double step, double now, double h) {
    // The first call moves nothing, a clock that runs backwards counts as no time, and a long
    // pause is cut to 0.1 so the spray doesn't leap.
    const double dt = last < 0 ? 0 : std::clamp(now - last, 0.0, 0.1);
    last = now;
    wetNow = wet;

    if (!water || !head) {
        // 2 lies beyond the end of the course at 1 and stands for no cut at all; later tests
        // against 1 and 1.5 depend on that gap.
        cut = 2;
    } else {
        const double L = landingOf(*head);
        // Turns the landing height back into a place on the course, as Falls::streamU() does with
        // the same brink and fall height. A landing at 0.6 gives about 0.83.
        const double target = L >= 1.5 ? 0.2 : L <= 0.03 ? 1 : 0.2 + 0.8 * std::sqrt((1.5 - L) / 1.47);
        // Coming from the no-cut value it jumps straight to the target; otherwise it closes the
        // gap exponentially, whatever the frame rate. A step of 0.05 covers about half of it.
        if (cut > 1.5) cut = target;
        else cut += (target - cut) * (1 - std::exp(-14 * dt));
    }

    fallScroll = std::fmod(fallScroll + dt * fallCells / fallSeconds, period);
    runScroll = std::fmod(runScroll + dt * run, period);
    sheet = {fallScroll, runScroll, water ? water->head : 0, water ? water->tail : 1, cut, fade, water.has_value()};

    const double flow = water && water->head >= 1 ? 1 - water->tail : 0;
    for (std::size_t k = 0; k < rings.size(); ++k) {
        const double x = 0.9 * now + double(k) / 3;
        // The fraction is the ring's age from 0 to 1. The rings run a third of a cycle apart,
        // growing and fading until they restart small.
        const double p = x - std::floor(x);
        Ring& r = rings[k];
        r.scale = {(0.04 + 0.2 * p) * h, (0.012 + 0.035 * p) * h};
        // Without a cut the rings sit at 0.27, where the stream meets the pool: the brink at 0.34
        // less the drop of 0.07.
        r.x = (head && cut <= 1 ? head->x : 0.27) * h;
        r.y = 0.035 * h;
        r.opacity = (1 - p) * flow * fade * 0.55;
        r.visible = flow > 0;
    }

    births(dt, water, wet, step > 0 && water && water->tail < 1 && cut <= 1);

    live = 0;
    for (std::size_t i = 0; i < std::size_t(sprayPool); ++i) {
        if (!(life[i] < 1)) continue;
        const auto k = std::size_t(std::clamp(int(kind[i]), 0, 3));
        life[i] = float(std::min(double(life[i]) + dt / kinds[k].life, 1.0));
        double vx = vel[3 * i], vy = vel[3 * i + 1];
        const double vz = vel[3 * i + 2];
        // Kind 2 falls under full gravity, 0 and 3 sink gently and 1 keeps its speed. The new
        // vertical speed already applies to this step's movement.
        if (k == 2) vy -= gravity * dt;
        else if (k == 0) vy -= 0.26 * dt;
        else if (k == 3) vy -= 0.65 * dt;
        const double x = at[3 * i] + vx * dt, y = at[3 * i + 1] + vy * dt;
        at[3 * i] = float(x);
        at[3 * i + 1] = float(y);
        at[3 * i + 2] = float(at[3 * i + 2] + vz * dt);
        if (k == 3) {
            vx *= std::exp(-3 * dt);
            // Setting life to 1 frees the slot early: kind 3 ends at its own floor, kind 2 below y
            // = 0.
            if (floor[i] >= at[3 * i + 1]) life[i] = 1;
        }
        if (k == 2 && y < 0) life[i] = 1;
        vel[3 * i] = float(vx);
        vel[3 * i + 1] = float(vy);
        if (life[i] < 1) ++live;
    }
}

void Motion::births(double dt, std::optional<Water> water, double wet, bool under) {
    const double tail = water ? water->tail : 1, wh = water ? water->head : 0;
    const double f = tail < 1 ? 1 - tail : 0, g = wh >= 1 ? f : 0;
    const bool onPet = head && landingOf(*head) > 0.031;
    // In order foam, mist, drops, runoff, drips and peel, by the same rules as
    // Falls::sprayRates(); a change to one has to be made in both.
    const std::array<double, 6> factor{onPet ? 0.55 * g : g, g, g, onPet ? g : 0, under ? 0 : wet, wh > 0.2 ? f : 0};
    for (std::size_t c = 0; c < owed.size(); ++c) {
        const double r = rate[c] * factor[c];
        // Carries fractions of a birth between frames. At 30 per unit of time and a step of 0.02,
        // 0.6 is owed, then 1.2, which yields one particle and leaves 0.2. The limit, 7 at that
        // rate, stops a burst from building up; a rate of 0 drops the remainder.
        owed[c] = r > 0 ? std::min(owed[c] + r * dt, 1 + 0.2 * r) : 0;
    }
    const Brain::Falls::Stream foot = Brain::Falls::streamAt(1);
    const double X = onPet ? head->x : foot.x, W2 = onPet ? head->half + 0.03 : 0.5 * foot.w, Y = onPet ? head->top : 0.03;
    const auto r = [this] { return random(); };
    const auto born = [&](int kindIndex, double floorY, std::array<double, 3> p, std::array<double, 3> v) {
        const auto s = std::size_t(take());
        for (std::size_t k = 0; k < 3; ++k) {
            at[3 * s + k] = float(p[k]);
            vel[3 * s + k] = float(v[k]);
        }
        kind[s] = float(kindIndex);
        floor[s] = float(floorY);
        life[s] = 0;
    };
    for (int c : {0, 1, 2, 5, 3, 4}) {
        if ((c == 3 || c == 4) && !head) continue;
        while (owed[std::size_t(c)] >= 1) {
            owed[std::size_t(c)] -= 1;
            if (c == 0) {
                // The draws go into named values first because C++ doesn't fix the order in which
                // born()'s arguments are evaluated, and a seeded source should repeat the same
                // spray.
                const double r1 = r(), r2 = r(), r3 = r(), r4 = r();
                born(0, -1, {X + (2 * r1 - 1) * W2, Y + (2 * r2 - 1) * 0.01, onPet ? 0.2 : -0.2},
                     {(2 * r3 - 1) * 0.12, 0.05 + 0.12 * r4, 0});
            } else if (c == 1) {
                const double r1 = r(), r2 = r(), r3 = r(), r4 = r();
                born(1, -1, {foot.x + (2 * r1 - 1) * foot.w, 0.03 + 0.06 * r2, -0.11},
                     {(2 * r3 - 1) * 0.06, 0.06 + 0.08 * r4, 0.02});
            } else if (c == 2) {
                const double side = r() < 0.5 ? -1 : 1;
                const double r2 = r(), r3 = r(), r4 = r(), r5 = r(), r6 = r();
                const double zc = onPet ? 0.15 : -0.16, s = onPet ? 0.12 : 0.1;
                born(2, -1, {X + r2 * W2 * side, Y + 0.01, zc + (2 * r3 - 1) * s},
                     {side * (0.15 + 0.35 * r4), 0.35 + 0.55 * r5, (2 * r6 - 1) * 0.2});
            } else if (c == 5) {
                const double lo = std::max(tail, 0.28), hi = std::min({cut, wh, 1.0});
                // No stretch of falling water is left between the tail and the cut. The birth is
                // already paid for, so the loop still ends.
                if (lo >= hi) continue;
                // The square root favours the lower part of the fall: a draw of 0.25 already lands
                // halfway.
                const double t = lo + std::sqrt(r()) * (hi - lo);
                const Brain::Falls::Stream s = Brain::Falls::streamAt(t);
                const double side = r() < 0.5 ? -1 : 1;
                const double r3 = r(), r4 = r(), r5 = r(), r6 = r(), r7 = r();
                // The downward speed grows with the square root of the height fallen, as in free
                // fall, so the drop leaves at a speed that suits its place in the stream.
                born(2, -1, {s.x + (0.8 + 0.3 * r3) * 0.5 * s.w * side, s.y, -0.12 + (2 * r4 - 1) * 0.05},
                     {(0.04 + 0.12 * r5) * side - 0.05, -std::sqrt(std::max(0.0, 1.5 - s.y) * 5.2) * (0.8 + 0.2 * r6),
                      (2 * r7 - 1) * 0.05});
            } else if (c == 3) {
                const double s = 2 * r() - 1, r2 = r(), r3 = r();
                born(3, 0.02, {head->x + head->half * s * 1.3, head->top - 0.05 * r2, 0.3}, {0.14 * s, -(0.3 + 0.3 * r3), 0});
            } else {
                const double r1 = r(), r2 = r(), r3 = r();
                born(2, -1, {head->x + (2 * r1 - 1) * 0.15, hipsY + (2 * r2 - 1) * 0.25, 0.25}, {(2 * r3 - 1) * 0.03, -0.05, 0});
            }
        }
    }
}

// Throws a one-off burst from around the hips, outside the owed counts. It uses the wetness of the
// last update(), but at least 0.3: an amount of 20 on a dry pet still gives 6 drops.
void Motion::spray(double amount) {
    if (!head) return;
    const double count = std::floor(std::max(wetNow, 0.3) * amount + 0.5);
    // Written as a negation so that NaN also returns here, before the conversion to int.
    if (!(count >= 1)) return;
    // More than a pool's worth would only overwrite the same slots again.
    const int n = int(std::min(count, double(sprayPool)));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * random(), v = 0.5 + 0.7 * random();
        const double r3 = random(), r4 = random(), r5 = random(), r6 = random();
        const auto s = std::size_t(take());
        const double p[3] = {head->x + (2 * r3 - 1) * 0.15, hipsY + (2 * r4 - 1) * 0.2, 0.1 + (2 * r5 - 1) * 0.15};
        // The absolute sine and the added 0.2 send each drop upward at first, whichever way it
        // flies sideways.
        const double w[3] = {std::cos(a) * v, std::fabs(std::sin(a)) * v * 0.8 + 0.2, (2 * r6 - 1) * 0.3};
        for (std::size_t k = 0; k < 3; ++k) {
            at[3 * s + k] = float(p[k]);
            vel[3 * s + k] = float(w[k]);
        }
        kind[s] = 2;
        floor[s] = -1;
        life[s] = 0;
    }
}

} // namespace pelorix::Brain::FallsLook
