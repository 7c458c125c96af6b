/*
 * Turns a clip's sampled pose into the body a frame asks for, by rotating single bones and then
 * the wing and squash nodes. load and readLimbs gather what a model offers, and the pose steps
 * read it each frame without looking names up again. poseTrunk, poseLying and poseArms build on
 * the rotations already in the pose they are given, so each needs a freshly sampled pose and sees
 * the turns of the steps before it. Wings and fallen bodies also carry state from frame to frame,
 * eased by the elapsed time.
 */
#include "native/BodyRig.h"

#include "character/Knock.h"
#include "character/Lie.h"
#include "games/Flight.h"
#include "native/PoseJoints.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace pelorix::native {

namespace {

Quatf bodyTurn(Vec3f axis, double angle) { return Quatf::axisAngle(axis, float(angle)); }

} // namespace

std::optional<BodyRig::Trunk> BodyRig::trunkOf(const GLTFModel& model, const CharacterRig& characterRig) {
    const auto boneOf = [&](const char* role) -> std::optional<std::size_t> {
        const auto name = characterRig.bones.find(role);
        return model.node(name == characterRig.bones.end() ? std::string_view() : std::string_view(name->second));
    };
    const auto hips = boneOf("hips"), chest = boneOf("chest"), neck = boneOf("neck"), head = boneOf("head");
    // One missing role refuses the whole trunk, so load can index the rest pose with all four
    // bones unchecked.
    if (!hips || !chest || !neck || !head) return std::nullopt;
    return Trunk{*hips, *chest, *neck, *head};
}

int BodyRig::load(const OpenedModel& opened, const CharacterRig& characterRig, const Trunk& trunk,
                  const CharacterSlots& slots, const ClipPlayer& player) {
    const GLTFModel& model = *opened.model;
    wingChains_ = opened.wings ? opened.wings->chains : std::vector<WingRig::Chain>{};
    wings_ = Wings(0);
    tuck_.reset();
    // The tuck is fitted after load returns, so the wings start without one. The new number makes
    // tucked turn away a fit begun for the previous model.
    ++tuckLoad_;
    points_ = characterRig.bones;

    const std::vector<Mat4f> rest = model.world(model.local(nullptr, 0));
    // The joints of all skins together. They tell the chest's children that deform a skin from
    // nodes that merely hang there.
    std::set<std::size_t> joints;
    for (const GLTFModel::Skin& skin : model.skins())
        joints.insert(skin.joints.begin(), skin.joints.end());

    // Without an idle clip this is null, and the sampling below then gives the rest pose.
    const GLTFModel::Clip* idleClip = player.idle() ? &player.idle()->clip : nullptr;
    bellyBones_.clear();
    if (!characterRig.quad) {
        std::vector<std::pair<std::string, std::size_t>> found;
        for (const Brain::Lie::Bone& row : Brain::Lie::belly)
            if (const auto index = model.node("mixamorig" + std::string(row.bone)))
                found.emplace_back(std::string(row.bone), *index);
        // The lying bones are taken all or none, since a table applied to half of them would bend
        // the body wrongly. With none, poseLying stops after the neck and head. Their pitch axes
        // come from the idle pose, while the trunk's come from the rest pose.
        if (found.size() == Brain::Lie::belly.size()) {
            const std::vector<Mat4f> idleWorld = model.world(model.local(idleClip, 0));
            for (const auto& [name, index] : found)
                bellyBones_.push_back({name, index, Procedural::turnAxes(columnsOf(idleWorld[index])).pitch});
        }
    }

    Bones rig;
    rig.hips = trunk.hips;
    rig.chest = trunk.chest;
    rig.neck = trunk.neck;
    rig.head = trunk.head;
    rig.axes = {Procedural::turnAxes(columnsOf(rest[trunk.chest])), Procedural::turnAxes(columnsOf(rest[trunk.neck])),
                Procedural::turnAxes(columnsOf(rest[trunk.head]))};
    // On four legs the chest's child joints would rock with its breathing, so they are kept for
    // poseTrunk to hold still.
    if (characterRig.quad)
        for (std::size_t child : model.nodes()[trunk.chest].children)
            if (joints.count(child)) rig.pinned.push_back(child);
    rig.paces = characterRig.pace;
    bones_ = std::move(rig);

    modelHeight_ = double(opened.high.y) - double(opened.low.y);
    // Centred in x and z but at the bottom in y: bounds from (-1, 0, -2) to (3, 4, 2) give (1, 0,
    // 0).
    fitCenter_ = {(double(opened.low.x) + double(opened.high.x)) / 2, double(opened.low.y),
                  (double(opened.low.z) + double(opened.high.z)) / 2};

    const std::vector<Vec3f> at = model.positions(idleClip, 0);
    hipsAtLoad_ = trunk.hips < at.size() ? double(at[trunk.hips].y) - double(opened.low.y) : 0;

    // Clips the model lacks or that cannot be measured are left out, and climbLoop answers null
    // for them.
    climbLoops_.clear();
    if (const auto climb = slots.slots.find("climb"); climb != slots.slots.end())
        for (const std::string& name : climb->second)
            if (const GLTFModel::Clip* clip = model.clip(name))
                if (const auto loop = ClimbLoop::measure(model, *clip, trunk.hips, modelHeight_))
                    climbLoops_.emplace(name, *loop);
    return tuckLoad_;
}

// If load returned 3 and another model has since made it 4, a tuck for 3 changes nothing.
void BodyRig::tucked(int load, const std::optional<Procedural::WingPose>& tuck) {
    if (tuckLoad_ != load) return;
    tuck_ = tuck;
    wings_.tuck = tuck;
}

void BodyRig::readLimbs(const Brain::Slots::Character* character, const CharacterSlots& slots, const GLTFModel& model,
                        ClipPlayer* player) {
    // Cleared before any return, so a pet without a character or without both arm bones keeps no
    // arm lifts of the last model. The fall clips come from the slots and are filled even without
    // a character.
    armClips_.clear();
    armBones_.clear();
    fallClips_.clear();
    for (const char* slot : {"fallright", "fallleft"})
        if (const auto clip = slots.clip(slot)) fallClips_.insert(*clip);
    rollNow_ = 0;
    tiltNow_ = 0;
    if (!character) return;
    const auto left = model.node("mixamorigLeftArm"), right = model.node("mixamorigRightArm");
    if (!character->arms.empty() && player && left && right) {
        // The map keeps its entries in ascending order of clip name.
        for (const auto& [clipName, arms] : character->arms)
            if (const GLTFModel::Clip* clip = model.clip(clipName))
                armClips_.push_back({player->mixer().action(*clip), arms.forward, arms.out});
        armBones_ = {{1, *left}, {-1, *right}};
    }
}

void BodyRig::poseTrunk(ClipMixer::Pose& pose, const Procedural::LayerInput& input) const {
    if (!bones_) return;
    const Bones& rig = *bones_;
    // The layers work on the three turns together, so one bone that cannot be posed leaves all
    // three as the clip has them.
    if (posable(pose, rig.chest) && posable(pose, rig.neck) && posable(pose, rig.head)) {
        const auto turned = Procedural::layers(
            rig.axes, {turnOf(pose, rig.chest), turnOf(pose, rig.neck), turnOf(pose, rig.head)}, input);
        pose.rotation[rig.chest] = turned.chest.vec();
        pose.rotation[rig.neck] = turned.neck.vec();
        pose.rotation[rig.head] = turned.head.vec();
    }

    // Undoes the breathing for these joints in position as well as rotation, because a turn of the
    // chest moves its children too.
    for (std::size_t i : rig.pinned) {
        if (!posable(pose, i)) continue;
        const auto [rotation, position] =
            Procedural::unbreathe(rig.axes.chest.pitch, input.breathing, turnOf(pose, i), pose.translation[i]);
        pose.rotation[i] = rotation.vec();
        pose.translation[i] = position;
    }
}

void BodyRig::poseLying(ClipMixer::Pose& pose, const BodyCues& cues) const {
    if (!bones_) return;
    const Bones& rig = *bones_;
    // Adds to the turns poseTrunk left: at lying 0.5 the neck rolls by -0.1 and the head by -0.15.
    if (cues.lying > 0 && posable(pose, rig.neck) && posable(pose, rig.head)) {
        pose.rotation[rig.neck] = (turnOf(pose, rig.neck) * Procedural::axisAngle(rig.axes.neck.roll, -0.2 * cues.lying)).vec();
        pose.rotation[rig.head] = (turnOf(pose, rig.head) * Procedural::axisAngle(rig.axes.head.roll, -0.3 * cues.lying)).vec();
    }

    if (bellyBones_.empty()) return;
    std::vector<std::pair<std::string, double>> angles;
    // One table applies at a time: the belly pose wins over the edge pose, and that over the air
    // pose. With none of them the angles stay empty and the loop below changes nothing.
    if (cues.belly > 0) {
        angles = Brain::Lie::bellyPose(cues.belly);
    } else if (cues.edging > 0) {
        angles = Brain::Lie::edgePose(cues.edging);
    } else if (cues.air > 0) {
        std::vector<std::string> names;
        for (const BellyBone& b : bellyBones_)
            names.push_back(b.name);
        angles = Brain::Flight::airPose(cues.air, names);
    }
    for (const BellyBone& b : bellyBones_) {
        if (!posable(pose, b.index)) continue;
        const auto angle = std::find_if(angles.begin(), angles.end(), [&](const auto& a) { return a.first == b.name; });
        if (angle == angles.end() || angle->second == 0) continue;
        pose.rotation[b.index] = (turnOf(pose, b.index) * Procedural::axisAngle(b.pitch, angle->second)).vec();
    }
}

void BodyRig::poseArms(ClipMixer::Pose& pose, const ClipPlayer& p, const GLTFModel& model) const {
    if (armClips_.empty()) return;
    const std::size_t count = pose.rotation.size();
    double forward = 0, out = 0;
    // Clips that fade into each other share the lift by weight: forward 0.4 and 0.2 at weight 0.5
    // each give 0.3.
    for (const ArmClip& arm : armClips_)
        if (arm.action && p.mixer().isActive(*arm.action)) {
            forward += arm.forward * arm.action->effectiveWeight;
            out += arm.out * arm.action->effectiveWeight;
        }
    // Written as a negation so that two sums that are not numbers also end here.
    if (!(forward > 0.0001 || out > 0.0001)) return;
    for (const ArmBone& arm : armBones_) {
        if (!posable(pose, arm.index)) continue;
        // Gathers the arm's turn in model space by walking up to the root, each parent multiplied
        // on the left. Parents beyond the pose's size are passed over.
        Quatd w = turnOf(pose, arm.index);
        for (auto at = model.parents()[arm.index]; at; at = model.parents()[*at])
            if (*at < count) w = turnOf(pose, *at) * w;
        const Quatd r = Procedural::axisAngle({1, 0, 0}, -forward) * Procedural::axisAngle({0, 0, 1}, arm.side * out);
        // The lift is meant in model axes, but the pose holds local turns. With w the arm's model
        // turn, w * (inverse of w * r * w) is r * w, so the arm swings the same way whatever its
        // bone axes are. The side mirrors the outward part: 0.3 turns the left arm by 0.3 and the
        // right by -0.3.
        pose.rotation[arm.index] = (turnOf(pose, arm.index) * w.conjugate() * r * w).vec();
    }
}

void BodyRig::poseWings(const ClipPlayer& p, const BodyCues& cues, double dt, bool snap, NativeScene& built) {
    if (wingChains_.empty()) return;
    std::string mode = "rest";
    // Lying on the belly tucks the wings whatever clip plays. Awake in the home clip they rest,
    // and otherwise the playing slot picks the mode, with rest for a slot that has none.
    if (cues.belly > 0.3) {
        mode = "tuck";
    } else if (!(p.current() == p.home() && !p.asleep())) {
        const auto& bySlot = Procedural::wingBySlot();
        if (const auto m = bySlot.find(p.playing()); m != bySlot.end()) mode = m->second;
    }
    wings_.set(mode);
    wings_.driven = cues.flyDrive;
    if (cues.flyDrive) wings_.flown = cues.flyDrive->phase;
    const auto turns = wings_.update(dt, snap);
    for (std::size_t j = 0; j < built.wingNodes.size(); ++j) {
        // Nodes come three to a chain, so node 7 is joint 1 of chain 2. Every chain takes the same
        // angles about its own axes.
        const std::size_t chain = j / 3, joint = j % 3;
        if (chain >= wingChains_.size()) break;
        const WingRig::Chain& c = wingChains_[chain];
        built.wingNodes[j]->setOrientation(Wings::turn(c.yaw, turns[joint].yaw, c.lift, turns[joint].lift).as<float>());
    }
}

void BodyRig::restAfterFall(const ClipPlayer& p, draw::Node& squash, const draw::Node* hipsNode,
                            const std::function<std::vector<Vec3f>()>& samplePoints, double petHeight, double dt,
                            bool snap) {
    if (fallClips_.empty()) return;
    const bool fallen = p.current() && fallClips_.count(p.current()->clip.name);
    // Runs on after the fall clip has ended until both angles are back at exactly 0. After that
    // the skin is no longer sampled.
    if (!fallen && rollNow_ == 0 && tiltNow_ == 0) return;
    if (!hipsNode) return;

    // Measures points and hips in the squash node's own space, so its present turn and place do
    // not enter the angles.
    const Mat4f into = squash.worldTransform().inverse();
    std::vector<Vec3d> points;
    for (const Vec3f& p3 : samplePoints())
        points.push_back(into.transformPoint(p3).as<double>());
    const Vec3d hips = (into * hipsNode->worldTransform()).position().as<double>();

    double rollTarget = 0;
    bool rested = false;
    // Before the clip reaches the ground the body is still falling, and the target stays 0.
    if (fallen && p.current()->time >= Brain::Knock::fallClip.ground) {
        std::vector<Brain::Knock::PointYZ> yz;
        for (const Vec3d& q : points)
            yz.push_back({q.y, q.z});
        rollTarget = Brain::Knock::restRoll(yz, {hips.y, hips.z}, petHeight);
        rested = true;
    }
    // The share of the distance left after dt. Two short steps leave as much as one long one; with
    // k at 0.5, an angle going from 0 to 1 reaches 0.5.
    const double k = std::exp(-Brain::Knock::fallRoll.rate * dt);
    const auto ease = [&](double now, double target) {
        double next = snap ? target : target + (now - target) * k;
        // The easing nears 0 without reaching it, so a small rest is cut to let the early return
        // above take effect.
        if (target == 0 && std::abs(next) < 0.001) next = 0;
        return std::isfinite(next) ? next : 0;
    };
    rollNow_ = ease(rollNow_, std::isfinite(rollTarget) ? rollTarget : 0);
    double tiltTarget = 0;
    if (rested) {
        std::vector<Brain::Knock::PointXY> xy;
        // The tilt is found on the body as already rolled this frame, so the roll has to be eased
        // first.
        for (const Vec3d& q : points)
            xy.push_back({q.x, q.y * std::cos(rollNow_) - q.z * std::sin(rollNow_)});
        tiltTarget = Brain::Knock::restTilt(xy);
    }
    tiltNow_ = ease(tiltNow_, std::isfinite(tiltTarget) ? tiltTarget : 0);

    // Rolls about x first and then tilts about z, the order the targets were found in. It
    // multiplies the node's present orientation, and the lift below adds to its position, so both
    // must be set afresh before each call or they pile up.
    squash.setOrientation(squash.orientation() * bodyTurn({0, 0, 1}, tiltNow_) * bodyTurn({1, 0, 0}, rollNow_));
    std::vector<Brain::Knock::PointXYZ> xyz;
    for (const Vec3d& q : points)
        xyz.push_back({q.x, q.y, q.z});
    // Turning can push the lowest point through the floor or off it. If it goes from 0 to -12, the
    // node rises by 12.
    const double lift =
        Brain::Knock::lowestRested(xyz, 0, 0) - Brain::Knock::lowestRested(xyz, rollNow_, tiltNow_);
    if (std::isfinite(lift)) {
        Vec3f at = squash.position();
        at.y += float(lift);
        squash.setPosition(at);
    }
}

// The pointer leads into the map and dies with the next load.
const ClimbLoop* BodyRig::climbLoop(const std::string& clip) const {
    const auto loop = climbLoops_.find(clip);
    return loop == climbLoops_.end() ? nullptr : &loop->second;
}

std::optional<double> BodyRig::climbRise(const CharacterSlots& slots) const {
    const auto clip = slots.clip("climb");
    if (!clip) return std::nullopt;
    const ClimbLoop* loop = climbLoop(*clip);
    if (!loop) return std::nullopt;
    return loop->rise;
}

} // namespace pelorix::native
