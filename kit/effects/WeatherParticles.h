#pragma once
// What a weather scene looks like: falling snow, slanting rain or rising sun motes in three fixed
// pools, the warm key light of a sunny scene and the one snowflake the pet catches in its mouth.
// x is measured from the horizontal centre of the effects area, y upward from its bottom edge.
#include "model/Math.h"
#include "platform/RawEnum.h"
#include "platform/Result.h"
#include "protocol/Brain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain {

class WeatherParticles {
  public:
    enum class Effect { snow, rain, sun };

    struct Scene {
        Effect effect = Effect::snow;
        int level = 0;
        double strength = 0;
        std::optional<double> catchSeconds;
        double catchLength = 1;
        friend bool operator==(const Scene&, const Scene&) = default;

        // {"effect", "level", "strength", "catchSeconds" (left out when absent), "catchLength"}.
        std::optional<std::string> json() const;
        static Result<Scene> fromJson(std::string_view text);
    };

    struct Look {
        int pool = 0;
        double size = 0;
        int shape = 0;
        std::uint32_t color = 0;
        std::uint32_t rim = 0;
        friend bool operator==(const Look&, const Look&) = default;
    };

    struct Pool {
        explicit Pool(Look lookIn);
        Look look;
        std::vector<float> x, y, speed, phase;
    };

    static constexpr Look snowLook{120, 7, 0, 0xFFFFFF, 0x96AAC6};
    static constexpr Look rainLook{90, 14, 1, 0xAAC4E0, 0xAAC4E0};
    static constexpr Look sunLook{28, 8, 2, 0xFFF2C8, 0xD9963A};
    static constexpr std::uint32_t sunWarm = 0xFFD9A0;
    static constexpr double edge = 44;
    static constexpr std::array<double, 4> levelShare{0, 0.35, 0.65, 1.0};

    explicit WeatherParticles(Brain::Random random);
    WeatherParticles(const WeatherParticles&) = delete;
    WeatherParticles& operator=(const WeatherParticles&) = delete;

    void update(const std::optional<Scene>& scene, double dt, double w, double h, std::optional<Vec2d> mouth);

    // The shown effect's pool, absent when nothing is shown.
    const Pool* pool() const;
    // The key light's colour in linear light.
    Vec3d keyColor() const;
    // sRGB decoding of one 8-bit channel.
    static double linear(double channel);
    // How many particles of an effect's pool are live at a level.
    static int liveCount(Effect effect, int level);

    Pool snow, rain, motes;
    std::optional<Effect> shown;
    int count = 0;
    double opacity = 0;
    double keyWarm = 0;
    double keyLift = 1;
    int scenes = 0;
    double clock = 0;
    Brain::Random random;

  private:
    Pool& poolOf(Effect effect);
    void seed(Effect effect, double w, double h);
};

} // namespace pelorix::Brain

PELORIX_RAW_NAMES(pelorix::Brain::WeatherParticles::Effect, "snow", "rain", "sun");
