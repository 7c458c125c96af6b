/*
 * Turns the body cues into the transforms of the feet and squash nodes, and reads posed bones and
 * vertices back for whatever hangs on where the body ended up. placeBody sets the feet node from
 * the cues and then corrects it by measuring the posed mesh, so its steps depend on their order.
 * lowestInSquash and boneWorld do the measuring and give nothing when there is no model or built
 * scene. World heights grow upwards here while window heights grow downwards, hence the
 * subtractions from the window height.
 */
#include "native/NativeStageParts.h"

#include "native/PoseJoints.h"
#include "props/AlarmParts.h"


#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

namespace {

Quatf about(Vec3f axis, double angle) { return Quatf::axisAngle(axis, float(angle)); }

} // namespace

void NativeStage::placeBody() {
    const native::BodyCues& cues = parts_->motion.cues;
    const double petHeight = parts_->character.height();
    const NativeScene* built = parts_->character.scene();
    draw::Node& feet = parts_->nodes.feet();
    draw::Node& squash = parts_->nodes.squash();
    Vec3f position{parts_->motion.feetAt[0], parts_->motion.feetAt[1], 0};
    double s = 1, turned = 0, laid = 0;
    if (cues.chore) {
        s = cues.chore->scale;
        turned = cues.chore->turned;
        laid = cues.chore->laid;
        // The hips index comes from the rig, so it is checked against the built nodes before it is
        // used.
        const auto& rig = parts_->body.bones();
        if (laid > 0 && built && rig && rig->hips < built->nodes.size()) {
            // While the body turns onto its side about the feet point, its hips slide from where they
            // stand to a little above that point.
            const Vec3f hips = built->nodes[rig->hips]->convertPosition({0, 0, 0}, &feet);
            // At laid 0 both shifts are zero. At laid 1 the quarter turn takes the hips from (a,
            // b) to (-b, a), and the shift (b, h - a) brings them to (0, h), right above the feet
            // point.
            const double a = s * hips.x, b = s * hips.y;
            const double h = 0.095 * petHeight, t = laid * std::numbers::pi / 2;
            position.x += float((1 - laid) * a - (a * std::cos(t) - b * std::sin(t)));
            position.y += float((laid * h + (1 - laid) * b) - (a * std::sin(t) + b * std::cos(t)));
        }
        // Before a prop the pet stands nearer the viewer than the prop's front.
        if (cues.chore->before > 0)
            position.z = float(cues.chore->before * petHeight +
                               (parts_->propsHolder ? parts_->propsHolder->nearest() : 0.0));
    }
    feet.setPosition(position);
    feet.setScale({float(s), float(s), float(s)});

    const bool onLadder = cues.ladderTip != 0 || cues.ladderTurn != 0;
    // One tilt wins: the ladder's, then that of lying down (laid 1 is a quarter turn), then the
    // pose's spin.
    double r = onLadder   ? cues.ladderTip
               : laid > 0 ? laid * std::numbers::pi / 2
                          : parts_->motion.poses.spin.value_or(0);
    // A tilt that is not finite would spoil the transform of everything under the feet node, so
    // the pet stands upright instead.
    if (!std::isfinite(r)) r = 0;
    // The turn about the upright axis is the inner factor, so the tilt stays in the window's plane
    // whichever way the pet faces.
    feet.setOrientation(about({0, 0, 1}, r) * about({0, 1, 0}, turned + cues.ladderTurn));

    std::optional<float>& sinkBase = parts_->motion.sinkBase;
    // Until a standing base has been measured there is nothing to sink to, and the squash node
    // stays where it is.
    if ((cues.belly > 0 || cues.edging > 0) && sinkBase) {
        if (const auto low = lowestInSquash()) {
            Vec3f at = squash.position();
            // Both heights are in the squash node's own space, so its scale turns the difference
            // into the parent's units: base 0, lowest point 5 and scale 0.9 lower the node by 4.5.
            at.y -= squash.scale().y * (*low - *sinkBase);
            squash.setPosition(at);
        }
    } else if (!(cues.belly > 0) && !(cues.edging > 0) && !sinkBase) {
        // The standing body's lowest point, measured once per load: lying bodies sink back to it.
        if (const auto low = lowestInSquash(); low && cues.belly == 0 && cues.edging == 0 && cues.air == 0) sinkBase = low;
    }

    // A spin turns the body about its middle, not about its feet.
    if (r != 0 && laid == 0 && !onLadder) {
        // A tilt about the feet carries the point at this height to (-reach sin r, reach cos r),
        // and the shift puts it back. For height 200 and half a turn, reach is 90 and the feet
        // rise by 180. Lying and ladder poses have their own pivots and skip this.
        const double reach = 0.45 * petHeight;
        Vec3f at = feet.position();
        at.x += float(reach * std::sin(r));
        at.y += float(reach * (1 - std::cos(r)));
        feet.setPosition(at);
    }

    // Runs last because the sampled points must already include the moves made above.
    if (cues.floorLine && parts_->hold.samples() && parts_->character.model() && built) {
        const std::vector<Vec3f> points = parts_->samplePoints();
        if (!points.empty()) {
            float low = points.front().y;
            for (const Vec3f& p : points)
                low = std::min(low, p.y);
            // The floor line is measured from the window's top. In a window 300 high, a line at
            // 280 lies at world height 20, so a lowest point at 12 lifts the feet by 8. A body
            // already above the line is not pulled down.
            const double gap = (size_.height - *cues.floorLine) - double(low);
            if (gap > 0 && std::isfinite(gap)) {
                Vec3f at = feet.position();
                at.y += float(gap);
                feet.setPosition(at);
            }
        }
    }
}

void NativeStage::restAfterFall(double dt, bool snap) {
    if (!parts_->character.player()) return;
    const auto& rig = parts_->body.bones();
    const NativeScene* built = parts_->character.scene();
    const draw::Node* hips =
        built && rig && parts_->hold.samples() && parts_->character.model() && rig->hips < built->nodes.size()
            ? built->nodes[rig->hips]
            : nullptr;
    // The points go in as a function, so they are sampled when the body asks for them. The hips
    // are null when they cannot be found, and the call is made all the same.
    parts_->body.restAfterFall(
        *parts_->character.player(), parts_->nodes.squash(), hips, [this] { return parts_->samplePoints(); },
        parts_->character.height(), dt, snap);
}

// Gives the lowest sampled vertex in the squash node's own space, so moving the feet or the squash
// node does not change the result and values from different frames can be compared.
std::optional<float> NativeStage::lowestInSquash() const {
    if (!parts_->hold.samples() || !parts_->character.model() || !parts_->character.built())
        return std::nullopt;
    const std::vector<Vec3f> points = parts_->samplePoints();
    if (points.empty()) return std::nullopt;
    const Mat4f into = parts_->nodes.squash().worldTransform().inverse();
    float low = std::numeric_limits<float>::infinity();
    for (const Vec3f& p : points)
        low = std::min(low, into.transformPoint(p).y);
    // The minimum passes over points that are not numbers. If nothing else was sampled, low is
    // still infinite and there is no answer.
    return std::isfinite(low) ? std::optional(low) : std::nullopt;
}

void NativeStage::placeAlarm() {
    std::optional<Vec3d> paw;
    // Entries 12 to 14 of a column-major matrix are its translation. Without the bone, paw stays
    // empty and the clock is still placed.
    if (const auto world = boneWorld(AlarmParts::bone)) paw = Vec3d{(*world)[12], (*world)[13], (*world)[14]};
    parts_->alarmClock->place(paw, parts_->motion.cues.alarmShare, parts_->character.height());
}

// Picks a fade length from how far the hips must turn between the current pose and the clip's
// first rotation key: half the angle, held between 0.3 and 1. An angle of 1.2 gives 0.6, 0.4 gives
// 0.3 and 3 gives 1. With nothing to compare it falls back to 0.3.
double NativeStage::turnBackFade(const ClipMixer::Action& action) const {
    const auto& rig = parts_->body.bones();
    if (!rig || !parts_->character.model() || !parts_->character.player()) return 0.3;
    const GLTFModel& model = *parts_->character.model();
    const GLTFModel::Channel* channel = nullptr;
    // Four values make one quaternion; a shorter channel has no first key to read.
    for (const GLTFModel::Channel& c : action.clip.channels)
        if (c.node == rig->hips && c.path == GLTFModel::Path::rotation && c.values.size() >= 4) {
            channel = &c;
            break;
        }
    if (!channel) return 0.3;
    const ClipMixer::Pose& pose = parts_->character.player()->mixer().pose();
    if (rig->hips >= pose.rotation.size()) return 0.3;
    // The model-space turn of the hips' parent under the last pose.
    Quatd parent;
    // Climbs from the hips' parent to the root, putting each ancestor's rotation in front. The
    // same parent turn goes into both sides below, so only the hips' own change is measured, but
    // about the model's up axis.
    for (auto at = model.parents()[rig->hips]; at; at = model.parents()[*at])
        if (*at < pose.rotation.size()) parent = Procedural::multiply(Quatd::of(pose.rotation[*at]), parent);
    const Quatd now = Procedural::multiply(parent, Quatd::of(pose.rotation[rig->hips]));
    const Quatd start = Procedural::multiply(
        parent, Quatd{channel->values[0], channel->values[1], channel->values[2], channel->values[3]});
    const double angle = Procedural::turnAboutUp(now, start);
    return angle > 0 ? std::clamp(angle / 2, 0.3, 1.0) : 0.3;
}

std::optional<std::vector<double>> NativeStage::boneWorld(std::string_view bone) const {
    const GLTFModel* model = parts_->character.model();
    const NativeScene* built = parts_->character.scene();
    if (!model || !built) return std::nullopt;
    const auto index = model->node(bone);
    if (!index || *index >= built->nodes.size()) return std::nullopt;
    return native::columnsOf(built->nodes[*index]->worldTransform());
}

// Goes from the rig point to its bone's name, then to that bone's world place, and flips the
// height: a bone at 120 in a window 300 high gives 180.
std::optional<NativeStage::Point> NativeStage::windowPoint(std::string_view rigPoint) const {
    const auto bone = parts_->body.points().find(std::string(rigPoint));
    if (bone == parts_->body.points().end()) return std::nullopt;
    const auto world = boneWorld(bone->second);
    if (!world) return std::nullopt;
    return Point{(*world)[12], size_.height - (*world)[13]};
}

std::optional<double> NativeStage::climbRise() const {
    if (!parts_->character.characterSlots()) return std::nullopt;
    return parts_->body.climbRise(*parts_->character.characterSlots());
}

} // namespace pelorix
