#pragma once
// The desktop as one coordinate space, the world: logical points, origin at the top left of the
// primary display, x to the right, y downward. Every window, stage and brain part uses it; the
// functions here are pure and keep no state.
#include "platform/RawEnum.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pelorix {

// A point in world coordinates.
struct WorldPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

// A rectangle in world coordinates: left edge x, top edge y (y grows downward), width, height.
struct WorldRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    double maxX() const { return x + w; }
    double maxY() const { return y + h; }
    // The point moved into the rectangle, every edge included.
    WorldPoint clamp(double px, double py) const;
    // Squared distance from the point to the rectangle: 0 inside or on an edge.
    double distance2(double px, double py) const;
    // Whether the point lies inside, every edge included.
    bool holds(double px, double py) const { return distance2(px, py) == 0; }

    friend bool operator==(const WorldRect&, const WorldRect&) = default;
};

// The side of a display's top edge where its menu-bar clock sits; none: the display shows no menu bar.
enum class DisplayClock { none, left, right };

// One display.
struct WorldDisplay {
    std::uint32_t id = 0;
    WorldRect frame;
    // The part windows may use: the frame without the menu bar and the dock.
    WorldRect visible;
    // Device pixels per point.
    double scale = 1;
    DisplayClock clock = DisplayClock::none;

    friend bool operator==(const WorldDisplay&, const WorldDisplay&) = default;
};

// Where the pet window stands.
struct WorldPlacement {
    // The window's frame, its origin on whole points.
    WorldRect rect;
    // The pet's feet in world coordinates, not rounded.
    double feetX = 0;
    double feetY = 0;
    // -1 facing left, 0, or 1 facing right.
    int facing = 0;
    // The scale of the display the window was placed on.
    double scale = 1;

    friend bool operator==(const WorldPlacement&, const WorldPlacement&) = default;
};

// A stage's wish for the pet window: where the feet should be (x, y), where the feet are inside the
// window measured from its top left (ax, ay), the window size (w, h), and the facing.
struct StageWant {
    double x = 0;
    double y = 0;
    double ax = 0;
    double ay = 0;
    double w = 0;
    double h = 0;
    int facing = 0;

    friend bool operator==(const StageWant&, const StageWant&) = default;
};

// A point and a rectangle of the screen coordinates used by the windowing layer, origin at the bottom
// left, y upward. A rectangle may have a negative size; its standard form has none. Its minimum edges
// belong to it, its maximum edges do not.
struct ScreenPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    ScreenRect standardized() const;
    double minX() const { return standardized().x; }
    double minY() const { return standardized().y; }
    double maxX() const;
    double maxY() const;
    bool contains(ScreenPoint point) const;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

namespace World {

// Bounds of the display list the shell keeps and sends to the stage.
inline constexpr std::size_t maxDisplays = 16;
inline constexpr double sizeMin = 1, sizeMax = 100000;
inline constexpr double scaleMin = 0.5, scaleMax = 4;

// The display list as the shell uses it, for the stage's "world" text and for its own window
// geometry alike: displays with a value that is not finite left out, at most maxDisplays kept, sizes
// bounded to sizeMin..sizeMax and the scale to scaleMin..scaleMax.
std::vector<WorldDisplay> cleaned(std::span<const WorldDisplay> displays);

// A spot for the pet's feet with the way it faces.
struct Spot {
    double x = 0;
    double y = 0;
    int facing = 0;
    friend bool operator==(const Spot&, const Spot&) = default;
};

// A bottom-left screen rectangle in world coordinates, given the primary display's height.
WorldRect rect(const ScreenRect& screen, double primaryHeight);
// A world rectangle in bottom-left screen coordinates.
ScreenRect screenRect(const WorldRect& rect, double primaryHeight);
// floor(v + 0.5).
double whole(double v);
// The display whose frame is nearest to the point, the earliest on a tie; absent for an empty list.
std::optional<WorldDisplay> display(double x, double y, std::span<const WorldDisplay> displays);
// The pet's home spot: the bottom right of the first display's visible part, facing left.
std::optional<Spot> home(std::span<const WorldDisplay> displays, double halfWidth, double margin);
// The point unchanged when it lies on a display; otherwise on the bottom of the nearest display's
// visible part, at least the smaller of halfWidth and half that width from its sides.
std::optional<WorldPoint> keep(double x, double y, std::span<const WorldDisplay> displays, double halfWidth);
// Places the pet window where a stage asks for it; absent for an empty list.
std::optional<WorldPlacement> place(const StageWant& want, std::span<const WorldDisplay> displays);

} // namespace World

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::DisplayClock, "none", "left", "right");
