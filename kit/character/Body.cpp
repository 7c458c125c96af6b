/*
 * Keeps the state of the pet's body and turns commands into clip requests and announced motion
 * names. Most commands that start a clip go through play(), which sets current_, its end time and
 * the pending request; preview() sets these directly, and loop() and perform() adjust them after
 * play() returns. update() moves the clock, steps look, mouth and doze, and hands a finished clip
 * to ended(), which picks the successor. The owner collects the results with take(), so a later
 * request replaces one not yet taken, while motion names pile up in order.
 */
#include "character/Body.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelorix::Brain {

namespace {

// End time of a clip that does not finish by itself: no finite clock reaches it, so update() does
// not call ended().
constexpr double infinity = std::numeric_limits<double>::infinity();

// Time steps, lengths and speeds come from outside; a value that is not a number must never reach the
// frame record, where it would make every frame differ from the last.
std::optional<double> fadeOf(double fade) {
    if (!std::isfinite(fade) || fade < 0) return std::nullopt;
    return fade;
}

} // namespace

// Only what is announced is translated here; poses() still reports the pose under its own name.
// For example, "munch" announces "sit" while its mouth movement is driven from update().
std::string_view Body::poseMotion(std::string_view pose) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> table{{
        {"hop", "eager"},
        {"squash", "boop"},
        {"shake", "shake"},
        {"stretch", "stretch"},
        {"doze", "doze"},
        {"tremble", "tremble"},
        {"yawn", "stretch"},
        {"munch", "sit"},
    }};
    for (const auto& [name, motionName] : table)
        if (name == pose) return motionName;
    return "idle";
}

// Dropping the empty slots gives the rule the other methods lean on: a slot that has() finds holds
// at least one clip, so variant 0 exists.
std::optional<Body> Body::make(Slots slots, Names names) {
    const auto idle = slots.find("idle");
    if (idle == slots.end() || idle->second.empty()) return std::nullopt;
    std::erase_if(slots, [](const auto& entry) { return entry.second.empty(); });
    // "lie" is set to a single clip of one second, replacing whatever lengths were passed in for
    // it.
    slots.insert_or_assign("lie", std::vector<double>{1.0});
    return Body(std::move(slots), std::move(names));
}

// An index outside the slot is clamped to its nearest variant: with lengths {2, 3}, which = 5
// gives 3 and which = -1 gives 2. An unknown slot has length 0.
double Body::seconds(std::string_view slot, std::int64_t which) const {
    const auto it = slots_.find(slot);
    if (it == slots_.end() || it->second.empty()) return 0;
    const auto count = static_cast<std::int64_t>(it->second.size());
    return it->second[static_cast<std::size_t>(std::clamp<std::int64_t>(which, 0, count - 1))];
}

std::optional<std::string> Body::currentName() const {
    const auto it = names_.find(current_.slot);
    if (it == names_.end()) return std::nullopt;
    // The name list of a slot may be shorter than its list of lengths, so the variant is checked
    // against the names themselves. choose() copes with the missing name by comparing slot and
    // variant instead.
    if (current_.variant < 0 || current_.variant >= static_cast<std::int64_t>(it->second.size()))
        return std::nullopt;
    return it->second[static_cast<std::size_t>(current_.variant)];
}

// Picks a variant in order of precedence: a valid forced index, then variant 0 for single-clip and
// first-only slots, then the picker among variants that do not repeat the current clip. Empty
// means the slot is unknown.
std::optional<std::int64_t> Body::choose(std::string_view slot) const {
    const auto it = slots_.find(slot);
    if (it == slots_.end()) return std::nullopt;
    const auto n = static_cast<std::int64_t>(it->second.size());
    // A forced index beats even firstOnly(); one outside the slot is ignored and the normal choice
    // follows.
    if (forced_ && *forced_ >= 0 && *forced_ < n) return *forced_;
    if (n <= 1 || firstOnly(slot)) return 0;

    const auto nowName = currentName();
    const auto names = names_.find(slot);
    std::vector<std::int64_t> candidates;
    candidates.reserve(static_cast<std::size_t>(n));
    for (std::int64_t v = 0; v < n; ++v) {
        bool repeats;
        // Names are compared first because two slots may share one model clip, which would look
        // like a repeat although slot and variant differ.
        if (nowName && names != names_.end() && v < static_cast<std::int64_t>(names->second.size()))
            repeats = names->second[static_cast<std::size_t>(v)] == *nowName;
        else
            repeats = current_.slot == slot && current_.variant == v;
        if (!repeats) candidates.push_back(v);
    }
    // Happens when every variant carries the name of the current clip; a repeat is then accepted.
    if (candidates.empty()) return 0;
    const auto count = static_cast<std::int64_t>(candidates.size());
    const std::int64_t picked = pick ? pick(count) : 0;
    // The picker's answer indexes the candidates, not the slot. With three variants and variant 1
    // playing, the candidates are {0, 2}; an answer of 1 gives variant 2, and so does 5 after
    // clamping.
    return candidates[static_cast<std::size_t>(std::min(count - 1, std::max<std::int64_t>(0, picked)))];
}

// Replaces the current clip and resets rate and loop mark, so callers that want another rate or a
// loop must set them afterwards. The queue is left alone, which lets ended() work through it one
// clip at a time.
void Body::play(std::string_view slot, std::optional<double> fade) {
    looped_.reset();
    rate_ = 1;

    const bool isHome = slot == "home";
    Playing next;
    std::int64_t v = 0;
    if (isHome) {
        // "home" is a role, not a slot: the resting clip is copied without looking it up, so it
        // need not be listed in slots_.
        next = home_;
        v = home_.variant;
    } else if (slot == "walk" || slot == "run") {
        next = has(slot) ? Playing{std::string(slot), 0, true, std::nullopt} : plainIdle();
    } else if (const auto chosen = choose(slot)) {
        v = *chosen;
        next = Playing{std::string(slot), v, false, std::nullopt};
    } else {
        next = plainIdle();
    }

    if (isHome)
        playing = asleep ? "sleep" : homeSlot;
    else
        playing = std::string(slot);

    // Must be settled before the end time below, which is finite only for a clip that does not
    // loop. Equality covers the loops flag too, so this matches the idle fallback and the copied
    // home.
    next.loops = next == plainIdle() || next == home_ || slot == "walk" || slot == "run" || slot == "sit";
    current_ = std::move(next);
    variant = v;
    endsAt_ = current_.loops ? infinity : clock + seconds(current_.slot, current_.variant);
    request = FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::slot, std::string(slot), {},
                                            1, fade, std::nullopt, v);
}

// Returns the clip's full length, unaffected by start share or speed. With a length of 4 seconds,
// from = 0.25 leaves 3 seconds and speed = 2 then shortens these to 1.5, yet 4 is returned.
double Body::perform(std::string_view asked, double fade, double from, double speed) {
    const std::string slot(asked); // the asked name may view a field that play() replaces
    queue.clear();
    doze = 0;
    play(slot, fadeOf(fade));

    double length = 0;
    if (has(slot) && current_ != plainIdle()) length = seconds(current_.slot, current_.variant);
    // A looping clip has no end to move, so the start share is dropped for it. Shares above 1
    // count as 1, which ends the clip at the next update.
    if (from > 0 && !current_.loops) {
        const double share = std::min(from, 1.0);
        endsAt_ = clock + (1 - share) * length;
        request->from = share;
    }
    if (std::isfinite(speed) && speed > 0 && speed != 1 && current_ != plainIdle()) {
        rate_ = speed;
        // Rescales what is left after the start share was applied, so this step must come second.
        if (!current_.loops) endsAt_ = clock + (endsAt_ - clock) / speed;
        request->rate = speed;
    }
    motions.emplace_back(slot);
    return length;
}

// Calling again for the slot already looping changes the speed and renews the request without
// restarting the clip or announcing it again. Unlike in perform(), a speed of 0 is kept.
bool Body::loop(std::string_view asked, double speed, std::optional<std::int64_t> which) {
    const std::string slot(asked);
    if (!has(slot)) return false;
    if (!std::isfinite(speed) || speed < 0) speed = 1;
    if (!looped_ || playing != slot) {
        queue.clear();
        // Set only around play(), so that choose() sees the wanted variant here and later plays
        // choose freely again.
        forced_ = which;
        play(slot, fadeIn);
        forced_.reset();
        // play() may have given the clip a finite end; both fields are overridden so that it
        // repeats until another command replaces it.
        current_.loops = true;
        endsAt_ = infinity;
        motions.emplace_back("clip");
    }
    // Rate and loop mark come after play(), which would reset both.
    rate_ = speed;
    looped_ = slot;
    request = FrameDescription::ClipRequest(
        FrameDescription::ClipRequest::Kind::loop, slot, {}, speed, std::nullopt, std::nullopt,
        which ? std::optional<std::int64_t>(current_.variant) : std::nullopt);
    return true;
}

// Plays a model clip by name, outside the slots. It still ends by the clock, so ended() follows it
// as usual; a length of 0 ends at the next update.
void Body::preview(std::string_view asked, double length) {
    const std::string clip(asked);
    if (!std::isfinite(length) || length < 0) length = 0;
    queue.clear();
    looped_.reset();
    current_ = Playing{"preview", 0, false, clip};
    playing = "preview";
    endsAt_ = clock + length;
    request = FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::clip, clip, {}, 1);
    motions.emplace_back("clip");
}

// Updates the movement flags and, for walking and idling, the clip. A name without a branch is
// merely announced.
void Body::motion(std::string_view asked) {
    const std::string name(asked);
    if (name == "walk" || name == "run") {
        walking = true;
        gait = name;
        carried = false;
        doze = 0;
        queue.clear();
        // Without a clip for this gait the body idles while it moves, and an idle loop already
        // running is not restarted.
        if (has(name))
            play(name, fadeIn);
        else if (current_ != plainIdle())
            play("idle", fadeIn);
    } else if (name == "land") {
        carried = false;
        squashAt = clock;
        squashAmount = landSquash;
    } else if (name == "fall") {
        carried = false;
    } else if (name == "carried") {
        carried = true;
        walking = false;
        doze = 0;
    } else if (name == "idle") {
        walking = false;
        carried = false;
        // With clips still queued the current one is not cut short; ended() takes over from there.
        if (current_ != home_ && queue.empty()) play("home", fadeHome);
    }
    motions.emplace_back(name);
}

// Doze is a level that stays until changed, squash runs for a fixed time, and any other name
// replaces the single named pose. A squash leaves a running named pose in place, so both can show
// together.
void Body::pose(std::string_view name, double amount, double length) {
    amount = finiteOr(amount, 0);
    if (!std::isfinite(length) || length < 0) length = 0;
    if (name == "doze") {
        doze = amount;
    } else if (name == "squash") {
        doze = 0;
        squashAt = clock;
        squashAmount = poseStrengths.squash * amount;
    } else {
        doze = 0;
        poseName = std::string(name);
        poseAt = clock;
        poseAmount = amount;
        // With a length of 0 the pose does not run at all, which also ends the one it replaced.
        poseSeconds = length;
    }
    motions.emplace_back(poseMotion(name));
}

void Body::rest(std::string_view slot) {
    const std::string target = slot != "idle" && has(slot) ? std::string(slot) : std::string("idle");
    if (asleep) {
        // During sleep only the home to wake up to changes; sleep() puts it in force on waking.
        awakeHome_ = Playing{target, 0, true, std::nullopt};
        homeSlot = target;
        return;
    }
    const Playing old = home_;
    home_ = Playing{target, 0, true, std::nullopt};
    homeSlot = target;
    // Only a body showing its old home moves at once. Another clip plays on, and ended() later
    // leads to the new home.
    if (current_ == old && current_ != home_ && !walking) play("home", fadeHome);
}

// Turning the hold on changes nothing by itself; it makes ended() keep the last clip once the
// queue is empty. Letting go sends a body that is not walking home.
void Body::hold(bool on) {
    holding = on;
    if (!on && !walking && current_ != home_) {
        play("home", fadeHome);
        motions.emplace_back("idle");
    }
}

void Body::sleep(bool on, double fade) {
    // A second call to fall asleep must stop here, or the sleeping home would be saved as the one
    // to wake up to.
    if (on == asleep) return;
    asleep = on;
    queue.clear();
    if (on) {
        awakeHome_ = home_;
        home_ = Playing{bed_ && has(*bed_) ? *bed_ : std::string("nap"), 0, true, std::nullopt};
    } else {
        home_ = awakeHome_;
        homeSlot = awakeHome_.slot;
    }
    // A walking body keeps its walk; it reaches the new home once the walk stops.
    if (!walking) play("home", fadeOf(fade));
}

void Body::sleepIn(std::optional<std::string> slot) {
    // An unknown bed is forgotten rather than kept, so the body falls back to "nap".
    bed_ = slot && has(*slot) ? std::move(slot) : std::nullopt;
    if (!asleep) return;
    const Playing bedHome{bed_ ? *bed_ : std::string("nap"), 0, true, std::nullopt};
    // Naming the same bed again does not restart the sleeping clip.
    if (home_ != bedHome) {
        home_ = bedHome;
        if (!walking) play("home", fadeHome);
    }
}

// Moves the clock first, so everything below measures from the same new time. With snap, look and
// doze jump to their targets instead of easing.
void Body::update(double dt, bool snap) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    clock += dt;
    if (snap) look.settle();
    if (attention) attention->step(clock, dt);
    look.step(dt);

    using Driver = Procedural::MouthDriver;
    // The bite curve sets the opening directly, hence the rate of 0. In a munch of 2 seconds, 0.28
    // seconds in is a share of 0.14, where the mouth is asked to open fully.
    if (poseName == "munch" && poseSeconds > 0 && clock - poseAt < poseSeconds)
        mouth.drive(Driver::eat, Procedural::biteOpen((clock - poseAt) / poseSeconds, poseSeconds), 0);
    else if (mouth.asking(Driver::eat))
        mouth.stop(Driver::eat);
    // Chewing outlasts the latest handAt by handChew.hold, 0.35 seconds. Repeating the drive at an
    // unchanged rate keeps the rhythm going, and a running bite outranks it.
    if (clock - handAt <= Procedural::handChew.hold && !asleep)
        mouth.drive(Driver::chew, Procedural::handChew.open, Procedural::handChew.rate);
    else if (mouth.asking(Driver::chew))
        mouth.stop(Driver::chew);
    // Stepped after both drivers, so that the opening follows this update's asks.
    mouth.step(dt);

    const double dozeTarget = poseStrengths.doze * doze;
    // The exponential makes the easing independent of how time is cut into frames. From 0 toward
    // 0.45, a step of 0.1 seconds reaches about 0.23.
    dozed = snap ? dozeTarget : dozeTarget + (dozed - dozeTarget) * std::exp(-dozeRate * dt);

    if (clock >= endsAt_) ended();
}

void Body::ended() {
    // Cleared first, so a clip that is held does not end again on every update.
    endsAt_ = infinity;
    std::optional<std::string> next;
    if (!queue.empty()) {
        next = std::move(queue.front());
        queue.erase(queue.begin());
    } else if (holding) {
        return; // the finished clip stays
    }
    if (next)
        play(*next, fadeIn);
    else if (walking)
        play(gait, fadeHome);
    else
        play("home", fadeHome);
    request.reset(); // the clip player moves on by itself
    motions.push_back(next ? *next : std::string(walking ? "walk" : "idle"));
}

// Hands over the pending request and motion names and empties both, so each is delivered once.
std::pair<std::optional<FrameDescription::ClipRequest>, std::vector<std::string>> Body::take() {
    auto clip = std::move(request);
    // The player gets the queue as it stands now, which is how it can move on when ended() sends
    // no request. A loop has no end and so carries no followers.
    if (clip && clip->kind != FrameDescription::ClipRequest::Kind::loop) clip->then = queue;
    // Moving out of an optional leaves it engaged, so it has to be reset explicitly.
    request.reset();
    auto names = std::move(motions);
    motions.clear();
    return {std::move(clip), std::move(names)};
}

FrameDescription::Rest Body::rest() const {
    if (asleep) return bed_ ? FrameDescription::Rest::den(*bed_) : FrameDescription::Rest::nap();
    if (homeSlot == "idle") return FrameDescription::Rest::idle();
    return FrameDescription::Rest::slot(homeSlot);
}

// Starts from the weather amounts and lays doze, squash and the named pose over them.
FrameDescription::Poses Body::poses() const {
    FrameDescription::Poses p = weather;
    p.doze = dozed;
    // squashAt starts at minus infinity, so before the first squash the elapsed time is infinite
    // and nothing shows.
    if (clock - squashAt < squashSeconds) {
        p.squashSince = clock - squashAt;
        p.squashAmount = squashAmount;
    }
    if (namedPoseRuns()) {
        p.pose = poseName;
        p.poseShare = (clock - poseAt) / poseSeconds;
        p.poseAmount = poseAmount;
        p.poseSeconds = poseSeconds;
    }
    return p;
}

// True while the body is away from its resting clip or something laid over it is still moving.
bool Body::busy(bool others) const {
    if (current_ != home_ || others) return true;
    if (mouth.anyAsk() || mouth.open > 0) return true;
    if (walking || carried) return true;
    if (look.settling()) return true;
    if (clock - poseAt < poseSeconds) return true;
    if (clock - squashAt < squashSeconds) return true;
    // Easing approaches its target without quite arriving, so a small remainder counts as settled.
    return std::abs(dozed - poseStrengths.doze * doze) > 0.005;
}

} // namespace pelorix::Brain
