// The eyelid discs on the shipped fox: where they hang, how far they close, and their picture.
#include "draw/NativeScene.h"
#include "model/GLTFModel.h"
#include "rig/CharacterSlots.h"
#include "scene/NativeLids.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pelorix {
namespace {

// Reads a whole file under the source tree's resources/stage in binary mode, so glb bytes arrive
// unchanged. A file that cannot be opened gives an empty string rather than an error, so a wrong
// path shows up only in the parsing checks of Fox::make.
std::string bytes(const std::string& path) {
    std::ifstream in(std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage" / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped model, its eyelid settings and the scene built from the model, kept together because
// NativeLids::make needs one piece of each.
struct Fox {
    GLTFModel model;
    Eyelids eyes;
    NativeScene scene;

    static Fox make() {
        const std::string glb = bytes("assets/fox/fox.glb");
        auto model = GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(glb.data()), glb.size()));
        EXPECT_TRUE(model.ok());
        auto slots = CharacterSlots::read(bytes("data/characters/fox.json"));
        EXPECT_TRUE(slots && slots->eyes);
        // The scene must be built while the model is still in place: the next line moves the model
        // out, and after that *model holds nothing usable.
        NativeScene scene(*model, nullptr, nullptr, {});
        return Fox{std::move(*model), *slots->eyes, std::move(scene)};
    }
};

TEST(NativeLids, TwoDiscsHangOnTheEyeBoneSharingTheirLook) {
    Fox fox = Fox::make();
    auto lids = NativeLids::make(fox.eyes, fox.model, fox.scene.nodes);
    ASSERT_TRUE(lids);
    ASSERT_EQ(lids->holders().size(), 2u);
    ASSERT_EQ(lids->lids().size(), 2u);
    // The model turns a bone's name into an index, and the same index picks the node in
    // scene.nodes, so the two lists have to run in step.
    const draw::Node* head = fox.scene.nodes[*fox.model.node("mixamorigHead")];
    const auto placed = fox.eyes.holders();
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(lids->holders()[i]->parent(), head);
        EXPECT_TRUE(lids->holders()[i]->hidden) << "open eyes";
        // The settings hold wider numbers than the draw nodes, so they are narrowed to float first
        // and can then be compared exactly.
        EXPECT_EQ(lids->holders()[i]->position(), placed[i].position.as<float>());
        EXPECT_EQ(lids->lids()[i]->scale(), placed[i].scale.as<float>());
        EXPECT_EQ(lids->lids()[i]->renderingOrder, 10);
    }
    // Source and material are compared as pointers: both lids use one mesh and one material, so a
    // change to the material shows on both eyes.
    EXPECT_EQ(lids->lids()[0]->geometry->source, lids->lids()[1]->geometry->source);
    EXPECT_EQ(lids->lids()[0]->geometry->material, lids->lids()[1]->geometry->material);
    const draw::Material& m = *lids->lids()[0]->geometry->material;
    EXPECT_EQ(m.blend, draw::Material::Blend::alpha);
    // The disc's rim is see-through. If it wrote depth, its clear corners would hide whatever is
    // drawn behind them later.
    EXPECT_FALSE(m.writesDepth);
    EXPECT_FLOAT_EQ(m.roughness, 0.9f);
    ASSERT_TRUE(m.diffuseImage);
}

TEST(NativeLids, TheLidsCloseFromTheTopDown) {
    Fox fox = Fox::make();
    auto lids = NativeLids::make(fox.eyes, fox.model, fox.scene.nodes);
    ASSERT_TRUE(lids);
    // The height of a fully shut lid. For a share s the lid is s * b high and sits at (1 - s) * b,
    // so scale and position add up to b however far it closes; that keeps the upper edge still
    // while the lower one comes down.
    const double b = 1.6 * fox.eyes.size.y;
    // Below zero counts as open, and so does 0.01; 0.02 further down already shows the lids. A
    // cut-off between the two keeps a paper-thin lid from being drawn.
    for (double shut : {0.0, -1.0, 0.01}) {
        lids->set(shut);
        for (const draw::Node* holder : lids->holders())
            EXPECT_TRUE(holder->hidden) << shut;
    }
    lids->set(0.02);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(lids->holders()[i]->hidden);
        EXPECT_FLOAT_EQ(lids->lids()[i]->scale().y, float(0.02 * b));
        EXPECT_FLOAT_EQ(lids->lids()[i]->position().y, float(0.98 * b));
    }
    // Shares above 1 are held at 1. The scale is copied before the next call, because set()
    // changes the same node again.
    lids->set(2);
    const Vec3f shut = lids->lids()[0]->scale();
    lids->set(1);
    EXPECT_EQ(lids->lids()[0]->scale(), shut);
    EXPECT_FLOAT_EQ(shut.y, float(b));
    EXPECT_FLOAT_EQ(lids->lids()[0]->position().y, 0);
    EXPECT_FLOAT_EQ(shut.x, float(1.6 * fox.eyes.size.x)) << "the width stays";
}

TEST(NativeLids, AModelWithoutTheEyeBoneHasNoLids) {
    Fox fox = Fox::make();
    // Only the bone's name differs from the working settings, so the empty result can come from
    // nothing but the failed lookup.
    Eyelids elsewhere = fox.eyes;
    elsewhere.bone = "nobone";
    EXPECT_FALSE(NativeLids::make(elsewhere, fox.model, fox.scene.nodes));
}

TEST(NativeLids, ThePictureIsTheLidWithItsLashFadingToTheRim) {
    Eyelids eyes;
    eyes.lid = 0xE8823A;
    eyes.lash = 0x4A2F25;
    const draw::Image image = NativeLids::texture(eyes);
    ASSERT_TRUE(image.valid());
    ASSERT_EQ(image.width, 96);
    // The lid at 90 % brightness, opaque in the middle.
    const std::uint8_t* middle = image.at(48, 30);
    // Each channel is nine tenths of the lid colour, rounded: 0xE8 is 232 and gives 208.8, so 209;
    // 0x82 is 130 and gives 117; 0x3A is 58 and gives 52.2, so 52.
    EXPECT_EQ(middle[0], 209);
    EXPECT_EQ(middle[1], 117);
    EXPECT_EQ(middle[2], 52);
    EXPECT_EQ(middle[3], 255);
    // The lash line sags to 0.62 of the side below the middle.
    const std::uint8_t* lash = image.at(48, 59);
    // 0.62 of 96 is 59.5, so row 59 is on the line. The lash keeps its full colour; the 90 %
    // applies to the lid alone.
    EXPECT_EQ(lash[0], 0x4A);
    EXPECT_EQ(lash[2], 0x25);
    EXPECT_EQ(image.at(48, 53)[0], 209) << "above the line, the lid";
    // Clear in the corners and beyond half the side, fading between 0.34 and 0.5 of it.
    EXPECT_EQ(image.at(0, 0)[3], 0);
    // This texel is 36 across and 36 down from the middle, about 51 away, which is past the half
    // side of 48.
    EXPECT_EQ(image.at(84, 84)[3], 0);
    EXPECT_LT(image.at(48, 95)[3], 10);
    // About 40 of 96 from the middle is 0.42, halfway between 0.34 and 0.5, so the alpha has to be
    // well away from both ends. The wide bounds leave the exact curve of the fade open.
    const int fading = image.at(48 + 40, 48)[3];
    EXPECT_GT(fading, 40);
    EXPECT_LT(fading, 200);
}

} // namespace
} // namespace pelorix
