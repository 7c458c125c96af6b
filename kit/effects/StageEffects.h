#pragma once
// The owner of every effect simulation of the native stage, advanced once per drawn frame from the
// brain's frame description. The effects layer makes one, hands it each frame with the size of the
// effects area, then reads the simulations' arrays in place to draw them.
//
// Effects space: points of the pet window, x from the left edge, y upward from the bottom edge. The
// frame description measures y downward from the top, so a point (x, y) of the frame becomes
// (x, height − y) and a direction (dx, dy, dz) becomes (dx, −dy, dz).
//
// A frame's numbers are not trusted to be finite: a time step that is not a finite number counts as
// 0 (and one longer than a second as a second), and a command or record whose point is not finite,
// or lies beyond 10^7 points, emits nothing, so no pool ever holds a NaN or an infinity.
#include "effects/BubbleMotion.h"
#include "effects/Flame.h"
#include "effects/Giggles.h"
#include "effects/Parcel.h"
#include "effects/ParticleKind.h"
#include "effects/Particles.h"
#include "effects/SizeSparkle.h"
#include "effects/Smoke.h"
#include "effects/WeatherParticles.h"
#include "core/FrameDescription.h"
#include "model/Math.h"
#include "protocol/Brain.h"

#include <optional>
#include <span>
#include <vector>

namespace pelorix::Brain {

class StageEffects {
  public:
    StageEffects(double petHeight, std::span<const ParticleKind::PoolSize> pools, SizeSparkle::Ring ring,
                 Brain::Random random, Brain::Random weatherRandom, Brain::Random sparkleRandom,
                 std::optional<Brain::Random> flameRandom = std::nullopt);
    // The growth ring SizeSparkle::Ring() and one source for everything.
    StageEffects(double petHeight, std::span<const ParticleKind::PoolSize> pools, const Brain::Random& random);
    StageEffects(const StageEffects&) = delete;
    StageEffects& operator=(const StageEffects&) = delete;

    // The per-frame step.
    void take(const FrameDescription& frame, double width, double height);
    // The smoke of a burnt pet rising from a body point of the effects space.
    void burn(double dt, bool on, std::optional<Vec3d> body);
    // Whether anything is left to draw.
    bool active() const;
    // Whether any of them changes by itself: the speech bubble does only while it fades or shakes.
    bool moving() const;

    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);

    // The most words one "giggles" command may ask for.
    int gigglesPool = 3;

    Particles particles;
    Giggles giggles;
    WeatherParticles weather;
    SizeSparkle sparkle;
    SizeSparkle levelRing;
    Smoke smoke;
    Smoke burnSmoke;
    std::optional<Flame> flame;
    std::optional<FrameDescription::Flame> flameAsked;
    std::vector<Parcel::Mesh> parcel;
    Brain::Random flameRandom;
    double width = 0;
    double height = 0;
    Vec2d feet{};
    std::optional<FrameDescription::Grow> grow;
    std::optional<FrameDescription::Grow> level;
    std::optional<FrameDescription::Bubble> bubble;
    BubbleMotion bubbleMotion;

  private:
    void command(const FrameDescription::Effect& effect, double h);
    void flameStep(const FrameDescription& frame, double dt, double petHeight, double h);
    void bubbleStep(const FrameDescription& frame, double dt);
    static void drive(SizeSparkle& ring, const std::optional<FrameDescription::Grow>& record,
                      std::optional<FrameDescription::Grow>& previous);
    void keepOnScreen(const FrameDescription::Place& place, double h);

    bool reduceMotion_ = false;
    // The screen point (world coordinates) of the effects area's bottom left corner at the last frame
    // that placed the window.
    std::optional<Vec2d> laid_;
};

} // namespace pelorix::Brain
