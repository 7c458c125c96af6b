// Shapes built in code: the sphere's mesh, the depth pass of translucent parts and the cloth pattern.
#include "scene/NativeShapes.h"

#include <gtest/gtest.h>
#include <numbers>
#include <set>

namespace pelorix {
namespace {

// The arguments are slices around, rows down and the angle swept from the top pole. Points number
// (rows + 1) * (slices + 1), since the first and last column both lie on the seam.
TEST(NativeShapes, TheSphereAndTheDomeHaveTheirRowsAndTriangles) {
    const auto ball = NativeShapes::sphere(28, 18, std::numbers::pi);
    EXPECT_EQ(ball->vertexCount(), 19u * 29u);
    // A row of squares gives two triangles per slice, but at a pole one of them has no area and is
    // left out. The full sphere has two poles, hence 2 * 18 - 2 = 34 per slice; the dome has one,
    // hence 2 * 12 - 1 = 23.
    EXPECT_EQ(ball->indices().size() / 3, 28u * (2 * 18 - 2));
    const auto dome = NativeShapes::sphere(32, 12, std::numbers::pi / 2);
    EXPECT_EQ(dome->vertexCount(), 13u * 33u);
    EXPECT_EQ(dome->indices().size() / 3, 32u * (2 * 12 - 1)) << "the open equator keeps both triangles";
    // The first row is the top pole; every point lies on the unit sphere and is its own normal.
    EXPECT_FLOAT_EQ(ball->positions()[1], 1);
    // Positions are a flat list of floats, three to a point, so the loop steps by three.
    for (std::size_t i = 0; i < ball->positions().size(); i += 3) {
        const Vec3f p{ball->positions()[i], ball->positions()[i + 1], ball->positions()[i + 2]};
        EXPECT_NEAR(length(p), 1, 1e-5);
    }
    EXPECT_EQ(ball->normals(), ball->positions());
    // The dome's last row is the equator.
    EXPECT_NEAR(dome->positions()[dome->positions().size() - 2], 0, 1e-6);
}

TEST(NativeShapes, TranslucentPartsDrawTheirDepthFirst) {
    auto glass = std::make_shared<draw::Material>();
    glass->transparency = NativeShapes::alphaCap;
    const auto ball = NativeShapes::sphere(8, 4, std::numbers::pi);
    // Each part becomes two children in turn, a coloured copy and then a depth copy. Two parts
    // give four children, with colour at 0 and 2 and depth at 1 and 3.
    const auto node = NativeShapes::capped({{ball, glass, Mat4f::translation({1, 2, 3})},
                                            {ball, glass, Mat4f::identity()}});
    ASSERT_EQ(node->children().size(), 4u);
    const draw::Node& coloured = *node->children()[0];
    const draw::Node& depth = *node->children()[1];
    // The lower order draws first. Once the depth copies at 2000 have marked the nearest surface,
    // the coloured copies at 2001 blend only there, and overlapping parts do not add up to a
    // darker patch.
    EXPECT_EQ(coloured.renderingOrder, 2001);
    EXPECT_EQ(depth.renderingOrder, 2000);
    EXPECT_EQ(coloured.geometry->material, glass);
    EXPECT_FALSE(depth.geometry->material->writesColor);
    EXPECT_TRUE(depth.geometry->material->writesDepth);
    // The depth copy must sit exactly where its coloured twin does, or it would mask the wrong
    // pixels.
    EXPECT_EQ(depth.transform(), Mat4f::translation({1, 2, 3}));
    EXPECT_EQ(node->children()[3]->geometry->material, depth.geometry->material) << "one depth material";
}

TEST(NativeShapes, AClothIsPaintedCellByCellAtTheCapOpacity) {
    // Stripes across: red in the left half, white in the right, as a cloth of 14 by 2 cells shows them.
    const auto striped = [](double u, double) -> std::array<double, 3> {
        return u < 0.5 ? std::array<double, 3>{0.85, 0.33, 0.31} : std::array<double, 3>{1, 1, 1};
    };
    // The arguments are the colour function over u and v, the number of cells, and the texels
    // along a cell's side. At one texel per cell the image is 14 by 2.
    const auto blanket = NativeShapes::pattern(striped, {14, 2}, 1);
    ASSERT_TRUE(blanket->diffuseImage);
    EXPECT_EQ(blanket->diffuseImage->width, 14);
    EXPECT_EQ(blanket->diffuseImage->height, 2);
    // Nearest filtering keeps the cell borders sharp when so small an image is stretched over the
    // cloth.
    EXPECT_EQ(blanket->filter, draw::Material::Filter::nearest);
    EXPECT_FLOAT_EQ(blanket->transparency, 0.45f);
    EXPECT_FALSE(blanket->writesDepth);
    // 0.85 * 255 is 216.75, rounded to 217. At (13, 1) the white half gives 255 in green, where
    // the red half would give 84.
    EXPECT_EQ(blanket->diffuseImage->at(0, 0)[0], 217);
    EXPECT_EQ(blanket->diffuseImage->at(13, 1)[1], 255);
    // The picture itself is opaque; the see-through look comes from the material's transparency
    // alone, so the opacity is not applied twice.
    EXPECT_EQ(blanket->diffuseImage->at(13, 1)[3], 255);
    // 6 cells of 25 texels are 150 across, 4 cells are 100 down.
    const auto basket = NativeShapes::pattern(striped, {6, 4}, 25);
    EXPECT_EQ(basket->diffuseImage->width, 150);
    EXPECT_EQ(basket->diffuseImage->height, 100);
    // With no cells there is still a material, just without an image, so callers need not check
    // the material for null but must check its image.
    EXPECT_FALSE(NativeShapes::pattern(striped, {0, 4}, 25)->diffuseImage);
}

TEST(NativeShapes, ACappedColourIsItsLinearColour) {
    const Vec3f c = NativeShapes::cappedColour(0xFF0000);
    EXPECT_FLOAT_EQ(c.x, 1);
    EXPECT_FLOAT_EQ(c.y, 0);
    // 0x80 is 128 / 255 = 0.502 in sRGB, which is about 0.216 in linear light. The ends 0 and 1
    // stay as they are, so only a middle grey shows that the curve is applied.
    EXPECT_NEAR(NativeShapes::cappedColour(0x808080).x, 0.2158605, 1e-6);
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

TEST(NativeShapes, TheBugHasTwoPicturesAndShowsTheFirst) {
    const NativeShapes::Bug bug = NativeShapes::bug();
    ASSERT_EQ(bug.pictures.size(), 2u);
    ASSERT_EQ(bug.made.materials.size(), 1u);
    // The material points at the very image held in pictures, so showing the other one takes no
    // more than changing diffuseImage.
    EXPECT_EQ(bug.made.materials.front()->diffuseImage, bug.pictures.front());
    EXPECT_TRUE(bug.made.named.empty());
    const draw::Image& up = *bug.pictures.front();
    EXPECT_EQ(up.width, 32);
    EXPECT_FALSE(up.premultiplied);
    // Texel (15, 19) of the look lies deep in the body: image row 19 from the top, straight alpha.
    const std::uint8_t* body = up.at(15, 19);
    EXPECT_EQ(body[3], 114);
    // Straight alpha stores the colour before it is weighted: a weighted value of 10 at alpha 114
    // becomes 10 * 255 / 114, about 22.
    EXPECT_NEAR(body[0], 10 * 255 / 114, 1);
    EXPECT_EQ(up.at(0, 0)[3], 0);
}

TEST(NativeShapes, TheRockNamesItsGroupsAndSharesAMaterialPerColour) {
    const NativeShapes::Made rock = NativeShapes::rock(140);
    EXPECT_EQ(rock.named.size(), 3u);
    for (const char* name : {"boulder", "plant", "mound"})
        EXPECT_TRUE(rock.named.contains(name)) << name;
    EXPECT_EQ(rock.materials.size(), 8u) << "one per distinct colour";
    // Parts hang two levels down, under the groups, so the count adds up each group's children.
    std::size_t parts = 0;
    for (const auto& group : rock.node->children())
        parts += group->children().size();
    EXPECT_EQ(parts, 88u);
    EXPECT_EQ(rock.named.at("boulder")->children().size(), 9u);
    // The boulder's depth follows the height passed in: half of 140 plus 40 is 110.
    EXPECT_NEAR(rock.named.at("boulder")->position().z, 0.5 * 140 + 40, 1e-4);
    // Both fern colours are shared across the 75 plant parts.
    std::set<const draw::Material*> plant;
    // A set of raw pointers counts distinct materials, however many parts share them.
    for (const auto& part : rock.named.at("plant")->children())
        plant.insert(part->geometry->material.get());
    EXPECT_EQ(plant.size(), 2u);
}

TEST(NativeShapes, ThePicnicKnowsTheBlanketAndTheBasketOnly) {
    const auto blanket = NativeShapes::picnic("blanket");
    ASSERT_TRUE(blanket);
    ASSERT_EQ(blanket->materials.size(), 1u);
    const auto& cloth = *blanket->materials.front()->diffuseImage;
    // The sizes tell the two cloths apart: the blanket has one texel per cell, the basket 6 by 4
    // cells of 25 texels.
    EXPECT_EQ(cloth.width, 14);
    EXPECT_EQ(cloth.height, 2);
    EXPECT_EQ(blanket->materials.front()->filter, draw::Material::Filter::nearest);
    EXPECT_EQ(blanket->node->children().size(), 2u) << "a colour copy and a depth copy";
    const auto basket = NativeShapes::picnic("basket");
    ASSERT_TRUE(basket);
    EXPECT_EQ(basket->materials.front()->diffuseImage->width, 150);
    EXPECT_EQ(basket->materials.front()->diffuseImage->height, 100);
    EXPECT_EQ(basket->node->children().size(), 4u) << "box and handle, each twice";
    // Children 0 and 2 are the coloured copies of the box and the handle, so both wear one cloth
    // material.
    EXPECT_EQ(basket->node->children()[0]->geometry->material, basket->node->children()[2]->geometry->material);
    for (const char* other : {"", "Blanket", "hamper"})
        EXPECT_FALSE(NativeShapes::picnic(other)) << other;
}

} // namespace
} // namespace pelorix
