/*
 * Decides when the pet breathes fire, opens its mouth for it, and writes flame and sleeping smoke
 * into the frame for the effects to draw. read finds the fire windows and mouth points of a new
 * model. Each frame aim sets the target, breathe decides from it and the playing clip, and puff
 * places the result using the posed nodes, so they run in that order. A pet without flame skips
 * the last two.
 */
#include "native/Fire.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace pelorix::native {

namespace {

Vec3f fireSpace(Vec4f v) { return {v.x, v.y, v.z}; }

std::optional<double> fieldNumber(const FrameDescription::Numbers& numbers, const char* key) {
    const auto it = numbers.find(key);
    if (it == numbers.end()) return std::nullopt;
    return it->second;
}

} // namespace

// Has to run before read, which fills the windows, mouth and lips where it finds them and
// otherwise leaves them as they are.
void Fire::clear() {
    fireWindows_.clear();
    hasFlame_ = false;
    mouthZone_.reset();
    lips_.reset();
    fireMouth_ = Procedural::Mouth{};
    breathingFire_ = false;
}

void Fire::read(const Brain::Slots::Character* character, bool winged, const std::optional<Brain::Zones::File>& zones,
                const CharacterSlots& slots, const GLTFModel& model, const NativeScene& built) {
    if (character) fireWindows_ = character->fire;
    flamePower_ = character ? character->flame : 1;

    // Wings or fire windows are enough for a flame; failing both, one hunt scene is.
    hasFlame_ = winged || !fireWindows_.empty();
    if (!hasFlame_ && character)
        for (const auto& [activity, scene] : character->scenes)
            if (scene == "hunt") hasFlame_ = true;
    if (!hasFlame_) return;

    if (zones) {
        const auto mouth = std::find_if(zones->zones.begin(), zones->zones.end(),
                                        [](const Brain::Zones::Zone& s) { return s.id == "mouth"; });
        // A mouth zone of another shape is not used, and without a mouth point puff writes
        // nothing.
        if (mouth != zones->zones.end())
            if (const auto* point = std::get_if<Brain::Zones::Point>(&mouth->shape))
                if (const auto bone = model.node(mouth->bone); bone && *bone < built.nodes.size())
                    mouthZone_ = MouthZone{built.nodes[*bone],
                                           {float(point->at.x), float(point->at.y), float(point->at.z)}};
    }

    if (slots.jaw) {
        const auto j = model.node(slots.jaw->bone);
        if (j && *j < built.nodes.size()) {
            const std::vector<Mat4f> w = model.world(model.local(nullptr, 0));
            // Without an upper bone the upper lip hangs on the jaw's own bone.
            std::size_t u = *j;
            if (slots.jaw->upper)
                if (const auto upper = model.node(slots.jaw->upper->bone); upper && *upper < built.nodes.size())
                    u = *upper;
            draw::Node* lower = built.nodes[*j];
            Mat4f m = w[*j];
            if (built.jawNode) {
                lower = built.jawNode;
                // The separate jaw node turns about the hinge, so its rest matrix has to include
                // that offset for the lip to land in the right place.
                if (slots.jaw->hinge) m = m * Mat4f::translation(slots.jaw->hinge->as<float>());
            }
            const Vec3f lip = slots.jaw->lip.as<float>();
            // Takes the lip point to model space at rest and then into both nodes. The two points
            // coincide while the mouth is shut and part as the jaw opens.
            const Vec4f p = w[*j] * Vec4f{lip.x, lip.y, lip.z, 1};
            lips_ = Lips{built.nodes[u], fireSpace(w[u].inverse() * p), lower, fireSpace(m.inverse() * p)};
        }
    }
}

void Fire::breathe(double dt, const ClipPlayer& p, bool winged) {
    if (!hasFlame_) return;
    const ClipMixer::ActionRef& current = p.current();
    const bool resting = current == p.home();
    std::optional<std::vector<Brain::Slots::FireWindow>> windows;
    if (current && !resting)
        if (const auto found = fireWindows_.find(current->clip.name); found != fireWindows_.end())
            windows = found->second;
    breathingFire_ = Brain::Slots::breathingFire(aimAt_.has_value(), windows, current ? current->time : 0,
                                                 current ? current->clip.length : 0,
                                                 winged && fireWindows_.empty(), p.playing(), resting);
    // Fire inside a clip's own windows leaves the mouth to the clip.
    if (breathingFire_ && (aimAt_ || !windows))
        fireMouth_.drive(Procedural::MouthDriver::fire, 1, 0);
    else if (fireMouth_.asking(Procedural::MouthDriver::fire))
        fireMouth_.stop(Procedural::MouthDriver::fire);
    // Stepped whether fire asks or not, so the mouth can also close after it.
    fireMouth_.step(dt);
}

void Fire::aim(const FrameDescription::Prop* field, std::optional<Vec3f> preyHips) {
    if (field) {
        aimAt_ = preyHips;
        if (field->numbers)
            if (const auto power = fieldNumber(*field->numbers, "power"); power && std::isfinite(*power))
                flamePower_ = *power;
    } else {
        // Ends the aim but keeps the last power.
        aimAt_.reset();
    }
}

void Fire::puff(FrameDescription& e, const NativeScene& built, std::size_t head, std::size_t hips, double sleeping,
                double clock, bool snap, double height) const {
    if (!hasFlame_ || !mouthZone_ || !mouthZone_->node || head >= built.nodes.size()) return;
    // Scene points have y upward; the frame's points are window points with y downward.
    const double h = height;
    // At height 600 a point at y 450 lands at 150. A direction has no origin, so its y just
    // changes sign.
    const auto windowAt = [h](Vec3d p) { return Vec3d{p.x, h - p.y, p.z}; };
    const auto windowWay = [](Vec3d d) { return Vec3d{d.x, -d.y, d.z}; };

    Vec3d mouth = mouthZone_->node->worldTransform().transformPoint(mouthZone_->at).as<double>();
    const Vec3d headAt = built.nodes[head]->worldTransform().position().as<double>();
    // Taken from the head to the mouth zone before the lips replace the mouth point, so an opening
    // jaw does not swing the direction. If the two points coincide it falls back to +z.
    Vec3d dir = mouth - headAt;
    const double n = length(dir);
    dir = n > 0 ? dir * (1 / n) : Vec3d{0, 0, 1};
    if (lips_ && lips_->upper && lips_->lower) {
        const Vec3d upper = lips_->upper->worldTransform().transformPoint(lips_->upperAt).as<double>();
        const Vec3d lower = lips_->lower->worldTransform().transformPoint(lips_->lowerAt).as<double>();
        mouth = (upper + lower) * 0.5;
    }
    if (breathingFire_ || snap) {
        Vec3d way = dir;
        double reach = 0;
        if (aimAt_) {
            const Vec3d toward = aimAt_->as<double>() - mouth;
            const double d = length(toward);
            // A target this close gives no usable direction, so the flame keeps the head's and a
            // reach of 0.
            if (d > 0.001) {
                way = toward * (1 / d);
                reach = d;
            }
        }
        const Vec3d at = windowAt(mouth), snout = windowWay(way);
        FrameDescription::Flame flame;
        flame.on = breathingFire_;
        flame.power = flamePower_;
        flame.mouthX = at.x;
        flame.mouthY = at.y;
        flame.mouthZ = at.z;
        flame.snoutX = snout.x;
        flame.snoutY = snout.y;
        flame.snoutZ = snout.z;
        flame.reach = reach;
        flame.snap = snap;
        e.flame = flame;
    }
    if (sleeping > 0.5 && hips < built.nodes.size()) {
        const Vec3d hipsAt = built.nodes[hips]->worldTransform().position().as<double>();
        // The puffs follow the sleeping pet's breath of 5.5 s.
        double phase = std::fmod(clock / 5.5, 1.0);
        // fmod keeps the sign of the clock: a phase of -0.2 becomes 0.8.
        if (phase < 0) phase += 1;
        // From 1.65 s to just before 3.025 s of each breath.
        const bool exhaling = phase >= 0.3 && phase < 0.55;
        const Vec3d out = mouth - hipsAt;
        // Compares directions on the ground plane. A head curled back toward the hips gives a
        // negative sum, and no smoke is blown into the body.
        const bool clear = out.x * dir.x + out.z * dir.z > 0;
        const Vec3d nose = windowAt(mouth), snout = windowWay(dir);
        FrameDescription::Smoke smoke;
        smoke.out = exhaling && clear && !breathingFire_;
        smoke.noseX = nose.x;
        smoke.noseY = nose.y;
        smoke.noseZ = nose.z;
        smoke.snoutX = snout.x;
        smoke.snoutY = snout.y;
        smoke.snoutZ = snout.z;
        e.smoke = smoke;
    }
}

} // namespace pelorix::native
