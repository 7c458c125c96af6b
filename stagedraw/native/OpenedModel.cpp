/*
 * Does the heavy part of opening a figure's model, then converts the results for the scene.
 * rigModel measures the pose, builds the wings and fits the jaw last, because the jaw must work on
 * the skin the wings have changed. sceneWings and sceneJaw only copy the finished rigs into the
 * scene's own types.
 */
#include "native/OpenedModel.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pelorix {

std::optional<OpenedModel> rigModel(std::shared_ptr<const GLTFModel> model, const std::optional<std::string>& poseClip,
                                    const std::optional<Jaw>& jaw) {
    const GLTFModel::Clip* pose = poseClip ? model->clip(*poseClip) : nullptr;
    // A clip name that finds nothing falls back to the first clip as well; a model without clips
    // is measured with a null pose.
    if (!pose && !model->clips().empty()) pose = &model->clips().front();
    const auto bounds = model->bounds(pose, 0);
    if (!bounds) return std::nullopt;
    OpenedModel opened;
    opened.low = bounds->min;
    opened.high = bounds->max;
    opened.wings = WingRig::build(*model);
    if (jaw && !model->skins().empty()) {
        const GLTFModel::Primitive* skinned = nullptr;
        // Only the first primitive of each mesh is looked at, and the first one with joints is the
        // skin used for the jaw.
        for (const GLTFModel::Mesh& mesh : model->meshes())
            if (!mesh.primitives.empty() && mesh.primitives.front().joints) {
                skinned = &mesh.primitives.front();
                break;
            }
        if (skinned) {
            std::vector<std::uint16_t> joints = *skinned->joints;
            std::vector<float> weights = skinned->weights.value_or(std::vector<float>{});
            if (opened.wings) {
                joints = opened.wings->joints;
                weights = opened.wings->weights;
            }
            // Each wing chain adds three bones after the skin's own: 40 joints and two chains make
            // 46.
            const std::size_t bones =
                model->skins().front().joints.size() + 3 * (opened.wings ? opened.wings->chains.size() : 0);
            opened.jaw = jaw->make(*model, joints, weights, bones);
        }
    }
    // Moved last, since the steps above still read through the pointer.
    opened.model = std::move(model);
    return opened;
}

NativeScene::Wings sceneWings(const WingRig::Built& built) {
    NativeScene::Wings wings;
    wings.chest = built.chest;
    for (const WingRig::Chain& chain : built.chains)
        wings.chains.push_back({std::vector<Vec3f>(chain.offsets.begin(), chain.offsets.end()),
                                std::vector<Mat4f>(chain.inverseBind.begin(), chain.inverseBind.end())});
    wings.joints = built.joints;
    wings.weights = built.weights;
    return wings;
}

NativeScene::Jaw sceneJaw(const Jaw::Made& made) {
    return {made.carrier, made.hinge, made.index, made.inverseBind, made.joints, made.weights};
}

} // namespace pelorix
