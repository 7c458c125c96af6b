/*
 * Describes an alarm clock as a fixed list of coloured solids and works out where and how large it
 * stands at a paw. Parts can also be read from JSON and written to it, with shapes spelled by the
 * same names in both directions. Reading refuses a malformed part as a whole rather than filling
 * gaps.
 */
#include "props/AlarmParts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace pelorix {

std::string_view AlarmParts::name(Shape shape) {
    switch (shape) {
    case Shape::cylinder: return "cylinder";
    case Shape::torus: return "torus";
    case Shape::box: return "box";
    // Leaves the switch so that the return below serves the sphere and also any value outside the
    // enumeration.
    case Shape::sphere: break;
    }
    return "sphere";
}

// Searches through name, so the spellings live in one place; a new shape must be added to this
// list too. Case matters.
std::optional<AlarmParts::Shape> AlarmParts::shape(std::string_view text) {
    for (const Shape s : {Shape::cylinder, Shape::torus, Shape::box, Shape::sphere})
        if (name(s) == text) return s;
    return std::nullopt;
}

const std::vector<AlarmParts::Part>& AlarmParts::parts() {
    using S = Shape;
    // Rows give shape, size, position, turn and colour. The number of sizes depends on the shape:
    // three for a box, two for a cylinder or torus, one for a sphere. A turn of 1.5708 is a
    // quarter turn in radians. The table is built on the first call and shared afterwards.
    static const std::vector<Part> table{
        {S::cylinder, {0.5, 0.32}, {0, 0, 0}, {1.5708, 0, 0}, "d64541"},
        {S::torus, {0.47, 0.06}, {0, 0, 0.16}, {1.5708, 0, 0}, "f2c14e"},
        {S::cylinder, {0.43, 0.02}, {0, 0, 0.165}, {1.5708, 0, 0}, "fbf6ea"},
        {S::box, {0.04, 0.09, 0.01}, {0, 0.33, 0.18}, {0, 0, 0}, "3a3a3a"},
        {S::box, {0.04, 0.09, 0.01}, {0, -0.33, 0.18}, {0, 0, 0}, "3a3a3a"},
        {S::box, {0.09, 0.04, 0.01}, {0.33, 0, 0.18}, {0, 0, 0}, "3a3a3a"},
        {S::box, {0.09, 0.04, 0.01}, {-0.33, 0, 0.18}, {0, 0, 0}, "3a3a3a"},
        {S::box, {0.05, 0.2, 0.012}, {-0.078, 0.062, 0.185}, {0, 0, 0.9}, "2b2b2b"},
        {S::box, {0.035, 0.3, 0.012}, {0.072, 0.132, 0.19}, {0, 0, -0.5}, "2b2b2b"},
        {S::sphere, {0.045}, {0, 0, 0.2}, {0, 0, 0}, "2b2b2b"},
        {S::sphere, {0.2}, {-0.3, 0.47, -0.02}, {0, 0, 0}, "f2c14e"},
        {S::sphere, {0.2}, {0.3, 0.47, -0.02}, {0, 0, 0}, "f2c14e"},
        {S::cylinder, {0.025, 0.16}, {0, 0.56, 0}, {0, 0, 0}, "8a8a8a"},
        {S::sphere, {0.05}, {0, 0.64, 0}, {0, 0, 0}, "f2c14e"},
        {S::cylinder, {0.045, 0.16}, {-0.28, -0.5, 0}, {0, 0, -0.45}, "3a3a3a"},
        {S::cylinder, {0.045, 0.16}, {0.28, -0.5, 0}, {0, 0, 0.45}, "3a3a3a"},
    };
    return table;
}

std::optional<AlarmParts::Placed> AlarmParts::place(Vec3d paw, double share, double petHeight) {
    // Written as negations so that NaN is refused along with zero and negatives. An infinite share
    // passes and is capped at 1 below.
    if (!(share > 0) || !(petHeight > 0) || !std::isfinite(petHeight)) return std::nullopt;
    const double w = petHeight * size * std::min(share, 1.0);
    // Both offsets scale with w, so at half the share the shift from the paw halves as well.
    return Placed{{paw.x, paw.y - drop * w, paw.z + front * w}, w};
}

// Reads hexadecimal digits of either case. Text it cannot read gives 0, the same answer as
// "000000".
std::uint32_t AlarmParts::rgb(std::string_view colour) {
    // Eight digits of four bits just fill the 32-bit value.
    if (colour.empty() || colour.size() > 8) return 0;
    std::uint32_t value = 0;
    for (const char c : colour) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return 0;
        // Moves the earlier digits up by four bits: "d6" gives 13, then 13 * 16 + 6 = 214.
        value = value << 4 | std::uint32_t(digit);
    }
    // Keeps the last six digits, so "ff3a3a3a" gives 0x3a3a3a.
    return value & 0xFFFFFF;
}

std::optional<AlarmParts::Part> AlarmParts::Part::fromJson(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    // Reads a list of finite numbers with at least the given count; one bad entry refuses the
    // whole list.
    const auto numbers = [&json](const char* key, std::size_t least) -> std::optional<std::vector<double>> {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_array() || it->size() < least) return std::nullopt;
        std::vector<double> out;
        for (const auto& v : *it) {
            if (!v.is_number()) return std::nullopt;
            const double d = v.get<double>();
            if (!std::isfinite(d)) return std::nullopt;
            out.push_back(d);
        }
        return out;
    };
    const auto shapeIt = json.find("shape");
    const auto colourIt = json.find("colour");
    if (shapeIt == json.end() || !shapeIt->is_string() || colourIt == json.end() || !colourIt->is_string())
        return std::nullopt;
    const auto shape = AlarmParts::shape(shapeIt->get<std::string>());
    auto size = numbers("size", 1);
    auto at = numbers("at", 3);
    auto turn = numbers("turn", 3);
    // The helper checks the lower limit alone, so the exact count of three is settled here, before
    // anything is moved out.
    if (!shape || !size || !at || !turn || at->size() != 3 || turn->size() != 3) return std::nullopt;
    return Part{*shape, std::move(*size), std::move(*at), std::move(*turn), colourIt->get<std::string>()};
}

nlohmann::json AlarmParts::Part::toJson() const {
    return {{"shape", std::string(name(shape))}, {"size", size}, {"at", at}, {"turn", turn}, {"colour", colour}};
}

} // namespace pelorix
