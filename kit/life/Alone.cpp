/*
 * Holds a single due time and draws the next one at each reset and each play.
 */
#include "life/Alone.h"

#include "life/Personality.h"

namespace pelorix::Brain::Personality {

namespace {
double next(double now, const Random& random) {
    // Without a source the wait is the shortest, alone.min.
    const double r = random ? random() : 0;
    return now + alone.min + r * (alone.max - alone.min);
}
} // namespace

// random is declared before dueAt, so it is filled before next uses it.
Alone::Alone(double now, Random source) : random(std::move(source)), dueAt(next(now, random)) {}

void Alone::reset(double now) {
    dueAt = next(now, random);
}

bool Alone::due(double now, bool free) {
    // A due time that passes while the pet is not free stands, and gives one play at the first
    // free call.
    if (!free || dueAt > now) return false;
    dueAt = next(now, random);
    ++plays;
    return true;
}

double Alone::left(double now) const {
    const double left = dueAt - now;
    return left < 0 ? 0 : left;
}

} // namespace pelorix::Brain::Personality
