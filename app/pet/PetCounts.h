#pragma once
// What the pet controller and its pieces count as the pet runs, read by the measurements and the tests.
#include <cstdint>

namespace pelorix {

struct PetCounts {
    std::int64_t keyBecame = 0, mainBecame = 0, appActive = 0, sounds = 0, voices = 0, lost = 0, terminated = 0,
                 reloads = 0, hellos = 0, readies = 0, errors = 0, staleAnswers = 0, cursorSent = 0, wants = 0,
                 resizes = 0, pageMoves = 0, worlds = 0, stalls = 0, pressesEnded = 0, timerFires = 0, keeps = 0,
                 keepWrites = 0;
    friend bool operator==(const PetCounts&, const PetCounts&) = default;
};

} // namespace pelorix
