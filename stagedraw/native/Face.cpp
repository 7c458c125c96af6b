/*
 * Keeps how far the lids and jaw should move, as asked by the frame, and applies it to the pose
 * and scene nodes. load comes first, and ask comes before the two steps that use its values.
 */
#include "native/Face.h"

#include "native/PoseJoints.h"
#include "platform/Numeric.h"
#include "rig/Procedural.h"

#include <algorithm>

namespace pelorix::native {

void Face::load(const CharacterSlots& slots, const GLTFModel& model, const NativeScene& scene) {
    lids_ = slots.eyes ? NativeLids::make(*slots.eyes, model, scene.nodes) : std::nullopt;
    lidNow_ = 0;
    lidWant_ = 0;
    jaw_ = slots.jaw;
    // A hinged jaw poses no lower bone; poseJaw turns the scene's jaw node for it.
    jawLower_ = jaw_ && !jaw_->hinge ? model.node(jaw_->bone) : std::nullopt;
    jawUpper_ = jaw_ && jaw_->upper ? model.node(jaw_->upper->bone) : std::nullopt;
    mouthOpen_ = 0;
}

void Face::ask(const FrameDescription& d, double eyesShut) {
    lidWant_ = std::max(clamp01(finiteOr(d.eyelids, 0)), eyesShut);
    mouthOpen_ = clamp01(finiteOr(d.jaw, 0));
}

void Face::poseJaw(ClipMixer::Pose& pose, double fireOpen, NativeScene& built) const {
    if (!jaw_) return;
    const double open = std::max(mouthOpen_, fireOpen);
    // Half open on a jaw whose full opening is 0.4 turns it by 0.2.
    const double a = std::clamp(finiteOr(open, 0), 0.0, 1.0) * jaw_->open;
    if (jawLower_ && posable(pose, *jawLower_))
        pose.rotation[*jawLower_] = (turnOf(pose, *jawLower_) * Procedural::axisAngle(jaw_->axis, a)).vec();
    if (jawUpper_ && posable(pose, *jawUpper_))
        if (const auto u = jaw_->upperTurn(open)) pose.rotation[*jawUpper_] = (turnOf(pose, *jawUpper_) * *u).vec();
    if (built.jawNode) built.jawNode->setOrientation(Procedural::axisAngle(jaw_->axis, a).as<float>());
}

void Face::stepLids(double dt, bool asleep, bool snap) {
    const double lidTarget = asleep ? 1 : lidWant_;
    // Noted before the step, so the frame in which the lids arrive still counts as moving.
    lidsMoving_ = lids_ && lidNow_ != lidTarget;
    if (lids_ && lidNow_ != lidTarget) {
        lidNow_ = Eyelids::step(lidNow_, lidTarget, dt, snap);
        lids_->set(lidNow_);
    }
}

} // namespace pelorix::native
