#pragma once
// What the native stage drew last: the pet's touch zones flattened into the window, its head and mouth,
// and a test whether a drawn pixel of the pet lies under a window point.
#include "character/Zones.h"
#include "platform/Plane.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pelorix::Brain {

struct StageSight {
    using Point = Plane::Point;
    std::vector<Zones::FlatZone> zones;
    std::optional<Point> head;
    std::optional<Point> mouth;
    std::function<bool(double x, double y)> pick = [](double, double) { return false; };
    // The top left corner, in the shell's numbers, of the window the picture was drawn for, where the
    // stage knows it. A stage that lays its window itself draws it at its new place before the shell
    // hears of the move; without the corner the picture counts as drawn in the window last placed.
    std::optional<Point> window;
};

} // namespace pelorix::Brain
