/*
 * Emits puffs at the nose at a steady rate and moves them under drag, lift and a drift in depth.
 * One update first writes new puffs into the ring, then ages and moves every living slot, so a
 * newborn already takes this step. An age of 1 marks a slot as dead; side and alpha derive the
 * look from age alone.
 */
#include "effects/Smoke.h"

#include "effects/EffectsAlphaCap.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pelorix::Brain {

const Smoke::Look Smoke::Look::burn{70, 22, 2.2, 0.12, 0.3, 0.1, 1.4, 0.6, {0.05, 0.22}, 1.5, {0.2, 0.19, 0.18}};

Smoke::Smoke(double height, Look lookIn, Brain::Random randomIn)
    : look(lookIn), petHeight(height), x(std::size_t(std::max(lookIn.pool, 1))), y(x.size()), z(x.size()),
      age(x.size(), 1.0f), vx(x.size()), vy(x.size()), vz(x.size()), random(std::move(randomIn)) {}

void Smoke::update(double dt, bool out, Vec3d nose, Vec3d snout) {
    const double h = petHeight;
    const int pool = int(x.size());
    // Fractions carry over between frames: at rate 10 a step of 0.016 owes 0.16, so a puff leaves
    // on the seventh. The cap of half a second's worth, here 5, prevents a flood after a long
    // step.
    owed = out ? std::min(owed + look.rate * dt, look.rate * 0.5) : 0;
    while (owed >= 1) {
        owed -= 1;
        const auto s = std::size_t(next);
        next = (next + 1) % pool;
        Vec3d d{snout.x + (random() - 0.5) * 2 * look.spread, snout.y + (random() - 0.5) * 2 * look.spread,
                snout.z + (random() - 0.5) * 2 * look.spread};
        const double len = length(d);
        if (len > 0) d = d * (1 / len);
        x[s] = f32(nose.x);
        y[s] = f32(nose.y);
        z[s] = f32(nose.z);
        const double speed = look.speed * h * (0.7 + 0.6 * random());
        vx[s] = f32(d.x * speed);
        vy[s] = f32(d.y * speed);
        vz[s] = f32(d.z * speed);
        age[s] = 0;
    }
    // Exponential decay keeps the drag independent of the frame rate; the velocity settles towards
    // rise and toward times the height rather than zero.
    const double k = std::exp(-look.drag * dt);
    live = 0;
    for (std::size_t s = 0; s < x.size(); ++s) {
        if (!(age[s] < 1)) continue;
        age[s] = f32(std::min(double(age[s]) + dt / look.life, 1.0));
        const double nvx = double(vx[s]) * k;
        const double nvy = double(vy[s]) * k + look.rise * h * (1 - k);
        const double nvz = double(vz[s]) * k + look.toward * h * (1 - k);
        vx[s] = f32(nvx);
        vy[s] = f32(nvy);
        vz[s] = f32(nvz);
        x[s] = f32(double(x[s]) + nvx * dt);
        y[s] = f32(double(y[s]) + nvy * dt);
        z[s] = f32(double(z[s]) + nvz * dt);
        // Also counts a puff that reached age 1 in this step, so live falls to 0 one update later.
        live += 1;
    }
}

void Smoke::clear() {
    std::fill(age.begin(), age.end(), 1.0f);
    owed = 0;
    live = 0;
}

double Smoke::side(int i) const {
    return petHeight * (look.size[0] + (look.size[1] - look.size[0]) * std::sqrt(double(age[std::size_t(i)])));
}

double Smoke::alpha(int i) const {
    const double a = age[std::size_t(i)];
    if (!(a < 1)) return 0;
    // Fades in over the first tenth of life, then out: the first two factors give 0.475 at age
    // 0.05 and 0.9 at 0.1.
    return (1 - a) * std::min(10 * a, 1.0) * look.strength * effectsAlphaCap;
}

} // namespace pelorix::Brain
