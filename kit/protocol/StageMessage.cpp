#include "protocol/StageMessage.h"

#include <algorithm>
#include <array>

namespace pelorix {

std::optional<StageAim> StageReady::aim(std::string_view id) const {
    for (const StageAim& a : aims)
        if (a.id == id) return a;
    return std::nullopt;
}

double StageBall::reach() const {
    return std::max(gripLeast, grip * r);
}

bool StageBall::takes(double px, double py) const {
    if (!on || !take || !(alpha > 0.5) || !(r > 0)) return false;
    const double reachNow = reach();
    const double dx = px - x;
    const double dy = py - y;
    return dx * dx + dy * dy <= reachNow * reachNow;
}

WorldRect StageBall::frame() const {
    const double reachNow = reach();
    return WorldRect{x - reachNow, y - reachNow, 2 * reachNow, 2 * reachNow};
}

std::string_view StageMessage::kind() const {
    static constexpr std::array<std::string_view, std::variant_size_v<Case>> names{
        "hello", "ready", "hit",  "want",   "ball",  "gesture",  "touch", "motion", "sound",
        "voice", "keep",  "lost", "report", "stats", "activity", "game",  "error",  "speak"};
    return names[value.index()];
}

} // namespace pelorix
