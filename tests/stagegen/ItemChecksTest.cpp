#include "ItemChecks.h"

#include "GlbWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

namespace {

using pelorix::GLTFModel;
namespace gw = pelorix::gltfwrite;

// A cube as six faces of two triangles each, every face with its own four corners (as a colour
// border copies a point), outward winding.
gw::Primitive cube() {
    gw::Primitive prim;
    const float faces[6][4][3] = {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                  {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
                                  {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}};
    for (const auto& face : faces) {
        const auto base = std::uint32_t(prim.positions.size() / 3);
        for (const auto& corner : face)
            prim.positions.insert(prim.positions.end(), corner, corner + 3);
        prim.indices.insert(prim.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return prim;
}

GLTFModel modelOf(const gw::Primitive& prim) {
    gw::Writer w;
    gw::Node node;
    node.name = "item";
    node.mesh = w.addMesh({"item", {prim}});
    w.addNode(node);
    w.setRoots({0});
    const auto bytes = w.glb();
    auto model = GLTFModel::fromGLB(std::span(bytes.data(), bytes.size()));
    EXPECT_TRUE(model);
    return std::move(*model);
}

TEST(ItemChecks, AClosedSurfaceWithCopiedCornersIsSound) {
    EXPECT_TRUE(pelorix::stagegen::meshFaults(modelOf(cube())).empty());
}

TEST(ItemChecks, EachFaultOfASurfaceIsNamed) {
    struct Case {
        const char* name;
        void (*spoil)(gw::Primitive&);
        const char* expect;
    };
    const Case cases[] = {
        {"a missing triangle leaves a hole", [](gw::Primitive& p) { p.indices.resize(p.indices.size() - 3); },
         "edges on a hole"},
        {"a triangle turned over",
         [](gw::Primitive& p) { std::swap(p.indices[1], p.indices[2]); }, "turned the wrong way"},
        {"a fin of no area between two corners",
         [](gw::Primitive& p) {
             p.positions.insert(p.positions.end(), {0.5f, 0.5f, 1, 0.5f, 0.5f, 1.0001f, 0.6f, 0.5f, 1});
             const auto n = std::uint32_t(p.positions.size() / 3);
             p.indices.insert(p.indices.end(), {n - 3, n - 2, n - 1, n - 3, n - 1, n - 2});
         },
         "sliver triangles"},
    };
    for (const Case& c : cases) {
        gw::Primitive prim = cube();
        c.spoil(prim);
        const auto faults = pelorix::stagegen::meshFaults(modelOf(prim));
        ASSERT_FALSE(faults.empty()) << c.name;
        bool named = false;
        for (const auto& f : faults)
            named = named || f.find(c.expect) != std::string::npos;
        EXPECT_TRUE(named) << c.name << ": " << faults.front();
    }
}

// A round body: a ball of radius 0.5 standing on the floor, its surface sampled evenly.
TEST(ItemChecks, ASeatMeasuresGapAndDepthAgainstTheBody) {
    std::vector<pelorix::Vec3f> points, normals;
    const int count = 4000;
    for (int i = 0; i < count; ++i) {
        const double y = 1 - 2 * (i + 0.5) / count, r = std::sqrt(1 - y * y), a = i * 2.399963229728653;
        const pelorix::Vec3f n{float(r * std::cos(a)), float(y), float(r * std::sin(a))};
        points.push_back(pelorix::Vec3f{0, 0.5f, 0} + n * 0.5f);
        normals.push_back(n);
    }
    const pelorix::stagegen::BodySurface body(points, normals, 0.03);
    const auto item = modelOf(cube()); // a unit cube from 0 to 1
    const pelorix::Mat4f bone = pelorix::Mat4f::identity();
    // Scaled to a tenth and set on top of the body (its top at y 1): touching, not sunk.
    const auto onTop = pelorix::stagegen::seatOf(item, body, bone, 1, {-0.05, 1, -0.05}, {0, 0, 0}, 0.1);
    EXPECT_NEAR(onTop.size, 0.1, 1e-6);
    EXPECT_LT(onTop.gap, 0.01);
    EXPECT_EQ(onTop.sunk, 0);
    // Lifted a fifth above it: a gap.
    const auto floating = pelorix::stagegen::seatOf(item, body, bone, 1, {-0.05, 1.2, -0.05}, {0, 0, 0}, 0.1);
    EXPECT_NEAR(floating.gap, 0.2, 0.02);
    // Pushed into the middle: all of it sunk.
    const auto inside = pelorix::stagegen::seatOf(item, body, bone, 1, {-0.05, 0.45, -0.05}, {0, 0, 0}, 0.1);
    EXPECT_EQ(inside.sunk, 1);
}

} // namespace
