/*
 * Resolves slot names to mixer actions and decides which action runs next. make() builds the
 * tables once; after that every request that starts a clip goes through play(), which moves the
 * weight from current_ to the new action and then replaces current_. When a clip ends, ended()
 * takes the next queued name, else the gait, else home_. Sleeping, the bed and the rest slot work
 * by changing home_, so a change made during a walk or a one-shot shows when the figure next goes
 * home.
 */
#include "rig/ClipPlayer.h"

#include "rig/Loops.h"

#include <algorithm>
#include <set>

namespace pelorix {

namespace {

// The gaits loop, skip the variant choice and keep the speed already set on their action.
bool isWalkOrRun(std::string_view name) {
    return name == "walk" || name == "run";
}

} // namespace

GLTFModel::Clip ClipPlayer::held(const GLTFModel::Clip& clip, double at, std::string_view name) {
    // A clip shorter than the wanted time is sampled at its end: a 0.3 s clip asked for 0.5 s
    // gives its pose at 0.3 s.
    const double t = std::min(at, clip.length);
    GLTFModel::Clip out;
    out.name = std::string(name);
    out.length = heldLength;
    for (const auto& channel : clip.channels) {
        GLTFModel::Channel still{channel.node, channel.path, false, {0, float(heldLength)}, {}};
        if (channel.path == GLTFModel::Path::rotation) {
            const Vec4d q = ClipMixer::sampleRotation(channel, t, true);
            // The same value is written for both keys, so the pose stays still at every time
            // between them.
            for (int k = 0; k < 2; ++k)
                still.values.insert(still.values.end(), {float(q.x), float(q.y), float(q.z), float(q.w)});
        } else {
            const Vec3d v = ClipMixer::sampleVector(channel, t, true);
            for (int k = 0; k < 2; ++k)
                still.values.insert(still.values.end(), {float(v.x), float(v.y), float(v.z)});
        }
        out.channels.push_back(std::move(still));
    }
    return out;
}

std::unique_ptr<ClipPlayer> ClipPlayer::make(const GLTFModel& model, const SlotClips& slots,
                                             const std::vector<std::string>& order) {
    return make(ClipMixer::restPose(model), model.clips(), slots, order);
}

std::unique_ptr<ClipPlayer> ClipPlayer::make(const ClipMixer::Pose& rest,
                                             const std::vector<GLTFModel::Clip>& clips, const SlotClips& slots,
                                             const std::vector<std::string>& order) {
    std::unique_ptr<ClipPlayer> p(new ClipPlayer(rest));
    // emplace keeps the first clip when several share a name.
    for (const auto& clip : clips)
        p->clips_.emplace(clip.name, clip);
    // Mending replaces the clip in clips_ before the next loop makes actions from it. Only the
    // first clip of each gait slot is mended; another slot naming that clip gets the mended one
    // too.
    for (std::string_view gait : {"walk", "run"}) {
        const auto it = slots.find(gait);
        if (it == slots.end() || it->second.empty()) continue;
        const auto found = p->clips_.find(it->second.front());
        if (found != p->clips_.end()) found->second = Loops::mended(found->second);
    }

    // One missing clip drops the whole slot, even when its other clips exist, so a slot in slots_
    // has its full list behind it.
    for (const auto& [name, list] : slots) {
        std::vector<ActionRef> actions;
        bool whole = !list.empty();
        for (const auto& clipName : list) {
            const auto found = p->clips_.find(clipName);
            if (found == p->clips_.end()) {
                whole = false;
                break;
            }
            actions.push_back(p->mixer_.action(found->second));
        }
        if (!whole) continue;
        p->slots_[name] = actions.front();
        // idle and walk stay with their first clip however many they list.
        if (actions.size() >= 2 && name != "idle" && name != "walk") p->variants_[name] = std::move(actions);
    }
    const auto idle = p->slots_.find("idle");
    if (idle == p->slots_.end()) return nullptr;
    p->idle_ = idle->second;

    // The still poses get actions of their own, outside the mixer's names: a model clip that happens
    // to be called "lie" or "pelorix-nap" must not take their place.
    p->slots_[std::string(lie)] = p->mixer_.separate(held(p->idle_->clip, 0, lie));
    // names_ keeps the table as given, dropped slots included; preview() searches it to find which
    // slot a clip belongs to.
    p->names_ = slots;
    std::set<std::string> listed;
    // Known names come first in the given order and without repeats, then the remaining slots in
    // the map's sorted order. With slots idle, sleep and walk, the order "walk, idle, walk" gives
    // walk, idle, sleep.
    for (const auto& name : order)
        if (slots.count(name) && listed.insert(name).second) p->order_.push_back(name);
    for (const auto& [name, list] : slots)
        if (!listed.count(name)) p->order_.push_back(name);

    const auto sleep = p->slots_.find("sleep");
    const GLTFModel::Clip nap = sleep != p->slots_.end() ? held(sleep->second->clip, napHold, napName)
                                                         : held(p->idle_->clip, 0, napName);
    p->napping_ = p->mixer_.separate(nap);

    // From here on current_ and home_ are set, and play() relies on it when it fades out current_.
    p->home_ = p->awakeHome_ = p->current_ = p->idle_;
    p->mixer_.play(p->idle_);
    p->mixer_.update(0);
    // The mixer is owned by the player and dies with it, so the callback never outlives it.
    ClipPlayer* self = p.get();
    p->mixer_.finished = [self](const ActionRef& action) { self->ended(action); };
    return p;
}

// Null for an unknown name; play(), rest() and motion() turn that into idle, sleepIn() into the
// nap pose.
ClipPlayer::ActionRef ClipPlayer::slot(std::string_view name) const {
    const auto it = slots_.find(name);
    return it == slots_.end() ? nullptr : it->second;
}

ClipPlayer::ActionRef ClipPlayer::action(std::string_view name) const {
    return slot(name);
}

// A forced variant within range wins even if it is already playing. Otherwise current_ is left
// out, so a repeated request gets a different clip: with three variants and the second one
// playing, pick is called with 2, and an answer of 1 means the third. Answers out of range are
// clamped, and an empty pick counts as 0.
ClipPlayer::ActionRef ClipPlayer::choose(std::string_view name) const {
    const auto it = variants_.find(name);
    if (it == variants_.end()) return slot(name);
    const auto& list = it->second;
    if (forced_ && *forced_ >= 0 && std::size_t(*forced_) < list.size()) return list[std::size_t(*forced_)];
    std::vector<ActionRef> candidates;
    for (const auto& a : list)
        if (a != current_) candidates.push_back(a);
    if (candidates.empty()) return nullptr;
    const int count = int(candidates.size());
    const int chosen = std::clamp(pick ? pick(count) : 0, 0, count - 1);
    return candidates[std::size_t(chosen)];
}

void ClipPlayer::play(std::string_view name, double fade) {
    // looping() changed the speed of an action that other requests share, so the speed is put back
    // before anything else starts.
    if (looped_) {
        looped_->timeScale = 1;
        looped_.reset();
    }
    ActionRef target;
    if (name == "home")
        target = home_;
    else if (isWalkOrRun(name))
        target = slot(name);
    else
        target = choose(name);
    if (!target) target = idle_;

    // Records the name asked for, even when the target fell back to idle; "home" is recorded as
    // the slot it stands for.
    playing_ = name == "home" ? (asleep_ ? "sleep" : homeSlot_) : std::string(name);
    const bool repeats = target == idle_ || target == home_ || isWalkOrRun(name) || name == "sit";
    ClipMixer::reset(*target);
    if (!isWalkOrRun(name)) target->timeScale = 1;
    // One-shots stop on their last frame, which keeps the figure posed until ended() starts the
    // next action.
    target->loopOnce = !repeats;
    target->clampWhenFinished = !repeats;
    ClipMixer::setEffectiveWeight(*target, 1);
    mixer_.play(target);
    // Asking for the current action again only restarts it: there is nothing to fade from, and
    // stopping it would stop the new start as well.
    if (target != current_) {
        if (fade > 0)
            mixer_.crossFade(*current_, *target, fade);
        else
            mixer_.stop(current_);
    }
    current_ = target;
}

bool ClipPlayer::perform(std::string_view name, double fade, double from, double rate,
                         std::optional<int> variant) {
    queue.clear();
    // The forced variant applies to this one play() and is cleared at once, so queued and later
    // clips choose freely.
    forced_ = variant;
    play(name, fade);
    forced_.reset();
    // Start and speed are set after play(), which resets the action. With from 0.25, a clip of 2 s
    // starts at 0.5 s. Idle keeps its own start and speed.
    if (from > 0 && current_ != idle_) current_->time = std::min(from, 1.0) * current_->duration();
    if (rate > 0 && rate != 1 && current_ != idle_) current_->timeScale = rate;
    tell(name);
    return slots_.count(name) > 0 && current_ != idle_;
}

bool ClipPlayer::preview(std::string_view clipName) {
    const auto found = clips_.find(clipName);
    if (found == clips_.end()) return false;
    slots_["preview"] = mixer_.action(found->second);
    // Without this, choose() would prefer variants of a slot that is itself called "preview" over
    // the clip asked for.
    variants_.erase("preview");
    queue.clear();
    play("preview", fadeIn);
    playing_ = "preview";
    // playing_ becomes the first slot in order_ that lists the clip, or stays "preview" when none
    // does.
    for (const auto& name : order_) {
        const auto it = names_.find(name);
        if (it == names_.end()) continue;
        if (std::find(it->second.begin(), it->second.end(), clipName) != it->second.end()) {
            playing_ = name;
            break;
        }
    }
    tell("clip");
    return true;
}

bool ClipPlayer::looping(std::string_view name, double rate, std::optional<int> variant) {
    if (!slots_.count(name)) return false;
    // Restarts only when another action or slot has taken over since the last call. While the loop
    // goes on, a different variant is ignored and just the rate changes.
    if (!looped_ || looped_ != current_ || name != playing_) {
        queue.clear();
        forced_ = variant;
        play(name, fadeIn);
        forced_.reset();
        // play() set most slots to run once; this turns the clip into a loop.
        current_->loopOnce = false;
        current_->clampWhenFinished = false;
        tell("clip");
    }
    current_->timeScale = rate;
    // Set after play(), which clears looped_.
    looped_ = current_;
    return true;
}

void ClipPlayer::ended(const ActionRef& action) {
    // An action that is fading out can still reach its end; it must not disturb the one that
    // replaced it.
    if (action != current_) return;
    if (!queue.empty()) {
        // Copied before the erase, which would leave a reference to the front element dangling.
        const std::string next = queue.front();
        queue.erase(queue.begin());
        play(next, fadeIn);
        tell(next);
        return;
    }
    // A hold blocks only the return to the gait or home; queued names above still play.
    if (holding_) return;
    const std::string target = walking_ ? gait_ : "home";
    // Resolved here only to tell turnBack where the figure is going; play() finds the same action
    // again by name.
    ActionRef to = target == "home" ? home_ : slot(target);
    if (!to) to = idle_;
    play(target, turnBack ? turnBack(to) : 0.3);
    tell(walking_ ? "walk" : "idle");
}

void ClipPlayer::sleep(bool asleep, double fade) {
    if (asleep == asleep_) return;
    asleep_ = asleep;
    queue.clear();
    if (asleep) {
        // The waking home is put aside so that rest() can change it during sleep without moving
        // the sleeper.
        awakeHome_ = home_;
        home_ = bed_ ? bed_ : napping_;
    } else {
        home_ = awakeHome_;
    }
    if (!walking_) play("home", fade);
}

void ClipPlayer::sleepIn(std::optional<std::string_view> name) {
    // The bed is remembered while awake too, and sleep() uses it later.
    bed_ = name ? slot(*name) : nullptr;
    if (!asleep_) return;
    const ActionRef bed = bed_ ? bed_ : napping_;
    if (bed == home_) return;
    home_ = bed;
    if (!walking_) play("home", fadeHome);
}

void ClipPlayer::motion(std::string_view name) {
    if (isWalkOrRun(name)) {
        walking_ = true;
        gait_ = std::string(name);
        queue.clear();
        if (slot(name))
            play(name, fadeIn);
        else if (current_ != idle_)
            play("idle", fadeIn);
    } else if (name == "idle") {
        walking_ = false;
        // With names still queued the current clip goes on, and ended() goes home once the queue
        // is empty.
        if (current_ != home_ && queue.empty()) play("home", fadeHome);
    } else if (name == "carried") {
        walking_ = false;
    }
    tell(name);
}

void ClipPlayer::rest(std::string_view name) {
    ActionRef r = name == "idle" ? idle_ : slot(name);
    if (!r) r = idle_;
    const std::string restSlot = r == idle_ ? "idle" : std::string(name);
    if (asleep_) {
        awakeHome_ = r;
        homeSlot_ = restSlot;
        return;
    }
    const ActionRef previous = home_;
    home_ = r;
    homeSlot_ = restSlot;
    // Moves only a figure that was resting in the old home; a one-shot under way finishes first
    // and ended() then finds the new home.
    if (previous == current_ && previous != r && !walking_) play("home", fadeHome);
}

void ClipPlayer::hold(bool holding) {
    holding_ = holding;
    if (holding || walking_ || current_ == home_) return;
    play("home", fadeHome);
    tell("idle");
}

void ClipPlayer::settle() {
    std::vector<ActionRef> all;
    for (const auto& [name, a] : slots_)
        all.push_back(a);
    for (const auto& [name, list] : variants_)
        all.insert(all.end(), list.begin(), list.end());
    all.push_back(idle_);
    // The nap action has no slot, so it is added by hand. An action may be listed more than once.
    all.push_back(napping_);
    for (const auto& a : all)
        if (a != current_) mixer_.stop(a);
    // A cross-fade cut short may have left the current action with part of its weight.
    ClipMixer::setEffectiveWeight(*current_, 1);
}

const ClipMixer::Pose& ClipPlayer::update(double dt) {
    mixer_.update(dt);
    return mixer_.pose();
}

} // namespace pelorix
