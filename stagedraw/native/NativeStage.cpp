#include "native/NativeStageParts.h"

#include "gl/GlRenderer.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

namespace {

constexpr double largestPoints = NativeStage::largestPoints;

bool usable(NativeStage::Size s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0 &&
           s.width <= largestPoints && s.height <= largestPoints;
}

} // namespace

NativeStage::NativeStage(Size size, double scale, native::StageTasks& tasks, Clock clock)
    : tasks_(tasks), clock_(std::move(clock)), parts_(std::make_unique<Parts>()) {
    parts_->propsHolder = std::make_unique<NativeProps>(parts_->nodes.props(), tasks_);
    {
        std::weak_ptr<const bool> alive = alive_;
        parts_->propsHolder->changed = [this, alive] {
            if (!alive.lock() || !parts_->character.root()) return;
            parts_->propsHolder->show(parts_->propsHolder->asked(), size_.height, now(),
                                      *parts_->character.root());
            drawSoon();
        };
        parts_->propsHolder->petPoints = [this, alive]() -> std::optional<NativeProps::PetPoints> {
            const auto& rig = parts_->body.bones();
            const NativeScene* built = parts_->character.scene();
            if (!alive.lock() || !built || !rig || rig->head >= built->nodes.size() || rig->hips >= built->nodes.size())
                return std::nullopt;
            const Vec3f head = built->nodes[rig->head]->worldTransform().position();
            const Vec3f hips = built->nodes[rig->hips]->worldTransform().position();
            return NativeProps::PetPoints{{double(head.x), double(head.y)}, {double(hips.x), double(hips.y)}};
        };
        parts_->outfits.changed = [this, alive] {
            if (!alive.lock()) return;
            dressWear();
            drawSoon();
        };
    }

    resize(size, scale);
}

NativeStage::~NativeStage() {
    if (surface_) surface_->dropLink();
}

// ---- The pieces ----

native::StageSurface* NativeStage::surface() const { return surface_.get(); }
const native::EffectsFeed& NativeStage::effectsFeed() const { return parts_->effectsFeed; }
const native::ViewFraming& NativeStage::framing() const { return parts_->framing; }
void NativeStage::setPage(std::optional<WorldRect> page) { parts_->framing.setPage(page); }
NativeStage::PartnerSight NativeStage::partnerSight() const {
    return parts_->propsHolder ? PartnerSight::of(*parts_->propsHolder, size_.height) : PartnerSight{};
}
NativeProps& NativeStage::propsHolder() const { return *parts_->propsHolder; }
native::StageNodes& NativeStage::nodes() { return parts_->nodes; }
const native::StageNodes& NativeStage::nodes() const { return parts_->nodes; }
const native::StageCharacter& NativeStage::character() const { return parts_->character; }
const native::BodyMotion& NativeStage::motion() const { return parts_->motion; }
const native::FrameHold& NativeStage::frames() const { return parts_->hold; }
const native::BodyRig& NativeStage::body() const { return parts_->body; }
const native::Face& NativeStage::face() const { return parts_->face; }
const native::Fire& NativeStage::fire() const { return parts_->fire; }
const native::Outfits& NativeStage::outfits() const { return parts_->outfits; }

void NativeStage::setSurface(std::unique_ptr<native::StageSurface> surface) {
    if (surface_) surface_->dropLink();
    surface_ = std::move(surface);
    parts_->hold.targetLost();
    if (!surface_) return;
    std::weak_ptr<const bool> alive = alive_;
    surface_->resized = [this, alive] {
        if (alive.lock()) repaint();
    };
    surface_->misplaced = [this, alive] {
        if (alive.lock()) repaintNext();
    };
}

// ---- Size ----

void NativeStage::resize(Size s, double k) {
    if (!usable(s)) return;
    if (!std::isfinite(k) || k <= 0) k = scale_;
    if (s == size_ && k == scale_) return;
    size_ = s;
    scale_ = k;
    // A pick must not read a frame of the old size.
    parts_->hold.targetRendered();
    parts_->nodes.frameWindow(s);
    parts_->framing.resized(s);
}

double NativeStage::pixelScale() const {
    const double k = std::isfinite(scale_) && scale_ > 0 ? scale_ : 1;
    int most = largestSide;
    if (surface_ && surface_->largestSide() > 0) most = std::min(most, surface_->largestSide());
    const Laid& laid = parts_->framing.laid();
    const double w = std::max(laid.size.width, size_.width), h = std::max(laid.size.height, size_.height);
    if (!(w > 0) || !(h > 0)) return 0;
    return std::min({k, (most - 1) / w, (most - 1) / h, std::sqrt(largestArea / (w * h))});
}

native::PixelSize NativeStage::framePixels() const {
    const double k = pixelScale();
    return {int(size_.width * k), int(size_.height * k)};
}

native::PixelSize NativeStage::viewPixels() const {
    const double k = pixelScale();
    return {int(parts_->framing.laid().size.width * k), int(parts_->framing.laid().size.height * k)};
}

// ---- The frame timer ----

void NativeStage::makeLink() {
    if (!surface_) return;
    surface_->dropLink();
    if (!surface_->inWindow()) return;
    std::weak_ptr<const bool> alive = alive_;
    surface_->makeLink([this, alive](double t) {
        if (alive.lock()) draw(t);
    });
}

void NativeStage::setRate(int n) {
    framesPerSecond_ = n;
    heldInARow_ = 0;
    slowed_ = false;
    if (!surface_) return;
    if (!surface_->hasLink() && surface_->inWindow()) makeLink();
    if (!surface_->hasLink()) return;
    if (n < 1) {
        surface_->pauseLink();
        if (state_ != PetState::hidden) drawSoon();
        return;
    }
    runAt(walkRate ? *walkRate : double(n));
}

void NativeStage::runAt(double rate) { surface_->runLink({std::min(30.0, rate), rate, rate}); }

void NativeStage::paceHeld(bool held) {
    // Three held frames: a tenth of a second at the full rate, so that a pet settling in its sleep
    // (a move of a few pixels a frame) is drawn at the full rate throughout.
    constexpr int heldBeforeSlowing = 3;
    if (!surface_ || !surface_->hasLink() || framesPerSecond_ < 1) return;
    heldInARow_ = held && !walkRate ? heldInARow_ + 1 : 0;
    const bool slow = heldInARow_ >= heldBeforeSlowing;
    if (slow == slowed_) return;
    slowed_ = slow;
    const double full = walkRate ? *walkRate : double(framesPerSecond_);
    const double still = lyingAsleep() ? native::FrameHold::sleepingEffectsRate : native::FrameHold::stillAwakeRate;
    runAt(slow ? std::min(full, still) : full);
}

void NativeStage::drawSoon() {
    if (drawOwed_ || state_ == PetState::hidden || tornDown_) return;
    drawOwed_ = true;
    std::weak_ptr<const bool> alive = alive_;
    tasks_.toMain([this, alive] {
        if (!alive.lock()) return;
        drawOwed_ = false;
        draw(now());
    });
}

void NativeStage::repaint() {
    repaintOwed_ = true;
    drawSoon();
}

void NativeStage::repaintNext() {
    repaintOwed_ = true;
    // A running timer's next frame presents it. A draw of its own would step a walking pet and move
    // its window once more, and a window manager that moves every window it is asked to place would
    // answer with another move: a frame loop beside the timer's.
    if (!surface_ || !surface_->hasLink() || framesPerSecond_ < 1) drawSoon();
}

// ---- The frame ----

void NativeStage::step(double t) {
    const double dt = lastFrame_ ? t - *lastFrame_ : 0;
    lastFrame_ = t;
    // A paused stage jumps to its targets instead of easing toward them.
    if (framesPerSecond_ == 0) parts_->motion.settling = true;
    advance(std::clamp(std::isfinite(dt) ? dt : 0.0, 0.0, 0.1));
}

void NativeStage::draw(double t) {
    if (!parts_->character.built() || tornDown_) return;
    if (!std::isfinite(t)) t = lastFrame_.value_or(0);
    const double at = lastFrame_ && *lastFrame_ >= t ? *lastFrame_ : t;
    if (onFrame) onFrame(at);
    if (!parts_->character.built() || tornDown_) return;
    step(at);

    const std::optional<Rect> window = parts_->framing.windowRect(size_);
    const native::FrameHold::Redraw again =
        parts_->framing.viewLaid() && !repaintOwed_ ? redraw() : native::FrameHold::Redraw::everything;
    if (again == native::FrameHold::Redraw::nothing) {
        parts_->hold.countHeld();
        paceHeld(true);
        if (window)
            if (const auto frame = parts_->framing.follow(*window)) moveView(*frame);
        if (onDrawn) onDrawn();
        return;
    }

    const Laid before = parts_->framing.laid();
    gl::GlRenderer* renderer = surface_ ? surface_->begin() : nullptr;
    // Only the effects changed: they are drawn over the scene as last drawn, kept by the renderer, and
    // the view stays where that scene was laid (it follows the pet as a held frame does).
    const bool sceneKept = again == native::FrameHold::Redraw::overlays && renderer &&
                           renderer->width() == framePixels().width && renderer->height() == framePixels().height &&
                           renderer->restoreScene();
    std::optional<Rect> frame;
    if (sceneKept) {
        if (window)
            if (const auto followed = parts_->framing.follow(*window)) moveView(*followed);
    } else if (window) {
        frame = viewFrame(*window, at);
    }
    if (!renderer) {
        parts_->framing.setLaid(before);
        return;
    }
    if (!sceneKept) {
        if (!encode(*renderer, at)) return;
        // A frame that only redraws its effects starts from this scene; a stage without effects never
        // does. Beside a sleeping pet such frames are most of them: the scene is kept as shown, so that
        // they are not smoothed again. Beside an awake pet with no effects to be seen the copy would
        // wait for one to appear over a scene that holds, while the pet moves most frames: such a
        // frame draws its scene again instead, and a copy of an older scene must not stand in for it.
        if (const native::EffectsLayer* layer = parts_->effectsFeed.layer()) {
            if (lyingAsleep() || layer->active()) renderer->keepScene(lyingAsleep());
            else renderer->forgetScene();
        }
    } else {
        parts_->hold.targetRendered();
    }

    const double k = pixelScale();
    const native::PixelSize view = viewPixels();
    const native::PixelSize area = framePixels();
    const Point inView = parts_->framing.laid().inView;
    const native::PixelPoint origin{int(std::lround(inView.x * k)), int(std::lround(inView.y * k))};
    if (parts_->effectsFeed.layer()) parts_->effectsFeed.layer()->drawOverlays(*renderer, origin, area);
    const std::optional<Rect> moveTo = frame && parts_->framing.view() != *frame ? frame : std::nullopt;
    const native::PixelPoint lowerLeft{std::max(0, origin.x), std::max(0, view.height - origin.y - area.height)};
    if (!surface_->present(
            *renderer, moveTo ? std::optional(parts_->framing.toWorld(*moveTo, size_.height)) : std::nullopt,
            view, lowerLeft)) {
        parts_->framing.setLaid(before);
        // The kept scene must be the one last shown: the skin's motion is measured from it.
        renderer->forgetScene();
        return;
    }
    if (moveTo) parts_->framing.setView(*moveTo);
    repaintOwed_ = false;

    parts_->hold.countDrawn(at, !sceneKept,
                            parts_->effectsFeed.layer() && parts_->effectsFeed.layer()->moving());
    // The skin's motion is measured from the scene shown, which a frame of effects alone leaves as it was.
    if (!sceneKept) {
        mark();
        paceHeld(false);
    } else if (!lyingAsleep()) {
        // Effects that move beside an awake pet are drawn at its full rate.
        paceHeld(false);
    }
    if (onDrawn) onDrawn();
}

bool NativeStage::encode(gl::GlRenderer& renderer, double t) {
    (void)t; // the scene is already posed for t; nothing in it animates by itself
    const native::PixelSize px = framePixels();
    if (px.width < 1 || px.height < 1) return false;
    if (!renderer.resize(px.width, px.height)) return false;
    renderer.render(parts_->nodes.scene(), parts_->nodes.camera());
    // The waterfalls' water goes into the same frame, against the scene's depth.
    parts_->propsHolder->drawWater(renderer);
    // The renderer's target now holds this rendering, not the last presented frame.
    parts_->hold.targetRendered();
    return true;
}

bool NativeStage::lyingAsleep() const {
    // One still falling asleep or waking moves fast enough to be drawn every frame anyway.
    return (state_ == PetState::asleepPresent || state_ == PetState::asleepIdle) &&
           parts_->character.player() && parts_->character.player()->asleep();
}

native::Redraw NativeStage::redraw() const {
    if (!brainDriven) return native::FrameHold::Redraw::everything;
    const bool asleep = lyingAsleep();
    native::FrameHold::Moving moving;
    moving.props = [this] { return parts_->propsHolder->animated(); };
    moving.effects = [this, asleep] {
        const native::EffectsLayer* layer = parts_->effectsFeed.layer();
        if (!layer) return false;
        // Effects that ended, or came to rest (a speech bubble fully shown), are drawn once more as they
        // are now; moving ones at the sleeping rate beside a sleeping pet.
        if (!layer->moving()) return parts_->hold.effectsShown();
        return !parts_->hold.effectsWait(asleep, lastFrame_.value_or(0));
    };
    moving.parts = parts_->face.lidsMoving() || parts_->outfits.moving();
    return parts_->hold.redraw(mayHold, size_, scale_, moving, parts_->character.model(),
                               parts_->character.scene(), asleep);
}

void NativeStage::teardown() {
    tornDown_ = true;
    if (surface_) surface_->dropLink();
    parts_->character.stop();
    surface_.reset();
}

} // namespace pelorix
