#pragma once
// One feature part as the stage's conductor reaches it. Every feature part (everyday life, speech,
// games and flight, chores, two-pet scenes, the effects room) is one of these itself: the stage keeps
// its parts in one ordered list and, at every message, pointer event, state change, frame step and
// share of the record, asks each part in that order; a part joins the steps it needs and leaves the
// rest at their defaults. Every hook hands the part the stage's view (with the facts the parts show
// one another) and the orders it changes the stage by; what a part reads beyond them it is given by
// its own host when the stage makes it.
//
// Where the frame needs parts in an order the list does not give, it runs two steps one after the
// other, so every step asks its parts in list order; where something takes the pet from the parts,
// they give it up in the order of the rank each declares.
#include "core/FrameDescription.h"
#include "core/GestureSample.h"
#include "core/Orders.h"
#include "core/StageFacts.h"
#include "core/StageView.h"
#include "platform/Plane.h"
#include "protocol/Bridge.h"
#include "protocol/Kinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pelorix::Brain {

// The cases of a visit over a message or an order, one callable per type.
template <class... Fn> struct StageCases : Fn... {
    using Fn::operator()...;
};
template <class... Fn> StageCases(Fn...) -> StageCases<Fn...>;

class StagePart {
  public:
    using Point = Plane::Point;
    using Reply = std::optional<Bridge::StageMessage>;
    using Hit = Bridge::StageMessage::Hit;

    // The steps a part may join, in the order the stage takes them.
    enum class Step {
        // The frame: after everyday life's own step (speech, the clocks, the room), before the walker
        // steps, the motion the walker's step brought, the partner run, after the walker, the games,
        // carrying, a weather shiver, and the anchor the floor line follows.
        live,
        beforeWalker,
        walked,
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
    // brought, the state the pet came from and whether frames will be drawn; at everyday life's step,
    // whether the pet is free to start something of its own in the show mode and in any mode; when
    // the pet is carried, how far the feet are drawn from the walker this frame.
    struct Tick {
        double dt = 0;
        double anchorY = 0;
        std::string_view motion;
        std::optional<PetState> was;
        bool drawing = true;
        bool freeShow = false;
        bool calm = false;
        Point feetShift{0, 0};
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
    virtual void receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message,
                         Reply& reply) {
        (void)stage, (void)orders, (void)message, (void)reply;
    }
    // The pointer and the button, before everyday life: a part that takes them answers.
    virtual std::optional<Hit> claimCursor(const StageView& stage, Orders& orders, double x, double y, double at) {
        (void)stage, (void)orders, (void)x, (void)y, (void)at;
        return std::nullopt;
    }
    virtual bool claimButton(const StageView& stage, Orders& orders, bool down, double x, double y) {
        (void)stage, (void)orders, (void)down, (void)x, (void)y;
        return false;
    }
    // A point off the pet that still lands on something the part shows.
    virtual bool claimOffPet(const StageView& stage, double x, double y) {
        (void)stage, (void)x, (void)y;
        return false;
    }
    virtual void pointer(const StageView& stage, Orders& orders, const Pointer& pointer) {
        (void)stage, (void)orders, (void)pointer;
    }
    // An order another part gave that this part carries out (a line said, a gesture played with);
    // true when it took the order, and the parts after it do not hear it.
    virtual bool heed(const StageView& stage, Orders& orders, const AnyOrder& order) {
        (void)stage, (void)orders, (void)order;
        return false;
    }
    virtual void step(const StageView& stage, Orders& orders, Step step, const Tick& tick) {
        (void)stage, (void)orders, (void)step, (void)tick;
    }
    virtual void record(const StageView& stage, Share share, FrameDescription& record) {
        (void)stage, (void)share, (void)record;
    }
    // The part's share of the facts the parts show one another.
    virtual void show(const StageView& stage, StageFacts& facts) const { (void)stage, (void)facts; }
    // The way the part turns the pet after the walker stepped, when it turns it its own way.
    virtual std::optional<std::int64_t> facing() const { return std::nullopt; }

    // The rules between the parts and the shared window and walker, which the stage asks every part
    // in list order: the window the part shapes in place of the pet's own (the first that shapes one
    // wins), where it stands the pet's feet in place of the walker, whether it holds back a new pet
    // height while it runs, whether it shows a level-up (which draws as fast as a growth), and
    // whether it holds the room a knock or a throw would fly in.
    virtual std::optional<Placement::Size> shape(const StageView& stage) const {
        (void)stage;
        return std::nullopt;
    }
    virtual std::optional<Point> feet() const { return std::nullopt; }
    virtual bool holdsHeight(const StageView& stage, double height) {
        (void)stage, (void)height;
        return false;
    }
    virtual bool showsLevelUp() const { return false; }
    virtual bool holdsRoom(const StageView& stage) const {
        (void)stage;
        return false;
    }

    // When something takes the pet from what the parts run, the stage asks them from the lowest rank
    // up, in list order among equals: the shell has always heard a chore or a ladder climb give way
    // before a game, and the pet answers last.
    virtual int yieldRank() const { return 2; }
    // A call from the shell to a spot (absent when the call names none): the part gives way, or keeps
    // the pet for its own (answers true) and the call ends there; the last asked may answer it.
    virtual bool called(const StageView& stage, Orders& orders, std::optional<double> x) {
        (void)stage, (void)orders, (void)x;
        return false;
    }
    // The pet is taken from where the part holds it in place: the walker is put in a new world, or a
    // two-pet scene takes it.
    virtual void letGo(const StageView& stage, Orders& orders) { (void)stage, (void)orders; }
    // A two-pet scene plays only where a part plays it; once the pet was let go for it, the part
    // gives up the rest of what it runs.
    virtual bool playsScene(const StageView& stage) const {
        (void)stage;
        return false;
    }
    virtual void yieldToScene(const StageView& stage, Orders& orders) { (void)stage, (void)orders; }
    // Whether the part keeps the window it laid out when a partner pet comes or goes.
    virtual bool keepsWindow(const StageView& stage) const {
        (void)stage;
        return false;
    }
    // Whether the part lets the native stage hold its drawing still (nothing of it moves), and whether
    // it hides the pet meanwhile.
    struct Stillness {
        bool still = true;
        bool unseen = false;
    };
    virtual Stillness stillness(const StageView& stage) const {
        (void)stage;
        return {};
    }
    // Whether the part keeps the pet from setting off on a random walk now.
    virtual bool holdsWander(const StageView& stage) {
        (void)stage;
        return false;
    }
    // Something newly worn, a whole set or not, while the pet is awake.
    virtual void dressed(const StageView& stage, Orders& orders, bool set) { (void)stage, (void)orders, (void)set; }

    // The shell placed the window at a new size, which moved its corner by dx, dy: the part moves
    // what it keeps in window points (zonesToo: the drawn zones too, which a window taken as asked
    // at once drew where they are).
    virtual void windowMoved(double dx, double dy, bool zonesToo) { (void)dx, (void)dy, (void)zonesToo; }
    // The shell placed a window this large while the pet's own shape was `own`: answers whether the
    // part needs its window asked for again.
    virtual bool windowPlaced(const StageView& stage, const Placement::Size& own, double w, double h) {
        (void)stage, (void)own, (void)w, (void)h;
        return false;
    }

  protected:
    StagePart() = default;
    StagePart(const StagePart&) = default;
    StagePart(StagePart&&) = default;
    StagePart& operator=(const StagePart&) = default;
    StagePart& operator=(StagePart&&) = default;
};

} // namespace pelorix::Brain
