/*
 * Copies the diagnostic struct into a map, so that its numbers can be looked up or listed by name.
 */
#include "life/GestureSeen.h"

namespace pelorix::Brain::Gestures {

// The map is a snapshot: later changes to the struct don't show in it, and it iterates
// alphabetically, not in declaration order.
std::map<std::string, double> Seen::values() const {
    // The names are paired by hand, so a field added to the struct stays out of the map until its
    // pair is added here.
    return {{"samples", samples},
            {"kickEntries", kickEntries},
            {"kickFastest", kickFastest},
            {"kickStraightness", kickStraightness},
            {"kickSamples", kickSamples},
            {"kickArmed", kickArmed},
            {"kickPassed", kickPassed},
            {"kickEndFace", kickEndFace},
            {"kickClear", kickClear},
            {"petSeconds", petSeconds},
            {"petReversals", petReversals},
            {"petSpeed", petSpeed},
            {"cooledPet", cooledPet},
            {"cooledTreat", cooledTreat},
            {"cooledKick", cooledKick},
            {"cooled", cooled},
            {"treatSamples", treatSamples},
            {"treatRests", treatRests},
            {"treatLongest", treatLongest},
            {"treatOffMouth", treatOffMouth},
            {"treatMoved", treatMoved},
            {"treatUnprimed", treatUnprimed},
            {"treatSpent", treatSpent},
            {"tickleReversals", tickleReversals},
            {"scratchReversals", scratchReversals},
            {"teaseReversals", teaseReversals},
            {"slapArmed", slapArmed},
            {"presses", presses},
            {"releaseSpeed", releaseSpeed}};
}

} // namespace pelorix::Brain::Gestures
