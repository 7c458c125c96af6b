#pragma once
// What the pet is doing on the desktop as far as the rest of the system cares, and the small memory
// it is computed from on every activity tick and after every event.
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"

#include <optional>

namespace pelorix {

struct PetActivity {
    bool asleep = false;
    std::optional<double> lastTouch; // monotonic seconds
    std::optional<double> asleepAt;  // wall-clock seconds since 1970
    std::optional<double> stirredAt; // monotonic seconds: last shown (after hiding), touched or reacting

    static constexpr double awayAfter = 60;     // user idle this long: the pet falls asleep
    static constexpr double activeFor = 2;      // a touch keeps the pet active this long
    static constexpr double bedAfter = 120;     // unstirred this long in bedtime: the pet falls asleep
    static constexpr double welcomeAfter = 300; // offered to callers

    // The user touched the pet: it wakes.
    void touch(double now);

    // The state for what the owner observes. `systemIdle` is the user's idle time (0 when the pet
    // may not sleep while the user is idle); `taking` is the pointer being over the pet; a missing
    // wall clock means `now`. A sleeping pet wakes only by touch(now), never by the pointer alone.
    PetState state(bool visible, double systemIdle, bool taking, bool reacting, double now,
                   std::optional<double> wall, bool bedtime);

    // Asking the pet to meet a need wakes it first only when it sleeps.
    static bool wakesFor(PetState state) {
        return state == PetState::asleepIdle || state == PetState::asleepPresent;
    }

    friend bool operator==(const PetActivity&, const PetActivity&) = default;
};

} // namespace pelorix
