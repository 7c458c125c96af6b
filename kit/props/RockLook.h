#pragma once
// The rock of the rock scene, drawn without a model file: a boulder with moss and a crack, a fern of
// five fronds beside it and a mound of earth and sand that grows while the pet covers something.
// Each part is a stretched unit sphere or dome with a colour, a group that moves together and a
// transform within its group. Lengths are shares of the height the rock is built for.
#include "model/Math.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pelorix {

struct RockLook {
    enum class Shape { ball, mound };
    enum class Group { boulder, plant, mound, none };
    struct Part {
        Shape shape;
        std::uint32_t colour;
        Group group;
        Mat4d matrix;
    };

    static constexpr std::uint32_t rock = 0x7A6A5C, shade = 0x564A41, lit = 0x9A8A7A, moss = 0x6F8A4A,
                                   fern = 0x4F7A3A, frond = 0x6C9A48, sand = 0xD2B48A, earth = 0x8A6A48;
    // Mesh resolutions: around, and from pole to pole (ball) or from the top to the rim (mound).
    static constexpr std::array<int, 2> ballSegments{28, 18};
    static constexpr std::array<int, 2> moundSegments{32, 12};

    static std::string_view name(Group group);
    static std::vector<Part> parts(double h);
    static Vec3d groupPlace(Group group, double h);
    // How far the boulder and fern sit below their place for the frame's "prop" cue.
    static double sunk(double prop, double h);
    static double grown(std::string_view phase, double progress);
    static Vec3d mound(double grown);
};

} // namespace pelorix
