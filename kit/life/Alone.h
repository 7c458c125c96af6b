#pragma once
// The self-play timer: after a random wait between the alone interval's bounds the pet plays on its
// own. Each arming draws exactly one number from the stage's random source, and nothing else draws.
#include "protocol/Brain.h"

namespace pelorix::Brain::Personality {

struct Alone {
    Random random;
    double dueAt = 0;
    int plays = 0;

    Alone(double now, Random source);

    void reset(double now);
    // True when due and free: the timer arms again and counts the play.
    bool due(double now, bool free);
    // Seconds until the next self-play, never negative.
    double left(double now) const;
};

} // namespace pelorix::Brain::Personality
