/*
 * Looks up aims by zone and names a typed message by its position in the variant.
 */
#include "protocol/StageMessage.h"

#include <algorithm>
#include <array>

namespace pelorix {

std::optional<StageAim> StageReady::aim(std::string_view id) const {
    for (const StageAim& a : aims)
        if (a.id == id) return a;
    return std::nullopt;
}

// The names must follow the order of Case, from Hello at 0 to Speak at 17.
std::string_view StageMessage::kind() const {
    static constexpr std::array<std::string_view, std::variant_size_v<Case>> names{
        "hello", "ready", "hit",  "want",   "ball",  "gesture",  "touch", "motion", "sound",
        "voice", "keep",  "lost", "report", "stats", "activity", "game",  "error",  "speak"};
    return names[value.index()];
}

} // namespace pelorix
