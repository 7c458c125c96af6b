/*
 * Puts the body where the cues want it and corrects the result against the ground. placeBody moves
 * feet_ for place, size and turn, and squash_ for lying bodies that sink; later steps measure what
 * earlier ones have set, so their order matters. The other methods read the same pose to find
 * bones in scene or window coordinates, to put the alarm clock at the paw and to choose how long a
 * turn fades.
 */
#include "native/NativeStage.h"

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
    Vec3f position{feetAt_[0], feetAt_[1], 0};
    double s = 1, turned = 0, laid = 0;
    if (cues_.chore) {
        s = cues_.chore->scale;
        turned = cues_.chore->turned;
        laid = cues_.chore->laid;
        const auto& rig = body_.bones();
        if (laid > 0 && built_ && rig && rig->hips < built_->nodes.size()) {
            // While the body turns onto its side about the feet point, its hips slide from where they
            // stand to a little above that point.
            const Vec3f hips = built_->nodes[rig->hips]->convertPosition({0, 0, 0}, feet_);
            // The hips are measured in feet_'s own space, so the turn and place feet_ still has
            // from the last frame do not enter; only the new scale is applied.
            const double a = s * hips.x, b = s * hips.y;
            const double h = 0.095 * petHeight_, t = laid * std::numbers::pi / 2;
            // The turn by t carries the hips from (a, b) to (a cos t - b sin t, a sin t + b cos
            // t), and the shift makes up the difference to the wanted point. Fully laid with a =
            // 0, b = 60 and a pet height of 140, the turned hips are at (-60, 0); adding 60 and
            // 13.3 puts them 13.3 above the feet point.
            position.x += float((1 - laid) * a - (a * std::cos(t) - b * std::sin(t)));
            position.y += float((laid * h + (1 - laid) * b) - (a * std::sin(t) + b * std::cos(t)));
        }
        // Before a prop the pet stands nearer the viewer than the prop's front.
        if (cues_.chore->before > 0)
            position.z = float(cues_.chore->before * petHeight_ + (propsHolder_ ? propsHolder_->nearest() : 0.0));
    }
    feet_->setPosition(position);
    feet_->setScale({float(s), float(s), float(s)});

    const bool onLadder = cues_.ladderTip != 0 || cues_.ladderTurn != 0;
    // The ladder goes before lying, and lying before a spin. A laid of 1 is a quarter turn.
    double r = onLadder ? cues_.ladderTip : laid > 0 ? laid * std::numbers::pi / 2 : poses_.spin.value_or(0);
    // A single angle that is not finite would spoil the transforms of the whole body.
    if (!std::isfinite(r)) r = 0;
    // The turn about the upright axis applies first and the tilt after it, so the tilt stays in
    // the picture plane whichever way the body faces.
    feet_->setOrientation(about({0, 0, 1}, r) * about({0, 1, 0}, turned + cues_.ladderTurn));

    if ((cues_.belly > 0 || cues_.edging > 0) && sinkBase_) {
        if (const auto low = lowestInSquash()) {
            Vec3f at = squash_->position();
            // Both heights are in squash_'s own space, while its position is in its parent's,
            // hence the scale. With a base of 2, a lowest point of 12 and a scale of 0.9 the body
            // sinks by 9.
            at.y -= squash_->scale().y * (*low - *sinkBase_);
            squash_->setPosition(at);
        }
    } else if (!(cues_.belly > 0) && !(cues_.edging > 0) && !sinkBase_) {
        // The standing body's lowest point, measured once per load: lying bodies sink back to it.
        if (const auto low = lowestInSquash(); low && cues_.belly == 0 && cues_.edging == 0 && cues_.air == 0) sinkBase_ = low;
    }

    // A spin turns the body about its middle, not about its feet.
    if (r != 0 && laid == 0 && !onLadder) {
        // The middle lies 0.45 of the height above the feet. A turn by r would swing it aside, and
        // the shift brings it back: at a half turn of a pet 140 high, reach is 63 and the feet
        // rise by 126.
        const double reach = 0.45 * petHeight_;
        Vec3f at = feet_->position();
        at.x += float(reach * std::sin(r));
        at.y += float(reach * (1 - std::cos(r)));
        feet_->setPosition(at);
    }

    // Comes last because it measures the skin after the moves above.
    if (cues_.floorLine && hold_.samples() && model_ && built_) {
        const std::vector<Vec3f> points = samplePoints();
        if (!points.empty()) {
            float low = points.front().y;
            for (const Vec3f& p : points)
                low = std::min(low, p.y);
            // The floor line is a window height. In a window 300 high a line at 280 means 20 in
            // the scene; a lowest point of 14 lifts the body by 6. A body already above the line
            // is not pulled down.
            const double gap = (size_.height - *cues_.floorLine) - double(low);
            if (gap > 0 && std::isfinite(gap)) {
                Vec3f at = feet_->position();
                at.y += float(gap);
                feet_->setPosition(at);
            }
        }
    }
}

void NativeStage::restAfterFall(double dt, bool snap) {
    if (!player_) return;
    const auto& rig = body_.bones();
    const draw::Node* hips = built_ && rig && hold_.samples() && model_ && rig->hips < built_->nodes.size()
                                 ? built_->nodes[rig->hips]
                                 : nullptr;
    body_.restAfterFall(*player_, *squash_, hips, [this] { return samplePoints(); }, petHeight_, dt, snap);
}

// In squash_'s own space the result does not depend on where squash_ stands, so it can be compared
// with sinkBase_ from an earlier frame. Empty when there is no skin to measure.
std::optional<float> NativeStage::lowestInSquash() const {
    if (!hold_.samples() || !model_ || !built_) return std::nullopt;
    const std::vector<Vec3f> points = samplePoints();
    if (points.empty()) return std::nullopt;
    const Mat4f into = squash_->worldTransform().inverse();
    float low = std::numeric_limits<float>::infinity();
    for (const Vec3f& p : points)
        low = std::min(low, into.transformPoint(p).y);
    return std::isfinite(low) ? std::optional(low) : std::nullopt;
}

void NativeStage::placeAlarm() {
    std::optional<Vec3d> paw;
    // The matrix is stored by columns, so entries 12 to 14 are the bone's position. Without that
    // bone paw stays empty.
    if (const auto world = boneWorld(AlarmParts::bone)) paw = Vec3d{(*world)[12], (*world)[13], (*world)[14]};
    alarmClock_->place(paw, cues_.alarmShare, petHeight_);
}

// Compares the hips' heading in the last pose with the first key of the action's clip and
// lengthens the fade for larger turns. It takes half the angle, held between 0.3 and 1: an angle
// of 1.2 gives 0.6, one of 0.4 still gives 0.3. Whatever cannot be measured gives 0.3 as well.
double NativeStage::turnBackFade(const ClipMixer::Action& action) const {
    const auto& rig = body_.bones();
    if (!rig || !model_ || !player_) return 0.3;
    const GLTFModel& model = *model_;
    const GLTFModel::Channel* channel = nullptr;
    for (const GLTFModel::Channel& c : action.clip.channels)
        if (c.node == rig->hips && c.path == GLTFModel::Path::rotation && c.values.size() >= 4) {
            channel = &c;
            break;
        }
    if (!channel) return 0.3;
    const ClipMixer::Pose& pose = player_->mixer().pose();
    if (rig->hips >= pose.rotation.size()) return 0.3;
    // The model-space turn of the hips' parent under the last pose.
    Quatd parent;
    // Each ancestor is multiplied on the left, so the root's turn ends up outermost.
    for (auto at = model.parents()[rig->hips]; at; at = model.parents()[*at])
        if (*at < pose.rotation.size()) parent = Procedural::multiply(Quatd::of(pose.rotation[*at]), parent);
    const Quatd now = Procedural::multiply(parent, Quatd::of(pose.rotation[rig->hips]));
    // The same parent turn is used on both sides, so only the hips' own rotation makes the
    // difference.
    const Quatd start = Procedural::multiply(
        parent, Quatd{channel->values[0], channel->values[1], channel->values[2], channel->values[3]});
    const double angle = Procedural::turnAboutUp(now, start);
    return angle > 0 ? std::clamp(angle / 2, 0.3, 1.0) : 0.3;
}

std::optional<std::vector<double>> NativeStage::boneWorld(std::string_view bone) const {
    if (!model_ || !built_) return std::nullopt;
    const auto index = model_->node(bone);
    if (!index || *index >= built_->nodes.size()) return std::nullopt;
    return native::columnsOf(built_->nodes[*index]->worldTransform());
}

std::optional<NativeStage::Point> NativeStage::windowPoint(std::string_view rigPoint) const {
    const auto bone = body_.points().find(std::string(rigPoint));
    if (bone == body_.points().end()) return std::nullopt;
    const auto world = boneWorld(bone->second);
    if (!world) return std::nullopt;
    // Scene y becomes window y by counting down from the top.
    return Point{(*world)[12], size_.height - (*world)[13]};
}

std::optional<double> NativeStage::climbRise() const {
    if (!slots_) return std::nullopt;
    return body_.climbRise(*slots_);
}

} // namespace pelorix
