/*
 * Simulates emitters, rockets and a fade that advance together in step(), while the const readers
 * give the drawer what to paint between steps. Within a step each emitter first bears particles,
 * then moves them and sheds trails, then drops the spent ones; expired emitters go last with
 * whatever they still hold. `count_` must equal the sum of all particle lists, because spawn()
 * caps on it. All random draws share one generator, so changing their order or number changes the
 * picture for a given seed.
 */
#include "pet/OverlaySky.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

OverlaySky::OverlaySky(std::uint32_t seed) : random_(seed) {}

void OverlaySky::add(const Emitter& emitter) {
    auto live = std::make_unique<Live>();
    live->emitter = emitter;
    live->debt.assign(emitter.cells.size(), 0);
    emitters_.push_back(std::move(live));
}

void OverlaySky::rocket(const OverlayRocket& rocket) {
    rockets_.push_back({rocket, 0});
}

// Negative lengths become 0, because a negative `fadeSeconds_` marks that no fade was asked for.
void OverlaySky::fade(double seconds) {
    fadeSeconds_ = std::max(seconds, 0.0);
    fadeAge_ = 0;
}

double OverlaySky::opacity() const {
    if (fadeSeconds_ < 0) return 1;
    if (fadeSeconds_ == 0) return 0;
    return std::clamp(1 - fadeAge_ / fadeSeconds_, 0.0, 1.0);
}

std::size_t OverlaySky::live() const {
    return count_;
}

void OverlaySky::spawn(Live& live, const EmitterCell& cell, double x, double y) {
    // The caller has already paid the debt for this birth, so births over the cap are lost, not
    // postponed.
    if (count_ >= most) return;
    Particle p;
    // Points into the emitter copy owned by `live`, which stays in place behind its unique_ptr
    // while `emitters_` grows.
    p.cell = &cell;
    p.x = x;
    p.y = y;
    const double speed = spread(cell.velocity, cell.velocityRange);
    // Half of emissionRange goes to either side, whereas spread() reaches a full range both ways.
    const double angle = cell.longitude + (unit() - 0.5) * cell.emissionRange;
    p.vx = speed * std::cos(angle);
    p.vy = speed * std::sin(angle);
    p.life = std::max(0.0, spread(cell.lifetime, cell.lifetimeRange));
    p.scale = std::max(0.0, spread(cell.scale, cell.scaleRange));
    p.spin = spread(cell.spin, cell.spinRange);
    p.angle = unit() * 2 * 3.141592653589793;
    p.additive = live.emitter.additive;
    live.particles.push_back(p);
    ++count_;
}

void OverlaySky::step(double dt) {
    if (!(dt > 0)) return;
    if (fadeSeconds_ >= 0) fadeAge_ += dt;
    for (auto& climb : rockets_)
        climb.age += dt;
    std::erase_if(rockets_, [](const Climb& c) { return c.age >= c.rocket.seconds; });

    for (auto& holder : emitters_) {
        Live& live = *holder;
        const Emitter& e = live.emitter;
        const double before = live.age;
        live.age += dt;
        // Births for the part of this step that falls inside the emitter's birth time.
        const double born = std::min(live.age, e.births) - std::min(before, e.births);
        if (born > 0) {
            const double mid = std::min(live.age, e.births) - born / 2;
            // While rising, the rate is taken at the middle of the birth interval. With rise 2,
            // rateFrom 0 and rate 1, a first step of 0.5 has its middle at 0.25 and gives 0.125.
            const double rate = e.rise > 0 && mid < e.rise ? e.rateFrom + (e.rate - e.rateFrom) * mid / e.rise : e.rate;
            for (std::size_t c = 0; c < e.cells.size(); ++c) {
                // The fraction is carried over so that slow rates still give births: 100 * 0.125 *
                // 0.5 owes 6.25, so 6 are born and 0.25 waits.
                live.debt[c] += e.cells[c].birthRate * rate * born;
                const auto n = static_cast<int>(std::floor(live.debt[c]));
                live.debt[c] -= n;
                for (int k = 0; k < n; ++k) {
                    double x = e.at.x, y = e.at.y;
                    if (e.shape == Emitter::Shape::line) x += (unit() - 0.5) * e.width;
                    spawn(live, e.cells[c], x, y);
                }
            }
        }
        // Particles fly; trails are born where their parents are.
        const std::size_t parents = live.particles.size();
        // The bound is fixed beforehand: trail particles born in this loop first move in the next
        // step.
        for (std::size_t i = 0; i < parents; ++i) {
            Particle& p = live.particles[i];
            const EmitterCell& cell = *p.cell;
            p.age += dt;
            p.vx += cell.accelX * dt;
            p.vy += cell.accelY * dt;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            p.scale = std::max(0.0, p.scale + cell.scaleSpeed * dt);
            p.alpha += cell.alphaSpeed * dt;
            p.angle += p.spin * dt;
            if (!cell.children.empty() && p.age < p.life) {
                const EmitterCell& child = cell.children.front();
                p.trailDebt += child.birthRate * dt;
                const auto n = static_cast<int>(std::floor(p.trailDebt));
                p.trailDebt -= n;
                const double x = p.x, y = p.y;
                for (int k = 0; k < n; ++k)
                    spawn(live, child, x, y); // may move the vector: `p` is not used after
            }
        }
        const std::size_t was = live.particles.size();
        std::erase_if(live.particles, [](const Particle& p) { return p.age >= p.life || p.alpha <= 0; });
        count_ -= was - live.particles.size();
    }
    // Counts are taken off before the erase, while the lists can still be measured.
    for (auto& holder : emitters_)
        if (holder->age >= holder->emitter.gone) count_ -= holder->particles.size();
    std::erase_if(emitters_, [](const std::unique_ptr<Live>& l) { return l->age >= l->emitter.gone; });
}

std::vector<OverlaySky::RocketNow> OverlaySky::rockets() const {
    std::vector<RocketNow> out;
    for (const auto& climb : rockets_) {
        const auto& r = climb.rocket;
        const double linear = r.seconds > 0 ? std::clamp(climb.age / r.seconds, 0.0, 1.0) : 1;
        const double t = 1 - (1 - linear) * (1 - linear); // eases out
        // The control point is level with the target, so the path flattens out at its end. Halfway
        // through its time a rocket from (0, 0) to (100, 200) has t 0.75 and is at (75, 187.5).
        const OverlayPoint control{(r.from.x + r.to.x) / 2, r.to.y};
        const double a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
        out.push_back({{a * r.from.x + b * control.x + c * r.to.x, a * r.from.y + b * control.y + c * r.to.y}, r.color});
    }
    return out;
}

} // namespace pelorix
