#pragma once
// The pet's face: its eyelids (how far shut, toward how far the frame asks) and its jaw (the bones it
// opens, how far the frame opens it). Read at load; posed once a frame after the trunk.
#include "core/FrameDescription.h"
#include "draw/NativeScene.h"
#include "model/ClipMixer.h"
#include "model/GLTFModel.h"
#include "rig/CharacterSlots.h"
#include "scene/NativeLids.h"

#include <cstddef>
#include <optional>

namespace pelorix::native {

class Face {
  public:
    // A new model: its lids hung on the scene's nodes, its jaw's bones found, both at rest.
    void load(const CharacterSlots& slots, const GLTFModel& model, const NativeScene& scene);
    // The lids and the jaw the frame asks for; a chore that shuts the eyes shuts them at least that far.
    void ask(const FrameDescription& frame, double eyesShut);
    // Opens the jaw of the pose by the frame's opening or the fire's, whichever is wider.
    void poseJaw(ClipMixer::Pose& pose, double fireOpen, NativeScene& built) const;
    // Eases the lids toward the asked closing (shut while asleep).
    void stepLids(double dt, bool asleep, bool snap);

    const std::optional<NativeLids>& lids() const { return lids_; }
    double lidNow() const { return lidNow_; }
    double lidWant() const { return lidWant_; }
    bool lidsMoving() const { return lidsMoving_; }

  private:
    std::optional<NativeLids> lids_;
    double lidNow_ = 0;
    double lidWant_ = 0;
    bool lidsMoving_ = false;
    std::optional<Jaw> jaw_;
    std::optional<std::size_t> jawLower_;
    std::optional<std::size_t> jawUpper_;
    double mouthOpen_ = 0;
};

} // namespace pelorix::native
