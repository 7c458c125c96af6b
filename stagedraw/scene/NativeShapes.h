#pragma once
// Shapes built in code rather than loaded from models: the UV sphere (the rock group's balls and
// mounds, the waterfall's balls), a small patterned cloth texture, and the node that draws translucent
// parts over a depth pass of their own so that they hide their own backs. The looks of the coded props
// (the bug, the rocks, the picnic) hand their colours and parts to these.
//
// Translucent parts are drawn at the cap opacity of 0.45. The renderer composes premultiplied colours
// in display (sRGB-encoded) values, so a colour drawn at that opacity shows as exactly 0.45 of its
// display value: a capped colour needs no correction of its own here and is its plain linear colour.
#include "draw/Geometry.h"
#include "draw/Material.h"
#include "draw/Node.h"
#include "model/Math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct NativeShapes {
    // The opacity of translucent drawing.
    static constexpr float alphaCap = 0.45f;

    // A prop built from shapes: its top node, its materials in order of first use (the props holder
    // fades them), and the sub-nodes it reaches by name.
    struct Made {
        std::unique_ptr<draw::Node> node;
        std::vector<std::shared_ptr<draw::Material>> materials;
        std::map<std::string, draw::Node*> named;
    };
    // One translucent part: a shape, its material and its place.
    struct Part {
        std::shared_ptr<const draw::GeometrySource> shape;
        std::shared_ptr<draw::Material> material;
        Mat4f transform;
    };
    // The display colour of a point (u, v) of a cloth, each 0 to 1 with v upward: red, green, blue,
    // each 0 to 1, sRGB-encoded.
    using Painter = std::function<std::array<double, 3>(double u, double v)>;

    // The linear colour of a 0xRRGGBB value drawn at the cap opacity.
    static Vec3f cappedColour(std::uint32_t rgb);

    // A unit sphere of `segments` around and `rings` from the top pole, down to the polar angle
    // `theta` (π for the whole sphere, π/2 for an open dome); both counts at least 1.
    static std::shared_ptr<const draw::GeometrySource> sphere(int segments, int rings, double theta);

    // The parts, each drawn twice: first into the depth buffer only, then in colour against it.
    static std::unique_ptr<draw::Node> capped(const std::vector<Part>& parts);

    // A cloth of `repeat` cells across and down, `cells` pixels a cell, painted pixel by pixel, as an
    // unlit, translucent material at the cap opacity with nearest sampling.
    static std::shared_ptr<draw::Material> pattern(const Painter& paint, std::array<int, 2> repeat, int cells);

    // The coded props. The bug comes with its two pictures, wings up (shown first) and wings down,
    // which the props holder alternates; the rock group names its "boulder", "plant" and "mound"
    // groups; the picnic knows "blanket" and "basket" only.
    struct Bug {
        Made made;
        std::vector<std::shared_ptr<const draw::Image>> pictures;
    };
    static Bug bug();
    static Made rock(double h);
    static std::optional<Made> picnic(std::string_view name);
};

} // namespace pelorix
