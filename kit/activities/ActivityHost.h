#pragma once
// What the activities ask of the stage beyond its view and its orders: facts that belong to everyday
// life and speech (whether the pet is free of them, its mood, whether speech is quiet), what the
// renderer last drew, the random source, and the few changes of the shared core that no order names:
// a line said, sleep, the window's size, a held height applied, the feet shifted, an effect at a
// point, the walker put down at a place and the body's loop.
#include "activities/ChoreSetup.h"
#include "activities/LadderSetup.h"
#include "core/FrameDescription.h"
#include "core/Placement.h"
#include "protocol/Brain.h"
#include "protocol/World.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain::Activity {

class Host {
  public:
    using Point = std::pair<double, double>;

    // Everyday life neither runs, is called, carries, holds a press nor is staged.
    virtual bool lifeFree() const = 0;
    // The mood, brought up to now, sulks.
    virtual bool sulking() = 0;
    virtual bool weatherPlays() const = 0;
    // Everyday life flies the pet or has it lying knocked down.
    virtual bool downOrFlying() const = 0;
    virtual bool growing() const = 0;
    // A partner pet stands beside ours, or the partner side of a visit is busy.
    virtual bool partnerAround() const = 0;
    // The pet's own window for a pet of this height: wider while a partner pet stands beside it.
    virtual Placement::Size windowFor(double petHeight) const = 0;
    // The window is grown into the effects room; the room given up for a window of the hunt's own.
    virtual bool roomOpen() const = 0;
    virtual void closeRoom() = 0;
    virtual bool lowPower() const = 0;
    virtual double framesPerSecond() const = 0;
    virtual const Random& random() const = 0;
    virtual bool fastWalk() const = 0;
    virtual bool petPressed() const = 0;
    // The renderer's pixel test of the pet and the head's window point.
    virtual bool pick(double x, double y) const = 0;
    virtual std::optional<Point> head() const = 0;
    // The speaker talks, shows no bubble and has nothing queued.
    virtual bool speechQuiet() const = 0;
    virtual Point feetShift() const = 0;
    virtual WorldRect heardPlaced() const = 0;
    virtual const ChoreSetup& chores() const = 0;
    virtual const Ladder::LadderSetup& ladders() const = 0;
    virtual const std::vector<ChoreSetup::Prey>& preyKnown() const = 0;

    // A moment's line now (first: the run's first line of it), or once the bubble is free.
    virtual void say(std::string_view moment, bool first) = 0;
    virtual void saySoon(std::string_view moment) = 0;
    virtual void asleep(bool on, bool drawing) = 0;
    // The window takes this size; the next wish is sent even when it looks like the last.
    virtual void setSize(const Placement::Size& size) = 0;
    virtual void forgetWant() = 0;
    // The random walk rests until then.
    virtual void restUntil(double t) = 0;
    // A pet height held back while an activity ran.
    virtual void applyHeight(double height) = 0;
    virtual void shiftFeet(double dx, double dy) = 0;
    virtual void effect(FrameDescription::Effect effect) = 0;
    virtual void placeAt(double x) = 0;
    virtual bool loop(std::string_view slot, double rate, std::optional<std::int64_t> variant) = 0;
    // The body settles at once on its pose: no frame will follow.
    virtual void snap() = 0;
    virtual void sleepIn(std::optional<std::string> slot) = 0;

  protected:
    ~Host() = default;
};

} // namespace pelorix::Brain::Activity
