#include "native/FrameHold.h"

namespace pelorix::native {

void FrameHold::loaded(const GLTFModel& model) {
    skinSamples_ = SkinSamples::make(model);
    markedPoints_.reset();
    lastApplied_.reset();
    drawnDescription_.reset();
}

std::vector<Vec3f> FrameHold::points(const GLTFModel* model, const NativeScene* built) const {
    if (!skinSamples_ || !model || !built) return {};
    std::vector<Mat4f> worlds;
    worlds.reserve(built->nodes.size());
    for (const draw::Node* node : built->nodes)
        worlds.push_back(node ? node->worldTransform() : Mat4f::identity());
    return skinSamples_->points(*model, [&](std::size_t i) { return i < worlds.size() ? worlds[i] : Mat4f::identity(); });
}

void FrameHold::mark(const GLTFModel* model, const NativeScene* built, Size size) {
    if (skinSamples_ && model && built)
        markedPoints_ = points(model, built);
    else
        markedPoints_.reset();
    drawnDescription_ = lastApplied_;
    drawnSize_ = size;
}

double FrameHold::sleepingStep(double scale) {
    return SkinSamples::stillPoints(scale) * (sleepingStepPixels / SkinSamples::stillPixels);
}

bool FrameHold::effectsWait(bool asleep, double now) const {
    // A frame timer's ticks come a little early or late; a tick that falls just short of the period
    // must not push the frame to the tick after.
    constexpr double slack = 0.01;
    return asleep && now - drawnAt_ < 1 / sleepingEffectsRate - slack;
}

bool FrameHold::holds(MayHold may, Size size, double scale, const std::function<bool()>& movesByItself,
                      bool partsMoving, const GLTFModel* model, const NativeScene* built, bool asleep) const {
    return sceneHolds(may, size, scale, movesByItself, partsMoving, model, built, asleep, false);
}

FrameHold::Redraw FrameHold::redraw(MayHold may, Size size, double scale, const Moving& moving,
                                    const GLTFModel* model, const NativeScene* built, bool asleep) const {
    const auto props = [&moving] { return moving.props && moving.props(); };
    if (!sceneHolds(may, size, scale, props, moving.parts, model, built, asleep, true)) return Redraw::everything;
    const bool commands = lastApplied_ && !lastApplied_->effects.empty();
    const bool effects = moving.effects && moving.effects();
    return commands || effects ? Redraw::overlays : Redraw::nothing;
}

bool FrameHold::sceneHolds(MayHold may, Size size, double scale, const std::function<bool()>& movesByItself,
                           bool partsMoving, const GLTFModel* model, const NativeScene* built, bool asleep,
                           bool effectsAside) const {
    if (!may.allowed) return false;
    if (!lastApplied_ || !drawnDescription_ || !(size == drawnSize_)) return false;
    const FrameDescription& now = *lastApplied_;
    if ((!effectsAside && !now.effects.empty()) || now.weather || now.grow || now.levelup || now.smoke || now.flame ||
        now.air || now.partner || now.place.walking)
        return false;
    // Running effects, or a prop that moves by itself (a screen that is on, running water), change
    // the picture while the record stays the same.
    if (movesByItself()) return false;
    const FrameDescription& drawn = *drawnDescription_;
    // A speech bubble fully shown stays as it is (its fades are the effects' motion); another text, or
    // one in another place, is drawn, seen or not.
    if (now.bubble && !(now.bubble == drawn.bubble)) return false;
    if (may.unseen) return now.props == drawn.props && now.hidden == drawn.hidden;
    if (now.clip || partsMoving) return false;
    FrameDescription a = now, b = drawn;
    a.time = b.time = 0;
    a.dt = b.dt = 0;
    a.look = b.look = std::nullopt;
    if (effectsAside) a.effects = b.effects = {};
    // A sleeping pet's poses ease by themselves (as it settles again when someone comes back) in
    // steps far below a pixel: what they move, the skin shows, and the skin's own step decides.
    if (asleep) a.poses = b.poses = {};
    if (!(a == b)) return false;
    if (!skinSamples_ || !model || !built) return false;
    const std::vector<Vec3f> at = points(model, built);
    const std::vector<Vec3f>* marked = markedPoints_ ? &*markedPoints_ : nullptr;
    return SkinSamples::moved(at, marked) < (asleep ? sleepingStep(scale) : SkinSamples::stillPoints(scale));
}

} // namespace pelorix::native
