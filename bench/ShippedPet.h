#pragma once
// A shipped pet's model, read from the source tree's stage folder, for the drawing benchmarks.
#include "model/GLTFModel.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace benchShipped {

// Empty where the file is missing or not a model.
inline std::optional<pelorix::GLTFModel> load(const std::string& pet) {
    const std::string path =
        std::string(PELORIX_SOURCE_DIR) + "/resources/stage/assets/" + pet + "/" + pet + ".glb";
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto model = pelorix::GLTFModel::fromGLB(bytes);
    if (!model) return std::nullopt;
    return std::move(*model);
}

} // namespace benchShipped
