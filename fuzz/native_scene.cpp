// Arbitrary bytes as a model file, and every accepted model turned into scene nodes, posed by its
// first clip and gathered for drawing. The builder must never fail or read out of bounds on a model
// the reader accepted; wings and a jaw made from the input's own bytes must not either.
#include "draw/DrawList.h"
#include "draw/NativeScene.h"
#include "model/GLTFModel.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace pelorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = GLTFModel::fromGLB(std::span<const std::uint8_t>(data, size));
    if (!read) return 0;
    const GLTFModel& model = *read;
    const auto decoder = [](std::span<const std::uint8_t> bytes) -> std::optional<draw::Image> {
        if (bytes.empty() || bytes[0] % 2 == 0) return std::nullopt;
        return draw::Image{1, 1, false, {bytes[0], 0, 0, 255}};
    };

    // Wings and a jaw whose sizes and indices come from the input.
    const std::size_t n = model.nodes().size();
    std::size_t entries = 0;
    for (const auto& mesh : model.meshes())
        for (const auto& p : mesh.primitives)
            if (p.joints) entries = p.joints->size();
    NativeScene::Wings wings;
    wings.chest = n ? data[size / 2] % n : 0;
    wings.chains.push_back({{{0, 1, 0}, {0, 1, 0}}, {Mat4f::identity()}});
    wings.joints.assign(entries, std::uint16_t(size % 7));
    wings.weights.assign(entries, 0.5f);
    NativeScene::Jaw jaw;
    jaw.carrier = n ? data[size - 1] % n : 0;
    jaw.index = size % 11;
    jaw.joints.assign(entries, std::uint16_t(size % 13));
    jaw.weights.assign(entries, 1);

    for (int variant = 0; variant < 2; ++variant) {
        NativeScene scene(model, variant ? &wings : nullptr, variant ? &jaw : nullptr, decoder);
        draw::Node world;
        draw::Node* root = world.addChild(std::move(scene.ownedRoot));
        auto cameraNode = std::make_unique<draw::Node>();
        cameraNode->camera = draw::Camera{};
        draw::Node* camera = world.addChild(std::move(cameraNode));
        if (!model.clips().empty()) {
            const auto pose = model.local(&model.clips().front(), model.clips().front().length / 2);
            for (std::size_t i = 0; i < scene.nodes.size() && i < pose.size(); ++i)
                scene.nodes[i]->setTransform(pose[i]);
        }
        (void)draw::DrawList::collect(world, *camera, 1.5);
        (void)root->boundingBox();
    }
    return 0;
}
