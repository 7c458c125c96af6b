#pragma once
// Everyday life, the stage's first feature part: the reactor and its plan, the mood, the part-of-day
// facts, the self-play timer, carrying, the knock's flight and the lying after it, sleep, the flags
// that keep everyday life out of the way of everything else the pet does, and the gesture recognizer
// that turns the user's pointer into the events everyday life answers.
//
// It reads the stage through its view and changes it only by orders. It joins the stage's steps as
// one of its parts (core/StagePart.h): a shell message, the pointer and the button, the pet state,
// the frame step, a shiver, sleep and its share of the frame record; the window's moves and a call
// come from the stage itself.
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/StagePart.h"
#include "core/StageView.h"
#include "life/Alone.h"
#include "life/Catalog.h"
#include "life/GestureRecognizer.h"
#include "life/GesturesTable.h"
#include "life/Mood.h"
#include "life/Personality.h"
#include "life/Reactor.h"
#include "life/Rhythm.h"
#include "life/Row.h"
#include "platform/Plane.h"
#include "protocol/Bridge.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain {

struct StageLife final : StagePart {
    struct Time {
        std::optional<std::string> hour, week, season;
        bool bed = false;
    };
    struct Stamp {
        std::string name;
        double at = 0;
    };
    struct Flight {
        double at = 0;
        double seconds = 0;
        int away = 1;
        bool clip = false;
    };
    struct Down {
        double rise = 0;
        double end = 0;
        bool risen = false;
        int away = 1;
        bool clip = false;
    };
    struct Puffs {
        double every = 8;
        double next = -std::numeric_limits<double>::infinity();
    };
    using Point = Plane::Point;

    // Particle kinds whose counts grow with affection.
    static constexpr std::array<std::string_view, 5> joyful{"hearts", "sparkles", "notes", "confetti", "love"};
    // The partner pet's touches that are reported to the shell.
    static constexpr std::array<std::string_view, 7> touches{"pet",  "scratch", "poke", "tickle",
                                                             "kick", "slap",    "treat"};
    // How far a knock's wobble turns the pet at its height.
    static constexpr double flightSpin = 0.35;

    double height = 140;
    // The gestures file's own table: every rescale starts from it, never from a scaled copy.
    Gestures::Table table;
    Gestures::Recognizer gestures;
    Reactions::Catalog catalog;
    Reactions::Reactor reactor;
    Mood mood;
    double hardSpeed = 0;
    std::optional<double> sleptAt;
    bool appeared = false;
    std::optional<double> unseenAt;
    std::optional<Stamp> awayBucket;
    Personality::Alone alone;
    Time time;
    Personality::Rhythm rhythm;
    std::optional<Stamp> party;
    std::optional<double> fun;
    double shellAt = 0;
    double pageAt = 0;
    bool asleep = false;
    bool still = false;
    Puffs puffs;
    double lastKeep = -std::numeric_limits<double>::infinity();
    Point grip{0, 0};
    Point grabbed{0, 0};
    Point shift{0, 0};
    bool sulked = false;
    double side = 0;
    bool moved = false;
    bool moving = false;
    bool running = false;
    std::optional<Flight> flight;
    bool tossed = false;
    // A plan ended while the pet was carried and its pose is kept held until the drop.
    bool carriedHold = false;
    double tossLeanNow = 0;
    std::optional<Down> down;
    bool dazed = false;
    bool calling = false;
    // The pet showed itself again and the welcome is due at the next frame.
    bool welcomeDue = false;
    Personality::TimeZone timeZone;

    // The stage's parts: everyday life's own messages, the pointer after the parts that claim it, the
    // frame step, the walker's motion, a two-pet scene taking the stage, a shiver, the pet state, sleep
    // and the body's overlay; its recognizer is shown to the partner pet's.
    void receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message,
                 Reply& reply) override;
    void pointer(const StageView& stage, Orders& orders, const Pointer& pointer) override;
    void step(const StageView& stage, Orders& orders, Step step, const Tick& tick) override;
    bool heed(const StageView& stage, Orders& orders, const AnyOrder& order) override;
    void record(const StageView& stage, Share share, FrameDescription& record) override;
    void show(const StageView& stage, StageFacts& facts) const override;
    // The pet answers a call to a spot last, once whatever it ran gave way.
    bool called(const StageView& stage, Orders& orders, std::optional<double> x) override;

    StageLife(const Gestures::Table& gestures, const Reactions::Catalog& catalog,
              const std::vector<Reactions::Row>& rows, const Random& random, const Personality::TimeZone& zone,
              double height, double now);

    void resize(double newHeight);
    // The pet is hidden (true) or shown again (false), carried or not; answers whether a welcome is due.
    bool unseen(bool hidden, bool carried, double wall);
    // The button is down on the pet: the recognizer holds its press.
    bool pressHeld() const { return gestures.holding().has_value(); }

    static double hardSpeedFor(double height);

    // The shell's messages everyday life answers: the kept mood, an absence, the daytime, the fun
    // level, a party, a level-up's arrival, being named, a partner's touch and an emote.
    void receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message, double now);
    // The shell's "felt": a touch the partner gave, from the side the partner stands on (1 without one).
    void feltFrom(const StageView& stage, Orders& orders, const Bridge::ShellMessage::Felt& message, double from);
    // A call from the shell: the pet runs to the spot; answers whether it set off.
    bool call(const StageView& stage, Orders& orders, double x);
    // Something newly worn (a whole set or not).
    void dressed(const StageView& stage, Orders& orders, bool set) override;

    // The pointer's sample with the zone under it, at the point on the screen; and the button.
    void cursor(const StageView& stage, Orders& orders, const Gestures::Sample& sample, Point world);
    void button(const StageView& stage, Orders& orders, bool pressed, double x, double y,
                std::optional<std::string> zone);
    // The placed window moved by this much while changing its size.
    void windowMoved(double dx, double dy, bool) override { gestures.shift(dx, dy); }

    // The pet state: hidden now, or shown again (answers whether a welcome is due at the next frame).
    void hidden(const StageView& stage);
    bool shown(const StageView& stage, Orders& orders, bool wasHidden);
    void sleep(const StageView& stage, Orders& orders, bool on, bool drawing);
    // A two-pet scene takes the stage (on) or gives it back: everyday life drops what it was doing,
    // and afterwards plays on its own again only after a fresh wait.
    void staged(bool on, double now);

    // The frame step: life's clock, then what the walker's step did, then the weather's shiver.
    void step(const StageView& stage, Orders& orders, double now, double dt, bool freeShow, bool calm,
              bool welcome);
    void walked(const StageView& stage, Orders& orders, std::string_view motion);
    void shiver(const StageView& stage, Orders& orders);
    // Whether the pet may set off on a random walk; the mood is brought up to the time first.
    bool letsWander(double now);
    bool holdsWander(const StageView& stage) override { return !letsWander(stage.now()); }
    // The spin of a toss or a knock's wobble, laid over the body.
    void record(const StageView& stage, FrameDescription& record) const;

    // Raising an event and starting the reaction the reactor picks; answers its row.
    std::optional<std::string> happen(const StageView& stage, Orders& orders, std::string_view event, double from,
                                      const Reactions::Reactor::Shape& shape = {});
    // One step of a reaction's plan; answers how long the plan waits before its next step.
    double perform(const StageView& stage, Orders& orders, const Reactions::Step& step, double now);

  private:
    void pump(const StageView& stage, Orders& orders, double now);
    void landed(const StageView& stage, Orders& orders);
    void getUp(const StageView& stage, Orders& orders, double now);
    double knock(const StageView& stage, Orders& orders, const Reactions::Step& step, double now);
    void gesture(const StageView& stage, Orders& orders, Gestures::Event event);
    bool felt(const StageView& stage, Orders& orders, std::string_view gesture, double count, double from);
    void emote(const StageView& stage, Orders& orders, std::string_view name);
};

} // namespace pelorix::Brain
