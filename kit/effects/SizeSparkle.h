#pragma once
// The ring of small lights that spirals round the pet's feet while it grows, shrinks or levels up: a
// pure function of the progress, its lights' places fixed by seeds drawn once at creation.
#include "model/Math.h"
#include "protocol/Brain.h"

#include <cstdint>
#include <vector>

namespace pelorix::Brain {

class SizeSparkle {
  public:
    struct Ring {
        int count = 48;
        double size = 8;
        double narrow = 0.32;
        double wide = 0.7;
        double spin = 2.4;
        double spread = 0.85;
        friend bool operator==(const Ring&, const Ring&) = default;

        static const Ring levelUp;
    };

    struct Light {
        double x = 0, y = 0, z = 0;
        double alpha = 0;
        double side = 0;
        friend bool operator==(const Light&, const Light&) = default;
    };

    static constexpr std::uint32_t color = 0xFFF4DC;
    static constexpr std::uint32_t rim = 0xF0A04B;

    // Draws three seeds per light from the source, only here.
    SizeSparkle(Ring ring, const Brain::Random& random);

    void start(double from, double to);
    void update(double progress);
    void stop() { active = false; }
    std::vector<Light> lights(Vec3d feet) const;
    Light light(int k, Vec3d feet) const;

    const Ring ring;
    std::vector<float> seeds;
    bool growing = true;
    double height = 140;
    double progress = 0;
    bool active = false;
};

} // namespace pelorix::Brain
