#pragma once
// Runs the stage-up overlay's emitters: births while an emitter is young, particles that fly, fall,
// spin, shrink and fade, trails born of particles, rockets that climb, and the overlay's fade. The
// same seed gives the same sky. Plain C++: the desktop's window steps it each frame and draws what
// it holds.
#include "pet/StageUpOverlay.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace pelorix {

class OverlaySky {
  public:
    struct Particle {
        const EmitterCell* cell = nullptr;
        double x = 0, y = 0, vx = 0, vy = 0;
        double age = 0, life = 0;
        double scale = 1, alpha = 1, angle = 0, spin = 0;
        double trailDebt = 0;
        bool additive = false;
    };
    struct RocketNow {
        OverlayPoint at;
        std::uint32_t color = 0;
    };

    // Particles beyond this many are not born: the frame's cost stays bounded.
    static constexpr std::size_t most = 20000;

    explicit OverlaySky(std::uint32_t seed);

    void add(const Emitter& emitter);
    void rocket(const OverlayRocket& rocket);
    void fade(double seconds);
    void step(double dt);

    // Every live particle, in the order they are drawn (emitters in the order they came).
    template <class F> void each(F&& f) const {
        for (const auto& e : emitters_)
            for (const auto& p : e->particles)
                f(p);
    }
    std::vector<RocketNow> rockets() const;
    double opacity() const;
    std::size_t live() const;
    std::size_t emitters() const { return emitters_.size(); }
    bool empty() const { return emitters_.empty() && rockets_.empty(); }

  private:
    struct Live {
        Emitter emitter;
        double age = 0;
        std::vector<double> debt;
        std::vector<Particle> particles;
    };
    struct Climb {
        OverlayRocket rocket;
        double age = 0;
    };

    double unit() { return uniform_(random_); }
    double spread(double value, double range) { return value + (2 * unit() - 1) * range; }
    void spawn(Live& live, const EmitterCell& cell, double x, double y);

    std::vector<std::unique_ptr<Live>> emitters_;
    std::vector<Climb> rockets_;
    std::size_t count_ = 0;
    double fadeAge_ = 0, fadeSeconds_ = -1;
    std::mt19937 random_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
};

} // namespace pelorix
