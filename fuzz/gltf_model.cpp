// Arbitrary bytes as a model file: read, build, and pose it every way the stage does. Any refusal is
// fine; reading out of bounds, undefined behaviour or a hang is not.
#include "model/GLTFModel.h"
#include "rig/Loops.h"
#include "rig/SkinSamples.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace pelorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = GLTFModel::fromGLB(std::span<const std::uint8_t>(data, size));
    if (!read) {
        (void)read.problem().describe();
        return 0;
    }
    const GLTFModel& model = *read;
    const std::vector<Mat4f> rest = model.world(model.local(nullptr, 0));
    (void)model.bounds(nullptr, 0);
    (void)model.positions(nullptr, 0);
    if (const auto samples = SkinSamples::make(model)) {
        const auto points = samples->points(model, [&](std::size_t node) { return rest[node]; });
        (void)SkinSamples::moved(points, &points);
    }
    std::size_t clips = 0;
    for (const auto& clip : model.clips()) {
        if (++clips > 4) break;
        for (double t : {-1.0, 0.0, clip.length * 0.37, clip.length, 1e30}) {
            (void)model.world(model.local(&clip, t));
            (void)model.bounds(&clip, t);
        }
        const GLTFModel::Clip loop = Loops::mended(clip);
        (void)model.local(&loop, loop.length * 0.5);
    }
    for (const auto& [name, index] : model.byName())
        (void)model.node(GLTFModel::sanitized(name));
    return 0;
}
