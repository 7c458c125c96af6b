// The alarm clock: built once from its parts, hidden until asked, placed at the paw and sized by its share.
#include "scene/NativeAlarm.h"

#include "draw/ColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace pelorix {
namespace {

TEST(NativeAlarm, BuiltHiddenWithAMaterialPerColour) {
    const NativeAlarm alarm;
    EXPECT_TRUE(alarm.node->hidden);
    ASSERT_EQ(alarm.node->children().size(), 16u);
    std::set<const draw::Material*> materials;
    for (const auto& part : alarm.node->children())
        materials.insert(part->geometry->material.get());
    EXPECT_EQ(materials.size(), 6u);
    // The body is a cylinder 0.5 in radius and 0.32 long, turned to face forward.
    const draw::Box body = alarm.node->children()[0]->geometry->source->bounds();
    EXPECT_NEAR(body.max.x, 0.5, 1e-3);
    EXPECT_NEAR(body.max.y, 0.16, 1e-3);
    // A part's colour is its text read as hexadecimal.
    EXPECT_EQ(alarm.node->children()[0]->geometry->material->diffuse, draw::linearFromRGB(0xD64541));
    EXPECT_EQ(alarm.node->children()[1]->geometry->material, alarm.node->children()[10]->geometry->material);
}

TEST(NativeAlarm, PlacedByShareAndHiddenWithoutOne) {
    NativeAlarm alarm;
    alarm.place(Vec3d{10, 20, 30}, 0.5, 140);
    EXPECT_FALSE(alarm.node->hidden);
    EXPECT_NEAR(alarm.node->scale().x, 15.4, 1e-4);
    EXPECT_NEAR(alarm.node->position().y, 20 - 1.54, 1e-4);
    EXPECT_NEAR(alarm.node->position().z, 30 + 3.08, 1e-4);
    alarm.place(Vec3d{10, 20, 30}, 5, 140);
    EXPECT_NEAR(alarm.node->scale().x, 0.22 * 140, 1e-4);
    for (const auto& [paw, share, height] :
         {std::tuple{std::optional(Vec3d{0, 0, 0}), 0.0, 140.0}, std::tuple{std::optional(Vec3d{0, 0, 0}), 1.0, 0.0},
          std::tuple{std::optional<Vec3d>(), 1.0, 140.0}, std::tuple{std::optional(Vec3d{NAN, 0, 0}), 1.0, 140.0},
          std::tuple{std::optional(Vec3d{0, 0, 0}), double(NAN), 140.0}}) {
        alarm.place(paw, share, height);
        EXPECT_TRUE(alarm.node->hidden);
    }
}

} // namespace
} // namespace pelorix
