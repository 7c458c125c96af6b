// Performing one step of a reaction's plan: the body, the walker, the mood, effects and messages
// change, and the answer is how long the plan waits before its next step. Also the knock: a short
// ballistic flight inside the room the display allows.
#include "life/StageLife.h"

#include "character/Body.h"
#include "character/Knock.h"
#include "life/Reactions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain {

namespace {

// Zero and NaN both give 0, which a face step passes on as facing front.
int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The share of a tumbling clip at which the pet touches the ground, by the clip's name; a tumble
// starts there, so the pet does not first hop into the air it was thrown through.
double tumbleFrom(std::string_view clip) {
    // These shares also shorten the wait: perform() counts only the part of the clip after the
    // start.
    if (clip == "fall") return 0.53;
    if (clip == "tumble") return 0.12;
    return 0;
}

// The second bound of the play rule's seconds: the longest a "play" or "move" may hold a plan.
std::optional<double> longestPlay(const Reactions::Catalog& catalog) {
    const auto& actions = catalog.actions();
    const auto rule = actions.find("play");
    if (rule == actions.end()) return std::nullopt;
    const auto* seconds = rule->second["seconds"];
    const auto* second = seconds ? seconds->at(1) : nullptr;
    // A missing rule, a missing seconds entry or a missing second bound all end in nullopt; a play
    // then falls back to the clip's own length and a move to no wait.
    return second ? second->number() : std::nullopt;
}

} // namespace

// Dispatches on the step's action name. A step without an action, or with one not handled here,
// changes nothing and answers 0. Missing fields take defaults instead of failing the plan.
double StageLife::perform(const StageView& stage, Orders& orders, const Reactions::Step& step, double now) {
    const auto& walker = stage.walker();
    const auto& body = stage.body();
    const std::string* action = step.action();
    if (!action) return 0;
    const std::string& kind = *action;
    const auto text = [&](std::string_view key) -> std::optional<std::string> {
        const std::string* s = step.string(key);
        return s ? std::optional<std::string>(*s) : std::nullopt;
    };

    if (kind == "play") {
        const std::string slot = text("slot").value_or("");
        const double fade = step.number("fade").value_or(0.2);
        const auto seconds = step.number("seconds");
        double from = 0;
        if (slot == "tumble") {
            from = tumbleFrom(stage.clipName(slot));
        }
        // Only the unplayed share counts: a 2 s "fall" clip entered at 0.53 leaves 0.94 s.
        const double base = (1 - from) * orders.apply(Order::Clip{slot, fade, from, 1}).seconds;
        // The home slot holds the plan only for the step's own seconds; neither the clip's length
        // nor the play rule's bound applies.
        if (slot == body.homeSlot) return seconds.value_or(0);
        double wait = base;
        if (seconds) wait = std::min(wait, *seconds);
        // The shortest of the three wins: a 6 s clip with 4 s asked and a bound of 3 s waits 3 s.
        // Falling back to base leaves the wait as it is, since it is never above base here.
        wait = std::min(wait, longestPlay(catalog).value_or(base));
        return wait;
    }
    if (kind == "pose") {
        const double seconds = step.number("seconds").value_or(0);
        const auto name = text("name");
        orders.apply(Order::Pose{name.value_or(""), step.number("amount").value_or(0), seconds});
        return seconds;
    }
    if (kind == "particle") {
        const std::string effect = text("kind").value_or("");
        double count = step.number("count").value_or(1);
        // A set dazed flag swallows one dizzy burst and is cleared by it, so the next one shows.
        if (effect == "dizzy" && dazed) {
            dazed = false;
            return 0;
        }
        // A count of 10 becomes 6 at affection 0, 10 at 0.5 and 14 at 1. The floor of 1 keeps a
        // small burst from vanishing, and a count of 1 is never scaled.
        if (count > 1 && std::find(joyful.begin(), joyful.end(), effect) != joyful.end()) {
            const auto read = mood.read(now);
            count = std::max(1.0, jsRound(count * (read.affection * 0.8 + 0.6)));
        }
        orders.apply(Order::Burst{effect, count});
        return 0;
    }
    if (kind == "sound") {
        if (const auto name = text("name")) orders.apply(Order::Sound{*name});
        return 0;
    }
    if (kind == "move") {
        if (!walker) return 0;
        const auto mode = walker->mode();
        // A falling or carried pet is not sent walking, and moved stays unset, so a later face
        // step does not take it for one that walked off.
        if (mode == Placement::Walker::Mode::fall || mode == Placement::Walker::Mode::carry) return 0;
        const int facing = walker->facing() == 0 ? 1 : walker->facing();
        // With side -1 the source lies left, so toward is -1 and away is 1; at height 140 that
        // means 84 to the left or 210 to the right. Without a side, both follow the facing.
        const double toward = side != 0 ? side : facing;
        const double away = side != 0 ? -side : facing;
        const auto to = text("to");
        double x = 0;
        if (to == "corner")
            x = walker->corner();
        else if (to == "source")
            x = walker->px + toward * 0.6 * height;
        else
            x = walker->px + away * 1.5 * height;
        const bool run = text("pace") == "run";
        const auto how = run ? Placement::Walker::How::run : Placement::Walker::How::walk;
        // A refused walk costs the plan no time and leaves moved and moving untouched.
        if (!orders.apply(Order::Walk{x, how}).event) return 0;
        moved = true;
        moving = true;
        // The walk's real length is not known here, so the play rule's bound serves as the wait.
        return longestPlay(catalog).value_or(0);
    }
    if (kind == "face") {
        if (!walker) return 0;
        const auto to = text("to");
        // Without a side to turn from, away keeps the side the pet faces, as a move away does.
        int facing = 0;
        if (to == "front")
            facing = 0;
        else if (to == "source")
            facing = sign(side != 0 ? side : walker->facing());
        else
            facing = moved || side == 0 ? walker->facing() : sign(-side);
        orders.apply(Order::Turn{static_cast<double>(facing)});
        return 0;
    }
    if (kind == "mood") {
        mood.change(Mood::Delta{step.number("affection"), step.number("annoyance"), step.number("energy")}, now);
        return 0;
    }
    if (kind == "sulk") {
        // A missing or non-boolean "on" counts as false.
        const Reactions::Value* on = step["on"];
        mood.sulk(on && on->boolean().value_or(false), now);
        return 0;
    }
    if (kind == "rest") {
        orders.apply(Order::Rest{text("slot").value_or("idle")});
        return 0;
    }
    if (kind == "wait") return step.number("seconds").value_or(0);
    if (kind == "knock") return knock(stage, orders, step, now);
    return 0;
}

// Solves the flight backwards: the height to rise gives the launch speed, that gives the time in
// the air, and the time gives the sideways speed that covers the distance. Every refusal returns
// before any order takes hold, so a refused knock leaves the pet as it was.
double StageLife::knock(const StageView& stage, Orders& orders, const Reactions::Step& step, double now) {
    const auto& walker = stage.walker();
    const auto& body = stage.body();
    if (!walker) return 0;
    const auto mode = walker->mode();
    if (mode != Placement::Walker::Mode::stand && mode != Placement::Walker::Mode::walk) return 0;
    const auto room = stage.knockRoom();
    if (!room) return 0;
    // The pet flies away from the side it was hit on; without a side it flies the way it faces,
    // and to the right when it faces front.
    int a = 1;
    if (side > 0)
        a = -1;
    else if (side < 0)
        a = 1;
    else
        a = walker->facing() < 0 ? -1 : 1;
    double m = step.number("amount").value_or(1);
    if (std::isnan(m) || m <= 0) return 0;
    m = std::min(m, 1.0);
    const double h = height;
    // Gravity scales with height, so the timing does not depend on the pet's size. At height 140
    // and full amount, g is about 467, the rise 84, the speed 280 and the flight 1.2 s.
    const double g = 4.8 * h / 1.44;
    // Written as negated comparisons so that a NaN fails too.
    if (!(g > 0) || !(h > 0)) return 0;
    const double freeWay = a < 0 ? walker->px - room->left : room->right - walker->px;
    // A pet already past the room's edge has a negative free way; clamped to 0, it goes straight
    // up.
    const double distance = std::min(std::max(freeWay, 0.0), 2.2 * m * h);
    const double rise = std::min(walker->py - room->top, 0.6 * m * h);
    // A hop lower than 0.15 of the height is refused, so any amount under 0.25 does nothing, and
    // neither does a knock close under the room's top.
    if (!(rise >= 0.15 * h)) return 0;
    const double speed = std::sqrt(2 * g * rise);
    if (!(speed > 0)) return 0;
    const double flightTime = 2 * speed / g;
    const double vx = a * distance / flightTime;

    const double vxAir = std::isfinite(vx) && distance > 0 ? vx : 0;
    // The bounds include the pet's own position, so one standing outside the room still starts
    // within them.
    const double lo = std::min({room->left, room->right, walker->px});
    const double hi = std::max({room->left, room->right, walker->px});
    if (!orders.apply(Order::Launch{vxAir, -speed, {lo, hi}, g}).event) return 0;
    orders.apply(Order::Motion{"fall"});
    // Both directions must exist, or neither clip is used.
    const bool clip = body.has("fallright") && body.has("fallleft");
    if (clip) {
        orders.apply(Order::Clip{a < 0 ? "fallleft" : "fallright", 0.06, 0.1, Knock::fallRate(flightTime)});
        orders.apply(Order::Hold{true});
        // The clip itself shows the direction, so the body faces front; without clips the pet is
        // turned against its flight, towards the source.
        orders.apply(Order::Turn{0});
    } else {
        orders.apply(Order::Turn{static_cast<double>(-a)});
    }
    flight = Flight{now, flightTime, a, clip};
    double wait = flightTime + 0.25;
    // Leaves time for lying and getting up: a 1.2 s flight waits 6.95 s with both rise clips, 5.75
    // s without them, and 1.45 s when there was no fall clip.
    if (clip) wait += body.has("riseright") && body.has("riseleft") ? 5.5 : 4.3;
    return wait;
}

} // namespace pelorix::Brain
