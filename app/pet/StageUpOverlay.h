#pragma once
// The stage-up show's effects over the screen the pet stands on: a rising glow of sparks, spark
// bursts, confetti and fireworks. This part decides what each effect is (its emitters and their
// particles, in the overlay's space: points from the screen's lower left corner, y upward) and when
// the overlay closes; the desktop's drawing (OverlayDrawing) only runs the emitters and draws.
//
// Main-thread only. Delayed steps go through the desktop's `later` and hold the overlay weakly.
#include "protocol/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct OverlayPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const OverlayPoint&, const OverlayPoint&) = default;
};

// The white particle images the cells are tinted over.
enum class ParticleImage { strip, dot, spark };

// One kind of particle an emitter gives birth to. Units: per second, seconds, points per second,
// radians (0 right, π/2 up), points per second squared; a range spreads the value both ways.
struct EmitterCell {
    ParticleImage image = ParticleImage::spark;
    std::uint32_t color = 0xFFFFFF; // 0xRRGGBB tint
    double birthRate = 0;
    double lifetime = 0, lifetimeRange = 0;
    double velocity = 0, velocityRange = 0;
    double longitude = 0, emissionRange = 0;
    double accelX = 0, accelY = 0;
    double scale = 1, scaleRange = 0, scaleSpeed = 0;
    double alphaSpeed = 0;
    double spin = 0, spinRange = 0;
    // Particles each particle of this cell gives birth to as it flies (a trail).
    std::vector<EmitterCell> children;
};

struct Emitter {
    enum class Shape { point, line };
    OverlayPoint at;
    Shape shape = Shape::point;
    double width = 0; // of a line, centred on `at`
    bool additive = false;
    std::vector<EmitterCell> cells;
    // The emitter's own birth rate (a factor on every cell's): from `rateFrom` rising to `rate`
    // over `rise` seconds (0: at once).
    double rate = 1, rateFrom = 1, rise = 0;
    // Births stop after `births` seconds; the emitter goes after `gone`.
    double births = 0, gone = 0;
};

struct OverlayRocket {
    OverlayPoint from, to;
    std::uint32_t color = 0xFFFFFF;
    double seconds = 0.6;
};

// What the desktop draws the overlay with: a full-screen, click-through window that runs the
// emitters given to it.
class OverlayDrawing {
  public:
    virtual ~OverlayDrawing() = default;
    // The screen's size, points.
    virtual double width() const = 0;
    virtual double height() const = 0;
    // The screen's lower left corner, world points (y downward from the primary screen's top).
    virtual WorldPoint origin() const = 0;
    virtual void add(const Emitter& emitter) = 0;
    virtual void rocket(const OverlayRocket& rocket) = 0;
    virtual void fade(double seconds) = 0;
    // Removes every effect and closes the window.
    virtual void close() = 0;
};

class StageUpOverlay {
  public:
    // The desktop's later and the drawing (absent: nothing is drawn, the timings still hold).
    using Later = std::function<void(double seconds, std::function<void()>)>;

    StageUpOverlay(Later later, std::unique_ptr<OverlayDrawing> drawing, std::vector<std::uint32_t> palette,
                   bool reduced, double longest, std::uint32_t seed);
    ~StageUpOverlay();
    StageUpOverlay(const StageUpOverlay&) = delete;
    StageUpOverlay& operator=(const StageUpOverlay&) = delete;

    static std::vector<std::uint32_t> palette(std::string_view character);

    // The pet window's frame (world points) and the glow's length.
    void glow(const WorldRect& frame, double seconds);
    void confetti(WorldPoint from);
    void firework(int index, int count);
    void fade(double seconds);
    void close();

    bool closed() const { return closed_; }
    bool reduced() const { return reduced_; }
    OverlayDrawing* drawing() const { return drawing_.get(); }
    std::function<void()> onClose;

    // The effects' emitters, for the drawing and the tests.
    Emitter glowEmitter(const WorldRect& frame, double seconds) const;
    Emitter explosion(OverlayPoint at, std::uint32_t color) const;
    std::vector<Emitter> confettiEmitters(OverlayPoint from) const;

  private:
    OverlayPoint toOverlay(WorldPoint p) const;
    void explode(OverlayPoint at, std::uint32_t color);
    std::vector<EmitterCell> confettiCells() const;
    double width() const;
    double height() const;

    Later later_;
    std::unique_ptr<OverlayDrawing> drawing_;
    std::vector<std::uint32_t> palette_;
    bool reduced_;
    bool closed_ = false;
    std::mt19937 random_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace pelorix
