/*
 * Turns one frame description into stage state: it places the feet, commands the clip player, sets
 * the targets that the animation step eases toward, and updates outfits, worn items and props.
 * Most values are checked for range and finiteness on the way in, since they end up in scene nodes
 * and clip times. Descriptions that arrive before the effects take theirs are merged into one.
 * Without the engine, show drives the player from the pet's activity state instead, and wearFrom
 * works out the worn items when a description lists none.
 */
#include "native/NativeStage.h"

#include "platform/Numeric.h"
#include "rig/NativeStagePlan.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

namespace {

using Numbers = FrameDescription::Numbers;

// The result points into the given list, so it is valid only as long as the description it came
// from.
const FrameDescription::Prop* firstOfKind(const std::vector<FrameDescription::Prop>& props, std::string_view kind) {
    for (const auto& p : props)
        if (p.kind && *p.kind == kind) return &p;
    return nullptr;
}

const FrameDescription::Prop* firstWithId(const std::vector<FrameDescription::Prop>& props, std::string_view id) {
    for (const auto& p : props)
        if (p.id == id) return &p;
    return nullptr;
}

// Keeps an absent key apart from 0, for callers where absence picks another path, as with the
// climb and "pet.shown". The value may still be no finite number.
std::optional<double> number(const Numbers& numbers, const char* key) {
    const auto it = numbers.find(key);
    if (it == numbers.end()) return std::nullopt;
    return it->second;
}

// A number of the frame as the stage uses it: absent reads as 0, and so does one that is no number.
double read(const Numbers& numbers, const char* key) {
    const auto v = number(numbers, key);
    return v && std::isfinite(*v) ? *v : 0;
}

// A point of the window as the scene can hold it: no number reads as 0, a huge one as the largest.
double bounded(double v) {
    return std::isfinite(v) ? std::clamp(v, -NativeStage::largestPoints, NativeStage::largestPoints) : 0;
}

} // namespace

// Without a player the description is dropped whole, and lastApplied_ keeps its former value. With
// one, the order matters in places: the size is set before the feet are turned into scene points,
// and the props are shown before the prey is asked for.
void NativeStage::apply(const FrameDescription& d) {
    if (!player_) return;
    ClipPlayer& p = *player_;

    lastApplied_ = d;
    // A description with only one usable coordinate leaves the former corner in place.
    if (d.place.windowX && d.place.windowY && std::isfinite(*d.place.windowX) && std::isfinite(*d.place.windowY))
        corner_ = Point{*d.place.windowX, *d.place.windowY};
    if (d.place.windowW && d.place.windowH && *d.place.windowW > 0 && *d.place.windowH > 0)
        resize({*d.place.windowW, *d.place.windowH}, scale_);
    // Clamping in 64 bits before the cast keeps a huge value from wrapping round to the other
    // side.
    facing_ = int(std::clamp<std::int64_t>(d.place.facing, -1, 1));

    // Flips y from the window's downward to the scene's upward direction: in a window 300 points
    // high, feetY 280 becomes 20. It reads size_, so the resize has to come first.
    const double feetX = bounded(d.place.feetX), feetY = size_.height - bounded(d.place.feetY);
    feetAt_ = {float(feetX), float(feetY)};
    feet_->setPosition({feetAt_[0], feetAt_[1], 0});
    poses_ = d.poses;

    // The ladder: its turn and tip, the alarm clock's share, and the climbing clip scrubbed by the climb.
    const FrameDescription::Prop* ladder = firstOfKind(d.props, "ladder");
    if (!ladder || !ladder->numbers) {
        // Without a ladder all three go back to 0, so nothing of the last one lingers in the
        // body's placement.
        ladderTurn_ = ladderTip_ = alarmShare_ = 0;
    } else {
        const Numbers& n = *ladder->numbers;
        ladderTurn_ = read(n, "turn");
        ladderTip_ = read(n, "tip");
        alarmShare_ = read(n, "clock");
        const auto climb = number(n, "climb"), into = number(n, "into");
        // The climb sets the clip's time directly, and only while that slot is playing a clip
        // whose loop is known.
        if (climb && into && p.playing() == "climb" && p.current()) {
            if (const auto loop = climbLoops_.find(p.current()->clip.name); loop != climbLoops_.end()) {
                const double from = loop->second.from, to = loop->second.to;
                // Below 1, into runs through the lead-in before the loop; after that climb runs
                // through the loop itself. With a loop from 0.5 to 1.7 s, into 0.4 gives 0.2 s,
                // and into 1 with climb 0.25 gives 0.8 s.
                const double t = *into < 1 ? std::max(*into, 0.0) * from
                                           : from + (to - from) * clamp01(finiteOr(*climb, 0));
                if (std::isfinite(t)) p.current()->time = t;
            }
        }
    }
    floorLine_ = d.place.floor && std::isfinite(*d.place.floor) ? std::optional(bounded(*d.place.floor)) : std::nullopt;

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
    // The player is told only when walking starts or stops or the gait changes on the way, so a
    // repeated description leaves the running motion alone.
    if (walking == p.walking()) {
        if (walking && p.gait() != gait) p.motion(gait);
    } else {
        p.motion(walking ? gait : "idle");
    }
    const bool held = d.held.value_or(false);
    if (held != p.holding()) p.hold(held);
    if (p.idle()) p.idle()->timeScale = finiteOr(d.idleRate.value_or(1), 1);
    carried_ = d.carried.value_or(false);

    // A rig without belly bones counts as being on the ground, whatever the description says.
    airAmount_ = bellyBones_.empty() || !d.air ? 0 : clamp01(finiteOr(d.air->amount, 0));
    // The wings are driven only when all four numbers are there; a partial set counts as none.
    flyDrive_.reset();
    if (d.air && d.air->open && d.air->raise && d.air->beat && d.air->phase)
        flyDrive_ = Wings::Drive{*d.air->open, *d.air->raise, *d.air->beat, *d.air->phase};

    if (slots_ && slots_->slots.count("fly")) {
        // Tests the raw amount, so this slot also plays on a rig without belly bones. Written as a
        // negated comparison, it treats an amount that is no number as being on the ground.
        if (!d.air || !(d.air->amount > 0.5)) {
            if (p.playing() == "fly") {
                p.play("home", 0.3);
                p.onMotion("idle");
            }
        } else if (p.playing() != "fly") {
            p.looping("fly", 1);
        }
    }

    if (d.clip) {
        const auto& c = *d.clip;
        // The clamp comes before the narrowing cast: -3 becomes 0, and five billion becomes the
        // largest int.
        const std::optional<int> variant = c.variant ? std::optional<int>(int(std::clamp<std::int64_t>(
                                                           *c.variant, 0, std::numeric_limits<int>::max())))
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
            // A missing fade is 0.3 s for "home" and 0.2 s for the others; one that is no finite
            // number is 0.2 s for either.
            const double fade = c.fade ? finiteOr(*c.fade, 0.2) : c.name == "home" ? 0.3 : 0.2;
            p.perform(c.name, fade, finiteOr(c.from.value_or(0), 0), rate, variant);
            p.queue = c.then;
            break;
        }
        }
    }

    // Only the targets change here; the animation step turns the head toward them. Without a look
    // the former targets stand.
    if (d.look) {
        look_.targetYaw = finiteOr(d.look->yaw, 0);
        look_.targetPitch = finiteOr(d.look->pitch, 0);
        look_.quiet = 0;
    }

    const FrameDescription::Prop* chore = firstWithId(d.props, "chore");
    const Numbers* c = chore && chore->numbers ? &*chore->numbers : nullptr;
    const auto shownNumber = c ? number(*c, "pet.shown") : std::nullopt;
    // The chore prop's own number outranks the description's hidden flag, in both directions.
    bodyShown_ = shownNumber ? *shownNumber > 0 : !d.hidden.value_or(false);
    if (built_ && built_->root) built_->root->hidden = !bodyShown_;
    double shut = 0;
    if (c) {
        const double lie = clamp01(read(*c, "pet.lie"));
        const bool self = read(*c, "pet.lieSelf") == 1;
        // One lie amount goes to one of three places. Without "pet.lieSelf" it becomes lying_;
        // with it, a rig that has belly bones takes it as belly_, and a rig without them takes it
        // as the chore body's laid share.
        const double laid = self && bellyBones_.empty() ? lie : clamp01(read(*c, "pet.laid"));
        const auto scale = number(*c, "pet.scale");
        // A body moved before its prop by more than a few heights, or grown a hundredfold, is a fault.
        choreBody_ = ChoreBody{read(*c, "pet.turned"), laid, std::clamp(read(*c, "pet.before"), -10.0, 10.0),
                               scale && std::isfinite(*scale) && *scale > 0 ? std::min(*scale, 100.0) : 1};
        lying_ = self ? 0 : lie;
        belly_ = self && !bellyBones_.empty() ? lie : 0;
        edging_ = bellyBones_.empty() ? 0 : clamp01(read(*c, "pet.edge"));
        shut = read(*c, "pet.eyesShut") == 1 ? 1 : 0;
    } else {
        choreBody_.reset();
        lying_ = belly_ = edging_ = 0;
    }
    // The stronger wish wins: eyelids at 0.3 with a chore that shuts the eyes gives 1.
    lidWant_ = std::max(clamp01(finiteOr(d.eyelids, 0)), shut);
    mouthOpen_ = clamp01(finiteOr(d.jaw, 0));

    // The model is refitted only when the height changes; an unusable height keeps the last good
    // one.
    if (std::isfinite(d.place.height) && d.place.height > 0 && d.place.height <= tallestPet &&
        d.place.height != petHeight_) {
        petHeight_ = d.place.height;
        fitModel();
    }

    if (!outfitsWorn_ || *outfitsWorn_ != d.outfits) {
        outfitsWorn_ = d.outfits;
        std::vector<std::string> names;
        for (const auto& [name, nodes] : outfitNodes_)
            names.push_back(name);
        const auto visible = Procedural::outfitVisibility(names, d.outfits);
        for (const auto& [name, nodes] : outfitNodes_) {
            const auto shown = visible.find(name);
            // A name missing from the visibility result is hidden, the same as one marked not
            // shown.
            const bool hide = shown == visible.end() || !shown->second;
            for (draw::Node* node : nodes)
                node->hidden = hide;
        }
    }

    // A list in the description is taken as it is. Otherwise the items are worked out from the
    // outfits, only when these differ from wearFor_; the reset makes the next description without
    // a list work them out anew.
    if (!d.wear.empty()) {
        wornAsked_ = d.wear;
        wearFor_.reset();
    } else if (!wearFor_ || *wearFor_ != d.outfits) {
        wearFor_ = d.outfits;
        wornAsked_ = wearFrom(d.outfits);
    }

    if (stageRoot_) {
        propsHolder_->partner = d.partner;
        propsHolder_->show(d.props, size_.height, now(), *stageRoot_);
    }
    dressWear();

    // The fire's target: the shown prey's hips, which only the props holder knows.
    if (const FrameDescription::Prop* field = firstOfKind(d.props, "field")) {
        // Must follow the props holder's show, so that the hips are those of the prey in this
        // frame.
        aimAt_ = propsHolder_->preyHips();
        if (field->numbers)
            if (const auto power = number(*field->numbers, "power"); power && std::isfinite(*power))
                flamePower_ = *power;
    } else {
        aimAt_.reset();
    }

    if (!effectsFrame_) {
        effectsFrame_ = d;
    } else {
        // The newest description wins, but the times add up and the effects queue oldest first, so
        // none is lost when several arrive between two takes: two of 0.016 s wait as one of 0.032
        // s.
        FrameDescription merged = d;
        merged.dt = effectsFrame_->dt + d.dt;
        merged.effects = effectsFrame_->effects;
        merged.effects.insert(merged.effects.end(), d.effects.begin(), d.effects.end());
        effectsFrame_ = std::move(merged);
    }
}

void NativeStage::show(PetState state, bool stepped) {
    state_ = state;
    stepped_ = stepped;
    const int rate = NativeStagePlan::framesPerSecond(state, false, stepped);
    setRate(rate);
    // With the engine in charge only the state and the frame rate are taken; its descriptions
    // command the player.
    if (brainDriven || !player_ || state == PetState::hidden) return;
    ClipPlayer& p = *player_;
    const bool asleep = state == PetState::asleepIdle || state == PetState::asleepPresent;
    // With the timer paused there are no frames to run a fade, so the sleep pose is taken at once,
    // and the single draw below shows it.
    if (asleep != p.asleep()) p.sleep(asleep, asleep && rate == 0 ? 0 : 0.3);
    if (p.walking()) p.motion("idle");
    if (rate == 0) drawSoon();
}

// Gives one mount for each item that can be placed, measured on the idle clip at time 0, so the
// result does not depend on the pose being played. An item without a file, a bone or a usable
// mount is left out and the rest go on.
std::vector<FrameDescription::Wear> NativeStage::wearFrom(const std::vector<std::string>& outfits) const {
    std::vector<FrameDescription::Wear> out;
    if (!model_ || !player_ || wearItems_.empty() || outfits.empty()) return out;
    const GLTFModel& model = *model_;
    const GLTFModel::Clip* idle = player_->idle() ? &player_->idle()->clip : nullptr;
    const std::vector<Mat4f> rest = model.world(model.local(idle, 0));

    const double s = modelHeight_ > 0 ? petHeight_ / modelHeight_ : 1;
    Mat4f fit;
    fit.columns[0] = {float(s), 0, 0, 0};
    fit.columns[1] = {0, float(s), 0, 0};
    fit.columns[2] = {0, 0, float(s), 0};
    // Scaling first and then shifting by the scaled centre puts the model's centre at the origin:
    // a pet 200 points tall from a model 2 units high has s = 100.
    const Vec3d shift = fitCenter_ * -s;
    fit.columns[3] = {float(shift.x), float(shift.y), float(shift.z), 1};

    for (const Brain::Wardrobe::Worn& worn : Brain::Wardrobe::wornOn(wearItems_, outfits, character_)) {
        const auto path = wearPaths_.find(worn.item.id);
        if (path == wearPaths_.end()) continue;
        // Hips also serves as the fallback for a point that is none of the three named before it.
        const char* point = worn.item.point == Brain::Wardrobe::Point::head    ? "head"
                            : worn.item.point == Brain::Wardrobe::Point::neck  ? "neck"
                            : worn.item.point == Brain::Wardrobe::Point::chest ? "chest"
                                                                                : "hips";
        const auto bone = points_.find(point);
        if (bone == points_.end()) continue;
        const auto index = model.node(bone->second);
        if (!index || *index >= rest.size()) continue;
        const Mat4f m = fit * rest[*index];
        Brain::Wardrobe::Matrix restColumns;
        // Column by column, so column 2, row 1 lands at index 9; swapping the loops would
        // transpose the matrix.
        for (std::size_t col = 0; col < 4; ++col)
            for (std::size_t row = 0; row < 4; ++row)
                restColumns.push_back(double(m.columns[col][row]));
        const auto mount = Brain::Wardrobe::mountMatrix(restColumns, petHeight_, worn.fit);
        if (!mount) continue;
        out.emplace_back(worn.item.id, path->second, point, *mount);
    }
    return out;
}

} // namespace pelorix
