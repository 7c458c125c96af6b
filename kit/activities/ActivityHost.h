#pragma once
// What the activities read of the stage beyond its view: facts that belong to everyday life and speech
// (whether the pet is free of them, its mood, whether speech is quiet), what the renderer last drew,
// the random source and the setup's tables. Every change they make goes through their orders.
#include "activities/ChoreSetup.h"
#include "activities/LadderSetup.h"
#include "core/FrameDescription.h"
#include "core/Placement.h"
#include "platform/Plane.h"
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
    using Point = Plane::Point;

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
    // The window is grown into the effects room.
    virtual bool roomOpen() const = 0;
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

  protected:
    ~Host() = default;
};

} // namespace pelorix::Brain::Activity
