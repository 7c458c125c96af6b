// The user's and the partner's input as everyday life: the pointer moves a carried pet, a call from the
// shell sends the pet walking to a spot, a partner's touch raises a scaled-down reaction, and an emote
// greets the pet with a wave or an effect.
//
// The gesture recognizer and the reaction to a recognised gesture join here with the gesture subsystem.
#include "engine/Stage.h"

#include "life/Reactions.h"

#include <limits>

namespace pelorix::Brain {

void Stage::lifeCursor(double sampleX, double sampleY, double sampleT, Point world) {
    auto& l = life_;
    l.shellAt = sampleT;
    l.pageAt = now_;
    if (l.carrying) {
        l.shift = {world.first - sampleX - l.grabbed.first, world.second - sampleY - l.grabbed.second};
        if (walker_) {
            if (pressHeld()) {
                played(walker_->carry(l.grip.first + world.first, l.grip.second + world.second));
            } else {
                l.carrying = false;
                played(walker_->release(0, 0, -std::numeric_limits<double>::infinity()));
            }
        }
    }
    // The sample goes to the recognizer here, and a recognised gesture to gesture() (gesture subsystem).
}

bool Stage::call(double x) {
    auto& l = life_;
    if (!walker_ || l.asleep || l.carrying || pressHeld()) return false;
    if (l.mood.sulking(now_)) return false;
    const auto mode = walker_->mode();
    if (mode == Placement::Walker::Mode::carry || mode == Placement::Walker::Mode::fall) return false;
    l.reactor.stop();
    l.moving = false;
    l.running = false;
    auto copy = *walker_;
    const auto event =
        copy.walkTo(x, setup_.reducedMotion ? Placement::Walker::How::walk : Placement::Walker::How::run);
    if (!event) return false;
    walker_ = copy;
    l.alone.reset(now_);
    l.calling = true;
    played(event);
    return true;
}

bool Stage::felt(std::string_view gesture, double count, double from) {
    auto& l = life_;
    if (l.asleep || l.carrying || l.calling || l.staged || pressHeld()) return false;
    if (walker_ && (walker_->mode() == Placement::Walker::Mode::carry ||
                    walker_->mode() == Placement::Walker::Mode::fall))
        return false;
    const auto catalog = l.catalog;
    const auto shape = [count, catalog](const std::vector<Reactions::Step>& plan) {
        return Reactions::feltPlan(plan, count, catalog);
    };
    return happen(gesture, from, shape).has_value();
}

void Stage::emote(std::string_view name) {
    auto& l = life_;
    if (l.still) return;
    const bool reduced = setup_.reducedMotion;
    if (name == "wave" && l.asleep) {
        burst("sparkles", reduced ? 1 : 7);
        return;
    }
    if (name == "wave" && !l.staged && !l.running && !l.calling && !l.carrying && !pressHeld() &&
        !l.mood.sulking(now_) && body_.has("wave")) {
        using Value = Reactions::Value;
        Reactions::Step wave("play", Value::Object{{"slot", Value("wave")}, {"seconds", Value(2.4)}});
        if (l.reactor.run("emote.wave", {wave}, 1)) {
            l.side = 0;
            l.moved = false;
            l.moving = false;
            l.running = true;
            body_.hold(true);
            pump(now_);
        }
        return;
    }
    if (name == "heart")
        burst("hearts", reduced ? 1 : 14);
    else if (name == "wave")
        burst("sparkles", reduced ? 1 : 7);
    else
        burst("mark", 1);
}

} // namespace pelorix::Brain
