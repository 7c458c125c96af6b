#pragma once
// The fire a character breathes: a jet of flame particles from the mouth along the snout, sparks, a
// glow at the mouth, coughs that make the jet sputter and, when the jet is aimed, particles that hit
// the target, splash sideways, billow and linger. A fixed pool of 420 slots (the last is the glow)
// as a structure of 32-bit float arrays held inline, so a new flame allocates nothing; positions in
// the effects space with the brain's depth z.
#include "model/Math.h"
#include "protocol/Brain.h"

#include <array>

namespace pelorix::Brain {

class Flame {
  public:
    struct Tune {
        static constexpr int pool = 420;
        static constexpr double drag = 2.2;
        static constexpr double rise = 0.35;
        static constexpr double sparkDrag = 0.9;
        static constexpr double sparkFall = 1.4;
        static constexpr double sparkLife = 1.6;
        static constexpr double stretch = 1.6;
        static constexpr double sparkStretch = 3;
        static constexpr double spacing = 0.045;
        static constexpr double flow = 0.6;
        static constexpr double hit = 0.55;
        static constexpr double keep = 0.55;
        static constexpr double linger = 0.35;
    };
    static constexpr double coughFloor = 0.6;

    // The jet's look for one power.
    struct Breath {
        double rate = 0;
        double life = 0;
        double speed = 0;
        double cone = 0;
        std::array<double, 2> size{};
        double heat = 0;
        double sparks = 0;
        double sputter = 0;
        double glow = 0;
        double billow = 0;
        double smoke = 0;
        friend bool operator==(const Breath&, const Breath&) = default;
    };
    static Breath breathAt(double power);
    // The emission factor during coughs at clock t for a sputter depth.
    static double cough(double t, double depth);

    Flame(double petHeight, double power, Brain::Random random);
    Flame(const Flame&) = delete;
    Flame& operator=(const Flame&) = delete;

    // One step; reach ≤ 0 means the jet is not aimed.
    void update(double dt, Vec3d mouth, Vec3d snout, double reach);
    void clear();
    void resize(double height) { petHeight = height; }

    static constexpr int glowAt = Tune::pool - 1;
    double grain() const { return 2.6 / breath.size[1]; }
    bool live() const { return breathing || liveCount > 0 || glow > 0; }

    const double power;
    const Breath breath;
    double petHeight = 0;
    using Slots = std::array<float, Tune::pool>;
    Slots x{}, y{}, z{}, age{}, kind{}, size{}, stretch{}, dirX{}, dirY{}, dirZ{}, cool{};
    Vec3d mouth{};
    Vec3d drift{};
    Vec3d way{1, 0, 0};
    double time = 0;
    double glowStrength = 0;
    bool visible = false;
    std::array<float, 3 * Tune::pool> vel{}; // slot i at 3i, 3i + 1, 3i + 2
    Slots born{}, lives{}, landed{}, cooledAt{};
    int next = 0;
    double owed = 0;
    double glow = 0;
    double clock = 0;
    Vec3d side{};
    Vec3d lift{};
    int liveCount = 0;
    Brain::Random random;
    bool breathing = false;

  private:
    Vec3d velocity(std::size_t i) const;
    void setVelocity(std::size_t i, Vec3d v);
    void emit(double v, double coneTan, Vec3d p, double dt);
    void land(std::size_t i, double t1);
};

} // namespace pelorix::Brain
