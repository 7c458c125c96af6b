#pragma once
// Soft smoke puffs in three dimensions: the wisps from the pet's nose and the dark smoke of a burnt
// pet. A fixed ring of puffs as a structure of 32-bit float arrays; positions in the effects space
// (x from the left, y upward from the bottom) with the brain's depth z.
#include "model/Math.h"
#include "protocol/Brain.h"

#include <array>
#include <vector>

namespace pelorix::Brain {

class Smoke {
  public:
    struct Look {
        int pool = 40;
        double rate = 10;
        double life = 2.8;
        double speed = 0.1;
        double rise = 0.22;
        double toward = 0.1;
        double drag = 1.4;
        double spread = 0.35;
        std::array<double, 2> size{0.03, 0.15};
        double strength = 1;
        std::array<double, 3> grey{0.72, 0.71, 0.7};
        friend bool operator==(const Look&, const Look&) = default;

        static const Look burn;
    };

    Smoke(double petHeight, Look look, Brain::Random random);
    Smoke(const Smoke&) = delete;
    Smoke& operator=(const Smoke&) = delete;

    void update(double dt, bool out, Vec3d nose, Vec3d snout);
    void clear();
    void resize(double height) { petHeight = height; }
    // Size in points and opacity of puff i.
    double side(int i) const;
    double alpha(int i) const;
    bool active() const { return live > 0; }

    const Look look;
    double petHeight = 0;
    std::vector<float> x, y, z, age, vx, vy, vz;
    int next = 0;
    double owed = 0;
    int live = 0;
    Brain::Random random;
};

} // namespace pelorix::Brain
