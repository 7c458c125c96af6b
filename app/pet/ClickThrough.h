#pragma once
// Whether the pet panel takes the pointer's clicks or lets them through to the desktop below, as
// the stage's click lease decides, and when that decision is next due to be looked at again.
#include "protocol/ClickLease.h"

#include <optional>

namespace pelorix {

struct ClickThrough {
    // The panel takes clicks.
    bool taking = false;

    // The lease's decision at `now` when it differs from the one in force, which it becomes.
    std::optional<bool> decide(const ClickLease& lease, double now);
    // Seconds from `now` until a taking panel's lease runs out; infinite while it is pressed, lets
    // clicks through or has no end.
    double expiresIn(const ClickLease& lease, double now) const;
};

} // namespace pelorix
