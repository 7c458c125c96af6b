// Sampling a skinned mesh, posing the samples, and measuring how far they moved.
#include "rig/SkinSamples.h"

#include "../model/ModelTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pelorix {
namespace {

using testmodel::load;

// One skinned node over a mesh of the given vertices, every vertex fully on joint 0.
gltfwrite::Writer skinned(std::vector<float> positions) {
    // Counted before the move on the next line empties the vector.
    const std::size_t n = positions.size() / 3;
    gltfwrite::Primitive p{.positions = std::move(positions)};
    for (std::size_t v = 0; v < n; ++v) {
        p.joints.insert(p.joints.end(), {0, 0, 0, 0});
        p.weights.insert(p.weights.end(), {1, 0, 0, 0});
    }
    gltfwrite::Writer w;
    w.addMesh({"m", {p}});
    // The joint is node 0 and the mesh node 1; the tests rely on these indices. The inverse bind
    // takes the joint's height of 1 away again, so at rest vertices stay where the mesh has them.
    w.addNode({.name = "joint", .translation = {{0, 1, 0}}});
    w.addNode({.name = "mesh", .translation = {{100, 0, 0}}, .mesh = 0, .skin = 0});
    w.addSkin({{0}, testmodel::inverseTranslation(0, 1, 0)});
    return w;
}

TEST(SkinSamples, EvenSpreadThenTheExtremes) {
    // 1000 vertices along x; y lowest at 501 and highest at 2; z flat (both extremes are vertex 0).
    std::vector<float> positions;
    for (int i = 0; i < 1000; ++i)
        positions.insert(positions.end(), {float(i), i == 501 ? -5.0f : i == 2 ? 5.0f : 0, 0});
    const auto s = SkinSamples::make(load(skinned(positions).glb()));
    ASSERT_TRUE(s.has_value());
    // 250 samples with a stride of 4 cover 0 to 996. Of the six extremes, the lowest x and both of
    // z are vertex 0, already taken, so only three are added: 999, 501 and 2.
    ASSERT_EQ(s->vertices().size(), 253u);
    for (std::size_t k = 0; k < 250; ++k)
        EXPECT_EQ(s->vertices()[k], 4 * k);
    EXPECT_EQ(s->vertices()[250], 999u);
    EXPECT_EQ(s->vertices()[251], 501u);
    EXPECT_EQ(s->vertices()[252], 2u);
    EXPECT_EQ(s->node(), 1u);
    EXPECT_EQ(s->skin(), 0u);
    EXPECT_EQ(s->positions().size(), 3 * 253u);
    // The arrays are indexed by sample, not by vertex: sample 251 is vertex 501, whose y is −5.
    EXPECT_EQ(s->positions()[3 * 251 + 1], -5.0f);
    EXPECT_EQ(s->joints().size(), 4 * 253u);
    EXPECT_EQ(s->weights()[4 * 252], 1.0f);
}

TEST(SkinSamples, SmallMeshesAreSampledWhole) {
    std::vector<float> positions;
    for (int i = 0; i < 256; ++i)
        positions.insert(positions.end(), {float(i % 7), float(-i), float(i)});
    const auto all = SkinSamples::make(load(skinned(positions).glb()));
    ASSERT_TRUE(all.has_value());
    // 256 is above the 250 of the even spread, yet no vertex is left out and the extremes are not
    // repeated.
    EXPECT_EQ(all->vertices().size(), 256u);
    const auto single = SkinSamples::make(load(skinned({1, 2, 3}).glb()));
    ASSERT_TRUE(single.has_value());
    // All six extremes fall on the one vertex, which is still listed once.
    EXPECT_EQ(single->vertices(), (std::vector<std::size_t>{0}));
}

TEST(SkinSamples, AbsentWithoutExactlyOneUsableSkinnedMesh) {
    gltfwrite::Writer two = skinned({0, 0, 0});
    // Both nodes use the same mesh and skin; what counts is the number of skinned nodes, since one
    // set of samples could not stand for two.
    two.addNode({.name = "second", .mesh = 0, .skin = 0});
    EXPECT_FALSE(SkinSamples::make(load(two.glb())).has_value());

    gltfwrite::Writer none;
    none.addMesh({"m", {{.positions = {0, 0, 0}}}});
    none.addNode({.name = "mesh", .mesh = 0});
    EXPECT_FALSE(SkinSamples::make(load(none.glb())).has_value());

    // Joints without weights: no samples rather than a read past the weights.
    gltfwrite::Writer jointsOnly;
    jointsOnly.addMesh({"m", {{.positions = {0, 0, 0}, .joints = {0, 0, 0, 0}}}});
    jointsOnly.addNode({.name = "joint"});
    jointsOnly.addNode({.name = "mesh", .mesh = 0, .skin = 0});
    jointsOnly.addSkin({{0}, {}});
    EXPECT_FALSE(SkinSamples::make(load(jointsOnly.glb())).has_value());

    // The mesh and skin are in order here, but there is no vertex to sample.
    gltfwrite::Writer empty = skinned({});
    EXPECT_FALSE(SkinSamples::make(load(empty.glb())).has_value());

    gltfwrite::Writer noPrimitives;
    noPrimitives.addMesh({"m", {}});
    noPrimitives.addNode({.name = "joint"});
    noPrimitives.addNode({.name = "mesh", .mesh = 0, .skin = 0});
    noPrimitives.addSkin({{0}, {}});
    EXPECT_FALSE(SkinSamples::make(load(noPrimitives.glb())).has_value());
}

TEST(SkinSamples, PointsFollowTheJointsNotTheMeshNode) {
    const GLTFModel m = load(testmodel::figure().glb());
    const auto s = SkinSamples::make(m);
    ASSERT_TRUE(s.has_value());
    const auto world = m.world(m.local(m.clip("walk"), 1));
    // The caller supplies the world matrices through a function, so the same samples can be posed
    // by any source, not just a clip.
    const auto points = s->points(m, [&](std::size_t node) { return world[node]; });
    ASSERT_EQ(points.size(), 4u);
    const float h = std::sqrt(0.5f);
    // The last vertex hangs half on each of two joints, so its place is the mean of where either
    // would carry it: x is (2 + 1.884) / 2, about 1.942, and y (1.25 + 2.030) / 2, about 1.640.
    const Vec3f expected[] = {{1, 1, 0},
                              {1, 1.5f, 0},
                              {1 - 0.5f * h, 1.5f + 0.5f * h, 0},
                              (Vec3f{2, 1.25f, 0} + Vec3f{1 + h * 1.25f, 1.5f + h * 0.75f, 0}) * 0.5f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5) << i;
        EXPECT_NEAR(points[i].z, expected[i].z, 1e-5) << i;
    }

    // The mesh node stands 100 to the right; its samples stay with the joint.
    const GLTFModel moved = load(skinned({0, 1, 0}).glb());
    const auto one = SkinSamples::make(moved);
    ASSERT_TRUE(one.has_value());
    const auto restWorld = moved.world(moved.local(nullptr, 0));
    const auto p = one->points(moved, [&](std::size_t node) { return restWorld[node]; });
    ASSERT_EQ(p.size(), 1u);
    // The inverse bind lowers the vertex from 1 to 0 and the joint lifts it back to 1. Applying
    // the mesh node too would put x at 100; glTF leaves that node's transform out for skinned
    // meshes.
    EXPECT_EQ(p[0], (Vec3f{0, 1, 0}));
}

TEST(SkinSamples, MovedMeasuresInThePlaneOfTheScreen) {
    const std::vector<Vec3f> a{{0, 0, 0}, {1, 1, 1}};
    const std::vector<Vec3f> deeper{{0, 0, 9}, {1, 1, -4}};
    const std::vector<Vec3f> shifted{{3, 4, 0}, {1, 2, 1}};
    const std::vector<Vec3f> shorter{{0, 0, 0}};
    const std::vector<Vec3f> lost{{std::nanf(""), 0, 0}, {1, 1, 1}};
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SkinSamples::moved(a, &a), 0);
    // Only z differs, and depth does not count: a move straight toward the viewer reads as
    // standing still.
    EXPECT_EQ(SkinSamples::moved(deeper, &a), 0);
    // The largest single move counts, not the sum or the mean: the points move by 5 and by 1, and
    // the result is 5.
    EXPECT_EQ(SkinSamples::moved(shifted, &a), 5);
    // Samples that cannot be compared, through different counts or no earlier set, give infinity,
    // which no threshold takes for still.
    EXPECT_EQ(SkinSamples::moved(shorter, &a), inf);
    EXPECT_EQ(SkinSamples::moved(a, nullptr), inf);
    EXPECT_EQ(SkinSamples::moved({}, &shorter), inf);
    // Comparisons with NaN are false, so a plain maximum could skip the lost point and report 0;
    // infinity keeps it from passing as still.
    EXPECT_EQ(SkinSamples::moved(lost, &a), inf);
}

TEST(SkinSamples, StillDistanceByBackingScale) {
    const std::pair<double, double> cases[] = {
        {1, 0.5},  {2, 0.25},      {3, 0.25},           {0, 0.5},
        {-1, 0.5}, {1.5, 1.0 / 3}, {std::nan(""), 0.5}, {std::numeric_limits<double>::infinity(), 0.5}};
    // Half a pixel in points, 0.5 / scale, with the scale held between 1 and 2: 1.5 gives 1/3, and
    // 3 gives the same 0.25 as 2. An infinite scale is not held at 2 but treated as 1, like NaN.
    for (const auto& [scale, still] : cases)
        EXPECT_DOUBLE_EQ(SkinSamples::stillPoints(scale), still) << scale;
}

} // namespace
} // namespace pelorix
