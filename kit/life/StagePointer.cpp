// The user's and the partner's input as everyday life: the pointer feeds the gesture recognizer and
// moves a carried pet, a recognised gesture is told to the shell, lifts, drops or throws the pet and
// raises its reaction, a call from the shell sends the pet walking to a spot, a partner's touch raises a
// scaled-down reaction, and an emote greets the pet with a wave or an effect.
#include "engine/Stage.h"

#include "life/Reactions.h"

#include <limits>

namespace pelorix::Brain {

void Stage::lifeCursor(const Gestures::Sample& sample, Point world) {
    auto& l = life_;
    l.shellAt = sample.t;
    l.pageAt = now_;
    if (occupancy_.carried()) {
        l.shift = {world.first - sample.x - l.grabbed.first, world.second - sample.y - l.grabbed.second};
        if (walker_) {
            if (pressHeld()) {
                played(walker_->carry(l.grip.first + world.first, l.grip.second + world.second));
            } else {
                // The button came up without a drop or a throw: the pet falls from where it is.
                occupancy_.by = Occupant::free;
                played(walker_->release(0, 0, -std::numeric_limits<double>::infinity()));
            }
        }
    }
    // A carried pet's window follows the cursor, so the sample is taken back to where the drag began.
    auto seen = sample;
    if (occupancy_.carried()) {
        seen.x += l.shift.first;
        seen.y += l.shift.second;
    }
    auto event = l.gestures.push(seen);
    if (!event) return;
    if (event->name == "tease" && walker_) {
        const double d = world.first - walker_->px;
        event->side = d > 0 ? 1 : d < 0 ? -1 : d;
    }
    if (event->name == "drag" && walker_ && !l.asleep) {
        l.grip = {walker_->px - world.first, walker_->py - world.second};
        l.grabbed = {world.first - sample.x, world.second - sample.y};
        l.shift = {0, 0};
    }
    gesture(std::move(*event));
    // The partner pet's recognizer takes the same cursor here (two-pet scenes).
}

void Stage::gesture(Gestures::Event event) {
    auto& l = life_;
    if (setup_.reducedMotion && event.name == "throw") {
        event.name = "drop";
        event.vx = 0;
        event.vy = 0;
    }
    queue(Bridge::StageMessage::Gesture{event.name});
    // The games see the gesture here (games).
    l.mood.note(event.name, now_);
    l.alone.reset(now_);
    if (event.name == "drag" && walker_) {
        if (!l.asleep && !occupancy_.nap()) {
            occupancy_.by = Occupant::carried;
            l.tossed = false;
            played(walker_->carry(walker_->px, walker_->py));
        }
    } else if ((event.name == "drop" || event.name == "throw") && walker_ && occupancy_.carried()) {
        occupancy_.by = Occupant::free;
        const auto room = knockRoom();
        const auto answer = walker_->release(event.vx.value_or(0), event.vy.value_or(0),
                                             room ? room->top : -std::numeric_limits<double>::infinity());
        played(answer);
        l.tossed = answer == Placement::Walker::Event::fall && event.name == "throw";
    }
    if (!occupancy_.nap()) (void)happen(event.name, event.side);
    if (l.tossed) {
        body_.hold(true);
        (void)body_.perform("hurt", 0.15, 0, 1);
    }
}

bool Stage::call(double x) {
    auto& l = life_;
    if (!walker_ || l.asleep || occupancy_.carried() || pressHeld()) return false;
    if (l.mood.sulking(now_)) return false;
    const auto mode = walker_->mode();
    if (mode == Placement::Walker::Mode::carry || mode == Placement::Walker::Mode::fall) return false;
    l.reactor.stop();
    l.moving = false;
    l.running = false;
    const auto how = setup_.reducedMotion ? Placement::Walker::How::walk : Placement::Walker::How::run;
    const auto event =
        changeWalker([&](Placement::Walker& w) { return w.walkTo(x, how); }, Keep::whenAnswered);
    if (!event) return false;
    l.alone.reset(now_);
    l.calling = true;
    played(event);
    return true;
}

bool Stage::felt(std::string_view gesture, double count, double from) {
    auto& l = life_;
    if (l.asleep || occupancy_.carried() || l.calling || occupancy_.scene() || pressHeld()) return false;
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
    if (name == "wave" && !occupancy_.scene() && !l.running && !l.calling && !occupancy_.carried() && !pressHeld() &&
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
