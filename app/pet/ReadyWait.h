#pragma once
// How long a stage has kept the pet waiting for its first frame. Only idle waiting counts: time in
// which the stage says it is still working on a step of its start (reading the character, building
// the brain) does not, and a check that comes late because the machine was busy counts no more than
// twice the checks' interval. So a loaded machine gets the time it needs, and only a stage that sits
// there doing nothing is given up on.
#include <optional>

namespace pelorix {

struct ReadyWait {
    // Seconds of idle waiting after which the stage counts as stalled.
    static constexpr double limit = 10;
    double waited = 0;
    std::optional<double> lastAt;

    // A load begins now.
    void begin(double now);
    // No load is pending.
    void end();
    bool waiting() const { return lastAt.has_value(); }
    // A check at `now`, one of a series `every` seconds apart; `working` says whether the stage was
    // busy with its start since the last check. True when the idle waiting reached the limit.
    bool overdue(double now, bool working, double every);

    friend bool operator==(const ReadyWait&, const ReadyWait&) = default;
};

} // namespace pelorix
