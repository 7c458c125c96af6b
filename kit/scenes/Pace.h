#pragma once
// How fast a pet crosses the scene: speeds in pet heights per second.
#include <optional>
#include <string_view>

namespace pelorix::Brain::Scenes {

enum class Pace { walk, run };

constexpr double sceneSpeed(Pace pace) { return pace == Pace::walk ? 0.5 : 1.1; }

constexpr std::string_view rawValue(Pace pace) { return pace == Pace::walk ? "walk" : "run"; }

constexpr std::optional<Pace> paceNamed(std::string_view name) {
    if (name == "walk") return Pace::walk;
    if (name == "run") return Pace::run;
    return std::nullopt;
}

} // namespace pelorix::Brain::Scenes
