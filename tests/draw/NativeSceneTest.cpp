/*
 * Writes small models as GLB bytes, reads them back as a GLTFModel and checks the node tree that
 * NativeScene builds from them. The tests follow indexes in the model to objects in the scene:
 * nodes, the holder nodes that carry a mesh's primitives, shared materials, and skins with their
 * bones. The last tests add wing chains and a jaw, whose bones join a skin only if their lists and
 * numbers fit it. Pictures go through a stub decoder, so no real image data is needed.
 */
#include "../../tools/gltfwrite/GlbWriter.h"
#include "draw/NativeScene.h"

#include <gtest/gtest.h>

using namespace pelorix;
using draw::Node;

namespace {

// Takes the way through GLB bytes, so a scene gets what the reader makes of a file. EXPECT is used
// because gtest's ASSERT macros cannot leave a function that returns a value.
GLTFModel read(const gltfwrite::Writer& w) {
    auto model = GLTFModel::fromGLB(w.glb());
    EXPECT_TRUE(model.ok());
    return std::move(*model);
}

// Any bytes decode to one white pixel, except a lone zero byte, which does not decode.
std::optional<draw::Image> decoder(std::span<const std::uint8_t> bytes) {
    if (bytes.size() == 1 && bytes[0] == 0) return std::nullopt;
    return draw::Image{1, 1, false, {255, 255, 255, 255}};
}

gltfwrite::Primitive triangle(bool skinned, std::optional<int> material = std::nullopt) {
    gltfwrite::Primitive p{.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0}, .indices = {0, 1, 2}, .material = material};
    if (skinned) {
        // Four slots per vertex: vertex 0 follows joint 0, vertices 1 and 2 follow joint 1, each
        // with its full weight in the first slot. That makes 12 entries, the length the wing and
        // jaw lists have to match.
        p.joints = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        p.weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    }
    return p;
}

TEST(NativeSceneTest, AModelWithoutNodesGivesAnEmptyRoot) {
    gltfwrite::Writer w;
    // The model is a temporary that is gone after this statement, so the checks below need a scene
    // that does not depend on it.
    NativeScene s(read(w), nullptr, nullptr, decoder);
    EXPECT_TRUE(s.nodes.empty());
    EXPECT_TRUE(s.root->children().empty());
    EXPECT_EQ(s.root, s.ownedRoot.get());
    EXPECT_TRUE(s.root->name.empty());
}

TEST(NativeSceneTest, NodesAreNamedByIndexTreedAndCarryTheirRestTransform) {
    gltfwrite::Writer w;
    // Children, meshes, skins and roots are given by index in the order of the add calls, so node
    // 1 can be named here before it is added.
    w.addNode({.name = "hips", .translation = {{1, 2, 3}}, .children = {1}});
    // A matrix wins over translation, rotation and scale.
    w.addNode({.name = "chest",
               .translation = {{9, 9, 9}},
               .scale = {{5, 5, 5}},
               .matrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1}}});
    w.addNode({.name = "loose", .mesh = 0});
    w.addNode({.name = "skinned", .mesh = 1, .skin = 0});
    w.addMesh({"plain", {triangle(false), triangle(false)}});
    w.addMesh({"body", {triangle(true)}});
    w.addSkin({{0, 1}, {}});
    w.setRoots({0, 3}); // node 2 is reached by no root
    const GLTFModel model = read(w);
    NativeScene s(model, nullptr, nullptr, decoder);

    ASSERT_EQ(s.nodes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        std::string expected = std::to_string(i);
        // The scene's names come from the index, n0 to n3, and not from the model: "hips" becomes
        // n0.
        expected.insert(expected.begin(), 'n');
        EXPECT_EQ(s.nodes[i]->name, expected);
    }
    EXPECT_EQ(s.nodes[0]->parent(), s.root);
    EXPECT_EQ(s.nodes[1]->parent(), s.nodes[0]);
    EXPECT_EQ(s.nodes[0]->position(), (Vec3f{1, 2, 3}));
    // The last four numbers of the matrix hold its translation, so the position is (0, 4, 0) and
    // the scale is 1; the 9s and 5s given beside it have no effect.
    EXPECT_EQ(s.nodes[1]->position(), (Vec3f{0, 4, 0}));
    EXPECT_EQ(s.nodes[1]->scale(), (Vec3f{1, 1, 1}));

    // The unreached node keeps its entry and its geometry, outside the tree.
    EXPECT_EQ(s.nodes[2]->parent(), nullptr);
    // Mesh 0 has two primitives and each gets its own holder. The count is asserted because the
    // next lines index into the list.
    ASSERT_EQ(s.holders[2].size(), 2u);
    EXPECT_EQ(s.holders[2][0]->parent(), s.nodes[2]);
    EXPECT_TRUE(s.holders[2][0]->geometry);
    EXPECT_EQ(s.unattached.size(), 1u);

    // Skinned geometry hangs from the root, its bones are the skin's joints.
    ASSERT_EQ(s.holders[3].size(), 1u);
    Node* skinned = s.holders[3][0];
    EXPECT_EQ(skinned->parent(), s.root);
    ASSERT_TRUE(skinned->skinner);
    // Bones are the scene's own nodes in the order of the skin's joint list. The order matters,
    // since the joint numbers stored per vertex are positions in this list.
    EXPECT_EQ(skinned->skinner->bones, (std::vector<const Node*>{s.nodes[0], s.nodes[1]}));
    // The skin was written with an empty second list, yet one inverse bind per bone is expected.
    EXPECT_EQ(skinned->skinner->inverseBinds.size(), 2u);
    EXPECT_EQ(*skinned->skinner->joints, (std::vector<std::uint16_t>{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(NativeSceneTest, EmptyMeshesHoldNothingAndMissingSkinListsDrawUnskinned) {
    gltfwrite::Writer w;
    w.addNode({.mesh = 0});
    w.addNode({.mesh = 1, .skin = 0});
    w.addMesh({"empty", {}});
    w.addMesh({"unskinned", {triangle(false)}});
    w.addSkin({{0}, {}});
    NativeScene s(read(w), nullptr, nullptr, decoder);
    // Using count tells a missing entry from an empty list: a mesh without primitives leaves no
    // entry for its node.
    EXPECT_EQ(s.holders.count(0), 0u);
    ASSERT_EQ(s.holders[1].size(), 1u);
    // The node names a skin, but its triangle has no joints or weights, so the holder stays under
    // its own node instead of going to the root.
    EXPECT_EQ(s.holders[1][0]->parent(), s.nodes[1]);
    EXPECT_FALSE(s.holders[1][0]->skinner);
}

TEST(NativeSceneTest, MaterialsAreSharedByIndexAndAPrimitiveWithoutOneGetsItsOwn) {
    gltfwrite::Writer w;
    w.addMaterial({.name = "fur"});
    w.addMesh({"m", {triangle(false, 0), triangle(false, 0), triangle(false), triangle(false)}});
    w.addNode({.mesh = 0});
    NativeScene s(read(w), nullptr, nullptr, decoder);
    const auto& h = s.holders[0];
    ASSERT_EQ(h.size(), 4u);
    // Compares identity, not content: both primitives name material 0 and share one object, so a
    // change to it shows on both.
    EXPECT_EQ(h[0]->geometry->material, h[1]->geometry->material);
    EXPECT_EQ(h[0]->geometry->material->name, "fur");
    // Without a material index nothing is shared, so changing one primitive's default material
    // leaves the other's alone.
    EXPECT_NE(h[2]->geometry->material, h[3]->geometry->material);
    EXPECT_EQ(h[2]->geometry->material->lighting, draw::Material::Lighting::physicallyBased);
}

TEST(NativeSceneTest, MaterialRules) {
    struct Case {
        const char* name;
        GLTFModel::Material in;
        bool image;
        Vec3f diffuse, multiply, emission;
        bool emissionImage;
        float transparency;
        bool writesDepth;
    };
    using Bytes = std::vector<std::uint8_t>;
    const Vec3f white{1, 1, 1}, black{0, 0, 0};
    // Without a usable picture the base colour goes to diffuse; with one, diffuse turns white and
    // the colour goes to multiply. So {1, 0.5, 1} over a picture gives diffuse white and multiply
    // {1, 0.5, 1}. Alpha goes to transparency unchanged, where 1 therefore means opaque.
    const Case cases[] = {
        {"colour only", {.baseColor = {0.2f, 0.4f, 0.6f, 0.5f}}, false, {0.2f, 0.4f, 0.6f}, white, black, false, 0.5f,
         true},
        {"white picture: no multiply", {.baseColor = {1, 1, 1, 0.3f}, .baseColorImage = Bytes{1}}, true, white, white,
         black, false, 0.3f, true},
        {"tinted picture multiplies", {.baseColor = {1, 0.5f, 1, 1}, .baseColorImage = Bytes{1}}, true, white,
         {1, 0.5f, 1}, black, false, 1, true},
        {"undecodable picture: the colour", {.baseColor = {0.5f, 0.5f, 0.5f, 1}, .baseColorImage = Bytes{0}}, false,
         {0.5f, 0.5f, 0.5f}, white, black, false, 1, true},
        {"emission picture without factor: none", {.emissive = {0, 0, 0}, .emissiveImage = Bytes{1}}, false, white,
         white, black, false, 1, true},
        {"emission picture with factor", {.emissive = {1, 0, 0}, .emissiveImage = Bytes{1}}, false, white, white,
         black, true, 1, true},
        {"emission colour", {.emissive = {0, 0.5f, 0}}, false, white, white, {0, 0.5f, 0}, false, 1, true},
        {"blending: no depth writes", {.blends = true}, false, white, white, black, false, 1, false},
    };
    for (const Case& c : cases) {
        // All rows share the same checks, so the row's name has to be added to a failure message
        // to tell them apart.
        SCOPED_TRACE(c.name);
        const auto m = NativeScene::material(c.in, decoder);
        EXPECT_EQ(m->lighting, draw::Material::Lighting::physicallyBased);
        EXPECT_EQ(bool(m->diffuseImage), c.image);
        EXPECT_EQ(m->diffuse, c.diffuse);
        EXPECT_EQ(m->multiply, c.multiply);
        EXPECT_EQ(m->emission, c.emission);
        EXPECT_EQ(bool(m->emissionImage), c.emissionImage);
        EXPECT_EQ(m->transparency, c.transparency);
        EXPECT_EQ(m->writesDepth, c.writesDepth);
        // Alpha blending is expected for every row, also those that do not set blends; that flag
        // shows only in writesDepth.
        EXPECT_EQ(m->blend, draw::Material::Blend::alpha);
    }
    const auto rough = NativeScene::material({.metallic = 0.25f, .roughness = 0.75f, .doubleSided = true}, decoder);
    EXPECT_EQ(rough->metalness, 0.25f);
    EXPECT_EQ(rough->roughness, 0.75f);
    EXPECT_TRUE(rough->doubleSided);
}

// A skinned triangle on joints 0 and 1 (nodes 0 and 1, the chest is node 1).
GLTFModel skinnedModel() {
    gltfwrite::Writer w;
    w.addNode({.name = "hips", .children = {1}});
    w.addNode({.name = "chest", .translation = {{0, 1, 0}}});
    // The mesh sits on node 2, which is why the tests look for the skinned geometry in holders[2].
    w.addNode({.mesh = 0, .skin = 0});
    w.addMesh({"body", {triangle(true)}});
    w.addSkin({{0, 1}, {}});
    return read(w);
}

NativeScene::Wings twoChains(std::size_t entries) {
    NativeScene::Wings wings;
    wings.chest = 1;
    for (int side = 0; side < 2; ++side)
        wings.chains.push_back({{{0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}},
                                {Mat4f::translation({1, 0, 0}), Mat4f::identity(), Mat4f::identity()}});
    // Joint 2 is the first number after the skin's own joints 0 and 1, so it means the first wing
    // bone. With four slots per vertex, weights of 0.25 add up to 1.
    wings.joints.assign(entries, 2);
    wings.weights.assign(entries, 0.25f);
    return wings;
}

TEST(NativeSceneTest, WingChainsHangFromTheChestAndJoinTheSkinWhenTheirListsFit) {
    const GLTFModel model = skinnedModel();
    const NativeScene::Wings wings = twoChains(12);
    // Index 8 is the jaw's place in the bone list: 2 joints of the skin plus 2 chains of 3 wing
    // joints come before it.
    NativeScene::Jaw jaw{.carrier = 1, .hinge = {0, 0.5f, 0.2f}, .index = 8, .inverseBind = Mat4f::translation({0, 2, 0})};
    jaw.joints.assign(12, 8);
    jaw.weights.assign(12, 1);
    NativeScene s(model, &wings, &jaw, decoder);

    ASSERT_EQ(s.wingNodes.size(), 6u);
    EXPECT_EQ(s.wingNodes[0]->name, "wing00");
    // The digits are chain and joint, and the list runs chain by chain: entry 5 is chain 1, joint
    // 2. Entry 3 therefore starts the second chain and hangs from the chest again.
    EXPECT_EQ(s.wingNodes[5]->name, "wing12");
    EXPECT_EQ(s.wingNodes[0]->parent(), s.nodes[1]);
    EXPECT_EQ(s.wingNodes[3]->parent(), s.nodes[1]);
    EXPECT_EQ(s.wingNodes[4]->parent(), s.wingNodes[3]);
    EXPECT_EQ(s.wingNodes[2]->position(), (Vec3f{0.3f, 0, 0}));
    ASSERT_TRUE(s.jawNode);
    EXPECT_EQ(s.jawNode->name, "jaw");
    EXPECT_EQ(s.jawNode->parent(), s.nodes[1]);
    EXPECT_EQ(s.jawNode->position(), (Vec3f{0, 0.5f, 0.2f}));

    const draw::Skinner& skin = *s.holders[2][0]->skinner;
    ASSERT_EQ(skin.bones.size(), 9u);
    EXPECT_EQ(skin.bones[2], s.wingNodes[0]);
    EXPECT_EQ(skin.bones[8], s.jawNode);
    ASSERT_EQ(skin.inverseBinds.size(), 9u);
    EXPECT_EQ(skin.inverseBinds[2], Mat4f::translation({1, 0, 0}));
    EXPECT_EQ(skin.inverseBinds[8], Mat4f::translation({0, 2, 0}));
    // The jaw's list is the one that remains: the vertices end up with its 8s and not with the 2s
    // of the wings.
    EXPECT_EQ(*skin.joints, jaw.joints);
}

TEST(NativeSceneTest, ListsThatDoNotFitLeaveTheSkinAsItWasButTheJointsStillExist) {
    const GLTFModel model = skinnedModel();
    const NativeScene::Wings wings = twoChains(8); // the primitive has 12 entries
    // The jaw expects the bone count with wings (8), but without them it is 2.
    NativeScene::Jaw jaw{.carrier = 1, .index = 8};
    jaw.joints.assign(12, 8);
    jaw.weights.assign(12, 1);
    NativeScene s(model, &wings, &jaw, decoder);
    // Nodes are made whether or not the skin takes them, so code that moves the wings or the jaw
    // still finds them.
    EXPECT_EQ(s.wingNodes.size(), 6u);
    ASSERT_TRUE(s.jawNode);
    const draw::Skinner& skin = *s.holders[2][0]->skinner;
    // One misfit leads to the other: 8 wing entries against 12 keep the six wing bones out, the
    // count stays 2, and the jaw's index 8 no longer matches it.
    EXPECT_EQ(skin.bones.size(), 2u);
    EXPECT_EQ(*skin.joints, (std::vector<std::uint16_t>{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));

    // A jaw whose number is the plain skin's count joins it.
    jaw.index = 2;
    // Without wings the skin has bones 0 and 1, so index 2 is the next free place and the jaw
    // makes three.
    NativeScene t(model, nullptr, &jaw, decoder);
    EXPECT_EQ(t.holders[2][0]->skinner->bones.size(), 3u);
}

} // namespace
