#pragma once
// A generated climbing character: a root node (scaled by `scale`) over a hips joint and a chain of
// further joints, a skinned grid mesh of `vertices` vertices, and one clip "climb" of `seconds` in
// which the hips rise `perSecond` model units a second while every joint swings with a period of
// `period` seconds, so that any two poses `period` apart match.
#include "../../tools/gltfwrite/GlbWriter.h"
#include "model/GLTFModel.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace pelorix::climbfixture {

struct ClimbModelShape {
    int joints = 4;
    int vertices = 0;
    double seconds = 3;
    double period = 1.5;
    double perSecond = 0.2;
    float scale = 1;
    bool hipsMove = true;
    bool stepped = false;
};

inline gltfwrite::Bytes climbModelBytes(const ClimbModelShape& shape) {
    gltfwrite::Writer w;
    const int joints = std::max(shape.joints, 1);
    // Node 0 is the root, nodes 1 … joints the chain from the hips; the mesh node comes last.
    gltfwrite::Node root{.name = "root", .scale = {{shape.scale, shape.scale, shape.scale}}, .children = {1}};
    w.addNode(root);
    for (int j = 1; j <= joints; ++j) {
        gltfwrite::Node node{.name = j == 1 ? "hips" : "joint" + std::to_string(j),
                             .translation = {{0, j == 1 ? 1.0f : 0.1f, 0}}};
        if (j < joints) node.children.push_back(j + 1);
        w.addNode(node);
    }
    if (shape.vertices > 0) {
        gltfwrite::Primitive p;
        const int columns = 50;
        const int rows = (shape.vertices + columns - 1) / columns;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int v = r * columns + c;
                p.positions.insert(p.positions.end(), {float(c) * 0.01f, float(r) * 0.01f, 0});
                p.joints.insert(p.joints.end(), {std::uint16_t(v % joints), 0, 0, 0});
                p.weights.insert(p.weights.end(), {1, 0, 0, 0});
            }
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c) {
                const std::uint32_t a = std::uint32_t(r * columns + c), b = a + 1, d = a + columns, e = d + 1;
                p.indices.insert(p.indices.end(), {a, b, d, b, e, d});
            }
        w.addMesh({"body", {p}});
        std::vector<int> list;
        for (int j = 1; j <= joints; ++j)
            list.push_back(j);
        w.addSkin({list, {}});
        w.addNode({.name = "Body", .mesh = 0, .skin = 0});
    }

    gltfwrite::Clip clip{"climb", {}};
    std::vector<float> times;
    const int keys = int(std::lround(shape.seconds * 24)) + 1;
    for (int k = 0; k < keys; ++k)
        times.push_back(float(shape.seconds * k / (keys - 1)));
    gltfwrite::Channel lift{.node = 1, .path = "translation", .step = shape.stepped, .times = times};
    for (float t : times) {
        const double y = 1 + (shape.hipsMove ? shape.perSecond * t : -shape.perSecond * t);
        lift.values.insert(lift.values.end(), {0, float(y), 0});
    }
    clip.channels.push_back(lift);
    for (int j = 1; j <= joints; ++j) {
        gltfwrite::Channel turn{.node = j, .path = "rotation", .step = shape.stepped, .times = times};
        for (float t : times) {
            const double angle = 0.4 * std::sin(2 * std::numbers::pi * t / shape.period + j);
            turn.values.insert(turn.values.end(),
                               {float(std::sin(angle / 2)), 0, 0, float(std::cos(angle / 2))});
        }
        clip.channels.push_back(std::move(turn));
    }
    w.addClip(clip);
    return w.glb();
}

inline std::optional<GLTFModel> climbModel(const ClimbModelShape& shape) {
    const auto bytes = climbModelBytes(shape);
    auto model = GLTFModel::fromGLB(bytes);
    if (!model) return std::nullopt;
    return std::move(*model);
}

} // namespace pelorix::climbfixture
