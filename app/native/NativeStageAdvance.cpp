#include "native/NativeStage.h"

#include "character/Lie.h"
#include "games/Flight.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

namespace {

constexpr double pi = std::numbers::pi;

Quatd rotationOf(const ClipMixer::Pose& pose, std::size_t i) { return Quatd::of(pose.rotation[i]); }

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
        if (l >= 0.3 && l < 1) {
            const double v = (l - 0.3) * seconds;
            const double w = v > 0 ? (1 - std::cos(6 * pi * v)) / 2 : 0;
            u = (1 - l) / 0.7 * w * 0.07;
        }
        munchHead = m * (0.42 * t + u);
        munchChest = 0.2 * m * t;
    } else if (pose == "hop") {
        hop = 0.075 * m * h * std::abs(std::sin(2 * pi * l));
    } else if (pose == "shake") {
        shake = std::sin(seconds * l * 10 * pi) * 0.14 * m * (1 - l);
    } else if (pose == "tremble") {
        tremble = std::sin(seconds * l * 32 * pi) * (1 - l) * 0.012 * m * h;
    } else if (pose == "stretch") {
        g = 1 + std::sin(pi * l) * 0.1 * m;
    }
    double bounce = 1;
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
    out.squash = std::isfinite(squash) && squash > 0.05 && squash <= 20 ? squash : 1;
    out.yawn = finiteOr(yawn, 0);
    out.munchHead = finiteOr(munchHead, 0);
    out.munchChest = finiteOr(munchChest, 0);
    return out;
}

void NativeStage::breathe(double dt) {
    if (!hasFlame_ || !player_) return;
    const ClipPlayer& p = *player_;
    const ClipMixer::ActionRef& current = p.current();
    const bool resting = current == p.home();
    std::optional<std::vector<Brain::Slots::FireWindow>> windows;
    if (current && !resting)
        if (const auto found = fireWindows_.find(current->clip.name); found != fireWindows_.end())
            windows = found->second;
    breathingFire_ = Brain::Slots::breathingFire(aimAt_.has_value(), windows, current ? current->time : 0,
                                                 current ? current->clip.length : 0,
                                                 !wingChains_.empty() && fireWindows_.empty(), p.playing(), resting);
    // Fire inside a clip's own windows leaves the mouth to the clip.
    if (breathingFire_ && (aimAt_ || !windows))
        fireMouth_.drive(Procedural::MouthDriver::fire, 1, 0);
    else if (fireMouth_.asking(Procedural::MouthDriver::fire))
        fireMouth_.stop(Procedural::MouthDriver::fire);
    fireMouth_.step(dt);
}

void NativeStage::advance(double dt) {
    if (!player_ || !built_ || !model_ || !rig_) return;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ClipPlayer& p = *player_;
    const Rig& rig = *rig_;
    const GLTFModel& model = *model_;

    const bool snap = settling_;
    settling_ = false;
    if (snap) {
        p.settle();
        look_.settle();
    }
    stageClock_ += dt;
    ClipMixer::Pose pose = p.update(dt);
    const std::size_t count = pose.rotation.size();
    const auto has = [&](std::size_t i) { return i < count && i < pose.translation.size() && i < pose.scale.size(); };

    breathe(dt);
    const auto [yaw, pitch] = look_.step(dt);

    const double sleepTarget = p.asleep() || lidWant_ > 0 ? 1 : 0;
    sleeping_ = snap ? sleepTarget : sleepTarget + (sleeping_ - sleepTarget) * std::exp(-3 * dt);

    const double phase = 2 * pi * stageClock_;
    const double b1 = std::sin(phase / 3.6), b2 = std::sin(phase / 5.5);
    const double breathing = 0.035 * b1 + sleeping_ * (0.05 * b2 - 0.035 * b1);
    const double lean = p.walking() ? 0.12 : 0;
    const ClipMixer::ActionRef& napping = p.napping();
    const double nap = napping && p.mixer().isRunning(*napping) ? 0.45 * napping->effectiveWeight : 0;
    const BodyPose bp = bodyPose(poses_, petHeight_);

    if (has(rig.chest) && has(rig.neck) && has(rig.head)) {
        Procedural::LayerInput input;
        input.yaw = yaw;
        input.pitch = pitch;
        input.breathing = breathing;
        input.lean = lean;
        input.chestPitch = finiteOr(poses_.chestPitch, 0);
        input.headPitch = finiteOr(poses_.headPitch, 0);
        input.headRoll = finiteOr(poses_.headRoll, 0);
        input.dozed = finiteOr(poses_.doze, 0);
        input.napHead = nap;
        input.yawn = bp.yawn;
        input.munchHead = bp.munchHead;
        input.munchChest = bp.munchChest;
        const auto turned = Procedural::layers(
            rig.axes, {rotationOf(pose, rig.chest), rotationOf(pose, rig.neck), rotationOf(pose, rig.head)}, input);
        pose.rotation[rig.chest] = turned.chest.vec();
        pose.rotation[rig.neck] = turned.neck.vec();
        pose.rotation[rig.head] = turned.head.vec();
    }

    for (std::size_t i : rig.pinned) {
        if (!has(i)) continue;
        const auto [rotation, position] =
            Procedural::unbreathe(rig.axes.chest.pitch, breathing, rotationOf(pose, i), pose.translation[i]);
        pose.rotation[i] = rotation.vec();
        pose.translation[i] = position;
    }

    if (jaw_) {
        const double open = std::max(mouthOpen_, fireMouth_.open);
        const double a = std::clamp(finiteOr(open, 0), 0.0, 1.0) * jaw_->open;
        if (jawLower_ && has(*jawLower_))
            pose.rotation[*jawLower_] =
                (rotationOf(pose, *jawLower_) * Procedural::axisAngle(jaw_->axis, a)).vec();
        if (jawUpper_ && has(*jawUpper_))
            if (const auto u = jaw_->upperTurn(open))
                pose.rotation[*jawUpper_] = (rotationOf(pose, *jawUpper_) * *u).vec();
        if (built_->jawNode) built_->jawNode->setOrientation(Procedural::axisAngle(jaw_->axis, a).as<float>());
    }

    if (cues_.lying > 0 && has(rig.neck) && has(rig.head)) {
        pose.rotation[rig.neck] = (rotationOf(pose, rig.neck) * Procedural::axisAngle(rig.axes.neck.roll, -0.2 * cues_.lying)).vec();
        pose.rotation[rig.head] = (rotationOf(pose, rig.head) * Procedural::axisAngle(rig.axes.head.roll, -0.3 * cues_.lying)).vec();
    }

    if (!bellyBones_.empty()) {
        std::vector<std::pair<std::string, double>> angles;
        if (cues_.belly > 0) {
            angles = Brain::Lie::bellyPose(cues_.belly);
        } else if (cues_.edging > 0) {
            angles = Brain::Lie::edgePose(cues_.edging);
        } else if (cues_.air > 0) {
            std::vector<std::string> names;
            for (const BellyBone& b : bellyBones_)
                names.push_back(b.name);
            angles = Brain::Flight::airPose(cues_.air, names);
        }
        for (const BellyBone& b : bellyBones_) {
            if (!has(b.index)) continue;
            const auto angle = std::find_if(angles.begin(), angles.end(), [&](const auto& a) { return a.first == b.name; });
            if (angle == angles.end() || angle->second == 0) continue;
            pose.rotation[b.index] = (rotationOf(pose, b.index) * Procedural::axisAngle(b.pitch, angle->second)).vec();
        }
    }

    if (!armClips_.empty()) {
        double forward = 0, out = 0;
        for (const ArmClip& arm : armClips_)
            if (arm.action && p.mixer().isActive(*arm.action)) {
                forward += arm.forward * arm.action->effectiveWeight;
                out += arm.out * arm.action->effectiveWeight;
            }
        if (forward > 0.0001 || out > 0.0001) {
            for (const ArmBone& arm : armBones_) {
                if (!has(arm.index)) continue;
                Quatd w = rotationOf(pose, arm.index);
                for (auto at = model.parents()[arm.index]; at; at = model.parents()[*at])
                    if (*at < count) w = rotationOf(pose, *at) * w;
                const Quatd r = Procedural::axisAngle({1, 0, 0}, -forward) * Procedural::axisAngle({0, 0, 1}, arm.side * out);
                pose.rotation[arm.index] = (rotationOf(pose, arm.index) * w.conjugate() * r * w).vec();
            }
        }
    }

    const auto& nodes = model.nodes();
    for (std::size_t i = 0; i < built_->nodes.size() && i < nodes.size(); ++i) {
        if (nodes[i].matrix || !has(i)) continue;
        draw::Node* node = built_->nodes[i];
        node->setPosition(pose.translation[i].as<float>());
        node->setOrientation(rotationOf(pose, i).as<float>());
        node->setScale(pose.scale[i].as<float>());
    }

    if (!wingChains_.empty()) {
        std::string mode = "rest";
        if (cues_.belly > 0.3) {
            mode = "tuck";
        } else if (!(p.current() == p.home() && !p.asleep())) {
            const auto& bySlot = Procedural::wingBySlot();
            if (const auto m = bySlot.find(p.playing()); m != bySlot.end()) mode = m->second;
        }
        wings_.set(mode);
        wings_.driven = cues_.flyDrive;
        if (cues_.flyDrive) wings_.flown = cues_.flyDrive->phase;
        const auto turns = wings_.update(dt, snap);
        for (std::size_t j = 0; j < built_->wingNodes.size(); ++j) {
            const std::size_t chain = j / 3, joint = j % 3;
            if (chain >= wingChains_.size()) break;
            const WingRig::Chain& c = wingChains_[chain];
            built_->wingNodes[j]->setOrientation(
                Wings::turn(c.yaw, turns[joint].yaw, c.lift, turns[joint].lift).as<float>());
        }
    }

    const double lidTarget = p.asleep() ? 1 : lidWant_;
    lidsMoving_ = lids_ && lidNow_ != lidTarget;
    if (lids_ && lidNow_ != lidTarget) {
        lidNow_ = Eyelids::step(lidNow_, lidTarget, dt, snap);
        lids_->set(lidNow_);
    }

    wearMoving_ = wear_ ? wear_->step(stageClock_) : false;
    if (wearMoving_ && framesPerSecond_ == 0) drawSoon();

    const double k = p.walking() || cues_.air > 0.5 ? 1.25 : 0.5;
    const double turnTarget = facing_ * k + (facing_ < 0 ? -1 : 1) * 0.6 * cues_.belly;
    turnAngle_ = snap ? turnTarget : turnTarget + (turnAngle_ - turnTarget) * std::exp(-8 * dt);
    turn_->setOrientation(Quatf::axisAngle({0, 1, 0}, float(turnAngle_)));

    const double sway = cues_.carried ? 0.07 * std::sin(2 * pi * 1.1 * stageClock_) : 0;
    squash_->setPosition({float(bp.sway), float(bp.lift), 0});
    squash_->setOrientation(Quatf::axisAngle({0, 0, 1}, float(finiteOr(bp.shake + poses_.roll + sway, 0))));
    restAfterFall(dt, snap);
    const float across = float(1 / std::sqrt(bp.squash));
    squash_->setScale({across, float(bp.squash), across});

    placeBody();
    placeAlarm();
    takeEffects(dt, snap);
}

} // namespace pelorix
