/*
 * Answers what the activities ask through Activity::Host by reading the stage's core and its other
 * parts through one reference. The stage's constructor makes the link and hands it to the chores.
 * Answers are worked out at the call and not kept here, so they can change within a frame as the
 * steps run.
 */
#pragma once
// The activities' way into the stage (see activities/ActivityHost.h): the facts of everyday life and
// speech they read. Only the stage's own files include this.
#include "brain/StageInside.h"

namespace pelorix::Brain {

struct StageInside::ActivityLink final : Activity::Host {
    StageInside& s;
    explicit ActivityLink(StageInside& stage) : s(stage) {}

    // A running chore, ladder or game does not count here; only everyday life, carrying and a
    // scene do.
    bool lifeFree() const override {
        const auto& l = s.parts_.life;
        return !l.running && !l.calling && !s.occupancy_.carried() && !s.occupancy_.scene() && !l.pressHeld();
    }
    bool partnerAround() const override { return s.partnerShown() || s.partnerBusy(); }
    Placement::Size windowFor(double petHeight) const override { return s.windowFor(petHeight); }
    bool roomOpen() const override { return s.parts_.room.course.rect().has_value(); }
    // Not const, because the mood is first stepped to the stage's clock; read without that, a sulk
    // could be out of date.
    bool sulking() override {
        auto& mood = s.parts_.life.mood;
        mood.step(s.now_);
        return mood.state.sulking;
    }
    bool weatherPlays() const override { return s.weather_.active(); }
    bool downOrFlying() const override { return s.parts_.life.flight.has_value() || s.parts_.life.down.has_value(); }
    bool growing() const override { return s.grow_.active; }
    bool lowPower() const override { return s.lowPower_; }
    double framesPerSecond() const override { return s.framesPerSecond(); }
    const Random& random() const override { return s.setup_.random; }
    bool fastWalk() const override { return s.fastWalk_; }
    bool petPressed() const override { return s.petPressed_; }
    // Calling an empty std::function throws, so a sight without a pick counts as a miss.
    bool pick(double x, double y) const override { return s.sight_.pick && s.sight_.pick(x, y); }
    std::optional<Point> head() const override { return s.sight_.head; }
    // False when there is no talk at all, not only while a line is shown or queued.
    bool speechQuiet() const override {
        const auto& sp = s.parts_.speech;
        return sp.talk && !sp.shown && sp.talk->queue.empty();
    }
    Point feetShift() const override { return s.feetShift_; }
    WorldRect heardPlaced() const override { return s.heardPlaced(); }
    const Activity::ChoreSetup& chores() const override { return s.setup_.chores; }
    const Ladder::LadderSetup& ladders() const override { return s.setup_.ladders; }
    const std::vector<Activity::ChoreSetup::Prey>& preyKnown() const override { return s.preyKnown_; }
};

} // namespace pelorix::Brain
