#pragma once
// A timeline seen from one pet's window: its own entries and its partner's, with positions and
// facings turned so that positive x points to the right of that window.
#include "scenes/Entry.h"
#include "scenes/Role.h"
#include "scenes/Timeline.h"

#include <vector>

namespace pelorix::Brain::Scenes {

struct Cast {
    std::vector<Entry> own;
    std::vector<Entry> partner;
    double ownHome = 0;
    double partnerHome = 0;
    // +1 when the scene's axis already points right in this window, -1 when it is turned round.
    double mirror = 1;

    friend bool operator==(const Cast&, const Cast&) = default;
};

// The timeline for the pet playing `role`, whose partner is drawn on `side` (+1 right, -1 left).
Cast cast(const Timeline& timeline, Role role, double side, double gap);

} // namespace pelorix::Brain::Scenes
