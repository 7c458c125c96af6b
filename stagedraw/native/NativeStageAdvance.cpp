/*
 * Moves the loaded character on by one time step. The clip player yields a pose for the model, the
 * trunk, jaw, lying and arm steps adjust it in place, and only then are its values copied onto the
 * scene nodes. The wings, which work on the scene itself, come after that copy, followed by the
 * turn and squash of the body as a whole, and the effects last.
 */
#include "native/NativeStageParts.h"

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
    if (!parts_->character.player() || !parts_->character.built() || !parts_->character.model() ||
        !parts_->body.bones())
        return;
    // A NaN, infinite or negative step counts as zero, so the clock summed up below can neither
    // run backwards nor become NaN for good.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ClipPlayer& p = *parts_->character.player();
    NativeScene& built = *parts_->character.scene();

    const bool snap = parts_->motion.takeSettle();
    if (snap) {
        p.settle();
        parts_->motion.look.settle();
    }
    parts_->motion.clock += dt;
    ClipMixer::Pose pose = p.update(dt);

    parts_->fire.breathe(dt, p, parts_->body.winged());
    const auto [yaw, pitch] = parts_->motion.look.step(dt);

    parts_->motion.easeSleep(p.asleep() || parts_->face.lidWant() > 0 ? 1 : 0, dt, snap);
    const BodyPose bp = BodyPose::of(parts_->motion.poses, parts_->character.height());

    parts_->body.poseTrunk(pose, trunkInput(p, yaw, pitch, bp));
    parts_->face.poseJaw(pose, parts_->fire.mouthOpen(), built);
    parts_->body.poseLying(pose, parts_->motion.cues);
    parts_->body.poseArms(pose, p, *parts_->character.model());
    // A change made to the pose after this call would not reach the nodes in this step.
    poseNodes(pose);
    parts_->body.poseWings(p, parts_->motion.cues, dt, snap, built);
    parts_->face.stepLids(dt, p.asleep(), snap);

    if (parts_->outfits.step(parts_->motion.clock) && framesPerSecond_ == 0) drawSoon();

    turnBody(dt, snap, bp);
    placeBody();
    placeAlarm();
    takeEffects(dt, snap);
}

Procedural::LayerInput NativeStage::trunkInput(const ClipPlayer& p, double yaw, double pitch, const BodyPose& bp) const {
    const double phase = 2 * pi * parts_->motion.clock;
    const double b1 = std::sin(phase / 3.6), b2 = std::sin(phase / 5.5);
    const ClipMixer::ActionRef& napping = p.napping();
    Procedural::LayerInput input;
    input.yaw = yaw;
    input.pitch = pitch;
    // Awake, with sleeping at 0, this is a swing of 0.035 that repeats every 3.6 on the clock. At
    // 1 the two 0.035 terms cancel and leave the deeper, slower swing of 0.05 every 5.5; values
    // between blend the two.
    input.breathing = 0.035 * b1 + parts_->motion.sleeping * (0.05 * b2 - 0.035 * b1);
    input.lean = p.walking() ? 0.12 : 0;
    input.chestPitch = finiteOr(parts_->motion.poses.chestPitch, 0);
    input.headPitch = finiteOr(parts_->motion.poses.headPitch, 0);
    input.headRoll = finiteOr(parts_->motion.poses.headRoll, 0);
    input.dozed = finiteOr(parts_->motion.poses.doze, 0);
    // The head sinks along with the nap clip's weight: at a weight of 0.5 it drops by 0.225.
    input.napHead = napping && p.mixer().isRunning(*napping) ? 0.45 * napping->effectiveWeight : 0;
    input.yawn = bp.yawn;
    input.munchHead = bp.munchHead;
    input.munchChest = bp.munchChest;
    return input;
}

void NativeStage::poseNodes(const ClipMixer::Pose& pose) {
    const auto& nodes = parts_->character.model()->nodes();
    const NativeScene& built = *parts_->character.scene();
    for (std::size_t i = 0; i < built.nodes.size() && i < nodes.size(); ++i) {
        // In glTF a node given as a matrix is not animated, so it keeps the transform it was built
        // with.
        if (nodes[i].matrix || !native::posable(pose, i)) continue;
        draw::Node* node = built.nodes[i];
        node->setPosition(pose.translation[i].as<float>());
        node->setOrientation(native::turnOf(pose, i).as<float>());
        node->setScale(pose.scale[i].as<float>());
    }
}

void NativeStage::turnBody(double dt, bool snap, const BodyPose& bp) {
    const ClipPlayer& p = *parts_->character.player();
    const native::BodyCues& cues = parts_->motion.cues;
    const int facing = parts_->motion.facing;
    const double k = p.walking() || cues.air > 0.5 ? 1.25 : 0.5;
    // Facing right while walking aims at 1.25, standing at 0.5. Facing left, standing, with belly
    // at 1 gives -0.5 - 0.6 = -1.1. A facing of 0 leaves just the belly part, with a positive
    // sign.
    parts_->motion.easeTurn(facing * k + (facing < 0 ? -1 : 1) * 0.6 * cues.belly, dt, snap);
    parts_->nodes.turn().setOrientation(Quatf::axisAngle({0, 1, 0}, float(parts_->motion.turnAngle)));

    const double sway = cues.carried ? 0.07 * std::sin(2 * pi * 1.1 * parts_->motion.clock) : 0;
    draw::Node& squash = parts_->nodes.squash();
    squash.setPosition({float(bp.sway), float(bp.lift), 0});
    squash.setOrientation(
        Quatf::axisAngle({0, 0, 1}, float(finiteOr(bp.shake + parts_->motion.poses.roll + sway, 0))));
    restAfterFall(dt, snap);
    // Width and depth make up for the height, so the volume stays the same: a squash of 0.81 gives
    // 1.11 across, and 1.11 * 1.11 * 0.81 is about 1. The squash must be above zero.
    const float across = float(1 / std::sqrt(bp.squash));
    squash.setScale({across, float(bp.squash), across});
}

} // namespace pelorix
