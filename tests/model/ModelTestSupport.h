#pragma once
// Shared by the model tests: printing of failures, and small models made with the writer.
#include "../../tools/gltfwrite/GlbWriter.h"
#include "model/GLTFModel.h"

#include <gtest/gtest.h>
#include <ostream>

namespace pelorix {

inline void PrintTo(const GLTFFailure& failure, std::ostream* os) {
    *os << failure.describe();
}

namespace testmodel {

using gltfwrite::Bytes;
using gltfwrite::Json;

inline GLTFModel load(const Bytes& bytes) {
    auto got = GLTFModel::fromGLB(bytes);
    if (!got.ok()) ADD_FAILURE() << got.problem().describe();
    return std::move(got).value();
}

inline GLTFFailure failureOf(const Bytes& bytes) {
    const auto got = GLTFModel::fromGLB(bytes);
    if (got.ok()) {
        ADD_FAILURE() << "the model was built";
        return {};
    }
    return got.problem();
}

inline Bytes packed(const Json& document, const Bytes& bin) {
    return gltfwrite::pack(document.dump(), &bin);
}

// The inverse of a translation, as a column-major list.
inline std::vector<float> inverseTranslation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1};
}

// A small skinned figure:
//   0 "Armature" (children 1 and 4)
//   1 "mixamorig:Hips" at (0, 1, 0), child 2
//   2 "mixamorig:Spine" at (0, 0.5, 0) under Hips, child 3
//   3 "tail tip.001" at (0, 0.5, 0) under Spine
//   4 "Body": mesh 0 with skin 0 (joints 1, 2, 3)
// The mesh has four vertices, one column up the figure: vertex k follows joint k (k < 3) fully, and
// vertex 3 is split half and half between Hips and Spine. Clips: "walk" (linear, Hips moves and the
// Spine turns), "wave" (step, tail scale).
inline gltfwrite::Writer figure() {
    gltfwrite::Writer w;
    gltfwrite::Mesh mesh{"body", {}};
    gltfwrite::Primitive p;
    p.positions = {0, 1, 0, 0, 1.5f, 0, 0, 2, 0, 1, 1.25f, 0};
    p.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    p.joints = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0};
    p.weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0};
    p.indices = {0, 1, 3, 1, 2, 3};
    p.material = 0;
    mesh.primitives.push_back(p);
    w.addMaterial({.name = "fur", .baseColor = {0.8f, 0.4f, 0.2f, 1}, .metallic = 0, .roughness = 0.7f});
    const int meshIndex = w.addMesh(mesh);
    std::vector<float> inverseBind;
    for (float y : {1.0f, 1.5f, 2.0f}) {
        const auto m = inverseTranslation(0, y, 0);
        inverseBind.insert(inverseBind.end(), m.begin(), m.end());
    }
    w.addNode({.name = "Armature", .children = {1, 4}});
    w.addNode({.name = "mixamorig:Hips", .translation = {{0, 1, 0}}, .children = {2}});
    w.addNode({.name = "mixamorig:Spine", .translation = {{0, 0.5f, 0}}, .children = {3}});
    w.addNode({.name = "tail tip.001", .translation = {{0, 0.5f, 0}}});
    w.addNode({.name = "Body", .mesh = meshIndex, .skin = 0});
    w.addSkin({{1, 2, 3}, inverseBind});
    const float s = std::sqrt(0.5f);
    w.addClip({"walk",
               {{.node = 1, .path = "translation", .times = {0, 1, 2}, .values = {0, 1, 0, 1, 1, 0, 2, 1, 0}},
                {.node = 2, .path = "rotation", .times = {0, 2}, .values = {0, 0, 0, 1, 0, 0, s, s}}}});
    w.addClip(
        {"wave",
         {{.node = 3, .path = "scale", .step = true, .times = {0, 0.5f}, .values = {1, 1, 1, 2, 2, 2}}}});
    return w;
}

} // namespace testmodel
} // namespace pelorix
