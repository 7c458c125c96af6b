#pragma once
// A figure's model as the loading task hands it back: read, measured in its pose, and rigged.
#include "draw/NativeScene.h"
#include "model/GLTFModel.h"
#include "rig/Jaw.h"
#include "rig/WingRig.h"

#include <memory>
#include <optional>
#include <string>

namespace pelorix {

struct OpenedModel {
    std::shared_ptr<const GLTFModel> model;
    Vec3f low, high;
    std::optional<WingRig::Built> wings;
    std::optional<Jaw::Made> jaw;
};

// Measures `model` in the clip `poseClip` (its first clip when that is absent) and builds its wing
// rig and, given `jaw`, its jaw on the skin as the wings leave it; nothing when the pose has no
// vertices. Slow: for a background task.
std::optional<OpenedModel> rigModel(std::shared_ptr<const GLTFModel> model, const std::optional<std::string>& poseClip,
                                    const std::optional<Jaw>& jaw);

// The wing rig and the jaw as the scene draws them.
NativeScene::Wings sceneWings(const WingRig::Built& built);
NativeScene::Jaw sceneJaw(const Jaw::Made& made);

} // namespace pelorix
