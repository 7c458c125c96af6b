#pragma once
// The waterfall scene's geometry: the water's course from its source along the ledge and down in a
// curve into the pool, the sheet's width and thickness along it, where the water lands (on the pet's
// head when the head is in the stream) and how strongly the spray is spawned. The scene's own units,
// x to the right and y upward from the floor; the course runs from u = 0 (source) to 1 (pool).
#include "platform/Plane.h"

#include <optional>

namespace pelorix::Brain::Falls {

using Point = Plane::Point;

struct Lip {
    double left, right, under, top;
};
struct Widths {
    double ledge, brink, foot;
};
struct PoolShape {
    double x, half, y, oval;
};
struct Wall {
    double left, right, low, high;
};
struct Cliff {
    double right, top;
};

inline constexpr Lip lip{0.33, 0.8, 1.415, 1.485};
inline constexpr Point source{0.72, 1.5};
inline constexpr Point brink{0.34, 1.5};
inline constexpr double drop = 0.07;
inline constexpr Widths width{0.1, 0.13, 0.21};
inline constexpr PoolShape pool{0.43, 0.34, 0.03, 0.07};
inline constexpr Wall wall{0.03, 0.66, 0.55, 1.38};
inline constexpr Cliff cliff{0.82, 1.62};
inline constexpr double ledge = 0.2;

struct Stream {
    double x = 0, y = 0, w = 0;
    friend bool operator==(const Stream&, const Stream&) = default;
};

// The pet's head: its centre x, its top and its half-width.
struct Head {
    double x = 0, top = 0, half = 0;
};

struct Spray {
    double foam = 0, mist = 0, drops = 0, runoff = 0, drips = 0, peel = 0;
    friend bool operator==(const Spray&, const Spray&) = default;
};

Stream streamAt(double u);
double thicknessAt(double u);
double streamU(double y);
double landing(std::optional<Head> head);
double flowAt(double u, double head, double tail, double soft);
Spray sprayRates(double head, double tail, bool onPet, double wet, bool under);

} // namespace pelorix::Brain::Falls
