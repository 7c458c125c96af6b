#pragma once
// The geometry of the pet window and of the ground the pet walks on: window sizes for a pet height,
// where the feet sit in the window, where a window goes on a display, how a window change is redrawn,
// the display searches, and the walking pace that lands on whole device pixels. World coordinates
// throughout (points, origin at the top left of the primary display, y downward).
//
// Minimum and maximum follow the web stage's script rules here: a NaN operand gives NaN.
#include "platform/RawEnum.h"
#include "protocol/World.h"

#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace pelorix::Brain::Placement {

inline constexpr double gravity = 2400;     // points per second², for the reference height of 140
inline constexpr double baseWalkSpeed = 70; // points per second, for the reference height of 140
inline constexpr double referenceHeight = 140;
struct GaitLimits {
    double minFps;    // a walking frame rate never drops below this
    double tolerance; // a quantised speed may differ from the wanted one by this share
};
inline constexpr GaitLimits gait{30, 0.15};
inline constexpr double runFactor = 2.2;
inline constexpr double throwMaxSpeed = 2400;
inline constexpr double fastWalk = 1.4;
inline constexpr double tallest = 1.25;

// A window size and where the feet are in it, from its top left.
struct Size {
    double w = 0;
    double h = 0;
    double ax = 0;
    double ay = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A placed window: its top-left corner in world coordinates, its size, and the feet inside it.
struct Window {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double ax = 0;
    double ay = 0;
    friend bool operator==(const Window&, const Window&) = default;
};

// The window as drawn: its top-left corner and the feet inside it.
struct Drawn {
    double x = 0;
    double y = 0;
    double ax = 0;
    double ay = 0;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

// One walking step per frame: points per frame (whole device pixels), seconds per frame, device
// pixels per point, and the resulting speed in points per second.
struct Stride {
    double distance = 0;
    double interval = 0;
    double scale = 1;
    double speed = 0;
    friend bool operator==(const Stride&, const Stride&) = default;
};

// A stride with the frame rate it belongs to: draw on every `every`-th refresh, `fps` frames a second.
struct Gait {
    double every = 0;
    double fps = 0;
    double distance = 0;
    double interval = 0;
    double scale = 1;
    double speed = 0;
    Stride stride() const { return {distance, interval, scale, speed}; }
    friend bool operator==(const Gait&, const Gait&) = default;
};

enum class Edge { left, right, top, bottom };

struct Anchor {
    Edge x = Edge::left;
    Edge y = Edge::top;
    friend bool operator==(const Anchor&, const Anchor&) = default;
};

// A horizontal span of a window: its left edge and width.
struct Span {
    double x = 0;
    double w = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

struct Clamped {
    double x = 0;
    double y = 0;
    WorldDisplay display;
    friend bool operator==(const Clamped&, const Clamped&) = default;
};

// Script arithmetic.
double whole(double v);
double jsMin(double a, double b);
double jsMax(double a, double b);

// Window sizes.
Size windowSize(double petHeight, double count);
Size tallSize(double petHeight, std::optional<Size> own = std::nullopt);
Size columnSize(double petHeight, const WorldDisplay& display, double ax);
Size pairSize(double petHeight, double side, double gap);
// The y of the display's ground: the bottom of its visible part.
double ground(const WorldDisplay& display);

// Placing and redrawing.
Window windowOn(const WorldDisplay& display, double x, double y, const Size& size);
Drawn drawnWindow(const std::optional<Window>& asked, const WorldRect& placed, WorldPoint feet);
Anchor canvasAnchor(const WorldRect& from, const WorldRect& to);
std::pair<double, double> redrawShift(const WorldRect& laid, const WorldRect& placed);
Span shrinkStep(Span wide, Span small);

// Displays.
std::optional<WorldDisplay> displayFor(std::span<const WorldDisplay> displays, double x, double y);
std::optional<Clamped> clampToDisplays(std::span<const WorldDisplay> displays, double x, double y);
std::optional<WorldDisplay> beside(std::span<const WorldDisplay> displays, const WorldDisplay& d, double dir);

// Walking pace.
double walkSpeed(double petHeight, bool fast);
std::optional<Stride> walkStride(double speed, double fps, double scale);
std::optional<Gait> walkGait(double speed, double refreshMs, double least, double scale);

// The pet's body on the desktop as the brain sees it: its feet, its display, and how it moves. Each
// operation may answer an event that the brain turns into clips and reactions.
class Walker {
  public:
    enum class Mode { stand, walk, fall, carry, fly };
    enum class Event { walk, run, idle, fall, land, carried, fly };
    enum class How { walk, run };

    // Absent when the list is empty.
    static std::optional<Walker> make(std::span<const WorldDisplay> displays, double x, double y, int facing,
                                      double petHeight, double halfWidth, bool offSeams);

    std::optional<Event> step(double dt, const std::optional<Stride>& stride = std::nullopt);
    std::optional<Event> walkTo(double x, How how);
    void stop();
    std::optional<double> place(double x);
    void turn(double v);
    std::optional<Event> carry(double x, double y);
    std::optional<Event> release(double throwX, double throwY,
                                 double top = std::numeric_limits<double>::infinity());
    std::optional<Event> launch(double throwX, double throwY, std::pair<double, double> keep,
                                double arcGravity);
    std::optional<Event> fly(double x, double y);
    std::optional<Event> alight();
    void resize(double petHeight, double halfWidth);
    std::optional<Event> setWorld(std::span<const WorldDisplay> displays);
    double restSpot(double x) const;
    double corner() const;
    double wanderTarget(double u) const;
    // The walkable span: from the left limit of the leftmost display to the right limit of the rightmost.
    std::pair<double, double> run() const;

    const WorldDisplay& display() const { return display_; }
    int facing() const { return facing_; }
    Mode mode() const { return mode_; }
    bool keepsOffSeams() const { return keepsOffSeams_; }
    double vx() const { return mode_ == Mode::fall ? vxAir : 0; }
    bool flying() const { return fence.has_value(); }
    double groundY() const { return ground(display_); }

    double half = 0;
    std::vector<WorldDisplay> world;
    double scale = 1;
    double px = 0;
    double py = 0;
    double vy = 0;
    double vxAir = 0;
    double landSpeed = 0;
    std::optional<std::pair<double, double>> fence;
    double pull = 0;
    double pace = 1;
    std::optional<double> target;

  private:
    struct Seam {
        double edge;
        double near;
        double landing;
        WorldDisplay neighbour;
    };

    Walker() = default;
    std::optional<WorldDisplay> neighbour(const WorldDisplay& d, double dir) const;
    std::pair<double, double> limits(const WorldDisplay& d) const;
    std::optional<Seam> seam(const WorldDisplay& d, double dir) const;
    void restOffSeams();
    void offSeams(double travel);
    double keptOffSeams(const WorldDisplay& d, double x) const;
    WorldDisplay end(double dir) const;

    WorldDisplay display_;
    int facing_ = 0;
    Mode mode_ = Mode::stand;
    bool keepsOffSeams_ = false;
};

} // namespace pelorix::Brain::Placement

PELORIX_RAW_NAMES(pelorix::Brain::Placement::Edge, "left", "right", "top", "bottom");
PELORIX_RAW_NAMES(pelorix::Brain::Placement::Walker::Mode, "stand", "walk", "fall", "carry", "fly");
PELORIX_RAW_NAMES(pelorix::Brain::Placement::Walker::Event, "walk", "run", "idle", "fall", "land", "carried",
                  "fly");
PELORIX_RAW_NAMES(pelorix::Brain::Placement::Walker::How, "walk", "run");
