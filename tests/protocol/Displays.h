#pragma once
// The display the stage link's tests put the pet on.
#include "protocol/World.h"

namespace pelorix::testing {

// A 1440 by 900 laptop screen at scale 2, with the menu bar on top and the clock on the right.
inline WorldDisplay laptop() {
    return {1, {0, 0, 1440, 900}, {0, 25, 1440, 875}, 2, DisplayClock::right};
}

} // namespace pelorix::testing
