#pragma once
// The pet's six needs, each a level from 0 (empty) to 1 (full): time drains them, sleep refills
// energy, and an activity with a piece of furniture fills the need it serves.
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace pelorix {

enum class Need { hunger, energy, bladder, hygiene, fun, rest };

// The order in which needs are shown and told.
inline constexpr std::array<Need, 6> shownNeeds{Need::hunger,  Need::energy, Need::bladder,
                                                Need::hygiene, Need::fun,    Need::rest};

// Hours a full level takes to drain to 0 by time alone.
double hoursToEmpty(Need need);
// The activity that fills a need, and the need an activity fills.
NeedActivity activity(Need need);
Need need(NeedActivity activity);

struct Needs {
    // A need without an entry reads as full.
    std::map<Need, double> levels;

    static constexpr double low = 0.25;           // below: shown as low, told in a notification
    static constexpr double urgent = 0.15;        // below: the pet may go by itself
    static constexpr double sleepHoursToFull = 2; // hours of sleep from empty to full energy
    static constexpr double askAgainAfter = 120;  // seconds before the pet goes again for one need
    static constexpr double floorWhileAway = 0.3; // time away alone lowers no level below this

    // Every need full.
    Needs();
    // Finite numbers replace the full level of their need, clamped to [0, 1]; others are ignored.
    explicit Needs(const std::map<Need, double>& given);

    double operator[](Need need) const;
    bool isLow(Need need) const;
    bool anyLow() const;

    // Lets time pass while the pet is awake or asleep (asleep: energy refills, the rest drains).
    void pass(double seconds, bool asleep);
    // Lowers the levels for time the user was away; the needs that went down, largest drop first.
    std::vector<Need> drift(double seconds);
    // The need's activity is done.
    void met(Need need);
    // The need to see to first: the lowest level below `urgent`, ties to the earlier need.
    std::optional<Need> mostUrgent() const;

    friend bool operator==(const Needs&, const Needs&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::Need, "hunger", "energy", "bladder", "hygiene", "fun", "rest");
