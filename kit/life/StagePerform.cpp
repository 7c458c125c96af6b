// Performing one step of a reaction's plan: the body, the walker, the mood, effects and messages
// change, and the answer is how long the plan waits before its next step. Also the knock: a short
// ballistic flight inside the room the display allows.
#include "engine/Stage.h"

#include "character/Knock.h"
#include "life/Reactions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain {

namespace {

int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The share of a tumbling clip at which the pet touches the ground, by the clip's name; a tumble
// starts there, so the pet does not first hop into the air it was thrown through.
double tumbleFrom(std::string_view clip) {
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
    return second ? second->number() : std::nullopt;
}

} // namespace

double Stage::perform(const Reactions::Step& step, double now) {
    auto& l = life_;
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
            const auto clip = setup_.clipNames.find(slot);
            from = tumbleFrom(clip != setup_.clipNames.end() ? std::string_view(clip->second) : std::string_view());
        }
        const double base = (1 - from) * body_.perform(slot, fade, from, 1);
        if (slot == body_.homeSlot) return seconds.value_or(0);
        double wait = base;
        if (seconds) wait = std::min(wait, *seconds);
        wait = std::min(wait, longestPlay(l.catalog).value_or(base));
        return wait;
    }
    if (kind == "pose") {
        const double seconds = step.number("seconds").value_or(0);
        const auto name = text("name");
        body_.pose(name.value_or(""), step.number("amount").value_or(0), seconds);
        return seconds;
    }
    if (kind == "particle") {
        const std::string effect = text("kind").value_or("");
        double count = step.number("count").value_or(1);
        if (effect == "dizzy" && l.dazed) {
            l.dazed = false;
            return 0;
        }
        if (count > 1 && std::find(StageLife::joyful.begin(), StageLife::joyful.end(), effect) != StageLife::joyful.end()) {
            const auto mood = l.mood.read(now);
            count = std::max(1.0, jsRound(count * (mood.affection * 0.8 + 0.6)));
        }
        burst(effect, count);
        return 0;
    }
    if (kind == "sound") {
        if (const auto name = text("name"); name && !voiceTakes(*name, true))
            queue(Bridge::StageMessage::Sound{*name});
        return 0;
    }
    if (kind == "move") {
        if (!walker_) return 0;
        const auto mode = walker_->mode();
        if (mode == Placement::Walker::Mode::fall || mode == Placement::Walker::Mode::carry) return 0;
        const int facing = walker_->facing() == 0 ? 1 : walker_->facing();
        const double toward = l.side != 0 ? l.side : facing;
        const double away = l.side != 0 ? -l.side : facing;
        const auto to = text("to");
        double x = 0;
        if (to == "corner")
            x = walker_->corner();
        else if (to == "source")
            x = walker_->px + toward * 0.6 * l.height;
        else
            x = walker_->px + away * 1.5 * l.height;
        const bool run = text("pace") == "run";
        const auto how = run ? Placement::Walker::How::run : Placement::Walker::How::walk;
        const auto event =
            changeWalker([&](Placement::Walker& w) { return w.walkTo(x, how); }, Keep::whenAnswered);
        if (!event) return 0;
        played(event);
        l.moved = true;
        l.moving = true;
        return longestPlay(l.catalog).value_or(0);
    }
    if (kind == "face") {
        if (!walker_) return 0;
        const auto to = text("to");
        // Without a side to turn from, away keeps the side the pet faces, as a move away does.
        int facing = 0;
        if (to == "front")
            facing = 0;
        else if (to == "source")
            facing = sign(l.side != 0 ? l.side : walker_->facing());
        else
            facing = l.moved || l.side == 0 ? walker_->facing() : sign(-l.side);
        walker_->turn(facing);
        return 0;
    }
    if (kind == "mood") {
        l.mood.change(Mood::Delta{step.number("affection"), step.number("annoyance"), step.number("energy")}, now);
        return 0;
    }
    if (kind == "sulk") {
        const Reactions::Value* on = step["on"];
        l.mood.sulk(on && on->boolean().value_or(false), now);
        return 0;
    }
    if (kind == "rest") {
        body_.rest(text("slot").value_or("idle"));
        return 0;
    }
    if (kind == "wait") return step.number("seconds").value_or(0);
    if (kind == "knock") return knock(step, now);
    return 0;
}

std::optional<Stage::Room> Stage::knockRoom() const {
    if (!walker_ || grow_.active || partnerShown() || occupancy_.chore() || occupancy_.ladder() || occupancy_.game() || roomKept())
        return std::nullopt;
    const double half = std::max(size_.ax, size_.w - size_.ax);
    const auto& v = walker_->display().visible;
    double left = v.x + half;
    double right = v.x + v.w - half;
    if (left > right) left = right = v.x + v.w / 2;
    return Room{left, right, v.y + size_.ay};
}

double Stage::knock(const Reactions::Step& step, double now) {
    auto& l = life_;
    if (!walker_) return 0;
    const auto mode = walker_->mode();
    if (mode != Placement::Walker::Mode::stand && mode != Placement::Walker::Mode::walk) return 0;
    const auto room = knockRoom();
    if (!room) return 0;
    int a = 1;
    if (l.side > 0)
        a = -1;
    else if (l.side < 0)
        a = 1;
    else
        a = walker_->facing() < 0 ? -1 : 1;
    double m = step.number("amount").value_or(1);
    if (std::isnan(m) || m <= 0) return 0;
    m = std::min(m, 1.0);
    const double h = l.height;
    const double g = 4.8 * h / 1.44;
    if (!(g > 0) || !(h > 0)) return 0;
    const double freeWay = a < 0 ? walker_->px - room->left : room->right - walker_->px;
    const double distance = std::min(std::max(freeWay, 0.0), 2.2 * m * h);
    const double rise = std::min(walker_->py - room->top, 0.6 * m * h);
    if (!(rise >= 0.15 * h)) return 0;
    const double speed = std::sqrt(2 * g * rise);
    if (!(speed > 0)) return 0;
    const double flightTime = 2 * speed / g;
    const double vx = a * distance / flightTime;

    const double vxAir = std::isfinite(vx) && distance > 0 ? vx : 0;
    const double lo = std::min({room->left, room->right, walker_->px});
    const double hi = std::max({room->left, room->right, walker_->px});
    if (!changeWalker(
            [&](Placement::Walker& w) {
                return w.launch(vxAir, -speed, {lo, hi}, g);
            },
            Keep::whenAnswered))
        return 0;
    body_.motion("fall");
    const bool clip = body_.has("fallright") && body_.has("fallleft");
    if (clip) {
        (void)body_.perform(a < 0 ? "fallleft" : "fallright", 0.06, 0.1, Knock::fallRate(flightTime));
        body_.hold(true);
        walker_->turn(0);
    } else {
        walker_->turn(-a);
    }
    l.flight = StageLife::Flight{now, flightTime, a, clip};
    double wait = flightTime + 0.25;
    if (clip) wait += body_.has("riseright") && body_.has("riseleft") ? 5.5 : 4.3;
    return wait;
}

} // namespace pelorix::Brain
