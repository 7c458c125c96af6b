/*
 * Steps the character's pose by one frame. The clip player's pose comes first; the trunk, jaw,
 * lying and arm layers change that local copy, and poseNodes writes it to the scene nodes. Wings
 * and lids follow, then the whole body is turned, squashed and placed. The offsets of a named pose
 * come from bodyPose, which keeps no state of its own.
 */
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

NativeStage::BodyPose NativeStage::bodyPose(const FrameDescription::Poses& poses, double petHeight) {
    const std::string_view pose = poses.pose ? std::string_view(*poses.pose) : std::string_view();
    const double l = poses.poseShare, m = poses.poseAmount, seconds = poses.poseSeconds.value_or(0);
    const double h = petHeight;
    BodyPose out;
    out.squash = 1;
    double yawn = 0, munchHead = 0, munchChest = 0, hop = 0, shake = 0, tremble = 0, g = 1;
    if (pose == "yawn") {
        yawn = std::sin(pi * l) * m;
    } else if (pose == "munch") {
        const double t = l < 0.4 ? std::sin(pi * l / 0.4) : 0;
        double u = 0;
        // The chewing starts at share 0.3, while the first dip still runs, and swings three times
        // a second; its size falls from 0.07 at 0.3 to nothing at 1.
        if (l >= 0.3 && l < 1) {
            const double v = (l - 0.3) * seconds;
            const double w = v > 0 ? (1 - std::cos(6 * pi * v)) / 2 : 0;
            u = (1 - l) / 0.7 * w * 0.07;
        }
        munchHead = m * (0.42 * t + u);
        munchChest = 0.2 * m * t;
    } else if (pose == "hop") {
        // The absolute sine gives two hops, highest at shares 0.25 and 0.75: a pet 200 points tall
        // with amount 1 rises 15 points.
        hop = 0.075 * m * h * std::abs(std::sin(2 * pi * l));
    } else if (pose == "shake") {
        shake = std::sin(seconds * l * 10 * pi) * 0.14 * m * (1 - l);
    } else if (pose == "tremble") {
        tremble = std::sin(seconds * l * 32 * pi) * (1 - l) * 0.012 * m * h;
    } else if (pose == "stretch") {
        g = 1 + std::sin(pi * l) * 0.1 * m;
    }
    double bounce = 1;
    // A damped swing of the height: with amount 0.2 it starts at 0.8, overshoots to about 1.07
    // after 0.14 s, and by 0.7 s is too small for the cut-off to show.
    if (poses.squashSince && *poses.squashSince >= 0 && *poses.squashSince <= 0.7) {
        const double since = *poses.squashSince;
        bounce = 1 - std::cos(22 * since) * std::exp(-7 * since) * poses.squashAmount;
    }
    // Offsets in points are kept within the largest display; no squash stretches a body twentyfold.
    const auto bounded = [](double v) {
        return std::isfinite(v) ? std::clamp(v, -NativeStage::largestPoints, NativeStage::largestPoints) : 0;
    };
    out.lift = bounded(hop + poses.lift);
    out.sway = bounded(tremble);
    out.shake = finiteOr(shake, 0);
    const double squash = bounce * poses.squash * g * (1 + 0.06 * yawn);
    // A squash out of range falls back to 1 instead of being clamped; turnBody divides by its
    // square root, so it must stay above 0.
    out.squash = std::isfinite(squash) && squash > 0.05 && squash <= 20 ? squash : 1;
    out.yawn = finiteOr(yawn, 0);
    out.munchHead = finiteOr(munchHead, 0);
    out.munchChest = finiteOr(munchChest, 0);
    return out;
}

void NativeStage::advance(double dt) {
    // Leaving before settling_ is cleared keeps a pending snap for the first step that has a
    // character.
    if (!player_ || !built_ || !model_ || !body_.bones()) return;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ClipPlayer& p = *player_;

    const bool snap = settling_;
    settling_ = false;
    if (snap) {
        p.settle();
        look_.settle();
    }
    stageClock_ += dt;
    ClipMixer::Pose pose = p.update(dt);

    fire_.breathe(dt, p, body_.winged());
    const auto [yaw, pitch] = look_.step(dt);

    const double sleepTarget = p.asleep() || face_.lidWant() > 0 ? 1 : 0;
    // Easing by exp(-3 dt) covers the same way in one long step as in several short ones: about
    // 63% in a third of a second.
    sleeping_ = snap ? sleepTarget : sleepTarget + (sleeping_ - sleepTarget) * std::exp(-3 * dt);
    const BodyPose bp = bodyPose(poses_, petHeight_);

    body_.poseTrunk(pose, trunkInput(p, yaw, pitch, bp));
    face_.poseJaw(pose, fire_.mouthOpen(), *built_);
    body_.poseLying(pose, cues_);
    body_.poseArms(pose, p, *model_);
    // The layers above change only the local pose, so a change made to it after this call would be
    // lost.
    poseNodes(pose);
    body_.poseWings(p, cues_, dt, snap, *built_);
    face_.stepLids(dt, p.asleep(), snap);

    // With the timer paused no further frame comes by itself, so a true result has to ask for the
    // next draw.
    if (outfits_.step(stageClock_) && framesPerSecond_ == 0) drawSoon();

    turnBody(dt, snap, bp);
    placeBody();
    placeAlarm();
    takeEffects(dt, snap);
}

Procedural::LayerInput NativeStage::trunkInput(const ClipPlayer& p, double yaw, double pitch, const BodyPose& bp) const {
    const double phase = 2 * pi * stageClock_;
    const double b1 = std::sin(phase / 3.6), b2 = std::sin(phase / 5.5);
    const ClipMixer::ActionRef& napping = p.napping();
    Procedural::LayerInput input;
    input.yaw = yaw;
    input.pitch = pitch;
    // Awake, the chest moves by 0.035 every 3.6 s; as sleeping_ nears 1 that term cancels out and
    // leaves 0.05 every 5.5 s.
    input.breathing = 0.035 * b1 + sleeping_ * (0.05 * b2 - 0.035 * b1);
    input.lean = p.walking() ? 0.12 : 0;
    input.chestPitch = finiteOr(poses_.chestPitch, 0);
    input.headPitch = finiteOr(poses_.headPitch, 0);
    input.headRoll = finiteOr(poses_.headRoll, 0);
    input.dozed = finiteOr(poses_.doze, 0);
    input.napHead = napping && p.mixer().isRunning(*napping) ? 0.45 * napping->effectiveWeight : 0;
    input.yawn = bp.yawn;
    input.munchHead = bp.munchHead;
    input.munchChest = bp.munchChest;
    return input;
}

void NativeStage::poseNodes(const ClipMixer::Pose& pose) {
    const auto& nodes = model_->nodes();
    for (std::size_t i = 0; i < built_->nodes.size() && i < nodes.size(); ++i) {
        // A node given by a matrix has no separate position, turn and scale to animate, so it
        // keeps its matrix.
        if (nodes[i].matrix || !native::posable(pose, i)) continue;
        draw::Node* node = built_->nodes[i];
        node->setPosition(pose.translation[i].as<float>());
        node->setOrientation(native::turnOf(pose, i).as<float>());
        node->setScale(pose.scale[i].as<float>());
    }
}

void NativeStage::turnBody(double dt, bool snap, const BodyPose& bp) {
    const ClipPlayer& p = *player_;
    const double k = p.walking() || cues_.air > 0.5 ? 1.25 : 0.5;
    // Angles are in radians: facing -1 at rest gives -0.5, and a full belly share turns it further
    // the same way, to -1.1.
    const double turnTarget = facing_ * k + (facing_ < 0 ? -1 : 1) * 0.6 * cues_.belly;
    turnAngle_ = snap ? turnTarget : turnTarget + (turnAngle_ - turnTarget) * std::exp(-8 * dt);
    turn_->setOrientation(Quatf::axisAngle({0, 1, 0}, float(turnAngle_)));

    const double sway = cues_.carried ? 0.07 * std::sin(2 * pi * 1.1 * stageClock_) : 0;
    squash_->setPosition({float(bp.sway), float(bp.lift), 0});
    squash_->setOrientation(Quatf::axisAngle({0, 0, 1}, float(finiteOr(bp.shake + poses_.roll + sway, 0))));
    restAfterFall(dt, snap);
    // Widening by one over the square root keeps the volume: squash 0.64 gives 1.25 across, and
    // 1.25 * 1.25 * 0.64 = 1.
    const float across = float(1 / std::sqrt(bp.squash));
    squash_->setScale({across, float(bp.squash), across});
}

} // namespace pelorix
