/*
 * Completes each frame's effects description with what only the posed skeleton can tell, namely
 * where a flame leaves the mouth and where a sleeping body's breath shows, and sends it to the
 * effects layer. The node transforms are read as they stand, so the pose and the body's place have
 * to be set before takeEffects runs. Positions and directions are turned from scene to window
 * coordinates on the way.
 */
#include "native/NativeStage.h"

#include <cmath>

namespace pelorix {

void NativeStage::setEffects(std::unique_ptr<native::EffectsLayer> effects) {
    effectsFeed_.setLayer(std::move(effects));
    // The feed owns the layer by now and the parameter is empty after the move, so the scene is
    // attached through the feed's pointer.
    if (effectsFeed_.layer()) effectsFeed_.layer()->attach(*scene_);
}

void NativeStage::takeEffects(double, bool snap) {
    std::optional<FrameDescription> taken = effectsFeed_.take();
    if (!taken) return;
    FrameDescription e = std::move(*taken);

    // Scene points have y upward; the frame's points are window points with y downward.
    const double h = size_.height;
    const auto windowAt = [h](Vec3d p) { return Vec3d{p.x, h - p.y, p.z}; };
    // A direction has no origin, so only its sign flips: in a window 300 high a point at y 100
    // becomes 200, but a direction of 0.5 becomes -0.5.
    const auto windowWay = [](Vec3d d) { return Vec3d{d.x, -d.y, d.z}; };

    if (hasFlame_ && built_ && rig_ && mouthZone_ && mouthZone_->node && rig_->head < built_->nodes.size()) {
        Vec3d mouth = mouthZone_->node->worldTransform().transformPoint(mouthZone_->at).as<double>();
        const Vec3d head = built_->nodes[rig_->head]->worldTransform().position().as<double>();
        Vec3d dir = mouth - head;
        const double n = length(dir);
        // If the mouth point coincides with the head there is no direction to normalize; +z,
        // toward the viewer, stands in and avoids a division by zero.
        dir = n > 0 ? dir * (1 / n) : Vec3d{0, 0, 1};
        if (lips_ && lips_->upper && lips_->lower) {
            const Vec3d upper = lips_->upper->worldTransform().transformPoint(lips_->upperAt).as<double>();
            const Vec3d lower = lips_->lower->worldTransform().transformPoint(lips_->lowerAt).as<double>();
            // With both lips known, flame and smoke start midway between them, while dir keeps the
            // line from the head to the zone's mouth point.
            mouth = (upper + lower) * 0.5;
        }
        // With snap a flame is described even when no fire is breathed; its on is then false.
        if (breathingFire_ || snap) {
            Vec3d way = dir;
            double reach = 0;
            if (aimAt_) {
                const Vec3d toward = aimAt_->as<double>() - mouth;
                const double d = length(toward);
                // A target this close to the mouth gives no usable direction, so the flame keeps
                // dir and a reach of 0.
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
        if (sleeping_ > 0.5 && rig_->hips < built_->nodes.size()) {
            const Vec3d hips = built_->nodes[rig_->hips]->worldTransform().position().as<double>();
            // The puffs follow the sleeping pet's breath of 5.5 s.
            double phase = std::fmod(stageClock_ / 5.5, 1.0);
            // fmod keeps the sign of its input: a clock of -1.1 gives -0.2, which becomes phase
            // 0.8.
            if (phase < 0) phase += 1;
            // In seconds this runs from 1.65 to just before 3.025 of each breath.
            const bool exhaling = phase >= 0.3 && phase < 0.55;
            const Vec3d out = mouth - hips;
            // On the ground plane the mouth must lie on the side of the hips that the snout points
            // to; with the head turned back over the body no puff comes out.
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

    // Worked out after flame and smoke are filled in, because it reads the whole description.
    e.parcel = native::EffectsFeed::parcelOf(e);
    // The description has already been taken from the feed, so without a layer it is dropped here.
    if (!effectsFeed_.layer()) return;
    // Where the prey's body burns is known only to the props holder, which shows the prey.
    const auto hips = propsHolder_->preyHips();
    effectsFeed_.send(e, size_, language, hips ? std::optional(hips->as<double>()) : std::nullopt);
}

} // namespace pelorix
