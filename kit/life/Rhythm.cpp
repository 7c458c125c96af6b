/*
 * Keeps at most one unanswered change of hour: a newer change replaces it, and asking for it hands
 * it over once, leaves it waiting or drops it as stale.
 */
#include "life/Rhythm.h"

#include "life/Personality.h"

#include <algorithm>

namespace pelorix::Brain::Personality {

void Rhythm::hear(std::string_view name, double at) {
    if (std::find(hours.begin(), hours.end(), name) == hours.end()) return;
    if (hour && *hour != name) pending = Pending{std::string(name), at};
    hour = std::string(name);
}

std::optional<std::string> Rhythm::due(double at, bool free) {
    if (!pending) return std::nullopt;
    // A clock that has run backwards counts as stale too.
    if (at - pending->at > rhythmFresh || at < pending->at) {
        pending.reset();
        return std::nullopt;
    }
    if (!free) return std::nullopt;
    std::string name = std::move(pending->name);
    pending.reset();
    ++plays;
    return name;
}

} // namespace pelorix::Brain::Personality
