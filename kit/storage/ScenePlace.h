#pragma once
// Where the pet's scene stands, and where the application shows itself.
#include "platform/RawEnum.h"

#include <optional>

namespace pelorix {

enum class SceneState { starting, running, pausedAtLaunch, pausedByStage, failed };

// The start action that fits a scene state.
enum class SceneStart { begin, restart, retry };

constexpr std::optional<SceneStart> start(SceneState state) {
    switch (state) {
    case SceneState::pausedAtLaunch:
        return SceneStart::begin;
    case SceneState::pausedByStage:
        return SceneStart::restart;
    case SceneState::failed:
        return SceneStart::retry;
    case SceneState::starting:
    case SceneState::running:
        return std::nullopt;
    }
    return std::nullopt;
}

// Where the application shows itself: its item in the menu bar (the tray), its window in the task
// bar, or both.
enum class AppPlace { menuBar, dock, both };

// What opens on an occasion.
enum class AppOpening { nothing, window };

inline constexpr AppPlace defaultAppPlace = AppPlace::menuBar;

constexpr bool menuBarItem(AppPlace place) {
    return place != AppPlace::dock;
}
constexpr bool dockIcon(AppPlace place) {
    return place != AppPlace::menuBar;
}
// What opens when the placement is applied at launch.
constexpr AppOpening atLaunch(AppPlace place) {
    return place == AppPlace::menuBar ? AppOpening::nothing : AppOpening::window;
}
// What opens when the user brings up the running application again: always its window.
constexpr AppOpening onReopen(AppPlace) {
    return AppOpening::window;
}

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::SceneState, "starting", "running", "pausedAtLaunch", "pausedByStage", "failed");
PELORIX_RAW_NAMES(pelorix::SceneStart, "begin", "restart", "retry");
PELORIX_RAW_NAMES(pelorix::AppPlace, "menuBar", "dock", "both");
PELORIX_RAW_NAMES(pelorix::AppOpening, "nothing", "window");
