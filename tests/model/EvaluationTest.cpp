// Poses of a model: key search, local and world transforms, positions, skinned bounds, lookups.
#include "ModelTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pelorix {
namespace {

using Key = GLTFModel::Key;
using testmodel::load;

// A mismatch is reported at the lines in this helper and not at the call, so the test's name is
// what leads back to the caller.
void expectNear(Vec3f got, Vec3f want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The message gives row and column, since the loop runs column by column.
void expectNear(const Mat4f& got, const Mat4f& want, float tolerance = 1e-5f) {
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            EXPECT_NEAR(got.at(r, c), want.at(r, c), tolerance) << r << "," << c;
}

// A key is the index of the last time not after t, with the fraction of the way to the next. On a
// key the fraction is 0 at that index, never 1 at the one before. Times outside the list hold the
// nearest end, step channels drop the fraction, and a time that is not a number gives the first
// key.
TEST(ModelKey, SearchAndFraction) {
    const std::vector<float> times{0, 1, 2};
    struct Case {
        float t;
        bool step;
        Key expected;
    };
    const Case cases[] = {
        {-1, false, {0, 0}},
        {0, false, {0, 0}},
        {0.5f, false, {0, 0.5f}},
        {1, false, {1, 0}},
        {1.5f, false, {1, 0.5f}},
        {2, false, {2, 0}},
        {7, false, {2, 0}},
        {1.5f, true, {1, 0}},
        {std::nanf(""), false, {0, 0}},
        {std::numeric_limits<float>::infinity(), false, {2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GLTFModel::key(times, c.t, c.step), c.expected) << c.t;
    const std::vector<float> one{3};
    for (float t : {-5.0f, 3.0f, 9.0f})
        EXPECT_EQ(GLTFModel::key(one, t, false), (Key{0, 0}));
    // Of two equal times the later one is taken, so the span from 1 to 1, whose length of zero
    // could not be divided by, is never interpolated.
    const std::vector<float> repeated{0, 1, 1, 2};
    EXPECT_EQ(GLTFModel::key(repeated, 1, false), (Key{2, 0}));
    // The index 0 names no key here, so whoever uses the result must first see that the list isn't
    // empty.
    EXPECT_EQ(GLTFModel::key({}, 1, false), (Key{0, 0}));
}

// The time of 5 has no influence without a clip, and the matrices equal the rest transforms
// exactly.
TEST(ModelLocal, WithoutAClipEveryNodeRests) {
    const GLTFModel m = load(testmodel::figure().glb());
    const auto local = m.local(nullptr, 5);
    ASSERT_EQ(local.size(), 5u);
    for (std::size_t i = 0; i < local.size(); ++i)
        EXPECT_EQ(local[i], m.nodes()[i].rest());
}

TEST(ModelLocal, LinearTranslationAndSphericalRotation) {
    const GLTFModel m = load(testmodel::figure().glb());
    const GLTFModel::Clip* walk = m.clip("walk");
    ASSERT_NE(walk, nullptr);
    const auto local = m.local(walk, 0.5);
    expectNear(local[1].position(), {0.5f, 1, 0});
    // A quarter of the way from no turn to a quarter turn about z: 22.5 degrees.
    const float a = float(M_PI / 8);
    expectNear(local[2],
               GLTFModel::compose({0, 0.5f, 0}, {0, 0, std::sin(a / 2), std::cos(a / 2)}, {1, 1, 1}));
    // Nodes without a channel keep their own transform.
    EXPECT_EQ(local[3], m.nodes()[3].rest());
    // Past the last key the last key holds.
    expectNear(m.local(walk, 9)[1].position(), {2, 1, 0});
}

// At 0.25 the scale is still 1, where interpolation would give a value in between; from exactly
// 0.5 on the new key counts. The clip replaces only the scale, and the node's translation stays.
TEST(ModelLocal, StepHoldsEachKeyUntilTheNext) {
    const GLTFModel m = load(testmodel::figure().glb());
    const GLTFModel::Clip* wave = m.clip("wave");
    EXPECT_EQ(m.local(wave, 0.25)[3], GLTFModel::compose({0, 0.5f, 0}, {}, {1, 1, 1}));
    EXPECT_EQ(m.local(wave, 0.5)[3], GLTFModel::compose({0, 0.5f, 0}, {}, {2, 2, 2}));
}

GLTFModel oneNodeClip(std::vector<gltfwrite::Channel> channels,
                      std::optional<std::array<float, 16>> matrix = {}) {
    gltfwrite::Writer w;
    // The translation of 7 shows whether parts without a channel are kept. When a matrix is given
    // too, the matrix decides and the 7s must not appear.
    w.addNode({.name = "n", .translation = {{7, 7, 7}}, .matrix = matrix});
    w.addClip({"c", std::move(channels)});
    return load(w.glb());
}

// The keys are w = 2 and w = -1, which both mean no turn once brought to unit length. As their
// signs are opposite, one must be negated before blending; otherwise the midpoint of 1 and -1
// would be 0 and have no direction.
TEST(ModelLocal, RotationTakesTheShorterArcAndZeroKeysAreIdentity) {
    const GLTFModel opposite =
        oneNodeClip({{.node = 0, .path = "rotation", .times = {0, 1}, .values = {0, 0, 0, 2, 0, 0, 0, -1}}});
    expectNear(opposite.local(&opposite.clips()[0], 0.5)[0], GLTFModel::compose({7, 7, 7}, {}, {1, 1, 1}));
    // A quaternion of zeros can't be scaled to unit length without dividing by zero, so it counts
    // as no rotation, on the keys as well as between them.
    const GLTFModel zero =
        oneNodeClip({{.node = 0, .path = "rotation", .times = {0, 1}, .values = {0, 0, 0, 0, 0, 0, 0, 0}}});
    for (double t : {0.0, 0.5, 1.0})
        EXPECT_EQ(zero.local(&zero.clips()[0], t)[0], Mat4f::translation({7, 7, 7}));
}

TEST(ModelLocal, LaterChannelWinsAndMatrixNodesIgnoreClips) {
    const GLTFModel twice =
        oneNodeClip({{.node = 0, .path = "translation", .times = {0}, .values = {1, 0, 0}},
                     {.node = 0, .path = "translation", .times = {0}, .values = {0, 2, 0}}});
    // The second channel replaces the first as a whole: neither the sum (1, 2, 0) nor a mean of
    // the two comes out.
    EXPECT_EQ(twice.local(&twice.clips()[0], 0)[0].position(), (Vec3f{0, 2, 0}));
    // Columns are stored one after another, so the translation (3, 4, 5) stands in the last four
    // numbers.
    const std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    const GLTFModel fixed =
        oneNodeClip({{.node = 0, .path = "translation", .times = {0}, .values = {1, 0, 0}}}, matrix);
    EXPECT_EQ(fixed.local(&fixed.clips()[0], 0)[0], GLTFModel::matrix(matrix));
}

TEST(ModelLocal, TimesThatAreNotNumbersHoldAKey) {
    const GLTFModel m = load(testmodel::figure().glb());
    const GLTFModel::Clip* walk = m.clip("walk");
    // Not a number and minus infinity both hold the first key, and plus infinity holds the last,
    // so no such time reaches the matrices.
    expectNear(m.local(walk, std::nan(""))[1].position(), {0, 1, 0});
    expectNear(m.local(walk, std::numeric_limits<double>::infinity())[1].position(), {2, 1, 0});
    expectNear(m.local(walk, -std::numeric_limits<double>::infinity())[1].position(), {0, 1, 0});
}

TEST(ModelWorld, ChainsMultiplyFromTheRootWhateverTheFileOrder) {
    // File order: grandchild, child, root.
    gltfwrite::Writer w;
    // Each parent stands after its child, so a single pass in file order would need a parent's
    // world matrix before it exists.
    w.addNode({.name = "grandchild", .translation = {{0, 0, 3}}, .scale = {{2, 2, 2}}});
    w.addNode({.name = "child",
               .translation = {{0, 2, 0}},
               .rotation = {{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}},
               .children = {0}});
    w.addNode({.name = "root", .translation = {{1, 0, 0}}, .children = {1}});
    const GLTFModel m = load(w.glb());
    const auto local = m.local(nullptr, 0);
    const auto world = m.world(local);
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(world[2], local[2]);
    expectNear(world[1], local[2] * local[1]);
    expectNear(world[0], local[2] * local[1] * local[0]);
    // The child's offset of 2 in y added to the root's 1 in x gives (1, 2, 0). The grandchild adds
    // 3 along z, which the child's turn about z leaves alone, and its own scale doesn't move it.
    const auto positions = m.positions(nullptr, 0);
    expectNear(positions[0], {1, 2, 3});
    expectNear(positions[1], {1, 2, 0});
    // A short list counts missing nodes as the identity rather than reading past it.
    const auto partial = m.world(std::span<const Mat4f>(local).first(1));
    // Only the grandchild's matrix was passed, so its parents count as the identity and its own
    // translation is all that remains.
    expectNear(partial[0].position(), {0, 0, 3});
}

TEST(ModelBounds, SkinnedVerticesFollowTheirJoints) {
    const GLTFModel m = load(testmodel::figure().glb());
    const auto rest = m.bounds(nullptr, 0);
    ASSERT_TRUE(rest.has_value());
    expectNear(rest->min, {0, 1, 0});
    expectNear(rest->max, {1, 2, 0});

    // Walk at 1 s: the hips stand one to the right and the spine has turned 45 degrees about z.
    const auto moved = m.bounds(m.clip("walk"), 1);
    ASSERT_TRUE(moved.has_value());
    // Both the sine and the cosine of 45 degrees, so turning (x, y) gives (h * (x - y), h * (x +
    // y)).
    const float h = std::sqrt(0.5f);
    // The vertex lies 0.5 above the spine, which has moved to (1, 1.5, 0). Turned by 45 degrees it
    // comes to about (0.646, 1.854, 0).
    const Vec3f tail{1 - 0.5f * h, 1.5f + 0.5f * h, 0};
    // This vertex belongs half to the hips and half to the spine. The hips carry it to (2, 1.25,
    // 0), the spine to about (1.884, 2.030, 0), and the mean has x of about 1.942. The box takes
    // its largest x from here and its largest y from the tail.
    const Vec3f split = (Vec3f{2, 1.25f, 0} + (Vec3f{h * 1.25f, h * 0.75f, 0} + Vec3f{1, 1.5f, 0})) * 0.5f;
    expectNear(moved->min, {tail.x, 1, 0});
    expectNear(moved->max, {split.x, tail.y, 0});
}

// One vertex at (1, 2, 3), whose only joint is node 1, five up. At full weight on that joint it
// lands at (1, 7, 3); the mesh node's shift of 10 doesn't enter, so an x near 11 reveals that
// skinning was not applied.
gltfwrite::Writer skinnedSingle(std::vector<std::uint16_t> joints, std::vector<float> weights) {
    gltfwrite::Writer w;
    w.addMesh({"m", {{.positions = {1, 2, 3}, .joints = std::move(joints), .weights = std::move(weights)}}});
    w.addNode({.name = "mesh", .translation = {{10, 0, 0}}, .mesh = 0, .skin = 0});
    w.addNode({.name = "joint", .translation = {{0, 5, 0}}});
    w.addSkin({{1}, {}});
    return w;
}

// Weights are not rescaled to a sum of one: 0.5 on joint 0 gives half of (1, 7, 3), and the weight
// of 1 on the absent joint 7 is lost.
TEST(ModelBounds, WeightsAreUsedAsStored) {
    // All four weights zero: the vertex counts as the origin.
    const auto zero = load(skinnedSingle({0, 0, 0, 0}, {0, 0, 0, 0}).glb()).bounds(nullptr, 0);
    ASSERT_TRUE(zero.has_value());
    expectNear(zero->min, {0, 0, 0});
    // A joint index past the skin's joints adds nothing; half a weight gives half the point.
    const auto half = load(skinnedSingle({0, 7, 0, 0}, {0.5f, 1, 0, 0}).glb()).bounds(nullptr, 0);
    ASSERT_TRUE(half.has_value());
    expectNear(half->min, {0.5f, 3.5f, 1.5f});
    // Without weights the node's own world matrix places the vertex.
    const auto unskinned = load(skinnedSingle({0, 0, 0, 0}, {}).glb()).bounds(nullptr, 0);
    ASSERT_TRUE(unskinned.has_value());
    expectNear(unskinned->min, {11, 2, 3});
}

TEST(ModelBounds, AbsentWithoutVertices) {
    gltfwrite::Writer bare;
    bare.addNode({.name = "n"});
    EXPECT_FALSE(load(bare.glb()).bounds(nullptr, 0).has_value());
    gltfwrite::Writer empty;
    // A mesh without positions gives no box at all, which a caller can tell from a box of zero
    // size at the origin.
    empty.addMesh({"m", {{.positions = {}}}});
    empty.addNode({.name = "n", .mesh = 0});
    EXPECT_FALSE(load(empty.glb()).bounds(nullptr, 0).has_value());
}

TEST(ModelLookup, NodesBySanitisedNameAndFirstClipOfAName) {
    gltfwrite::Writer w;
    w.addNode({.name = "mixamorig:LeftArm"});
    w.addNode({.name = "mixamorigLeftArmX"});
    w.addClip({"idle", {{.node = 0, .path = "scale", .times = {0}, .values = {1, 1, 1}}}});
    w.addClip({"idle", {}});
    const GLTFModel m = load(w.glb());
    // The stored name is found both with its colon and without it. The whole name has to match:
    // the longer name ending in X is another node, and "LeftArm" alone finds nothing.
    EXPECT_EQ(m.node("mixamorig:LeftArm"), 0u);
    EXPECT_EQ(m.node("mixamorigLeftArm"), 0u);
    EXPECT_EQ(m.node("mixamorigLeftArmX"), 1u);
    EXPECT_FALSE(m.node("LeftArm").has_value());
    ASSERT_NE(m.clip("idle"), nullptr);
    // Comparing addresses shows that the first of two clips with the same name is returned, and as
    // the model's own object rather than a copy.
    EXPECT_EQ(m.clip("idle"), &m.clips()[0]);
    EXPECT_EQ(m.clip("run"), nullptr);
}

TEST(ModelLocal, ChannelsOfAnotherModelArePassedOver) {
    const GLTFModel m = load(testmodel::figure().glb());
    // This clip is built by hand and never went through loading, so evaluation itself must check
    // it. Node 40 is past the figure's five nodes. The second channel has two keys but only the
    // four numbers of one rotation, where two need eight, so blending at 0.5 would read past the
    // list.
    GLTFModel::Clip foreign{
        "foreign",
        1,
        {{.node = 40, .path = GLTFModel::Path::translation, .times = {0}, .values = {1, 1, 1}},
         {.node = 1, .path = GLTFModel::Path::rotation, .times = {0, 1}, .values = {0, 0, 0, 1}}}};
    EXPECT_EQ(m.local(&foreign, 0.5), m.local(nullptr, 0));
}

} // namespace
} // namespace pelorix
