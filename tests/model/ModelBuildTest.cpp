// Building a model of a decoded document: what it holds, its defaults, and every refusal.
#include "ModelTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace pelorix {
namespace {

using testmodel::Bytes;
using testmodel::failureOf;
using testmodel::Json;
using testmodel::load;
using testmodel::packed;

TEST(ModelBuild, FigureHoldsItsNodesSkinMeshMaterialAndClips) {
    const GLTFModel m = load(testmodel::figure().glb());
    // Node 0 is the root with children 1 and 4, the joints form the chain 1, 2, 3, and node 4
    // carries the mesh and the skin. The refusal cases below rely on these indices, and on 5 being
    // the first one out of range.
    ASSERT_EQ(m.nodes().size(), 5u);
    EXPECT_EQ(m.nodes()[1].name, "mixamorig:Hips");
    EXPECT_EQ(m.nodes()[1].translation, (Vec3f{0, 1, 0}));
    EXPECT_EQ(m.nodes()[1].rotation, (Quatf{0, 0, 0, 1}));
    EXPECT_EQ(m.nodes()[1].scale, (Vec3f{1, 1, 1}));
    EXPECT_EQ(m.nodes()[0].children, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(m.parents(), (std::vector<std::optional<std::size_t>>{std::nullopt, 0, 1, 2, 0}));
    EXPECT_EQ(m.roots(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(m.nodes()[4].mesh, 0u);
    EXPECT_EQ(m.nodes()[4].skin, 0u);

    ASSERT_EQ(m.skins().size(), 1u);
    EXPECT_EQ(m.skins()[0].joints, (std::vector<std::size_t>{1, 2, 3}));
    // Inverse bind matrices go by place in the joints list, not by node index: entry 1 belongs to
    // node 2.
    EXPECT_EQ(m.skins()[0].inverseBind[1].position(), (Vec3f{0, -1.5f, 0}));

    const auto& p = m.meshes()[0].primitives[0];
    EXPECT_EQ(m.meshes()[0].name, "body");
    EXPECT_EQ(p.vertexCount(), 4u);
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 1, 3, 1, 2, 3}));
    // The next lines dereference these optionals, so the test has to stop here if one is empty.
    ASSERT_TRUE(p.joints && p.weights && p.normals);
    // Joints and weights are flat, four values to a vertex. Element 4 is the first joint of vertex
    // 1, and weight 13 = 3 * 4 + 1 is the second weight of vertex 3.
    EXPECT_EQ((*p.joints)[4], 1u);
    EXPECT_EQ((*p.weights)[13], 0.5f);
    // An attribute that the file leaves out stays an empty optional rather than becoming a list of
    // zeros.
    EXPECT_FALSE(p.texcoords.has_value());
    EXPECT_EQ(p.material, 0u);

    ASSERT_EQ(m.materials().size(), 1u);
    EXPECT_EQ(m.materials()[0].name, "fur");
    EXPECT_EQ(m.materials()[0].baseColor, (Vec4f{0.8f, 0.4f, 0.2f, 1}));
    EXPECT_EQ(m.materials()[0].metallic, 0.0f);
    EXPECT_EQ(m.materials()[0].roughness, 0.7f);

    ASSERT_EQ(m.clips().size(), 2u);
    EXPECT_EQ(m.clips()[0].name, "walk");
    EXPECT_EQ(m.clips()[0].length, 2.0);
    ASSERT_EQ(m.clips()[0].channels.size(), 2u);
    EXPECT_EQ(m.clips()[0].channels[0].path, GLTFModel::Path::translation);
    EXPECT_EQ(m.clips()[0].channels[1].path, GLTFModel::Path::rotation);
    EXPECT_FALSE(m.clips()[0].channels[0].step);
    EXPECT_TRUE(m.clips()[1].channels[0].step);
    EXPECT_EQ(m.clips()[1].length, 0.5);
}

TEST(ModelBuild, DefaultsForNamesMaterialsAndIndices) {
    gltfwrite::Writer w;
    w.addMesh(
        {"", {{.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0}, .joints = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}});
    w.addNode({.mesh = 0});
    w.addClip({"", {}});
    Json doc = w.document();
    // The materials are written straight into the JSON so that their keys are truly absent. The
    // three entries are compared by index below.
    doc["materials"] = {
        Json::object(), {{"alphaMode", "MASK"}}, {{"alphaMode", "BLEND"}, {"doubleSided", true}}};
    const GLTFModel m = load(packed(doc, w.bin()));
    // A node, mesh or clip without a name is given its kind and index. A material is not: its name
    // stays empty.
    EXPECT_EQ(m.nodes()[0].name, "node_0");
    EXPECT_EQ(m.meshes()[0].name, "mesh_0");
    EXPECT_EQ(m.clips()[0].name, "clip_0");
    // A clip without channels is accepted and has length 0, unlike a sampler without keys, which
    // is refused below.
    EXPECT_EQ(m.clips()[0].length, 0.0);
    // Without indices the vertices are taken in order; joints without weights are kept.
    EXPECT_EQ(m.meshes()[0].primitives[0].indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(m.meshes()[0].primitives[0].joints.has_value());
    EXPECT_FALSE(m.meshes()[0].primitives[0].weights.has_value());
    const auto& plain = m.materials()[0];
    EXPECT_EQ(plain.name, "");
    EXPECT_EQ(plain.baseColor, (Vec4f{1, 1, 1, 1}));
    EXPECT_EQ(plain.metallic, 1.0f);
    EXPECT_EQ(plain.roughness, 1.0f);
    EXPECT_EQ(plain.emissive, (Vec3f{0, 0, 0}));
    EXPECT_FALSE(plain.doubleSided);
    EXPECT_FALSE(plain.blends);
    // Only BLEND sets the flag; MASK counts as not blending.
    EXPECT_FALSE(m.materials()[1].blends);
    EXPECT_TRUE(m.materials()[2].blends);
    EXPECT_TRUE(m.materials()[2].doubleSided);
}

TEST(ModelBuild, MaterialImagesAreCopiedFromTheBinChunk) {
    gltfwrite::Writer w;
    w.addMaterial({.name = "eyes",
                   .emissive = {0.5f, 0, 0},
                   .baseColorImage = Bytes{1, 2, 3},
                   .emissiveImage = Bytes{9, 8, 7, 6, 5}});
    const GLTFModel m = load(w.glb());
    // The images are 3 and 5 bytes long, not multiples of four, so padding copied along with an
    // image would show up as extra bytes.
    EXPECT_EQ(m.materials()[0].baseColorImage, (Bytes{1, 2, 3}));
    EXPECT_EQ(m.materials()[0].emissiveImage, (Bytes{9, 8, 7, 6, 5}));
    EXPECT_EQ(m.materials()[0].emissive, (Vec3f{0.5f, 0, 0}));
}

TEST(ModelBuild, MatrixNodesKeepTheirTrsAndRestOnTheMatrix) {
    // The sixteen values run column by column: a scale of 2 on the diagonal, and the translation
    // (5, 6, 7) at elements 12 to 14.
    const std::array<float, 16> matrix{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    gltfwrite::Writer w;
    w.addNode({.name = "only matrix", .matrix = matrix});
    w.addNode({.name = "both", .translation = {{1, 2, 3}}, .matrix = matrix});
    const GLTFModel m = load(w.glb());
    // The matrix is not taken apart into translation, rotation and scale. Those fields keep their
    // defaults, so code that needs the pose of such a node must ask rest().
    EXPECT_EQ(m.nodes()[0].translation, (Vec3f{0, 0, 0}));
    EXPECT_EQ(m.nodes()[0].rotation, (Quatf{0, 0, 0, 1}));
    EXPECT_EQ(m.nodes()[0].scale, (Vec3f{1, 1, 1}));
    EXPECT_EQ(m.nodes()[0].rest(), GLTFModel::matrix(matrix));
    // With both given, the fields hold what the file says, yet rest() follows the matrix: position
    // (5, 6, 7), not (1, 2, 3).
    EXPECT_EQ(m.nodes()[1].translation, (Vec3f{1, 2, 3}));
    EXPECT_EQ(m.nodes()[1].rest().position(), (Vec3f{5, 6, 7}));
}

TEST(ModelBuild, RootsComeFromTheSceneOrFromParentlessNodes) {
    // The base document has three nodes, where node 1 is a child of node 0 and node 2 stands
    // alone. The callback edits the JSON before it is packed, and the roots of the loaded model
    // come back.
    const auto rootsOf = [](const std::function<void(Json&)>& change) {
        gltfwrite::Writer w;
        w.addNode({.name = "a", .children = {1}});
        w.addNode({.name = "b"});
        w.addNode({.name = "c"});
        Json doc = w.document();
        change(doc);
        return load(packed(doc, w.bin())).roots();
    };
    using Roots = std::vector<std::size_t>;
    EXPECT_EQ(rootsOf([](Json&) {}), (Roots{0, 2}));
    // The scene's list is taken as it stands, in its own order, and node 1 stays a root although
    // node 0 is its parent.
    EXPECT_EQ(rootsOf([](Json& d) { d["scenes"] = Json::parse(R"([{"nodes": [2, 1]}])"); }),
              (Roots{2, 1})); // a child may be listed
    // A list that is present but empty is honoured and gives no roots. In the next case the scene
    // has no list at all, and the parentless nodes 0 and 2 are used.
    EXPECT_EQ(rootsOf([](Json& d) { d["scenes"] = Json::parse(R"([{"nodes": []}])"); }), Roots{});
    EXPECT_EQ(rootsOf([](Json& d) { d["scenes"] = Json::array({Json::object()}); }), (Roots{0, 2}));
    // Scene 5 does not exist among the two scenes. That is no failure: the roots fall back to the
    // parentless nodes instead of coming from either scene.
    EXPECT_EQ(rootsOf([](Json& d) {
                  d["scene"] = 5;
                  d["scenes"] = Json::parse(R"([{"nodes": [1]}, {"nodes": [2]}])");
              }),
              (Roots{0, 2}));
    EXPECT_EQ(rootsOf([](Json& d) {
                  d["scene"] = 1;
                  d["scenes"] = Json::parse(R"([{"nodes": [1]}, {"nodes": [2]}])");
              }),
              (Roots{2}));
    EXPECT_EQ(rootsOf([](Json& d) { d.erase("scenes"); }), (Roots{0, 2}));
}

TEST(ModelBuild, NameMapsKeepTheFirstNode) {
    gltfwrite::Writer w;
    for (const char* name : {"Bone", "Bone", "a b", "a_b", "mixamorig:LeftArm"})
        w.addNode({.name = name});
    const GLTFModel m = load(w.glb());
    EXPECT_EQ(m.byName().at("Bone"), 0u);
    EXPECT_EQ(m.byName().at("a_b"), 3u);
    // "a b" at node 2 becomes "a_b" and comes before the node really named "a_b". The same key
    // therefore gives node 2 in this map and node 3 in byName().
    EXPECT_EQ(m.bySanitizedName().at("a_b"), 2u);
    EXPECT_EQ(m.bySanitizedName().at("mixamorigLeftArm"), 4u);
    // Five nodes give four entries, because the second "Bone" is dropped; it can still be reached
    // by index.
    EXPECT_EQ(m.byName().size(), 4u);
}

TEST(ModelBuild, SanitisedNames) {
    EXPECT_EQ(GLTFModel::sanitized("mixamorig:LeftArm"), "mixamorigLeftArm");
    // White space turns into an underscore, while a dot is removed without a trace.
    EXPECT_EQ(GLTFModel::sanitized("tail tip.001"), "tail_tip001");
    // The no-break space and the ideographic space take several bytes in UTF-8, yet each becomes
    // one underscore, just like the tab and the newline.
    EXPECT_EQ(GLTFModel::sanitized("a\tb\nc\u00a0d\u3000e"), "a_b_c_d_e");
    EXPECT_EQ(GLTFModel::sanitized("[x]/y.z:w"), "xyzw");
    // Letters outside ASCII pass through unchanged, so the bytes of a multi-byte letter must not
    // be replaced one by one.
    EXPECT_EQ(GLTFModel::sanitized("Füße_ok"), "Füße_ok");
    EXPECT_EQ(GLTFModel::sanitized(""), "");
}

TEST(ModelBuild, ComposeIsTranslationRotationScale) {
    const float h = std::sqrt(0.5f);
    // A quarter turn about z, not normalised (twice its length), scale 2 on x.
    const Mat4f m = GLTFModel::compose({1, 2, 3}, {0, 0, 2 * h, 2 * h}, {2, 1, 1});
    // Scaling takes (1, 0, 0) to (2, 0, 0), the quarter turn takes that to (0, 2, 0), and the
    // translation gives (1, 4, 3). Rotating before scaling would give y = 3, so the expected 4
    // fixes the order.
    const Vec3f p = m.transformPoint({1, 0, 0});
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 4, 1e-6);
    EXPECT_NEAR(p.z, 3, 1e-6);
    // A quaternion of length zero cannot be normalised by division; it counts as no rotation, so
    // the result is the identity and holds no NaN.
    EXPECT_EQ(GLTFModel::compose({0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1}), Mat4f::identity());
}

TEST(ModelBuild, ChannelsThatAnimateNoNodeTransformAreSkippedUnchecked) {
    gltfwrite::Writer w = testmodel::figure();
    Json doc = w.document();
    auto& walk = doc["animations"][0];
    // This becomes sampler 2 of the clip. It names accessors that do not exist and an
    // interpolation that is refused elsewhere, so the build would fail if it looked at the
    // sampler.
    walk["samplers"].push_back({{"input", 999}, {"output", 999}, {"interpolation", "CUBICSPLINE"}});
    walk["channels"].push_back({{"sampler", 2}, {"target", {{"node", 4}, {"path", "weights"}}}});
    // This channel has no target node, and its sampler index is out of range. It is left out
    // before that index is checked, whereas the same mistake on a channel that moves a node is
    // refused below.
    walk["channels"].push_back({{"sampler", 77}, {"target", {{"path", "rotation"}}}});
    const GLTFModel m = load(packed(doc, w.bin()));
    EXPECT_EQ(m.clips()[0].channels.size(), 2u);
}

TEST(ModelBuild, KeyTimesMayRepeatAndNegativeTimesGiveLengthZero) {
    gltfwrite::Writer w;
    w.addNode({.name = "n"});
    // Times may stay equal but not go back, as the "key order" case below shows. Four keys of a
    // three-part scale need 12 values.
    w.addClip(
        {"equal",
         {{.node = 0, .path = "scale", .times = {0, 0.5f, 0.5f, 1}, .values = std::vector<float>(12, 1)}}});
    // The last key is at -1, and the length is held at 0 rather than going negative.
    w.addClip(
        {"before", {{.node = 0, .path = "scale", .times = {-3, -1}, .values = std::vector<float>(6, 1)}}});
    const GLTFModel m = load(w.glb());
    EXPECT_EQ(m.clips()[0].length, 1.0);
    EXPECT_EQ(m.clips()[1].length, 0.0);
}

TEST(ModelBuild, PathRawNames) {
    EXPECT_EQ(rawValue(GLTFModel::Path::rotation), "rotation");
    EXPECT_EQ(fromRaw<GLTFModel::Path>("scale"), GLTFModel::Path::scale);
    // "weights" is a valid channel path in glTF, but it has no Path value here, so the conversion
    // gives an empty optional.
    EXPECT_FALSE(fromRaw<GLTFModel::Path>("weights").has_value());
}

// Every refusal of the build, each shown by a small change to a sound figure.
struct Refusal {
    // Printed when a case does not give the expected failure, to tell the entries of the loop
    // apart.
    const char* what;
    // Gets the document to edit and the writer behind it. The document is a copy, so a case that
    // adds data through the writer must also copy the accessors and buffer views over.
    std::function<void(Json&, gltfwrite::Writer&)> change;
    GLTFFailure expected;
};

void add4(Json& doc, gltfwrite::Writer& w, const std::vector<float>& values, const char* type,
          const char* attribute) {
    const int accessor = w.addFloats(values, type);
    // Both lists are replaced whole, so edits made to them in the document before this call are
    // lost. The writer's list already holds the new accessor, which makes its index valid in the
    // document too. Callers pass data for 3 or 5 vertices, which breaks the match with the
    // figure's 4.
    doc["accessors"] = w.document()["accessors"];
    doc["bufferViews"] = w.document()["bufferViews"];
    doc["meshes"][0]["primitives"][0]["attributes"][attribute] = accessor;
}

TEST(ModelBuild, RefusalsNameTheRuleBroken) {
    using F = GLTFFailure;
    // The return type has to be spelled out: without Json& the lambda would return a copy, and the
    // edits would never reach the document. The same holds for walkSampler.
    const auto prim = [](Json& d) -> Json& { return d["meshes"][0]["primitives"][0]; };
    const auto walkSampler = [](Json& d) -> Json& { return d["animations"][0]["samplers"][0]; };
    const std::vector<Refusal> refusals = {
        {"extensions", [](Json& d, gltfwrite::Writer&) { d["extensionsUsed"] = {"KHR_materials_unlit"}; },
         F::unsupported("extensions")},
        {"matrix size",
         [](Json& d, gltfwrite::Writer&) {
             // Nine values stand where sixteen are needed. The scale set next is wrong as well,
             // yet the expected failure names the matrix, so the matrix is checked first.
             d["nodes"][1]["matrix"] = std::vector<int>(9, 0);
             d["nodes"][1]["scale"] = {1};
         },
         F::malformed("node 1 matrix")},
        {"trs size",
         [](Json& d, gltfwrite::Writer&) {
             d["nodes"][2]["rotation"] = {0, 0, 1};
         },
         F::malformed("node 2 TRS")},
        {"trs overflow",
         [](Json& d, gltfwrite::Writer&) {
             // 1e39 is an ordinary double but lies beyond the largest float, about 3.4e38. The
             // refusal has to come from the conversion to float, not from reading the JSON.
             d["nodes"][2]["translation"] = {0, 1e39, 0};
         },
         F::malformed("node 2 TRS")},
        {"matrix overflow",
         [](Json& d, gltfwrite::Writer&) {
             std::vector<double> m(16, 0);
             m[0] = 1e300;
             d["nodes"][0]["matrix"] = m;
         },
         F::malformed("node 0 matrix")},
        {"child range", [](Json& d, gltfwrite::Writer&) { d["nodes"][3]["children"] = {5}; },
         F::malformed("node 3 children")},
        {"negative child", [](Json& d, gltfwrite::Writer&) { d["nodes"][3]["children"] = {-1}; },
         F::malformed("node 3 children")},
        {"own child", [](Json& d, gltfwrite::Writer&) { d["nodes"][3]["children"] = {3}; },
         F::malformed("node 3 has two parents")},
        {"two parents", [](Json& d, gltfwrite::Writer&) { d["nodes"][3]["children"] = {2}; },
         F::malformed("node 2 has two parents")},
        {"child twice",
         [](Json& d, gltfwrite::Writer&) {
             // Listing a child twice under the same parent is reported like two different parents.
             d["nodes"][0]["children"] = {1, 4, 1};
         },
         F::malformed("node 1 has two parents")},
        {"cycle",
         [](Json& d, gltfwrite::Writer&) {
             // Node 0 lets go of node 1, and node 3 takes it, which closes the ring 1, 2, 3, 1.
             // Each node still has at most one parent, so the check for two parents cannot find
             // this, and a separate one is needed.
             d["nodes"][0]["children"] = {4};
             d["nodes"][3]["children"] = {1};
         },
         F::malformed("node cycle")},
        {"scene roots",
         [](Json& d, gltfwrite::Writer&) {
             d["scenes"][0]["nodes"] = {0, 5};
         },
         F::malformed("scene roots")},
        {"skin joints",
         [](Json& d, gltfwrite::Writer&) {
             d["skins"][0]["joints"] = {1, 2, 5};
         },
         F::malformed("skin joints")},
        {"inverse binds",
         [](Json& d, gltfwrite::Writer&) {
             // Two joints are left for three matrices. The counts must agree; surplus matrices are
             // not ignored.
             d["skins"][0]["joints"] = {1, 2};
         },
         F::malformed("inverse bind matrices")},
        {"inverse bind type", [](Json& d, gltfwrite::Writer&) { d["skins"][0]["inverseBindMatrices"] = 0; },
         F::malformed("accessor 0")},
        {"mode", [prim](Json& d, gltfwrite::Writer&) { prim(d)["mode"] = 1; },
         F::unsupported("mesh 0 mode 1")},
        {"morph targets",
         [prim](Json& d, gltfwrite::Writer&) { prim(d)["targets"] = Json::parse(R"([{"POSITION": 0}])"); },
         F::unsupported("morph targets")},
        {"no position", [prim](Json& d, gltfwrite::Writer&) { prim(d)["attributes"].erase("POSITION"); },
         F::malformed("mesh 0 no POSITION")},
        {"joints count",
         [prim](Json& d, gltfwrite::Writer&) {
             // Three entries still lie within the data, so what is broken is the match with the
             // four vertices, not the accessor's range.
             d["accessors"][int(prim(d)["attributes"]["JOINTS_0"])]["count"] = 3;
         },
         F::malformed("mesh 0 JOINTS_0")},
        {"joints as 32-bit",
         [prim](Json& d, gltfwrite::Writer&) {
             // The count no longer matches the four vertices either, but the failure names the
             // accessor: the component type is checked on reading, before the counts are compared.
             const int a = prim(d)["attributes"]["JOINTS_0"];
             d["accessors"][a]["componentType"] = 5125;
             d["accessors"][a]["count"] = 2;
         },
         F::malformed("accessor 2")},
        {"indices count",
         [prim](Json& d, gltfwrite::Writer&) { d["accessors"][int(prim(d)["indices"])]["count"] = 5; },
         F::malformed("mesh 0 indices")},
        {"index range",
         [prim](Json& d, gltfwrite::Writer& w) {
             // The four vertices are numbered 0 to 3, so index 4 is the first one out of range.
             // Three indices make a whole triangle, which leaves the range as the only rule
             // broken.
             prim(d)["indices"] = w.addIntegers(std::vector<std::uint32_t>{0, 1, 4}, "SCALAR", 5125);
             d["accessors"] = w.document()["accessors"];
             d["bufferViews"] = w.document()["bufferViews"];
         },
         F::malformed("mesh 0 indices")},
        {"material", [prim](Json& d, gltfwrite::Writer&) { prim(d)["material"] = 1; },
         F::malformed("mesh 0 material")},
        {"normals",
         [](Json& d, gltfwrite::Writer& w) { add4(d, w, std::vector<float>(9, 0), "VEC3", "NORMAL"); },
         F::malformed("mesh 0 NORMAL")},
        {"texcoords",
         [](Json& d, gltfwrite::Writer& w) { add4(d, w, std::vector<float>(10, 0), "VEC2", "TEXCOORD_0"); },
         F::malformed("mesh 0 TEXCOORD_0")},
        {"weights",
         [](Json& d, gltfwrite::Writer& w) { add4(d, w, std::vector<float>(12, 0), "VEC4", "WEIGHTS_0"); },
         F::malformed("mesh 0 WEIGHTS_0")},
        {"node mesh", [](Json& d, gltfwrite::Writer&) { d["nodes"][4]["mesh"] = 1; },
         F::malformed("node mesh or skin")},
        {"node skin", [](Json& d, gltfwrite::Writer&) { d["nodes"][4]["skin"] = -1; },
         F::malformed("node mesh or skin")},
        {"base colour",
         [](Json& d, gltfwrite::Writer&) {
             // Base colour needs four values and is given three; in the next case the emissive
             // factor needs three and is given four.
             d["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = {1, 1, 1};
         },
         F::malformed("material factors")},
        {"emissive",
         [](Json& d, gltfwrite::Writer&) {
             d["materials"][0]["emissiveFactor"] = {1, 1, 1, 1};
         },
         F::malformed("material factors")},
        {"outside image",
         [](Json& d, gltfwrite::Writer&) {
             // Material, texture and image are linked by index, each being 0 here. The image has
             // only a file name and no bytes in the container, and the failure names the texture
             // rather than the image.
             d["materials"][0]["emissiveTexture"] = Json::parse(R"({"index": 0})");
             d["textures"] = Json::parse(R"([{"source": 0}])");
             d["images"] = Json::parse(R"([{"uri": "eyes.png"}])");
         },
         F::unsupported("texture 0 not embedded")},
        {"channel node",
         [](Json& d, gltfwrite::Writer&) { d["animations"][1]["channels"][0]["target"]["node"] = 5; },
         F::malformed("clip 1 channel")},
        {"channel sampler",
         [](Json& d, gltfwrite::Writer&) { d["animations"][0]["channels"][1]["sampler"] = 2; },
         F::malformed("clip 0 channel")},
        {"cubic",
         [walkSampler](Json& d, gltfwrite::Writer&) { walkSampler(d)["interpolation"] = "CUBICSPLINE"; },
         F::unsupported("CUBICSPLINE interpolation")},
        {"key order",
         [](Json& d, gltfwrite::Writer& w) {
             // The new times also number three, so the values still match them and only the step
             // back from 1 to 0.5 is wrong.
             d["animations"][0]["samplers"][0]["input"] = w.addFloats({0, 1, 0.5f}, "SCALAR");
             d["accessors"] = w.document()["accessors"];
             d["bufferViews"] = w.document()["bufferViews"];
         },
         F::malformed("clip 0 sampler")},
        {"no keys",
         [walkSampler](Json& d, gltfwrite::Writer&) {
             d["accessors"][int(walkSampler(d)["input"])]["count"] = 0;
         },
         F::malformed("clip 0 sampler")},
        {"value count",
         [walkSampler](Json& d, gltfwrite::Writer&) {
             // Two values are left for three keys.
             d["accessors"][int(walkSampler(d)["output"])]["count"] = 2;
         },
         F::malformed("clip 0 sampler")},
        {"value type",
         [walkSampler](Json& d, gltfwrite::Writer&) {
             // A translation is read as VEC3, so the type is refused when the accessor is read,
             // and the failure names the accessor instead of the clip.
             d["accessors"][int(walkSampler(d)["output"])]["type"] = "VEC4";
         },
         F::malformed("accessor 7")}, // the figure's accessors: mesh 0-4, skin 5, walk 6-9
        {"key time not a number",
         [](Json& d, gltfwrite::Writer& w) {
             // Every ordering comparison with NaN is false, so a check that only looks for a time
             // smaller than the one before would let it pass. Times need a test of their own for
             // being finite.
             d["animations"][0]["samplers"][0]["input"] = w.addFloats({0, 1, std::nanf("")}, "SCALAR");
             d["accessors"] = w.document()["accessors"];
             d["bufferViews"] = w.document()["bufferViews"];
         },
         F::malformed("clip 0 sampler")},
        {"key value not a number",
         [](Json& d, gltfwrite::Writer& w) {
             // One bad component is enough: the infinity is the y of the third key, and the other
             // eight values are ordinary numbers.
             d["animations"][0]["samplers"][0]["output"] =
                 w.addFloats({0, 1, 0, 1, 1, 0, 2, std::numeric_limits<float>::infinity(), 0}, "VEC3");
             d["accessors"] = w.document()["accessors"];
             d["bufferViews"] = w.document()["bufferViews"];
         },
         F::malformed("clip 0 sampler")},
    };
    // The reader's refusals pass through the build unchanged (accessor 0 holds the positions).
    const std::vector<Refusal> readerRefusals = {
        {"view buffer", [](Json& d, gltfwrite::Writer&) { d["bufferViews"][0]["buffer"] = 1; },
         F::malformed("buffer view")},
        {"view range", [](Json& d, gltfwrite::Writer&) { d["bufferViews"][0]["byteLength"] = 1 << 20; },
         F::malformed("buffer view range")},
        {"sparse",
         [](Json& d, gltfwrite::Writer&) { d["accessors"][0]["sparse"] = Json::parse(R"({"count": 1})"); },
         F::unsupported("sparse accessor")},
        {"without data", [](Json& d, gltfwrite::Writer&) { d["accessors"][0].erase("bufferView"); },
         F::unsupported("accessor 0 without data")},
        {"accessor range", [](Json& d, gltfwrite::Writer&) { d["accessors"][0]["byteOffset"] = 4; },
         F::malformed("accessor 0 range")},
        {"normalized joints", [](Json& d, gltfwrite::Writer&) { d["accessors"][2]["normalized"] = true; },
         F::malformed("accessor 2 normalized")},
    };
    for (const Refusal& r : readerRefusals) {
        // Each case starts from a fresh figure, so that one change cannot hide or cause the
        // failure of the next.
        gltfwrite::Writer w = testmodel::figure();
        Json doc = w.document();
        r.change(doc, w);
        EXPECT_EQ(failureOf(packed(doc, w.bin())), r.expected) << r.what;
    }
    for (const Refusal& r : refusals) {
        gltfwrite::Writer w = testmodel::figure();
        Json doc = w.document();
        r.change(doc, w);
        // The writer's bytes are fetched only after the change has run, so data added by the case
        // is part of the packed file.
        EXPECT_EQ(failureOf(packed(doc, w.bin())), r.expected) << r.what;
    }
}

TEST(ModelBuild, EmptyExtensionListAndDocumentsWithoutNodesBuild) {
    // An empty extension list is accepted, while a single entry is refused above. With neither
    // nodes nor scenes there are no roots, and that is no failure.
    const GLTFModel m = load(gltfwrite::pack(R"({"extensionsUsed": [], "asset": {"version": "2.0"}})"));
    EXPECT_TRUE(m.nodes().empty());
    EXPECT_TRUE(m.roots().empty());
    EXPECT_TRUE(m.bySanitizedName().empty());
}

} // namespace
} // namespace pelorix
