/*
 * Takes in one frame description and sets the state that the next advance() plays out: place,
 * cues, clip player, face, outfits, props and fire. The cues are read early because the body step
 * depends on them, and the fire is aimed after the props are shown because its target comes from
 * them. show() is the second way in, driven by a pet state instead of a description, and it leaves
 * the clip player alone while a brain drives the stage.
 */
#include "native/NativeStageParts.h"

#include "native/propkinds/PropParts.h"
#include "platform/Numeric.h"
#include "rig/NativeStagePlan.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

namespace {

using Numbers = FrameDescription::Numbers;

const FrameDescription::Prop* firstOfKind(const std::vector<FrameDescription::Prop>& props, std::string_view kind) {
    for (const auto& p : props)
        if (p.kind && *p.kind == kind) return &p;
    return nullptr;
}

using propkinds::number;

// A point of the window as the scene can hold it: no number reads as 0, a huge one as the largest.
double bounded(double v) {
    return std::isfinite(v) ? std::clamp(v, -NativeStage::largestPoints, NativeStage::largestPoints) : 0;
}

} // namespace

void NativeStage::apply(const FrameDescription& d) {
    if (!parts_->character.player()) return;
    parts_->hold.applied(d);
    applyPlace(d);
    parts_->motion.cues = native::BodyCues::read(d, !parts_->body.bellyBones().empty());
    // Runs ahead of the motion and clip steps and acts on a climb clip that is already playing, so
    // a climb started further down is first scrubbed by the next apply().
    scrubClimb(d);
    applyMotion(d);
    applyClip(d);
    if (d.look) parts_->motion.lookAt(finiteOr(d.look->yaw, 0), finiteOr(d.look->pitch, 0));
    applyBody(d);
    applyOutfits(d);
    applyProps(d);
    parts_->effectsFeed.queue(d);
}

// The window's corner and size, the pet's facing and feet, and the named pose's offsets.
void NativeStage::applyPlace(const FrameDescription& d) {
    // A corner with a missing or non-finite half is ignored as a whole, and the previous corner
    // stays.
    if (d.place.windowX && d.place.windowY && std::isfinite(*d.place.windowX) && std::isfinite(*d.place.windowY))
        parts_->framing.setCorner(Point{*d.place.windowX, *d.place.windowY});
    // The size is taken before the feet, since their height is worked out from size_ below.
    if (d.place.windowW && d.place.windowH && *d.place.windowW > 0 && *d.place.windowH > 0)
        resize({*d.place.windowW, *d.place.windowH}, scale_);
    // Clamped while still 64 bits wide, so a huge value cannot wrap in the narrowing to int:
    // 5000000000 becomes 1.
    parts_->motion.facing = int(std::clamp<std::int64_t>(d.place.facing, -1, 1));

    // The frame measures the feet down from the window's top, the scene up from its bottom: with a
    // height of 200, a feetY of 180 lands at 20.
    const double feetX = bounded(d.place.feetX), feetY = size_.height - bounded(d.place.feetY);
    parts_->motion.feetAt = {float(feetX), float(feetY)};
    parts_->nodes.feet().setPosition({parts_->motion.feetAt[0], parts_->motion.feetAt[1], 0});
    parts_->motion.poses = d.poses;
}

// The climbing clip, scrubbed by the ladder's climb.
void NativeStage::scrubClimb(const FrameDescription& d) {
    const FrameDescription::Prop* ladder = firstOfKind(d.props, "ladder");
    if (!ladder || !ladder->numbers) return;
    ClipPlayer& p = *parts_->character.player();
    const Numbers& n = *ladder->numbers;
    const auto climb = number(n, "climb"), into = number(n, "into");
    if (climb && into && p.playing() == "climb" && p.current()) {
        if (const ClimbLoop* loop = parts_->body.climbLoop(p.current()->clip.name)) {
            const double from = loop->from, to = loop->to;
            // Below 1, into runs through the lead-in before the loop; from 1 on, climb picks the
            // point inside the loop. With a loop from 0.5 to 1.5, an into of 0.4 gives 0.2, and an
            // into of 1 with a climb of 0.25 gives 0.75. A negative into counts as 0.
            const double t = *into < 1 ? std::max(*into, 0.0) * from : from + (to - from) * clamp01(finiteOr(*climb, 0));
            if (std::isfinite(t)) p.current()->time = t;
        }
    }
}

// The rest, sleep, gait, holding and flight the frame asks of the clip player.
void NativeStage::applyMotion(const FrameDescription& d) {
    ClipPlayer& p = *parts_->character.player();
    switch (d.rest.which()) {
    case FrameDescription::Rest::Case::slot:
        p.rest(d.rest.name());
        break;
    case FrameDescription::Rest::Case::den:
        p.sleepIn(std::string_view(d.rest.name()));
        break;
    case FrameDescription::Rest::Case::idle:
        p.rest("idle");
        break;
    case FrameDescription::Rest::Case::nap:
        p.sleepIn(std::nullopt);
        break;
    }
    p.sleep(d.rest.asleep(), 0.3);

    const std::string gait = d.gait.value_or("walk");
    const bool walking = d.place.walking;
    // The player is told of changes alone, so a frame that repeats the last state leaves the
    // running motion as it is. While the pet stands, a different gait name has no effect.
    if (walking == p.walking()) {
        if (walking && p.gait() != gait) p.motion(gait);
    } else {
        p.motion(walking ? gait : "idle");
    }
    const bool held = d.held.value_or(false);
    if (held != p.holding()) p.hold(held);
    if (p.idle()) p.idle()->timeScale = finiteOr(d.idleRate.value_or(1), 1);

    if (parts_->character.characterSlots() && parts_->character.characterSlots()->slots.count("fly")) {
        // Written as a negated comparison so that a NaN amount counts as not flying; a plain test
        // for 0.5 or less would let it through as flight.
        if (!d.air || !(d.air->amount > 0.5)) {
            if (p.playing() == "fly") {
                p.play("home", 0.3);
                p.onMotion("idle");
            }
        } else if (p.playing() != "fly") {
            p.looping("fly", 1);
        }
    }
}

// The clip the frame asks for.
void NativeStage::applyClip(const FrameDescription& d) {
    if (!d.clip) return;
    ClipPlayer& p = *parts_->character.player();
    const auto& c = *d.clip;
    // A negative variant becomes 0 and one too large for an int becomes the largest int, while a
    // missing one stays missing, which is not the same as 0.
    const std::optional<int> variant =
        c.variant ? std::optional<int>(int(std::clamp<std::int64_t>(*c.variant, 0, std::numeric_limits<int>::max())))
                  : std::nullopt;
    const double rate = finiteOr(c.rate, 1);
    switch (c.kind) {
    case FrameDescription::ClipRequest::Kind::loop:
        p.looping(c.name, rate, variant);
        break;
    case FrameDescription::ClipRequest::Kind::clip:
        p.preview(c.name);
        p.queue = c.then;
        break;
    case FrameDescription::ClipRequest::Kind::slot: {
        // A fade that is given but not finite becomes 0.2, even for home; the 0.3 for home applies
        // just when no fade is given.
        const double fade = c.fade ? finiteOr(*c.fade, 0.2) : c.name == "home" ? 0.3 : 0.2;
        p.perform(c.name, fade, finiteOr(c.from.value_or(0), 0), rate, variant);
        p.queue = c.then;
        break;
    }
    }
}

// Whether the body is shown, its lids and jaw, and the pet's height.
void NativeStage::applyBody(const FrameDescription& d) {
    if (NativeScene* built = parts_->character.scene(); built && built->root)
        built->root->hidden = !parts_->motion.cues.shown;
    parts_->face.ask(d, parts_->motion.cues.eyesShut);

    // Refits on a change of height alone, as fitModel() also resets the stride rates. A height
    // that is not finite, not above zero or over tallestPet leaves the current one in force.
    if (std::isfinite(d.place.height) && d.place.height > 0 && d.place.height <= tallestPet &&
        d.place.height != parts_->character.height()) {
        parts_->character.setHeight(d.place.height);
        fitModel();
    }
}

// The model's own outfit parts and the worn items the frame asks for.
void NativeStage::applyOutfits(const FrameDescription& d) { parts_->outfits.apply(d, parts_->wornBody()); }

// The props beside the pet, the items it wears, and the fire's target: the shown prey's hips, which
// only the props holder knows.
void NativeStage::applyProps(const FrameDescription& d) {
    if (parts_->character.root()) {
        parts_->propsHolder->partner = d.partner;
        parts_->propsHolder->show(d.props, size_.height, now(), *parts_->character.root());
    }
    dressWear();

    const FrameDescription::Prop* field = firstOfKind(d.props, "field");
    // Asked after show() has taken this frame's props, so the hips belong to the prey shown now.
    // Without a field the fire gets a null prop and no target.
    parts_->fire.aim(field, field ? parts_->propsHolder->preyHips() : std::nullopt);
}

void NativeStage::show(PetState state, bool stepped) {
    state_ = state;
    stepped_ = stepped;
    const int rate = NativeStagePlan::framesPerSecond(state, false, stepped);
    setRate(rate);
    // The frame rate above is set in every case. From here on the player is left alone when a
    // brain drives the stage, because apply() then decides on sleep and gait.
    if (brainDriven || !parts_->character.player() || state == PetState::hidden) return;
    ClipPlayer& p = *parts_->character.player();
    const bool asleep = state == PetState::asleepIdle || state == PetState::asleepPresent;
    // At a rate of zero no regular frames follow to carry a blend, so falling asleep takes effect
    // at once; otherwise it fades over 0.3.
    if (asleep != p.asleep()) p.sleep(asleep, asleep && rate == 0 ? 0 : 0.3);
    if (p.walking()) p.motion("idle");
    if (rate == 0) drawSoon();
}

// Scale and shift repeat the arithmetic of fitModel() and must stay in step with it, or worn items
// would sit off the body. The idle clip and the points are borrowed by pointer, so the result must
// not outlive the loaded character.
native::Outfits::Body NativeStage::Parts::wornBody() const {
    native::Outfits::Body worn;
    const ClipPlayer* player = character.player();
    worn.model = character.model();
    worn.idle = player && player->idle() ? &player->idle()->clip : nullptr;
    worn.posed = player != nullptr;
    worn.petHeight = character.height();
    worn.scale = body.modelHeight() > 0 ? character.height() / body.modelHeight() : 1;
    worn.shift = body.fitCenter() * -worn.scale;
    worn.character = character.id();
    worn.points = &body.points();
    return worn;
}

} // namespace pelorix
