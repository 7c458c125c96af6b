#include "scenes/Cast.h"

namespace pelorix::Brain::Scenes {

namespace {

// Turning a position or facing of zero round must not give negative zero: the script would print
// it as 0 and compare it equal, but a copy here would carry the sign into later products.
double turned(double value, double mirror) {
    const double product = value * mirror;
    return product == 0 ? 0.0 : product;
}

std::vector<Entry> seen(const std::vector<Entry>& entries, double mirror) {
    std::vector<Entry> out = entries;
    for (Entry& entry : out) {
        if (entry.x) entry.x = Entry::Path{turned(entry.x->from, mirror), turned(entry.x->to, mirror)};
        if (entry.facing) entry.facing = turned(*entry.facing, mirror);
    }
    return out;
}

} // namespace

Cast cast(const Timeline& timeline, Role role, double side, double gap) {
    const double mirror = role == Role::lead ? side : -side;
    return Cast{seen(timeline[role], mirror), seen(timeline[other(role)], mirror), turned(-side, gap / 2),
                turned(side, gap / 2), mirror};
}

} // namespace pelorix::Brain::Scenes
