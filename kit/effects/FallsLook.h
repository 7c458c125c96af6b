#pragma once
// The waterfall prop as the native stage draws it: its little static scene (rock slabs, stones, the
// pool with its highlights and ripple balls, pebbles and rim stones), the ribbon mesh of the falling
// stream, the two water sheets drawn over it, the spray's particle kinds, and the moving water
// (FallsLook::Motion): scrolls, three ripple rings and 280 spray particles. Waterfall units: the
// source at (0.72, 1.5), the pool's surface at y = 0.03; x right, y up, z toward the viewer. What is
// handed out is multiplied by the height scale h unless said otherwise.
#include "protocol/Brain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix::Brain::FallsLook {

inline constexpr std::uint32_t rock = 0x6F7A84, shade = 0x4C5660, wall = 0x262D35, wall2 = 0x323A43,
                               moss = 0x5D8A3C, mossDeep = 0x41682B, pool = 0x2F7FA6, poolLight = 0x63B4D6,
                               ripple = 0xCDEEFA, cleft = 0x161B20, pebble = 0x8A949C;

enum class Shape { slab, stone };

// Every three vertices one triangle, counter-clockwise seen from outside; linear-light colours, one
// flat colour per triangle.
struct Mesh {
    std::vector<float> positions, normals, colours;
    int count() const { return int(positions.size() / 3); }
    friend bool operator==(const Mesh&, const Mesh&) = default;
};

struct Ball {
    std::uint32_t colour = 0;
    bool glow = true; // drawn unlit in its flat colour
    friend bool operator==(const Ball&, const Ball&) = default;
};

struct Part {
    std::variant<Mesh, Ball> look;
    bool front = false; // stands in front of the stream
    std::array<double, 3> scale{};
    std::array<double, 3> position{};
    std::optional<int> ripple; // the ring this ball shows
    friend bool operator==(const Part&, const Part&) = default;
};

struct Corner {
    int x = 0, y = 0, z = 0;
    friend auto operator<=>(const Corner&, const Corner&) = default;
};

// The rock shapes' generator.
struct Seeded {
    std::uint32_t x = 0;
    double next() {
        x = x * 1664525u + 1013904223u;
        return double(x) * 0x1p-32;
    }
};

struct Kind {
    std::string_view name;
    double life = 0;
    std::array<double, 2> size{}; // at birth and at death, shares of h
    double strength = 0;
    std::array<double, 3> colour{};
};
inline constexpr std::array<Kind, 4> kinds{{
    {"foam", 0.45, {0.045, 0.11}, 1.0, {0.95, 0.98, 1.0}},
    {"mist", 1.9, {0.08, 0.3}, 0.42, {0.86, 0.93, 0.98}},
    {"drop", 0.75, {0.02, 0.015}, 1.0, {0.82, 0.93, 1.0}},
    {"streak", 0.9, {0.04, 0.036}, 0.95, {0.8, 0.91, 1.0}},
}};

// Births a second of each channel at full strength: foam, mist, drops, runoff, drips, peel.
inline constexpr std::array<double, 6> rate{46, 11, 34, 30, 9, 26};
inline constexpr int sprayPool = 280;
inline constexpr double gravity = 2.6;
inline constexpr double fallSeconds = 1.06337633543785; // √(2 × 1.47 / gravity)
inline constexpr double fallCells = 16, run = 2.2, period = 64, ledgeCells = 3;
inline constexpr int segments = 64;
inline constexpr double margin = 1.3, headTop = 0.09, headHalf = 0.09;
struct Depths {
    double wall, pool, stream, front, runoff;
};
inline constexpr Depths z{-0.5, -0.26, -0.12, 0.33, 0.3};

struct Sheet {
    std::array<double, 3> position{};
    double seed = 0;
    double layer = 0;
};
struct Ribbon {
    std::vector<float> positions, uv;
    std::vector<std::uint16_t> index;
};

// The 34 parts of the static scene.
std::vector<Part> parts(double h);
// The two layers drawn over the ribbon: the back one, then the front one.
std::array<Sheet, 2> sheets(double h);
Ribbon stream(double h);
Mesh rockGeometry(Shape shape, std::uint32_t colour, Seeded& random, std::optional<double> rough,
                  std::optional<std::uint32_t> moss);
std::vector<float> box();
std::vector<float> icosahedron();
std::array<double, 3> linear(std::uint32_t rgb);

// The moving water.
class Motion {
  public:
    struct Sheet {
        double fall = 0, run = 0, head = 0, tail = 1, cut = 2, fade = 0;
        bool visible = false;
        friend bool operator==(const Sheet&, const Sheet&) = default;
    };
    struct Ring {
        std::array<double, 2> scale{}; // multiplied by h
        double x = 0, y = 0;           // multiplied by h
        double opacity = 0;
        bool visible = false;
        friend bool operator==(const Ring&, const Ring&) = default;
    };
    struct Head {
        double x = 0, top = 0, half = 0;
    };
    struct Water {
        double head = 0, tail = 0;
    };

    explicit Motion(Brain::Random random);
    void follow(std::array<double, 2> head, std::array<double, 2> hips);
    void update(double fade, std::optional<Water> water, double wet, double step, double now, double h);
    void spray(double amount);

    Sheet sheet;
    std::array<Ring, 3> rings{};
    std::vector<float> at, vel, life, kind, floor;
    std::array<double, 6> owed{};
    int next = 0;
    double last = -1;
    double cut = 2;
    std::optional<Head> head;
    double hipsY = 0.5;
    double wetNow = 0;
    double fallScroll = 0, runScroll = 0;
    int live = 0;
    Brain::Random random;

  private:
    int take();
    void births(double dt, std::optional<Water> water, double wet, bool under);
};

} // namespace pelorix::Brain::FallsLook
