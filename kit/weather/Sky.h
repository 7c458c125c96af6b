#pragma once
// The animated sky of the weather cards: the light of an hour, which weather the sky draws and
// whether it moves, and the sky of one frame, which draws itself through the flat-picture painter.
// Every place, size and phase comes from one hash of small integers and the time, so a frame is a
// function of its inputs alone: nothing is kept from one frame to the next.
#include "draw/Painter.h"
#include "protocol/WeatherKind.h"
#include "weather/WeatherFeed.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pelorix {

// The light of one moment: the hour of the day (minutes as a fraction), how far it is night (0 by
// day, 1 by night), the strength of the dawn or dusk glow, and the moon's phase (0 new, 0.5 full).
struct Light {
    double hour = 12;
    double night = 0;
    double glow = 0;
    double moon = 0;

    // The light of an hour (taken modulo 24) with a moon phase kept as given.
    static Light of(double hour, double moon);
    // The light of a moment (seconds since 1970-01-01 UTC) whose local hour and minute the caller's
    // calendar gave; a missing hour reads as noon, a missing minute as 0.
    static Light at(double unixSeconds, std::optional<int> hour, std::optional<int> minute);
    // The moon's phase at a moment, in [0, 1).
    static double moonPhase(double unixSeconds);

    friend bool operator==(const Light&, const Light&) = default;
};

namespace SkyMotion {

struct Drawn {
    WeatherKind kind = WeatherKind::clouds;
    std::int64_t level = 1;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

// The weather the sky draws for a report: none and no weather at all draw light clouds; a level is
// kept within 1 to 3.
Drawn drawn(std::optional<WeatherKind> kind, std::int64_t level);
// Whether the sky animates.
bool moves(bool pinned, bool onScreen, bool reduceMotion);

} // namespace SkyMotion

// A colour in sRGB, each channel 0 to 1.
struct RGB {
    double r = 0, g = 0, b = 0;
    // From 0 … 255 channels.
    static constexpr RGB of(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
    // Mixed towards another by k (0 or less: this colour).
    RGB mix(RGB to, double k) const;
    draw::Rgba at(double alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(const RGB&, const RGB&) = default;
};

// The sky hash: fract(sin(12.9898 x + 78.233 y) × 43758.5453), in [0, 1).
double skyHash(double x, double y);

struct Sky {
    std::optional<WeatherNow> now;
    bool dark = false;
    Light light;
    // The frame is a still picture: the sky would move but is off screen or motion is reduced.
    bool still = false;

    struct Strike {
        std::int64_t seed = 0;
        double light = 0;
        friend bool operator==(const Strike&, const Strike&) = default;
    };
    struct Clouds {
        int back = 0, front = 0;
        friend bool operator==(const Clouds&, const Clouds&) = default;
    };
    struct CloudColors {
        RGB top, belly;
    };
    // The sun or the moon as drawn: its centre and its strength.
    struct Body {
        double x = 0, y = 0, strength = 0;
    };
    struct Point {
        double x = 0, y = 0;
    };
    // One cloud of a layer: its shape, centre and scale.
    struct CloudPlace {
        int shape = 0;
        double x = 0, y = 0, scale = 1;
    };
    struct Bolt {
        Point start;
        std::array<Point, 8> main{};
        Point branchStart;
        std::array<Point, 3> branch{};
    };
    struct FallingStar {
        Point head, tail;
        double brightness = 0;
    };
    struct FogBand {
        double x = 0, y = 0, width = 0, height = 0, speed = 0, opacity = 0;
    };

    SkyMotion::Drawn drawn() const;

    // The palette.
    std::array<RGB, 3> bands(bool night) const;
    double glowShare() const;
    RGB shade(RGB colour) const;
    // The three gradient colours after the night mix and the glow tint, before shading.
    std::array<RGB, 3> gradient() const;
    void backdrop(draw::Painter& painter, double width, double height) const;

    // The sky's own layers.
    double stars() const;
    std::optional<double> bodyShown() const;
    std::optional<Body> sun(double width, double height) const;
    std::optional<Body> moon(double width, double height) const;
    std::optional<FallingStar> fallingStar(double width, double height, double t) const;

    // The weather layers.
    std::optional<double> strikeOffset(std::int64_t slot) const;
    std::optional<Strike> strike(double t) const;
    static Bolt bolt(std::int64_t seed, double width, double height);
    Clouds clouds() const;
    CloudColors cloudColors(bool front, double flash) const;
    CloudPlace cloudAt(int index, int count, bool front, double width, double height, double t) const;
    // The outline of a cloud of a shape (0 to 2) at a centre and a scale.
    static draw::Path cloud(int shape, double cx, double cy, double scale);
    FogBand fogBand(int index, double width, double height, double t) const;

    // The whole sky into the rectangle (0, 0, width, height) at the time t in seconds.
    void draw(draw::Painter& painter, double width, double height, double t) const;

  private:
    void starField(draw::Painter& p, double w, double h, double t) const;
    void drawFallingStar(draw::Painter& p, double w, double h, double t) const;
    void drawSun(draw::Painter& p, const Body& sun, double t) const;
    void drawMoon(draw::Painter& p, const Body& moon) const;
    void drawBolt(draw::Painter& p, double w, double h, std::int64_t seed, double strength) const;
    void drift(draw::Painter& p, double w, double h, double t, int count, bool front, double flash) const;
    void rain(draw::Painter& p, double w, double h, double t, int count, bool near, bool storm) const;
    void splashes(draw::Painter& p, double w, double h, double t, int count) const;
    void snow(draw::Painter& p, double w, double h, double t, int count, bool near) const;
    void fog(draw::Painter& p, double w, double h, double t) const;
    void motes(draw::Painter& p, double w, double h, double t) const;
};

// The weather cards' sky view, as decisions: how often it draws, and the sky and time of one frame.
namespace SkyFrame {

// A pinned moment: the sky shows this hour, animation time and moon phase and never moves.
struct Pin {
    double hour = 12;
    double time = 0;
    double moon = 0;
};

struct Frame {
    Sky sky;
    double time = 0;
};

// The shortest time between two frames: the slowest pace at which the fastest thing moving still
// steps about a pixel or two (clouds at up to 10 pixels a second, rain and snow at up to 25), as
// every frame repaints the whole sky and its window: 1/16 s for falling weather, 1/8 s otherwise.
// Both divide the 1/8 s of the windows' other slow motions, so their frames fall together.
double interval(const std::optional<WeatherNow>& now);
// The sky of the moment unixSeconds, whose local hour and minute the calendar gave.
Frame at(const std::optional<WeatherNow>& now, const std::optional<Pin>& pin, bool dark, bool onScreen,
         bool reduceMotion, double unixSeconds, std::optional<int> hour, std::optional<int> minute);

} // namespace SkyFrame

} // namespace pelorix
