// The shipped pets and the wing rig: every flying dragon finds two wings and a folded pose for lying
// on its belly; the fox finds none.
#include "model/GLTFModel.h"
#include "rig/WingRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pelorix {
namespace {

std::optional<GLTFModel> shipped(const std::string& character) {
    const auto path = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources/stage/assets" / character /
                      (character + ".glb");
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto model = GLTFModel::fromGLB(bytes);
    if (!model) return std::nullopt;
    return std::move(*model);
}

const GLTFModel::Clip* idleOf(const GLTFModel& model) {
    for (const auto& clip : model.clips())
        if (clip.name == "idle") return &clip;
    return nullptr;
}

TEST(ShippedWings, EveryFlyingDragonHasTwoWingsAndATuck) {
    for (const char* dragon : {"dragon_young", "dragon_adult", "dragon_elder"}) {
        const auto model = shipped(dragon);
        ASSERT_TRUE(model) << dragon;
        const auto built = WingRig::build(*model);
        ASSERT_TRUE(built) << dragon;
        EXPECT_EQ(built->chains.size(), 2u) << dragon;
        EXPECT_TRUE(WingRig::fitTuck(*model, *built, idleOf(*model))) << dragon;
    }
}

TEST(ShippedWings, TheFoxHasNone) {
    const auto fox = shipped("fox");
    ASSERT_TRUE(fox);
    EXPECT_FALSE(WingRig::build(*fox));
}

} // namespace
} // namespace pelorix
