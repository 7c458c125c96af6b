/*
 * Runs the life of burst particles in fixed pools, from birth through motion and fading to
 * removal. burst() writes start values into slots, leaving sky kinds to skyBirths(), and update()
 * then ages and moves each live slot and fills a gap with the last one. Births can be delayed by a
 * negative age, which update(), reach() and the drawing values all respect. Orbiting kinds keep
 * their centre in the velocity arrays, so code that touches vx or vy must check for an orbit
 * first.
 */
#include "effects/Particles.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace pelorix::Brain {

namespace {
// The drawing side's flicker constant: 6.2832, not 2π.
constexpr double flicker = 6.2832;
// Sky bursts make their firework centres on the stack; the catalogue's kinds use at most 3.
constexpr int mostCentres = 16;
} // namespace

// The arrays get their full length here, zero-filled, and bursts only overwrite slots, so the size
// must not be negative; the Particles constructor passes 1 or more.
Particles::Pool::Pool(std::string nameIn, ParticleKind kindIn, int sizeIn)
    : name(std::move(nameIn)), kind(kindIn), size(sizeIn), x(std::size_t(sizeIn)), y(std::size_t(sizeIn)),
      alpha(std::size_t(sizeIn)), seed(std::size_t(sizeIn)), phase(std::size_t(sizeIn)), vx(std::size_t(sizeIn)),
      vy(std::size_t(sizeIn)), age(std::size_t(sizeIn)) {}

Particles::Particles(std::span<const ParticleKind::PoolSize> kinds, double petHeight, Brain::Random randomIn)
    : height(petHeight), random(std::move(randomIn)) {
    pools.reserve(kinds.size());
    for (const auto& [name, count] : kinds) {
        const auto kind = ParticleKind::named(name);
        if (kind && count >= 1) pools.emplace_back(std::string(name), *kind, count);
    }
}

const Particles::Pool* Particles::pool(std::string_view name) const {
    for (const Pool& p : pools)
        if (p.name == name) return &p;
    return nullptr;
}

Particles::Pool* Particles::pool(std::string_view name) {
    for (Pool& p : pools)
        if (p.name == name) return &p;
    return nullptr;
}

// Appends while there is room, otherwise overwrites slot i. With 20 of 24 slots live, a burst of
// 10 first fills slots 20 to 23 and then replaces 4 to 9. The index stays in range because the
// callers limit the burst to the pool size.
int Particles::takeSlot(Pool& p, int i) {
    if (p.live < p.size) return p.live++;
    return i;
}

void Particles::burst(std::string_view name, int count, Vec2d at) {
    Pool* found = pool(name);
    if (!found) return;
    Pool& p = *found;
    const ParticleKind& k = p.kind;
    const double h = height;
    // Counts any burst of a known kind, even one of zero particles, and a companion burst counts
    // again.
    bursts += 1;
    const int n = std::max(0, std::min(count, p.size));
    if (k.from == ParticleKind::From::sky) {
        skyBirths(p, n, at);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const auto s = std::size_t(takeSlot(p, i));
        if (k.orbit) {
            // Equal shares of the circle: four particles start a quarter turn apart. The share is
            // kept as the seed, from which update() works out the angle.
            const double share = double(i) / n;
            p.vx[s] = f32(at.x);
            p.vy[s] = f32(at.y + k.lift * h);
            p.seed[s] = f32(share);
            p.age[s] = 0;
            p.alpha[s] = 0;
            p.phase[s] = 0;
            p.x[s] = f32(at.x + std::cos(twoPi * share) * h * k.orbit->radius);
            p.y[s] = f32(at.y + k.lift * h);
            continue;
        }
        const double vx = (draw() - 0.5) * 2 * k.spread * h;
        p.vx[s] = f32(vx);
        // Starts the particle 0.3 s along its sideways path, so a burst is already spread out.
        // Room's reach() allows for this with life + 0.3.
        p.x[s] = f32(at.x + 0.3 * vx);
        p.y[s] = f32(at.y + ((draw() - 0.5) * 0.04 + k.lift) * h);
        p.vy[s] = f32(k.rise * h * (0.7 + 0.6 * draw()));
        // Later particles may wait longer: number 10 is delayed by up to 1.2 s for draws in 0 … 1,
        // while number 0 starts at once.
        p.age[s] = f32(-0.12 * i * draw());
        p.alpha[s] = 0;
        p.seed[s] = f32(draw());
        p.phase[s] = 0;
    }
    // Tests the requested count, not the limited one. The companion is asked for with a count of
    // 1, so it can't set off a companion of its own.
    if (k.with && count >= 3) burst(*k.with, 1, at);
}

void Particles::skyBirths(Pool& p, int n, Vec2d at) {
    const ParticleKind& k = p.kind;
    const double h = height;
    std::optional<Sky> box = sky ? sky() : std::nullopt;
    // Without a sky box, one is made round the point, 2 pet heights wide and 1.6 tall.
    if (!box) box = Sky{at.x - h, at.x + h, at.y + 0.6 * h, at.y - h};
    const double w = std::max(box->right - box->left, h);
    const double s = std::max(box->top - box->bottom, h);

    struct Centre {
        double x, y, hue;
    };
    std::array<Centre, mostCentres> centres{};
    const int bloom = std::min(k.bloom, mostCentres);
    for (int c = 0; c < bloom; ++c) {
        const double cx = box->left + (0.12 + 0.76 * draw()) * w;
        const double cy = box->top - (0.12 + 0.3 * draw()) * s;
        centres[std::size_t(c)] = {cx, cy, draw()};
    }
    for (int v = 0; v < n; ++v) {
        const auto slot = std::size_t(takeSlot(p, v));
        if (bloom > 0) {
            // Deals particles to the centres in turn, so 48 particles over 3 centres give 16 each.
            // The centres go off 0.45 s apart, as the age below depends on c.
            const int c = v % bloom;
            const Centre& centre = centres[std::size_t(c)];
            p.x[slot] = f32(centre.x);
            p.y[slot] = f32(centre.y);
            const double angle = draw() * twoPi;
            const double speed = k.burstSpeed * h;
            const double factor = 0.75 + 0.5 * draw();
            p.vx[slot] = f32(std::cos(angle) * speed * factor);
            p.vy[slot] = f32(std::sin(angle) * speed * factor);
            const double hue = centre.hue + 0.05 * draw();
            // Keeps only the fraction, so a hue of 1.03 wraps to 0.03.
            p.seed[slot] = f32(hue - std::floor(hue));
            p.age[slot] = f32(-0.45 * c);
        } else {
            p.x[slot] = f32(box->left + draw() * w);
            p.y[slot] = f32(box->top + 0.04 * h + 0.1 * h * draw());
            p.vx[slot] = f32((draw() - 0.5) * 2 * k.spread * h);
            // Negative because y points up. At the middle factor the fall covers s in 85% of the
            // life: with s at 800 and a life of 4.2 s, about 224 points per second.
            p.vy[slot] = f32(-s / (0.85 * k.life) * (0.8 + 0.4 * draw()));
            p.seed[slot] = f32(draw());
            p.age[slot] = f32(-draw() * k.stagger);
        }
        p.alpha[slot] = 0;
        p.phase[slot] = 0;
    }
}

void Particles::update(double dt) {
    time += dt;
    const double h = height;
    for (Pool& p : pools) {
        const ParticleKind& k = p.kind;
        int i = 0;
        while (i < p.live) {
            const auto s = std::size_t(i);
            const double age = double(p.age[s]) + dt;
            p.age[s] = f32(age);
            if (age >= k.life) {
                // The last live particle moves into the gap, which keeps the live slots
                // contiguous. All eight arrays must be copied together, and i stays put because
                // the moved particle has not been aged in this pass yet.
                const auto last = std::size_t(p.live - 1);
                p.x[s] = p.x[last];
                p.y[s] = p.y[last];
                p.vx[s] = p.vx[last];
                p.vy[s] = p.vy[last];
                p.age[s] = p.age[last];
                p.alpha[s] = p.alpha[last];
                p.seed[s] = p.seed[last];
                p.phase[s] = p.phase[last];
                p.live -= 1;
                continue;
            }
            // An unborn particle keeps its start position and zero alpha until its age passes
            // zero.
            if (age > 0) {
                const double share = age / k.life;
                const double fadeIn = std::min(age / 0.12, 1.0);
                if (k.orbit) {
                    const double e = k.orbit->speed * age + double(p.seed[s]) * twoPi;
                    p.x[s] = f32(double(p.vx[s]) + std::cos(e) * k.orbit->radius * h);
                    p.y[s] = f32(double(p.vy[s]) + std::sin(e) * k.orbit->radius * k.orbit->tilt * h);
                    // The cube holds the brightness longer than the square used for free flight:
                    // at half life 0.875 against 0.75.
                    p.alpha[s] = f32((1 - share * share * share) * fadeIn);
                } else {
                    // The velocity changes before the position uses it. A negative gravity, as
                    // "embers" has, speeds the particle upward.
                    const double vy = double(p.vy[s]) - k.gravity * h * dt;
                    p.vy[s] = f32(vy);
                    const double sway =
                        k.sway != 0 ? std::cos(double(p.seed[s]) * flicker + age * 5) * k.sway * h * dt : 0;
                    p.x[s] = f32(double(p.x[s]) + double(p.vx[s]) * dt + sway);
                    p.y[s] = f32(double(p.y[s]) + vy * dt);
                    p.alpha[s] = f32((1 - share * share) * fadeIn);
                }
                p.phase[s] = f32(share);
            }
            ++i;
        }
    }
}

void Particles::shift(double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    for (Pool& p : pools) {
        for (std::size_t s = 0; s < std::size_t(p.live); ++s) {
            p.x[s] = f32(double(p.x[s]) + dx);
            p.y[s] = f32(double(p.y[s]) + dy);
            // The centre has to move too, or the next update() would put the particle back on its
            // old circle.
            if (p.kind.orbit) {
                p.vx[s] = f32(double(p.vx[s]) + dx);
                p.vy[s] = f32(double(p.vy[s]) + dy);
            }
        }
    }
}

// Sets only the centres; the positions follow at the next update(). The result is true if an
// orbiting pool has live particles, even when the point has not changed.
bool Particles::follow(Vec2d point) {
    bool moved = false;
    for (Pool& p : pools) {
        if (!p.kind.orbit || p.live == 0) continue;
        const float cx = f32(point.x);
        const float cy = f32(point.y + p.kind.lift * height);
        for (std::size_t s = 0; s < std::size_t(p.live); ++s) {
            p.vx[s] = cx;
            p.vy[s] = cy;
        }
        moved = true;
    }
    return moved;
}

void Particles::fade(std::string_view name, double seconds) {
    Pool* p = pool(name);
    if (!p) return;
    // Ages are only ever raised. With a life of 1.9 s and 0.5 s to fade, anything younger than 1.4
    // s jumps to 1.4, including particles still waiting for birth.
    const double start = std::max(p->kind.life - seconds, 0.0);
    for (std::size_t s = 0; s < std::size_t(p->live); ++s)
        p->age[s] = f32(std::max(double(p->age[s]), start));
}

void Particles::clear() {
    for (Pool& p : pools) p.live = 0;
}

bool Particles::active() const {
    return std::any_of(pools.begin(), pools.end(), [](const Pool& p) { return p.live > 0; });
}

int Particles::live() const {
    int sum = 0;
    for (const Pool& p : pools) sum += p.live;
    return sum;
}

std::optional<Particles::Box> Particles::reach() const {
    std::optional<Box> box;
    for (const Pool& p : pools) {
        const ParticleKind& k = p.kind;
        // Half the largest size side() can give, with the sine at 1 and the phase at 1, so the box
        // holds through twinkling and growth. For "hearts" at a pet height of 224 it is 1.105 ×
        // 1.3 × 22 ÷ 2, about 15.8 points.
        const double half = (k.twinkle * 0.35 + 1) * (k.grow + 1) * p.spriteSize(height) / 2;
        for (std::size_t s = 0; s < std::size_t(p.live); ++s) {
            if (!(p.age[s] > 0)) continue;
            const double x = p.x[s];
            const double y = p.y[s];
            if (!box) box = Box{x - half, x + half, y - half, y + half};
            box->left = std::min(box->left, x - half);
            box->right = std::max(box->right, x + half);
            box->bottom = std::min(box->bottom, y - half);
            box->top = std::max(box->top, y + half);
        }
    }
    return box;
}

double Particles::side(const Pool& p, int i) const {
    const auto s = std::size_t(i);
    const ParticleKind& k = p.kind;
    // A twinkle of 1 swings the size by 35% either way, and the seed keeps particles from pulsing
    // in step. Growth follows the phase: "pop" goes from 34 to nearly 108.8 points at a pet height
    // of 224.
    return (std::sin(double(p.seed[s]) * flicker + time * 11) * k.twinkle * 0.35 + 1) * (height * k.size / 224) *
           (k.grow * double(p.phase[s]) + 1);
}

} // namespace pelorix::Brain
