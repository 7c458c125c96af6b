/*
 * Steps a fixed pool of fire particles. update() turns the breath's rate into births through
 * emit(), then ages, slows, moves, cools and sizes the live slots, and last places the glow in the
 * final slot. A slot is free once its age reaches 1, and emit(), update() and clear() all rely on
 * that. emit() and land() use way, side and lift, so update() sets these before either runs. In an
 * aimed jet a flame particle that has covered the reach passes once through land(), which turns
 * its speed sideways.
 */
#include "effects/Flame.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pelorix::Brain {

namespace {
constexpr int jetSlots = Flame::Tune::pool - 1; // flame and sparks; the last slot is the glow

Vec3d unitOrAsIs(Vec3d v) {
    const double len = length(v);
    return len > 0 ? v * (1 / len) : v;
}
} // namespace

// Power is held to 0.1 to 1.5 before the curves apply. Power 1 gives 300 births a second, a life
// of 0.7 s and 1.4 heights a second; sputter is full up to 0.3 and gone from 0.75.
Flame::Breath Flame::breathAt(double power) {
    const double b = Brain::clamp(power, 0.1, 1.5);
    Breath out;
    out.rate = 240 * b + 60;
    out.life = 0.4 * b + 0.3;
    out.speed = 0.95 * b + 0.45;
    out.cone = 0.15 * b + 0.13;
    out.size = {0.035 * b + 0.035, 0.24 * b * b + 0.04};
    out.heat = std::min(0.55 * b + 0.45, 1.0);
    out.sparks = b < 0.45 ? 0 : 0.045 * b;
    out.sputter = Brain::clamp((0.75 - b) / 0.45, 0, 1);
    out.glow = std::min(b * b + 0.15, 1.0);
    out.billow = 1.6 * b + 1;
    out.smoke = Brain::clamp((b - 0.3) / 0.7, 0, 1);
    return out;
}

double Flame::cough(double t, double depth) {
    if (depth == 0) return 1;
    const double a = twoPi * t;
    // c and s both stay between 0 and 1, so the factor lies between 1 - 0.4 * depth and 1. At t =
    // 0 and depth 1 it is 0.6, the value of coughFloor.
    const double c = std::pow(0.5 - 0.5 * std::cos(2.6 * a), 1.5);
    const double s = (0.75 + 0.25 * std::sin(0.9 * a + 1)) * c;
    return 1 - 0.4 * depth * (1 - s);
}

Flame::Flame(double height, double powerIn, Brain::Random randomIn)
    : power(powerIn), breath(breathAt(powerIn)), petHeight(height), random(std::move(randomIn)) {
    age.fill(1);
    stretch.fill(1);
    born.fill(1);
    lives.fill(f32(breath.life));
    landed.fill(-1);
    // Set once: emit() hands out the slots below glowAt, so the glow keeps its kind.
    kind[glowAt] = 2;
}

Vec3d Flame::velocity(std::size_t i) const {
    return {vel[3 * i], vel[3 * i + 1], vel[3 * i + 2]};
}

void Flame::setVelocity(std::size_t i, Vec3d v) {
    vel[3 * i] = f32(v.x);
    vel[3 * i + 1] = f32(v.y);
    vel[3 * i + 2] = f32(v.z);
}

void Flame::update(double dt, Vec3d mouthIn, Vec3d snout, double reach) {
    const double h = petHeight;
    const double natural = breath.speed * h;
    // With nothing breathing, alive or glowing, the clock goes back to zero, so the next breath
    // starts its coughs from the same phase.
    if (!breathing && liveCount == 0 && glow == 0) {
        clock = 0;
        drift = {};
        visible = false;
        return;
    }
    visible = true;
    clock += dt;
    time = clock;
    mouth = mouthIn;

    const bool aimed = reach > 0;
    // Under drag a particle launched at v covers v * (1 - exp(-drag * t)) / drag in t seconds.
    // This solves for the v that covers reach at 0.55 of the breath's life: at power 1 that is
    // 0.385 s, so v is about 3.85 * reach.
    const double v = aimed ? 2.2 * reach / (1 - std::exp(-2.2 * Tune::hit * breath.life)) : natural;
    const bool boosted = v > natural * 1.001;
    drift += snout * (Tune::flow * v * dt);
    way = snout;
    // A nearly vertical snout is almost parallel to y and would leave a cross product near zero,
    // so x stands in.
    const Vec3d up = std::fabs(snout.y) < 0.9 ? Vec3d{0, 1, 0} : Vec3d{1, 0, 0};
    side = unitOrAsIs(cross(way, up));
    lift = unitOrAsIs(cross(side, way));
    const double m = aimed ? 0.55 + 0.45 * (1 + Tune::linger * breath.smoke) : 1;

    if (breathing) {
        double rate = breath.rate * cough(clock, breath.sputter);
        if (boosted) {
            const double meanSize = (breath.size[0] + breath.size[1]) / 2;
            // A faster jet needs more births to stay dense; the second term limits that increase
            // to about 357 flame particles alive at once, below the 419 slots. m allows for the
            // longer life after landing: at power 1 it is 1.1575, which gives about 383 births a
            // second.
            rate = std::max(rate, std::min(v / (meanSize * Tune::spacing * h * 2.6),
                                           357 / (1.15 * breath.life * m)));
        }
        owed += rate * dt;
    } else {
        owed = 0;
    }

    double coneTan = std::tan(breath.cone);
    // A boosted jet is an aimed one, so reach is above 0 here. The cone's radius at the target
    // becomes at most the particles' final size.
    if (boosted) coneTan = std::min(h * breath.size[1] / reach, coneTan);
    const Vec3d p = mouth + snout * (0.01 * h);
    while (owed >= 1) {
        owed -= 1;
        emit(v, coneTan, p, dt);
    }

    const double k = std::exp(-Tune::drag * dt);
    const double ks = std::exp(-Tune::sparkDrag * dt);
    liveCount = 0;
    for (std::size_t i = 0; i < std::size_t(jetSlots); ++i) {
        if (!(age[i] < 1)) continue;
        const double a = std::max(double(age[i]) + dt / double(lives[i]), 0.0);
        age[i] = f32(std::min(a, 1.0));
        const double a1 = std::min(a, 1.0);
        const bool spark = kind[i] > 0.5f;
        Vec3d vv = velocity(i);
        if (spark) {
            vv = {vv.x * ks, vv.y * ks - Tune::sparkFall * h * dt, vv.z * ks};
            setVelocity(i, vv);
        } else {
            vv = {vv.x * k, vv.y * k + Tune::rise * h * dt, vv.z * k};
            setVelocity(i, vv);
            const Vec3d at{x[i], y[i], z[i]};
            if (aimed && landed[i] < 0 && dot(at - mouth, snout) >= reach) land(i, a1);
        }
        // Read again, because land() may have replaced the velocity.
        vv = velocity(i);
        x[i] = f32(double(x[i]) + vv.x * dt);
        y[i] = f32(double(y[i]) + vv.y * dt);
        z[i] = f32(double(z[i]) + vv.z * dt);
        const double speed = length(vv);
        if (speed > 0.000001) {
            dirX[i] = f32(vv.x / speed);
            dirY[i] = f32(vv.y / speed);
            dirZ[i] = f32(vv.z / speed);
        }
        const double landedAt = landed[i];
        if (landedAt >= 0) {
            const double c0 = cooledAt[i];
            const double share = std::clamp((a1 - landedAt) / std::max(1 - landedAt, 0.001), 0.0, 1.0);
            cool[i] = f32(c0 + (1 - c0) * std::pow(share, 1.6));
        } else {
            cool[i] = f32(aimed && !spark ? Tune::keep * a1 : a1);
        }
        if (spark) {
            size[i] = f32(0.007 + 0.006 * std::min(power, 1.5));
            stretch[i] = f32(1 + Tune::sparkStretch * (h > 0 ? std::min(speed / h, 1.0) : 0));
        } else {
            const double g =
                landedAt >= 0 ? 1 + (breath.billow - 1) * std::min((a1 - landedAt) / 0.2, 1.0) : 1;
            size[i] = f32((breath.size[0] + (breath.size[1] - breath.size[0]) * a1) * g);
            const double launch = born[i];
            stretch[i] = f32(1 + Tune::stretch * (launch > 0 ? std::min(speed / launch, 1.0) : 0));
        }
        if (a < 1) liveCount += 1;
    }

    if (breath.glow > 0)
        glow = std::clamp(breathing ? glow + dt / 0.15 : glow - dt / 0.3, 0.0, 1.0);
    else
        glow = 0;
    const Vec3d g = mouth + snout * (0.04 * h);
    x[glowAt] = f32(g.x);
    y[glowAt] = f32(g.y);
    z[glowAt] = f32(g.z);
    // An age of 0.5 passes the test in FlamePoints::fill; 1 hides the glow.
    age[glowAt] = glow > 0 ? 0.5f : 1.0f;
    size[glowAt] = f32(2 * breath.size[1]);
    glowStrength = breath.glow * glow * (0.85 + 0.15 * std::sin(37 * clock));
}

void Flame::emit(double v, double coneTan, Vec3d p, double dt) {
    // If the search finds no free slot, the particle at next is overwritten while still alive.
    int slot = next;
    for (int step = 0; step < jetSlots; ++step) {
        const int candidate = (next + step) % jetSlots;
        if (!(age[std::size_t(candidate)] < 1)) {
            slot = candidate;
            break;
        }
    }
    next = (slot + 1) % jetSlots;
    const auto i = std::size_t(slot);

    const double r1 = random();
    const double angle = twoPi * random();
    const bool spark = breath.sparks > r1;
    const double tangent = spark ? std::tan(1.6 * breath.cone) : coneTan;
    // The square root spreads uniform draws evenly over the disc; without it they would crowd the
    // axis.
    const double radius = tangent * std::sqrt(random());
    Vec3d dir = way + side * (radius * std::cos(angle)) + lift * (radius * std::sin(angle));
    const double len = length(dir);
    dir = dir * (1 / (len == 0 ? 1 : len));
    const double r4 = random();
    const double speed = v * (spark ? 0.9 + 0.5 * r4 : 0.8 + 0.4 * r4);
    const Vec3d vv = dir * speed;
    setVelocity(i, vv);
    born[i] = f32(speed);
    kind[i] = spark ? 1.0f : 0.0f;
    landed[i] = -1;
    const double r5 = random();
    const double life = spark ? Tune::sparkLife * (0.6 + 0.4 * r5) : breath.life * (0.85 + 0.3 * r5);
    lives[i] = f32(life);
    const double r6 = random();
    // Births are spread over the step: the particle starts up to dt behind p with a matching
    // negative age, and the loop in update() then moves it a full dt.
    x[i] = f32(p.x - vv.x * r6 * dt);
    y[i] = f32(p.y - vv.y * r6 * dt);
    z[i] = f32(p.z - vv.z * r6 * dt);
    age[i] = f32(-r6 * dt / life);
    cool[i] = 0;
}

void Flame::land(std::size_t i, double t1) {
    Vec3d vv = velocity(i);
    const double along = dot(vv, way);
    // Leaves 15 percent of the forward speed. At power 1 a forward speed of 2 keeps 0.3 and gains
    // a splash factor k between 0.66 and 1.1.
    vv -= way * (along * 0.85);
    const double angle = twoPi * random();
    const double k = (0.25 + 0.3 * std::min(power, 1.0)) * std::fabs(along) * (0.6 + 0.4 * random());
    vv += (side * std::cos(angle) + lift * std::max(std::sin(angle), -0.3)) * k;
    setVelocity(i, vv);
    landed[i] = f32(t1);
    cooledAt[i] = f32(double(cool[i]) * 0.5);
    // Age is a share of life, so lengthening the life slows the ageing that remains without moving
    // the current age.
    lives[i] = f32(double(lives[i]) * (1 + Tune::linger * breath.smoke));
    kind[i] = 0.25f;
}

void Flame::clear() {
    // breathing is left as it is, so a jet still breathing starts afresh at the next update().
    std::fill(age.begin(), age.end(), 1.0f);
    liveCount = 0;
    owed = 0;
    glow = 0;
    glowStrength = 0;
    clock = 0;
    drift = {};
    visible = false;
}

} // namespace pelorix::Brain
