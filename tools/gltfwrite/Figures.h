#pragma once
// Humanoid figures made with the writer, for the rig's tests, benchmarks and fuzz seeds: a standing
// body on a skeleton with the common humanoid bone names ("mixamorig:Hips" ...), facing +z with +y up
// and its left side at +x. Options add two wing panels standing out behind the back (skinned to the
// chest, with no wing bones, as winged characters are modelled), a tail behind the hips instead (a
// fox's shape), and an idle clip. `density` scales the vertex count: 1 gives about 600 vertices, 10
// about 30,000 (a dragon-sized model).
#include "GlbWriter.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace pelorix::gltfwrite::figures {

struct Options {
    int density = 1;
    bool wings = true;
    bool tail = false;
    bool idle = true;
};

// Joint nodes in skin order: name, parent (−1 for the root) and local translation.
struct Bone {
    const char* name;
    int parent;
    float x, y, z;
};

inline const std::vector<Bone>& skeleton() {
    static const std::vector<Bone> bones{
        {"mixamorig:Hips", -1, 0, 1.0f, 0},          // 0
        {"mixamorig:Spine", 0, 0, 0.1f, 0},          // 1
        {"mixamorig:Spine1", 1, 0, 0.1f, 0},         // 2
        {"mixamorig:Spine2", 2, 0, 0.1f, 0},         // 3
        {"mixamorig:Neck", 3, 0, 0.15f, 0},          // 4
        {"mixamorig:Head", 4, 0, 0.1f, 0},           // 5
        {"mixamorig:LeftArm", 3, 0.2f, 0.1f, 0},     // 6
        {"mixamorig:LeftForeArm", 6, 0.25f, 0, 0},   // 7
        {"mixamorig:RightArm", 3, -0.2f, 0.1f, 0},   // 8
        {"mixamorig:RightForeArm", 8, -0.25f, 0, 0}, // 9
        {"mixamorig:LeftUpLeg", 0, 0.1f, -0.05f, 0}, // 10
        {"mixamorig:LeftLeg", 10, 0, -0.45f, 0},     // 11
        {"mixamorig:LeftFoot", 11, 0, -0.4f, 0},     // 12
        {"mixamorig:LeftToeBase", 12, 0, -0.08f, 0.1f},
        {"mixamorig:RightUpLeg", 0, -0.1f, -0.05f, 0}, // 14
        {"mixamorig:RightLeg", 14, 0, -0.45f, 0},
        {"mixamorig:RightFoot", 15, 0, -0.4f, 0},
        {"mixamorig:RightToeBase", 16, 0, -0.08f, 0.1f},
        {"mixamorig:Tail", 0, 0, 0, -0.1f}, // 18
    };
    return bones;
}

inline std::vector<std::array<float, 3>> bonePlaces() {
    std::vector<std::array<float, 3>> world;
    for (const Bone& b : skeleton()) {
        std::array<float, 3> p{b.x, b.y, b.z};
        if (b.parent >= 0)
            for (int c = 0; c < 3; ++c)
                p[std::size_t(c)] += world[std::size_t(b.parent)][std::size_t(c)];
        world.push_back(p);
    }
    return world;
}

struct MeshBuilder {
    Primitive p;

    std::uint32_t vertex(float x, float y, float z, std::uint16_t joint) {
        p.positions.insert(p.positions.end(), {x, y, z});
        p.joints.insert(p.joints.end(), {joint, 0, 0, 0});
        p.weights.insert(p.weights.end(), {1, 0, 0, 0});
        return std::uint32_t(p.positions.size() / 3 - 1);
    }

    // A grid of rows × columns vertices from a function of (row share, column share), with triangles;
    // `wrap` closes the columns into a ring.
    template <class F> void grid(int rows, int columns, bool wrap, F&& place) {
        const std::uint32_t first = std::uint32_t(p.positions.size() / 3);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const auto [x, y, z, joint] = place(float(r) / float(rows - 1),
                                                    float(c) / float(wrap ? columns : columns - 1));
                vertex(x, y, z, joint);
            }
        const int spans = wrap ? columns : columns - 1;
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c < spans; ++c) {
                const std::uint32_t a = first + std::uint32_t(r * columns + c);
                const std::uint32_t b = first + std::uint32_t(r * columns + (c + 1) % columns);
                const std::uint32_t d = a + std::uint32_t(columns), e = b + std::uint32_t(columns);
                p.indices.insert(p.indices.end(), {a, b, d, b, e, d});
            }
    }
};

struct Place {
    float x, y, z;
    std::uint16_t joint;
};

inline std::uint16_t torsoJoint(float y) {
    if (y < 1.05f) return 0;
    if (y < 1.15f) return 1;
    if (y < 1.25f) return 2;
    if (y < 1.42f) return 3;
    if (y < 1.5f) return 4;
    return 5;
}

inline Writer figure(const Options& o = {}) {
    const int d = o.density < 1 ? 1 : o.density;
    MeshBuilder m;
    const float pi = std::numbers::pi_v<float>;
    // The body: an elliptic tube from the hips to the top of the head, its back at z = −0.1.
    m.grid(12 * d, 16 * d, true, [&](float r, float c) {
        const float y = 0.95f + 0.65f * r, a = 2 * pi * c;
        return Place{0.15f * std::cos(a), y, 0.1f * std::sin(a), torsoJoint(y)};
    });
    // Legs: thin tubes down to the floor.
    for (int side : {1, -1})
        m.grid(8 * d, 6, true, [&](float r, float c) {
            const float y = 0.95f * (1 - r), a = 2 * pi * c;
            const std::uint16_t joint =
                std::uint16_t((side > 0 ? 10 : 14) + (y > 0.52f ? 0 : y > 0.12f ? 1 : 2));
            return Place{0.1f * float(side) + 0.04f * std::cos(a), y, 0.04f * std::sin(a), joint};
        });
    // Arms along x.
    for (int side : {1, -1})
        m.grid(6 * d, 6, true, [&](float r, float c) {
            const float x = float(side) * (0.15f + 0.5f * r), a = 2 * pi * c;
            const std::uint16_t joint = std::uint16_t((side > 0 ? 6 : 8) + (std::fabs(x) > 0.45f ? 1 : 0));
            return Place{x, 1.4f + 0.03f * std::cos(a), 0.03f * std::sin(a), joint};
        });
    if (o.wings)
        for (int side : {1, -1})
            m.grid(6 * d, 10 * d, false, [&](float r, float c) {
                return Place{float(side) * (0.08f + 0.52f * c), 1.28f + 0.2f * r + 0.1f * c,
                             -0.15f - 0.3f * c - 0.02f * r, 3};
            });
    if (o.tail)
        m.grid(4 * d, 6, true, [&](float r, float c) {
            const float a = 2 * pi * c;
            return Place{0.03f * std::cos(a), 1.0f + 0.03f * std::sin(a) - 0.2f * r, -0.1f - 0.5f * r, 18};
        });
    m.p.normals.assign(m.p.positions.size(), 0);
    for (std::size_t i = 0; i + 2 < m.p.normals.size(); i += 3)
        m.p.normals[i + 2] = 1;

    Writer w;
    w.addMaterial({.name = "skin", .baseColor = {0.6f, 0.4f, 0.3f, 1}, .metallic = 0, .roughness = 0.8f});
    m.p.material = 0;
    w.addMesh({"body", {m.p}});

    const auto& bones = skeleton();
    const auto world = bonePlaces();
    std::vector<float> inverseBind;
    std::vector<int> joints;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Node node{.name = bones[i].name, .translation = {{bones[i].x, bones[i].y, bones[i].z}}};
        for (std::size_t k = 0; k < bones.size(); ++k)
            if (bones[k].parent == int(i)) node.children.push_back(int(k));
        w.addNode(node);
        joints.push_back(int(i));
        const auto& p = world[i];
        inverseBind.insert(inverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1});
    }
    w.addNode({.name = "Body", .mesh = 0, .skin = 0});
    w.addSkin({joints, inverseBind});
    if (o.idle) {
        // A slow breath: the chest turns a little about x.
        const float s = std::sin(0.05f), c = std::cos(0.05f);
        w.addClip({"idle",
                   {{.node = 3, .path = "rotation", .times = {0, 1, 2}, .values = {0, 0, 0, 1, s, 0, 0, c, 0, 0, 0, 1}},
                    {.node = 0, .path = "translation", .times = {0, 2}, .values = {0, 1, 0, 0, 1, 0}}}});
    }
    return w;
}

} // namespace pelorix::gltfwrite::figures
