#pragma once
// The recognizer's diagnostic counters and last measured values; nothing decides on them.
#include <map>
#include <string>

namespace pelorix::Brain::Gestures {

struct Seen {
    double samples = 0, kickEntries = 0, kickFastest = 0, kickStraightness = 0, kickSamples = 0,
           kickArmed = 0, kickPassed = 0, kickEndFace = 0, kickClear = 0, petSeconds = 0,
           petReversals = 0, petSpeed = 0, cooledPet = 0, cooledTreat = 0, cooledKick = 0, cooled = 0,
           treatSamples = 0, treatRests = 0, treatLongest = 0, treatOffMouth = 0, treatMoved = 0,
           treatUnprimed = 0, treatSpent = 0, tickleReversals = 0, scratchReversals = 0,
           teaseReversals = 0, slapArmed = 0, presses = 0, releaseSpeed = 0;

    // Each of the 29 by name.
    std::map<std::string, double> values() const;

    friend bool operator==(const Seen&, const Seen&) = default;
};

} // namespace pelorix::Brain::Gestures
