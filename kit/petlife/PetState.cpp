/*
 * Derives the pet's state from what the owner observes plus remembered times of touch, stirring
 * and falling asleep. The tests in state() run in order of precedence: hidden, user away, already
 * asleep, pointer, reaction, bedtime, recent touch. Reordering them changes which one wins.
 */
#include "petlife/PetState.h"

namespace pelorix {

void PetActivity::touch(double now) {
    asleep = false;
    asleepAt.reset();
    lastTouch = now;
    stirredAt = now;
}

PetState PetActivity::state(bool visible, double systemIdle, bool taking, bool reacting, double now,
                            std::optional<double> wall, bool bedtime) {
    const double clock = wall.value_or(now);
    if (!visible) {
        stirredAt = now;
        return PetState::hidden;
    }
    if (!stirredAt) stirredAt = now;
    const double stirred = *stirredAt;
    if (systemIdle >= awayAfter) {
        if (!asleep) {
            asleep = true;
            // Sleep is dated back to when the idle limit was crossed: 90 idle seconds put asleepAt
            // 30 seconds before the clock.
            asleepAt = clock - (systemIdle - awayAfter);
        }
        return PetState::asleepIdle;
    }
    // The pointer over a sleeping pet does not wake it: only a touch does.
    if (asleep) return PetState::asleepPresent;
    if (taking) {
        touch(now);
        return PetState::active;
    }
    if (reacting) {
        stirredAt = now;
        return PetState::active;
    }
    if (bedtime && now - stirred >= bedAfter) {
        asleep = true;
        asleepAt = clock;
        return PetState::asleepPresent;
    }
    if (lastTouch && now - *lastTouch < activeFor) return PetState::active;
    return PetState::idle;
}

} // namespace pelorix
