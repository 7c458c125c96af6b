/*
 * Holds the fixed tables of particle looks and pool sizes and hands them out read-only. Rows are
 * filled by position, so a field added in the middle of the struct shifts the meaning of the
 * values after it. The two tables are tied only by name: the pool names go through named() when
 * the pools are built, and one without a catalogue row gets no pool. A companion is also just a
 * name, looked up among the pools when a burst happens.
 */
#include "effects/ParticleKind.h"

#include <array>

namespace pelorix::Brain {

namespace {

using From = ParticleKind::From;
using Orbit = ParticleKind::Orbit;
// No companion, so a burst of the row sets off no second one.
constexpr std::optional<std::string_view> none = std::nullopt;
// Without an orbit a particle flies freely: update() moves it by its velocity instead of placing
// it on a circle.
constexpr std::optional<Orbit> still = std::nullopt;
// At 5.5 radians per second a turn takes 2π ÷ 5.5, about 1.14 s, so a life of 3.4 s shows nearly
// three turns. The tilt flattens the circle to 0.4 pet heights wide and 0.128 tall.
constexpr std::optional<Orbit> circling = Orbit{0.2, 5.5, 0.32};

// shape, size, color, rim, life, rise, spread, gravity, from, twinkle, grow, spin, rainbow, lift,
// sway, vary, with, orbit, stagger, bloom, burstSpeed
const std::array<ParticleKind::Entry, 22> catalogue{{
    {"hearts", {0, 22, 0xFF6F8F, 0xD8335A, 1.9, 0.42, 0.32, 0, From::head, 0.3, 0.3, 0, 0, 0, 0.22, 0, "pop", still, 0, 0, 0}},
    {"pop", {9, 34, 0xFFD3DE, 0xFF4F7B, 0.5, 0, 0, 0, From::head, 0, 2.2, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"crumbs", {10, 15, 0xE0AC62, 0x7D4F1F, 1, 0.42, 0.3, 2, From::mouth, 0, 0, 1, 0, 0, 0, 1, none, still, 0, 0, 0}},
    {"stars", {2, 12, 0xFFE27A, 0xE0A21E, 0.9, 0.2, 0.45, 0, From::head, 0, 0, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"dizzy", {2, 20, 0xFFE27A, 0xE0A21E, 3.4, 0, 0, 0, From::head, 0.4, 0, 0, 0, 0.02, 0, 0, none, circling, 0, 0, 0}},
    {"daze", {2, 20, 0xFFE27A, 0xE0A21E, 4.6, 0, 0, 0, From::head, 0.4, 0, 0, 0, 0.02, 0, 0, none, circling, 0, 0, 0}},
    {"sleep", {3, 24, 0xD6E0FF, 0x4A62A3, 2.6, 0.12, 0.05, 0, From::head, 0, 0, 0, 0, 0.12, 0, 0, none, still, 0, 0, 0}},
    {"sparkles", {4, 15, 0xFFFBE6, 0xFFD257, 1, 0.16, 0.42, 0, From::head, 1, 0, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"notes", {5, 14, 0x9FD8FF, 0x3B7FC4, 1.6, 0.3, 0.28, 0, From::head, 0, 0, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"confetti", {6, 11, 0xFFFFFF, 0xFFFFFF, 2.4, 1.15, 0.75, 1.4, From::head, 0, 0, 1, 1, 0, 0.3, 0, none, still, 0, 0, 0}},
    {"shower", {6, 24, 0xFFFFFF, 0xFFFFFF, 4.2, 0, 0.25, 0, From::sky, 0, 0, 1, 1, 0, 0.9, 0, none, still, 1.8, 0, 0}},
    {"petals", {11, 40, 0xFF8FAB, 0xB8173F, 5.6, 0, 0.35, 0, From::sky, 0, 0, 0, 0, 0, 1.4, 1, none, still, 2.6, 0, 0}},
    {"sparks", {2, 19, 0xFFFFFF, 0xFFFFFF, 1.5, 0, 0, 0.5, From::sky, 0.6, 0, 0, 1, 0, 0, 0, none, still, 0, 3, 1.25}},
    {"dust", {1, 13, 0xF2E9DC, 0xC9B9A3, 0.6, 0.05, 0.6, 0, From::feet, 0, 1.2, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"sand", {10, 12, 0xD2B48A, 0x7A5A38, 0.9, 0.5, 0.32, 2.2, From::feet, 0, 0, 1, 0, 0, 0, 1, none, still, 0, 0, 0}},
    {"puff", {1, 30, 0xF1EDE6, 0xB9B0A4, 1.8, 0.22, 0.08, 0, From::head, 0, 1.5, 0, 0, 0, 0.04, 0, none, still, 0, 0, 0}},
    {"anger", {7, 13, 0xFF5A4E, 0xB3231A, 0.9, 0.04, 0.18, 0, From::head, 0.5, 0, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"sweat", {8, 10, 0xBFE6FF, 0x5AA7E0, 0.8, 0.18, 0.24, 1.2, From::head, 0, 0, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"love", {0, 40, 0xFF4F7B, 0xC2184B, 2.2, 0.12, 0.04, 0, From::head, 0.6, 0.45, 0, 0, 0.14, 0, 0, none, still, 0, 0, 0}},
    {"mark", {9, 18, 0xF4F1EA, 0x9A958C, 1.6, 0.12, 0, 0, From::head, 0, 0, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"embers", {1, 8, 0xFFC04D, 0xE0501A, 1.4, 0.45, 0.4, -0.1, From::head, 0.8, 0, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
    {"flare", {1, 70, 0xFFD27A, 0xFF6A1A, 0.45, 0.08, 0.05, 0, From::head, 0.4, 1.6, 0, 0, 0, 0, 0, none, still, 0, 0, 0}},
}};

// A size is both the most particles of the kind alive at once and the limit for one burst;
// together they come to 352.
const std::array<ParticleKind::PoolSize, 20> poolSizes{{
    {"hearts", 24}, {"pop", 4},    {"crumbs", 14}, {"stars", 5},  {"sleep", 3},   {"sparkles", 8}, {"notes", 5},
    {"confetti", 40}, {"dust", 6}, {"sand", 16},   {"puff", 3},   {"anger", 2},   {"sweat", 2},    {"mark", 1},
    {"love", 2},    {"dizzy", 5},  {"daze", 4},    {"shower", 90}, {"petals", 70}, {"sparks", 48},
}};

} // namespace

// The span views a table with static storage, so it stays valid without a copy.
std::span<const ParticleKind::Entry> ParticleKind::all() {
    return catalogue;
}

// Returns a copy of the row's kind, which a pool can then keep as its own. An unknown name gives
// an empty result, on which the Particles constructor skips the pool.
std::optional<ParticleKind> ParticleKind::named(std::string_view name) {
    for (const auto& [rowName, kind] : catalogue)
        if (rowName == name) return kind;
    return std::nullopt;
}

std::span<const ParticleKind::PoolSize> ParticleKind::catalogPools() {
    return poolSizes;
}

} // namespace pelorix::Brain
