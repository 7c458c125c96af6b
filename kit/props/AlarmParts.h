#pragma once
// The alarm clock the pet holds in its right paw: sixteen primitive shapes in a space where the
// clock's body is one unit across, and where the clock goes for a paw, a share and a pet height.
#include "model/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct AlarmParts {
    enum class Shape { cylinder, torus, box, sphere };
    // size: cylinder radius and height, torus ring and pipe radius, box width, height and length,
    // sphere radius; a shorter list repeats its first value. turn: angles about x, y and z.
    struct Part {
        Shape shape = Shape::box;
        std::vector<double> size;
        std::vector<double> at;
        std::vector<double> turn;
        std::string colour; // RRGGBB
        friend bool operator==(const Part&, const Part&) = default;

        static std::optional<Part> fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
    };
    struct Placed {
        Vec3d at;
        double width;
    };

    static constexpr double size = 0.22;
    static constexpr double front = 0.2;
    static constexpr double drop = 0.1;
    static constexpr std::string_view bone = "mixamorigRightHand";

    static std::string_view name(Shape shape);
    static std::optional<Shape> shape(std::string_view name);
    static const std::vector<Part>& parts();
    // Nothing unless the share and the pet height are above 0.
    static std::optional<Placed> place(Vec3d paw, double share, double petHeight);
    // The colour text as 0xRRGGBB; black when it does not read as hexadecimal.
    static std::uint32_t rgb(std::string_view colour);
};

} // namespace pelorix
