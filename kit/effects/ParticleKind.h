#pragma once
// The look and motion of one kind of burst particle, and the catalogue of kinds that the brain's
// effect commands name. Lengths and speeds are in pet heights so one catalogue serves every size.
#include "platform/RawEnum.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace pelorix::Brain {

struct ParticleKind {
    // Particles that circle a centre instead of flying.
    struct Orbit {
        double radius = 0; // pet heights
        double speed = 0;  // radians per second
        double tilt = 0;   // vertical squash of the circle
        friend bool operator==(const Orbit&, const Orbit&) = default;
    };

    // Where the brain emits the kind.
    enum class From { head, mouth, feet, sky };

    int shape = 0;
    double size = 0; // points at a pet height of 224
    std::uint32_t color = 0;
    std::uint32_t rim = 0;
    double life = 0;
    double rise = 0;
    double spread = 0;
    double gravity = 0;
    From from = From::head;
    double twinkle = 0;
    double grow = 0;
    double spin = 0;
    double rainbow = 0;
    double lift = 0;
    double sway = 0;
    double vary = 0;
    std::optional<std::string_view> with; // companion kind, burst once for a request of 3 or more
    std::optional<Orbit> orbit;
    double stagger = 0;
    int bloom = 0;
    double burstSpeed = 0;

    friend bool operator==(const ParticleKind&, const ParticleKind&) = default;

    using Entry = std::pair<std::string_view, ParticleKind>;
    using PoolSize = std::pair<std::string_view, int>;

    // The 22 kinds, in catalogue order.
    static std::span<const Entry> all();
    // The kind of the first catalogue row with that name.
    static std::optional<ParticleKind> named(std::string_view name);
    // The pool sizes the effects layer asks for: 20 kinds ("embers" and "flare" have none).
    static std::span<const PoolSize> catalogPools();
};

} // namespace pelorix::Brain

PELORIX_RAW_NAMES(pelorix::Brain::ParticleKind::From, "head", "mouth", "feet", "sky");
