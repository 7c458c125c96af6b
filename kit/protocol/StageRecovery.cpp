/*
 * Chooses between reload and pause from recent losses.
 */
#include "protocol/StageRecovery.h"

#include <algorithm>

namespace pelorix {

StageRecovery::Action StageRecovery::lost(double now) {
    if (paused) return Action::pause;
    // Losses at 0, 30 and 59 pause; at 0, 30 and 60 the first has expired.
    std::erase_if(losses, [now](double loss) { return !(now - loss < window); });
    losses.push_back(now);
    if (losses.size() < limit) {
        ++reloads;
        return Action::reload;
    }
    paused = true;
    return Action::pause;
}

} // namespace pelorix
