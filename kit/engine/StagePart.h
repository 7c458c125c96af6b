#pragma once
// One feature part as the stage's conductor reaches it. The stage keeps its parts in one ordered list
// and, at every message, pointer event, state change, frame step and share of the record, asks each
// part in that order; a part joins the steps it needs and leaves the rest at their defaults. A part
// reads the stage through its view (with the facts the parts show one another) and changes it only by
// orders.
//
// Where the frame needs parts in an order the list does not give, it runs two steps one after the
// other, so every step asks its parts in list order.
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/StageFacts.h"
#include "life/GestureSample.h"
#include "platform/Plane.h"
#include "protocol/Bridge.h"
#include "protocol/Kinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pelorix::Brain {

class StagePart {
  public:
    using Point = plane::Point;
    using Reply = std::optional<Bridge::StageMessage>;
    using Hit = Bridge::StageMessage::Hit;

    // The steps a part may join, in the order the stage takes them.
    enum class Step {
        // The frame: after everyday life's own step (speech, the clocks, the room), before the walker
        // steps, the motion the walker's step brought, the way the pet faces after it, the partner
        // run, after the walker, the games, carrying, a weather shiver, and the anchor the floor line
        // follows.
        live,
        beforeWalker,
        walked,
        facing,
        partnerRun,
        afterWalker,
        play,
        carry,
        shiver,
        anchor,
        // The pet state changed: the parts hear it, then speech, then sleep follows it, then the pet
        // shows itself again.
        stateHeard,
        stateSpoken,
        stateSleep,
        stateShown,
        // A two-pet scene took the stage from everyday life, or gave it back.
        staged,
    };
    // The parts' shares of the frame record, in the order the record is made: where the pet stands,
    // the props, the bubble, the partner, the level-up ring and what lies over the body.
    enum class Share { place, props, bubble, partner, levelup, overlay };

    // What a step hands its parts: the frame's time step and anchor, the motion the walker's step
    // brought, the state the pet came from and whether frames will be drawn.
    struct Tick {
        double dt = 0;
        double anchorY = 0;
        std::string_view motion;
        std::optional<PetState> was;
        bool drawing = true;
    };

    // The pointer after the parts that claim it: where it is, what it is on, and for a press whether
    // it went down; a move brings the recognizer's sample and the point on the desktop.
    struct Pointer {
        bool press = false;
        bool down = false;
        double x = 0, y = 0;
        // On the own pet: its zone (a press on nothing carries none); on the partner beside it: its zone.
        std::optional<std::string> zone;
        std::string partnerZone = "none";
        Gestures::Sample sample;
        Point world{0, 0};
    };

    virtual ~StagePart() = default;

    // The shell's messages the part takes; it sets the answer when the shell waits for one.
    virtual void receive(const Bridge::ShellMessage& message, Reply& reply) {
        (void)message;
        (void)reply;
    }
    // The pointer and the button, before everyday life: a part that takes them answers.
    virtual std::optional<Hit> claimCursor(double x, double y, double at) {
        (void)x, (void)y, (void)at;
        return std::nullopt;
    }
    virtual bool claimButton(bool down, double x, double y) {
        (void)down, (void)x, (void)y;
        return false;
    }
    // A point off the pet that still lands on something the part shows.
    virtual bool claimOffPet(double x, double y) {
        (void)x, (void)y;
        return false;
    }
    virtual void pointer(const Pointer& pointer) { (void)pointer; }
    // An order another part gave that this part carries out (a line said, a gesture played with);
    // true when it took the order, and the parts after it do not hear it.
    virtual bool heed(const AnyOrder& order) {
        (void)order;
        return false;
    }
    virtual void step(Step step, const Tick& tick) { (void)step, (void)tick; }
    virtual void record(Share share, FrameDescription& record) { (void)share, (void)record; }
    // The part's share of the facts the parts show one another.
    virtual void show(StageFacts& facts) const { (void)facts; }
};

} // namespace pelorix::Brain
