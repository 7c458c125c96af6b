#include "native/NativeStage.h"

#include "native/PoseJoints.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

namespace {

constexpr double pi = std::numbers::pi;

} // namespace

void NativeStage::advance(double dt) {
    if (!character_.player() || !character_.built() || !character_.model() || !body_.bones()) return;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ClipPlayer& p = *character_.player();
    NativeScene& built = *character_.scene();

    const bool snap = motion_.takeSettle();
    if (snap) {
        p.settle();
        motion_.look.settle();
    }
    motion_.clock += dt;
    ClipMixer::Pose pose = p.update(dt);

    fire_.breathe(dt, p, body_.winged());
    const auto [yaw, pitch] = motion_.look.step(dt);

    motion_.easeSleep(p.asleep() || face_.lidWant() > 0 ? 1 : 0, dt, snap);
    const BodyPose bp = BodyPose::of(motion_.poses, character_.height());

    body_.poseTrunk(pose, trunkInput(p, yaw, pitch, bp));
    face_.poseJaw(pose, fire_.mouthOpen(), built);
    body_.poseLying(pose, motion_.cues);
    body_.poseArms(pose, p, *character_.model());
    poseNodes(pose);
    body_.poseWings(p, motion_.cues, dt, snap, built);
    face_.stepLids(dt, p.asleep(), snap);

    if (outfits_.step(motion_.clock) && framesPerSecond_ == 0) drawSoon();

    turnBody(dt, snap, bp);
    placeBody();
    placeAlarm();
    takeEffects(dt, snap);
}

Procedural::LayerInput NativeStage::trunkInput(const ClipPlayer& p, double yaw, double pitch, const BodyPose& bp) const {
    const double phase = 2 * pi * motion_.clock;
    const double b1 = std::sin(phase / 3.6), b2 = std::sin(phase / 5.5);
    const ClipMixer::ActionRef& napping = p.napping();
    Procedural::LayerInput input;
    input.yaw = yaw;
    input.pitch = pitch;
    input.breathing = 0.035 * b1 + motion_.sleeping * (0.05 * b2 - 0.035 * b1);
    input.lean = p.walking() ? 0.12 : 0;
    input.chestPitch = finiteOr(motion_.poses.chestPitch, 0);
    input.headPitch = finiteOr(motion_.poses.headPitch, 0);
    input.headRoll = finiteOr(motion_.poses.headRoll, 0);
    input.dozed = finiteOr(motion_.poses.doze, 0);
    input.napHead = napping && p.mixer().isRunning(*napping) ? 0.45 * napping->effectiveWeight : 0;
    input.yawn = bp.yawn;
    input.munchHead = bp.munchHead;
    input.munchChest = bp.munchChest;
    return input;
}

void NativeStage::poseNodes(const ClipMixer::Pose& pose) {
    const auto& nodes = character_.model()->nodes();
    const NativeScene& built = *character_.scene();
    for (std::size_t i = 0; i < built.nodes.size() && i < nodes.size(); ++i) {
        if (nodes[i].matrix || !native::posable(pose, i)) continue;
        draw::Node* node = built.nodes[i];
        node->setPosition(pose.translation[i].as<float>());
        node->setOrientation(native::turnOf(pose, i).as<float>());
        node->setScale(pose.scale[i].as<float>());
    }
}

void NativeStage::turnBody(double dt, bool snap, const BodyPose& bp) {
    const ClipPlayer& p = *character_.player();
    const native::BodyCues& cues = motion_.cues;
    const int facing = motion_.facing;
    const double k = p.walking() || cues.air > 0.5 ? 1.25 : 0.5;
    motion_.easeTurn(facing * k + (facing < 0 ? -1 : 1) * 0.6 * cues.belly, dt, snap);
    nodes_.turn().setOrientation(Quatf::axisAngle({0, 1, 0}, float(motion_.turnAngle)));

    const double sway = cues.carried ? 0.07 * std::sin(2 * pi * 1.1 * motion_.clock) : 0;
    draw::Node& squash = nodes_.squash();
    squash.setPosition({float(bp.sway), float(bp.lift), 0});
    squash.setOrientation(Quatf::axisAngle({0, 0, 1}, float(finiteOr(bp.shake + motion_.poses.roll + sway, 0))));
    restAfterFall(dt, snap);
    const float across = float(1 / std::sqrt(bp.squash));
    squash.setScale({across, float(bp.squash), across});
}

} // namespace pelorix
