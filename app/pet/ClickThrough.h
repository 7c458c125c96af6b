#pragma once
// Whether the pet panel takes the pointer's clicks or lets them through to the desktop below, as
// the stage's click lease decides, and when that decision is next due to be looked at again.
#include "protocol/ClickLease.h"

#include <optional>

namespace pelorix {

struct ClickThrough {
    // The panel takes clicks.
    bool taking = false;
    // When the panel asked the stage afresh because an answer about the pet came after its lease had
    // run out, behind questions of its own age: the main loop was held up past them all. A taking
    // panel keeps taking for a lease from then while that answer comes.
    std::optional<double> askedAgain;

    // The lease's decision at `now` when it differs from the one in force, which it becomes. `asked` is
    // when the oldest cursor sample the stage has not answered yet was taken: a taking panel whose
    // lease ran out in time (rather than being ended by an answer, a press or the pointer leaving)
    // keeps taking while that question is younger than a lease, so a main loop held up for a moment
    // does not let a resting pointer's click fall through before the stage's fresh answer is heard.
    std::optional<bool> decide(const ClickLease& lease, double now, std::optional<double> asked = std::nullopt);
    // When a taking panel lets go unless the stage answers before: the lease's end, or the end of the
    // wait for an answer once the lease ran out; absent while it is pressed, lets clicks through or has
    // no end.
    std::optional<double> endsAt(const ClickLease& lease, double now, std::optional<double> asked = std::nullopt) const;
    // Seconds from `now` until `endsAt`; infinite when there is no end.
    double expiresIn(const ClickLease& lease, double now, std::optional<double> asked = std::nullopt) const;
    // The lease ran out by itself while the panel takes clicks: the moment to ask the stage again.
    bool lapsed(const ClickLease& lease, double now) const;
};

} // namespace pelorix
