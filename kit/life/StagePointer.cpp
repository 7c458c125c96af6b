// The user's and the partner's input as everyday life: the pointer feeds the gesture recognizer and
// moves a carried pet, a recognised gesture is told to the shell, lifts, drops or throws the pet and
// raises its reaction, a call from the shell sends the pet walking to a spot, a partner's touch raises a
// scaled-down reaction, and an emote greets the pet with a wave or an effect. Also the other shell
// messages everyday life answers.
#include "life/StageLife.h"

#include "character/Body.h"
#include "life/Reactions.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelorix::Brain {

namespace {

using Mode = Placement::Walker::Mode;

// Joins several lambdas into one callable, so that std::visit picks the one matching the message's
// type.
template <class... Fn> struct Cases : Fn... {
    using Fn::operator()...;
};
// Deduces the lambda types from the braces, as they cannot be written out.
template <class... Fn> Cases(Fn...) -> Cases<Fn...>;

template <std::size_t N> bool oneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Words outside these lists are ignored by receive(), which leaves the earlier value in place.
constexpr std::array<std::string_view, 6> absences{"minutes", "hours", "overnight", "days", "weeks", "longer"};
constexpr std::array<std::string_view, 4> dayParts{"morning", "afternoon", "evening", "night"};
constexpr std::array<std::string_view, 2> weeks{"weekday", "weekend"};
constexpr std::array<std::string_view, 5> seasons{"none", "spring", "summer", "autumn", "winter"};

// Looks at the pet state only. The asleep flag is separate, and callers that need both check both.
bool awake(const StageView& stage) { return stage.state() == PetState::idle || stage.state() == PetState::active; }

} // namespace

void StageLife::receive(const StageView& stage, Orders& orders, const Bridge::ShellMessage& message, double now) {
    using M = Bridge::ShellMessage;
    // The last, generic lambda takes every message type not named before it and does nothing, so a
    // new type compiles without a case here.
    std::visit(Cases{
                   [&](const M::Kept& m) { (void)mood.restore(Mood::Snapshot(m.numbers.begin(), m.numbers.end()), now); },
                   [&](const M::Felt& m) { feltFrom(stage, orders, m, 1); },
                   [&](const M::Emote& m) {
                       // Nothing is shown while the pet is busy with a chore or hidden; the emote
                       // is dropped, not kept for later.
                       if (stage.occupancy().chore() || stage.state() == PetState::hidden) return;
                       emote(stage, orders, m.name);
                   },
                   [&](const M::Away& m) {
                       const double wall = stage.wall();
                       // Stamped with the stage's wall time, whereas party is stamped with now, so
                       // the two stamps must not be compared with each other.
                       if (oneOf(absences, m.since)) awayBucket = Stamp{m.since, wall};
                   },
                   [&](const M::Daytime& m) {
                       // Hour, week and season are checked one by one: an unknown word in one does
                       // not block the others. The bed flag is taken from every message.
                       if (oneOf(dayParts, m.hour)) {
                           time.hour = m.hour;
                           rhythm.hear(m.hour, now);
                       }
                       if (oneOf(weeks, m.week)) time.week = m.week;
                       if (oneOf(seasons, m.season)) time.season = m.season;
                       time.bed = m.bed;
                   },
                   [&](const M::Fun& m) {
                       // The finite check comes first because clamping would let a NaN through; a
                       // level of 1.7 becomes 1.
                       if (std::isfinite(m.level)) fun = std::clamp(m.level, 0.0, 1.0);
                   },
                   [&](const M::Celebrate& m) {
                       if (oneOf(Reactions::parties, m.occasion)) party = Stamp{m.occasion, now};
                   },
                   [&](const M::Levelup& m) {
                       // The level-up show itself comes with the activities.
                       if (m.phase == "arrive") party = Stamp{"stage", now};
                   },
                   [&](const M::Ask& m) {
                       // Being named starts a reaction only in a pet that is awake by both
                       // measures and not in the user's hand.
                       if (m.name == "named" && awake(stage) && !asleep && !stage.occupancy().carried())
                           (void)happen(stage, orders, "named", 0);
                   },
                   [](const auto&) {},
               },
               message.value);
}

void StageLife::dressed(const StageView& stage, Orders& orders, bool set) {
    if (!asleep && !stage.occupancy().carried()) (void)happen(stage, orders, set ? "wearSet" : "wear", 0);
}

// Follows the cursor in two frames: sample is relative to the window, world is on the screen. A
// carried pet is moved first, then the sample goes to the recognizer, and a recognised gesture is
// acted on last.
void StageLife::cursor(const StageView& stage, Orders& orders, const Gestures::Sample& sample, Point world) {
    const auto& walker = stage.walker();
    // The pair ties the shell's clock to the stage's: if a sample stamped 10 arrives at stage time
    // 3, a press at 3.25 is stamped 10.25 by button().
    shellAt = sample.t;
    pageAt = stage.now();
    if (stage.occupancy().carried()) {
        // World minus sample is the window's place, so this is how far the window has moved since
        // the drag began. Grabbed at 100 and now at 130, it gives 30, and a cursor at 40 in the
        // window is seen at 70.
        shift = {world.x - sample.x - grabbed.x, world.y - sample.y - grabbed.y};
        if (walker) {
            if (pressHeld()) {
                // The grip is the pet's offset from the cursor at the grab, which keeps it hanging
                // by the same point.
                orders.apply(Order::Carry{grip.x + world.x, grip.y + world.y});
            } else {
                // The button came up without a drop or a throw: the pet falls from where it is.
                orders.apply(Order::Occupy{Occupant::carried, false});
                orders.apply(Order::Release{0, 0, -positiveInfinity});
                // The flag is cleared in either case, but the pose is let go only when no reaction
                // is running that may still need the hold.
                if (std::exchange(carriedHold, false) && !running) orders.apply(Order::Hold{false});
            }
        }
    }
    // A carried pet's window follows the cursor, so the sample is taken back to where the drag began.
    auto seen = sample;
    // Asked afresh, because the branch above may just have ended the carry.
    if (stage.occupancy().carried()) {
        seen.x += shift.x;
        seen.y += shift.y;
    }
    auto event = gestures.push(seen);
    if (!event) return;
    // The side is taken from where the cursor is on the screen: 1 to the right of the pet, -1 to
    // the left, 0 exactly on it.
    if (event->name == "tease" && walker) {
        const double d = world.x - walker->px;
        event->side = d > 0 ? 1 : d < 0 ? -1 : d;
    }
    // Must be stored before gesture() starts the carry, since the next cursor sample places the
    // pet by these offsets. The shift is zeroed so that nothing of an earlier drag gets into the
    // new one.
    if (event->name == "drag" && walker && !asleep) {
        grip = {walker->px - world.x, walker->py - world.y};
        grabbed = {world.x - sample.x, world.y - sample.y};
        shift = {0, 0};
    }
    gesture(stage, orders, std::move(*event));
    // The partner pet's recognizer takes the same cursor here (two-pet scenes).
}

void StageLife::button(const StageView& stage, Orders& orders, bool pressed, double x, double y,
                       std::optional<std::string> zone) {
    Gestures::Sample sample;
    // The shell's clock now, which the cursor samples are stamped with.
    sample.t = shellAt + (stage.now() - pageAt);
    sample.x = x;
    sample.y = y;
    if (zone) sample.zone = std::move(*zone);
    // The button brings no screen point, so the shift from the last cursor sample is used; without
    // it a release would seem to jump by the window's travel.
    if (stage.occupancy().carried()) {
        sample.x += shift.x;
        sample.y += shift.y;
    }
    if (auto event = pressed ? gestures.press(sample) : gestures.release(sample))
        gesture(stage, orders, std::move(*event));
    // The partner pet's recognizer takes the press or release here (two-pet scenes).
}

// The order matters: the shell, the games and the mood hear of the gesture first, then the pet is
// lifted or let go, and only then does its reaction start, so that the reaction meets the new
// carrying state.
void StageLife::gesture(const StageView& stage, Orders& orders, Gestures::Event event) {
    const auto& walker = stage.walker();
    const double now = stage.now();
    // Renamed before anything else reads the event, so the shell, the mood and the reaction all
    // see a plain drop without speed.
    if (stage.reducedMotion() && event.name == "throw") {
        event.name = "drop";
        event.vx = 0;
        event.vy = 0;
    }
    orders.apply(Order::Message{Bridge::StageMessage::Gesture{event.name}});
    // The games see the gesture here (games).
    orders.apply(Order::Gesture{event.name});
    mood.note(event.name, now);
    alone.reset(now);
    bool dropped = false;
    if (event.name == "drag" && walker) {
        // A sleeping or napping pet is not lifted, though the gesture has already been reported
        // and noted.
        if (!asleep && !stage.occupancy().nap()) {
            orders.apply(Order::Occupy{Occupant::carried});
            tossed = false;
            // The carry starts at the pet's own place, so it does not jump; later cursor samples
            // move it.
            orders.apply(Order::Carry{walker->px, walker->py});
        }
    } else if ((event.name == "drop" || event.name == "throw") && walker && stage.occupancy().carried()) {
        dropped = true;
        orders.apply(Order::Occupy{Occupant::carried, false});
        const auto room = stage.knockRoom();
        const auto answer = orders.apply(Order::Release{event.vx.value_or(0), event.vy.value_or(0),
                                                        room ? room->top : -positiveInfinity});
        // Only a throw that really sets the pet falling counts as a toss.
        tossed = answer.event == Placement::Walker::Event::fall && event.name == "throw";
    }
    if (!stage.occupancy().nap()) (void)happen(stage, orders, event.name, event.side);
    // A carry kept the drag's pose held past its reaction; a drop that starts no reaction lets it go.
    if (dropped && std::exchange(carriedHold, false) && !running && !tossed) orders.apply(Order::Hold{false});
    // Given after happen(), so the hold and the "hurt" clip come last, on top of whatever the
    // reaction ordered.
    if (tossed) {
        orders.apply(Order::Hold{true});
        orders.apply(Order::Clip{"hurt", 0.15, 0, 1});
    }
}

// Answers true only if the walk was accepted. A pet that is asleep, carried, pressed, sulking or
// falling ignores the call.
bool StageLife::call(const StageView& stage, Orders& orders, double x) {
    const auto& walker = stage.walker();
    const double now = stage.now();
    if (!walker || asleep || stage.occupancy().carried() || pressHeld()) return false;
    if (mood.sulking(now)) return false;
    const auto mode = walker->mode();
    if (mode == Mode::carry || mode == Mode::fall) return false;
    // The running plan is stopped before the walk is ordered, so that none of its later steps
    // steers the pet elsewhere.
    reactor.stop();
    moving = false;
    running = false;
    const auto how = stage.reducedMotion() ? Placement::Walker::How::walk : Placement::Walker::How::run;
    if (!orders.apply(Order::Walk{x, how}).event) return false;
    alone.reset(now);
    // While this is set, a partner's touch is refused and a wave shows only sparkles.
    calling = true;
    return true;
}

void StageLife::feltFrom(const StageView& stage, Orders& orders, const Bridge::ShellMessage::Felt& message,
                         double from) {
    if (stage.occupancy().chore() || !awake(stage)) return;
    (void)felt(stage, orders, message.gesture, message.count, from);
}

// Answers whether a reaction started. The partner's touch gives way to everything the user or a
// scene is doing with the pet.
bool StageLife::felt(const StageView& stage, Orders& orders, std::string_view touch, double count, double from) {
    const auto& walker = stage.walker();
    if (asleep || stage.occupancy().carried() || calling || stage.occupancy().scene() || pressHeld()) return false;
    if (walker && (walker->mode() == Mode::carry || walker->mode() == Mode::fall)) return false;
    // The shape keeps its own copy of the catalog, so it does not depend on this object when it is
    // run on the plan.
    const auto kept = catalog;
    const auto shape = [count, kept](const std::vector<Reactions::Step>& plan) {
        return Reactions::feltPlan(plan, count, kept);
    };
    return happen(stage, orders, touch, from, shape).has_value();
}

void StageLife::emote(const StageView& stage, Orders& orders, std::string_view name) {
    if (still) return;
    const bool reduced = stage.reducedMotion();
    // A wave does not wake the pet; it gets sparkles instead.
    if (name == "wave" && asleep) {
        orders.apply(Order::Burst{"sparkles", reduced ? 1.0 : 7.0});
        return;
    }
    // The waving clip needs a free, willing pet whose body has it; otherwise the wave falls
    // through to the sparkles below.
    if (name == "wave" && !stage.occupancy().scene() && !running && !calling && !stage.occupancy().carried() &&
        !pressHeld() && !mood.sulking(stage.now()) && stage.body().has("wave")) {
        using Value = Reactions::Value;
        // A plan of one step. It runs through perform() like any other, so the clip's length or
        // the play rule's bound can cut the 2.4 s short.
        Reactions::Step wave("play", Value::Object{{"slot", Value("wave")}, {"seconds", Value(2.4)}});
        if (reactor.run("emote.wave", {wave}, 1)) {
            // Cleared so that no direction or walk left by an earlier reaction affects this one.
            side = 0;
            moved = false;
            moving = false;
            running = true;
            orders.apply(Order::Hold{true});
            pump(stage, orders, stage.now());
        }
        return;
    }
    // These bursts skip perform(), so affection does not scale them; reduced motion cuts them to
    // one particle. Any other name shows a single "mark".
    if (name == "heart")
        orders.apply(Order::Burst{"hearts", reduced ? 1.0 : 14.0});
    else if (name == "wave")
        orders.apply(Order::Burst{"sparkles", reduced ? 1.0 : 7.0});
    else
        orders.apply(Order::Burst{"mark", 1});
}

} // namespace pelorix::Brain
