// The fuzz target's seed models stay readable, so the fuzzer starts from files that reach deep.
#include "ModelTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pelorix {
namespace {

TEST(FuzzSeeds, EverySeedModelBuilds) {
    const std::filesystem::path folder = std::filesystem::path(PELORIX_SOURCE_DIR) / "fuzz/seeds/gltf_model";
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const testmodel::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(GLTFModel::fromGLB(bytes).ok()) << entry.path();
        ++seen;
    }
    EXPECT_GE(seen, 3u);
}

} // namespace
} // namespace pelorix
