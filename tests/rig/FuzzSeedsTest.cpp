// The rig builders' fuzz seeds stay deep: the winged seed grows wings and the fox's does not.
#include "RigTestSupport.h"
#include "rig/WingRig.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pelorix {
namespace {

gltfwrite::Bytes seed(const char* name) {
    std::ifstream in(std::filesystem::path(PELORIX_SOURCE_DIR) / "fuzz/seeds/rig_builders" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RigFuzzSeeds, WingedSeedGrowsWingsAndTheFoxNone) {
    EXPECT_EQ(seed("winged.glb"), gltfwrite::figures::figure().glb());
    EXPECT_TRUE(WingRig::build(rigtest::load(seed("winged.glb"))));
    EXPECT_FALSE(WingRig::build(rigtest::load(seed("fox.glb"))));
}

} // namespace
} // namespace pelorix
