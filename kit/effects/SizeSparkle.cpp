/*
 * Places a ring of lights round the feet from a progress value and seeds drawn once in the
 * constructor, so the same progress gives the same picture. A run begins with start, which sets
 * its direction and scale; update does nothing while inactive and ends the run at 1. From that
 * state lights computes position, alpha and size afresh.
 */
#include "effects/SizeSparkle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::Brain {

namespace {
// The five-place constant, not π: a light at the end keeps a trace of alpha.
constexpr double halfTurn = 3.14159;
} // namespace

const SizeSparkle::Ring SizeSparkle::Ring::levelUp{72, 9, 0.32, 0.8, 3.6, 0.85};

SizeSparkle::SizeSparkle(Ring ringIn, const Brain::Random& random) : ring(ringIn) {
    const int count = std::max(ring.count, 0);
    seeds.reserve(std::size_t(count) * 3);
    for (int k = 0; k < count; ++k) {
        seeds.push_back(static_cast<float>(0.4 * random() + k * 2 * std::numbers::pi / count));
        seeds.push_back(static_cast<float>(random()));
        seeds.push_back(static_cast<float>(random()));
    }
}

// Equal heights count as growing. The larger one scales the ring either way, so 140 to 70 and 70
// to 140 both use 140.
void SizeSparkle::start(double from, double to) {
    growing = from <= to;
    height = std::max(from, to);
    progress = 0;
    active = true;
}

void SizeSparkle::update(double value) {
    if (!active) return;
    progress = value;
    if (progress >= 1) active = false;
}

SizeSparkle::Light SizeSparkle::light(int k, Vec3d feet) const {
    const double a = seeds[std::size_t(3 * k)];
    const double b = seeds[std::size_t(3 * k + 1)];
    const double c = seeds[std::size_t(3 * k + 2)];
    // Seed b delays a light by up to a quarter of the run: at progress 0.625 with b = 1, g is 0.5
    // and the eased m 0.75.
    const double g = std::clamp((progress - 0.25 * b) / 0.75, 0.0, 1.0);
    const double m = 1 - (1 - g) * (1 - g);
    const double share = growing ? ring.narrow + m * (ring.wide - ring.narrow) : ring.wide + m * (ring.narrow - ring.wide);
    const double rise = growing ? 0.18 : -0.18;
    const double angle = growing ? a + m * ring.spin : a - m * ring.spin;
    const double radius = share * (0.85 + 0.3 * b) * height;
    // The floor keeps a light from sinking below the feet when the negative rise of a shrink
    // outweighs seed c.
    const double up = std::max(0.0, (m * rise + c * ring.spread) * height);
    const double glow = std::sin(halfTurn * g);
    return Light{feet.x + std::cos(angle) * radius, feet.y + up, feet.z + std::sin(angle) * radius,
                 g > 0 ? glow : 0, (0.5 + 0.5 * glow) * (0.6 + 0.7 * b) * ring.size};
}

std::vector<SizeSparkle::Light> SizeSparkle::lights(Vec3d feet) const {
    std::vector<Light> out;
    const int count = int(seeds.size() / 3);
    out.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) out.push_back(light(k, feet));
    return out;
}

} // namespace pelorix::Brain
