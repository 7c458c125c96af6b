#pragma once
// Shared by the rig tests: figures made with the model writer.
#include "../../tools/gltfwrite/Figures.h"
#include "model/GLTFModel.h"

#include <gtest/gtest.h>

namespace pelorix::rigtest {

inline GLTFModel load(const gltfwrite::Bytes& bytes) {
    auto got = GLTFModel::fromGLB(bytes);
    if (!got.ok()) ADD_FAILURE() << got.problem().describe();
    return std::move(got).value();
}

inline GLTFModel figure(const gltfwrite::figures::Options& options = {}) {
    return load(gltfwrite::figures::figure(options).glb());
}

} // namespace pelorix::rigtest
