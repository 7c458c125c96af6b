#pragma once
// The effects module's room: the same geometry and course as the brain's room, keyed directly on
// the particle catalogue's kinds, with a shorter grace after the last particle.
#include "effects/ParticleKind.h"
#include "effects/Room.h"

#include <optional>
#include <utility>

namespace pelorix::Brain::EffectsRoom {

inline constexpr Brain::Room::Limits limits{1.5, Brain::Room::room.wait, Brain::Room::room.margin,
                                            Brain::Room::room.widest, Brain::Room::room.tallest,
                                            Brain::Room::room.ahead};
inline constexpr double grace = limits.grace;
inline constexpr double wait = limits.wait;
inline constexpr double margin = limits.margin;
inline constexpr double widest = limits.widest;
inline constexpr double tallest = limits.tallest;
inline constexpr double ahead = limits.ahead;

using Rect = Brain::Room::Rect;
using Course = Brain::Room::Course;
// How far a burst reaches: up, down and to each side, points.
using Reach = Brain::Room::Span;

// The kind as the brain's room sees it.
Brain::Room::ParticleMotion motionOf(const ParticleKind& kind);
std::optional<Reach> reach(const ParticleKind& kind, double height);

using Brain::Room::between;
using Brain::Room::contains;
using Brain::Room::fullRoom;
using Brain::Room::onDisplay;
using Brain::Room::same;
using Brain::Room::unite;

Rect roomFor(std::pair<double, double> at, const Reach& span, const Rect& own, const Rect& display, double feetX,
             double height);
std::optional<Rect> aheadOf(const Rect& room, const Rect& own, const Rect& display, double feetX);

} // namespace pelorix::Brain::EffectsRoom
