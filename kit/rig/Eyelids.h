#pragma once
// The lids drawn over a character's eyes: a small dome over each eye that slides down to close it. Read
// from the character file's "eyes" object; gives the lid mesh, one placement per eye in the head
// bone's space, the lid's scale and offset for a closing (0 open, 1 closed) and the easing of the
// closing over time. The drawing itself (texture, scene nodes) belongs to the native stage.
#include "model/Math.h"

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

struct Eyelids {
    static constexpr double reach = 1.6; // the lid's width and travel, in half sizes of the eye
    static constexpr double dome = 0.42; // height of the lid mesh at its centre
    static constexpr double off = 0.1;   // height of the lid mesh at its rim
    static constexpr int segments = 28;
    static constexpr double seconds = 0.3; // open to closed, or back
    static constexpr int side = 96;        // side of the lid texture, in pixels
    static constexpr double shade = 0.9;   // factor on each channel of `lid` for the texture's lid colour
    static constexpr double solid = 0.68;  // share of the texture's radius that is fully opaque

    std::string bone;            // the node carrying the lids (the head)
    std::array<Vec3d, 2> at{};   // each eye's centre, in the bone's space
    std::array<Vec3d, 2> out{};  // each eye's outward direction, as written (length within 0.01 of 1)
    Vec2d size{};                // the eye's half width and half height
    std::uint32_t lid = 0;       // 0xRRGGBB
    std::uint32_t lash = 0;      // 0xRRGGBB
    Vec3d up{0, 1, 0};           // the bone's up direction for the lids

    // The value of the character file's key "eyes" (null for a missing key); absent when refused.
    static std::optional<Eyelids> read(const nlohmann::json* value);

    struct Mesh {
        std::vector<Vec3d> positions;
        std::vector<Vec3d> normals;
        std::vector<Vec2d> uvs;
        std::vector<std::uint32_t> indices;
    };
    // A fan of 30 vertices and 28 triangles spanning −1…1, domed toward +z; the same for every character.
    static Mesh disc();

    struct Holder {
        Vec3d position;
        Quatd rotation; // the lid's +z looks out of the eye, its +y up
        Vec3d scale;
        friend bool operator==(const Holder&, const Holder&) = default;
    };
    std::vector<Holder> holders() const;

    struct Lid {
        bool visible = false;
        double scaleY = 0;
        double y = 0;
        friend bool operator==(const Lid&, const Lid&) = default;
    };
    // The lid of a closing, clamped to 0…1.
    Lid lidAt(double closing) const;

    // The shown closing moved toward the wanted one: a full travel takes `seconds`; snap jumps.
    static double step(double current, double target, double dt, bool snap);

    friend bool operator==(const Eyelids&, const Eyelids&) = default;
};

} // namespace pelorix
