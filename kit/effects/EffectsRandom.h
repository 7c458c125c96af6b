#pragma once
// The effects' seeded random source: the published mulberry32 sequence, as a plain value so that a
// TV picture can restart its drawing from the episode's seed. The brain's seeded generator is the
// very same arithmetic, so the effects reuse it rather than keep a second copy.
#include "protocol/Brain.h"

namespace pelorix::Brain {

// EffectsRandom(seed) starts at the seed; next() answers the following number in [0, 1).
using EffectsRandom = Brain::Seeded;

} // namespace pelorix::Brain
