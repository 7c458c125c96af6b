// Everyday life in the stage: raising an event and starting the reaction the reactor picks, performing
// its plan over the frames, the per-frame clock (welcome, celebration, rhythm, alone, arrival, end of a
// sulk, sleep puffs, mood snapshots), the landing and rising after a knock, sleep and waking, and the
// effects everyday life asks for.
#include "life/StageLife.h"

#include "character/Body.h"
#include "life/Reactions.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

// A stamp counts up to an age of 120, both ends included. One that lies in the future does not
// count.
bool awayFresh(const std::optional<StageLife::Stamp>& away, double wall) {
    if (!away) return false;
    const double age = wall - away->at;
    return age >= 0 && age <= 120;
}

using Mode = Placement::Walker::Mode;

bool walkerIn(const StageView& stage, Mode mode) { return stage.walker() && stage.walker()->mode() == mode; }

// How far a thrown pet leans into its flight.
double tossLean(double speed, double height) {
    // Keeps a height of 0 or a speed that is not finite out of the division. The tanh then holds
    // the lean within 0.3 either way: a speed of six heights gives about -0.23.
    if (!(height > 0) || !std::isfinite(speed)) return 0;
    return -0.3 * std::tanh(speed / (6 * height));
}

} // namespace

// Grows in proportion to the height: about 1296 at a height of 140 and twice that at 280.
double StageLife::hardSpeedFor(double h) { return std::sqrt(h / 140 * 4800 * 2.5 * h); }

StageLife::StageLife(const Gestures::Table& gesturesTable, const Reactions::Catalog& catalogIn,
                     const std::vector<Reactions::Row>& rows, const Random& random, const Personality::TimeZone& zone,
                     double heightIn, double now)
    : height(heightIn), table(gesturesTable), gestures(Gestures::scale(table, heightIn)), catalog(catalogIn),
      reactor(rows, random), mood(now), hardSpeed(hardSpeedFor(heightIn)), alone(now, random), timeZone(zone) {}

void StageLife::staged(bool on, double now) {
    if (on) {
        reactor.stop();
        moving = false;
        // Cleared along with the reactor, so that pump does not take the stop for a plan that
        // ended and order the closing steps.
        running = false;
        calling = false;
    } else {
        alone.reset(now);
    }
}

void StageLife::resize(double newHeight) {
    height = newHeight;
    // The gestures and the hard landing speed derive from the height and have to be renewed with
    // it.
    gestures.tune(Gestures::scale(table, newHeight));
    hardSpeed = hardSpeedFor(newHeight);
}

// Notes when the pet went out of sight and, on its return, tells whether a welcome is due.
bool StageLife::unseen(bool hidden, bool carried, double wall) {
    if (hidden) {
        if (!asleep && appeared) unseenAt = wall;
        return false;
    }
    // The return uses up the time whatever comes of it, so one absence is judged once.
    const auto since = std::exchange(unseenAt, std::nullopt);
    if (asleep || carried) return false;
    // The fresh stamp is left in place here, because happen reads its name for the welcome and
    // then clears it.
    if (awayFresh(awayBucket, wall)) {
        appeared = true;
        return true;
    }
    awayBucket.reset();
    if (!since) return false;
    return Personality::wakeKind(since, wall, timeZone) == Personality::Wake::welcome;
}

// Raises an event and, if the reactor picks a row, starts its plan within the same call. Returns
// the row's id, or nothing during a scene or when no row is picked; a running reaction's flags are
// then left alone.
std::optional<std::string> StageLife::happen(const StageView& stage, Orders& orders, std::string_view event,
                                             double from, const Reactions::Reactor::Shape& shape) {
    if (stage.occupancy().scene()) return std::nullopt;
    const double now = stage.now();
    const double wall = stage.wall();
    Reactions::Life facts;
    if (event == "welcome") {
        if (awayFresh(awayBucket, wall)) facts.away = awayBucket->name;
        // Used up even when no row answers the welcome.
        awayBucket.reset();
    }
    if (event == "celebrate" && party) facts.occasion = party->name;
    facts.asleep = asleep;
    facts.hour = time.hour;
    facts.week = time.week;
    facts.season = time.season;
    facts.bed = time.bed;
    facts.fun = fun;
    const auto read = mood.read(now);
    auto id = reactor.react(event, read, now, facts, shape);
    if (!id) return std::nullopt;

    // The row's id serves as the moment that speech hears.
    orders.apply(Order::Heard{*id});
    alone.reset(now);
    calling = false;
    // The new reaction replaces the time on the ground. If down stayed set, getUp would later play
    // the rising over the new plan.
    if (down) {
        orders.apply(Order::Fade{"dizzy", 0.25});
        down.reset();
        dazed = false;
    }
    side = from;
    moved = false;
    moving = false;
    // Set before pump, so that a plan finishing within this very call still gets its closing
    // steps.
    running = true;
    orders.apply(Order::Stop{});
    orders.apply(Order::Hold{true});
    pump(stage, orders, now);
    return id;
}

// Moves the plan on: frees steps whose walk or fall is over, performs the next ones until one
// takes time, and tidies up when the plan has ended.
void StageLife::pump(const StageView& stage, Orders& orders, double now) {
    if (down) getUp(stage, orders, now);
    // The cap keeps a plan of steps without duration from holding up the frame. Steps beyond the
    // sixteenth wait for the next call.
    for (int i = 0; i < 16; ++i) {
        if (moving && !walkerIn(stage, Mode::walk)) {
            moving = false;
            reactor.release();
        }
        if (flight && !walkerIn(stage, Mode::fall)) landed(stage, orders);
        auto next = reactor.next(now);
        if (!next) break;
        if (stage.reducedMotion()) *next = Reactions::reduce(*next, catalog);
        const double wait = perform(stage, orders, *next, now);
        // While the pet is asleep and not drawn, waits are skipped and the plan runs on at once.
        if (wait > 0 && !still) {
            reactor.hold(now, wait);
            break;
        }
    }
    // The flag is still set while the reactor has stopped just after a plan ended, so this block
    // runs once per plan.
    if (running && !reactor.running) {
        moving = false;
        running = false;
        if (walkerIn(stage, Mode::walk)) {
            orders.apply(Order::Stop{});
            orders.apply(Order::Motion{"idle"});
        }
        // Still carried, the pet keeps the pose its reaction left (the drag's dangle) until the drop,
        // rather than going back to its resting pose in mid-air.
        carriedHold = !tossed && walkerIn(stage, Mode::carry);
        // During a toss the hold outlasts the plan; walked, or the landing's own reaction, lets go
        // of it.
        if (!tossed && !carriedHold) orders.apply(Order::Hold{false});
        // Held once it ended, the clip would show its closing frame, which eases back to standing;
        // played round instead, the pose its reaction struck keeps reading.
        if (const auto& playing = stage.body().current();
            carriedHold && !playing.slot.empty() && playing.slot != stage.body().homeSlot && !playing.clip)
            orders.apply(Order::Loop{playing.slot, 1, playing.variant});
    }
}

// One frame of everyday life. At most one of celebrate, rhythm and alone is raised, in that order
// of preference, before the plan is moved on.
void StageLife::step(const StageView& stage, Orders& orders, double now, double dt, bool freeShow, bool calm,
                     bool welcome) {
    const auto& walker = stage.walker();
    double target = 0;
    if (tossed && walker && walker->mode() == Mode::fall && !stage.reducedMotion())
        target = tossLean(walker->vxAir, height);
    // The easing does not depend on the frame rate: a dt of 0.06 leaves about 37 % of the
    // distance, and so do two of 0.03.
    if (dt > 0) tossLeanNow = target + (tossLeanNow - target) * std::exp(-dt / 0.06);
    // Snaps to the target, so that a finished lean becomes exactly 0 and record stops writing a
    // spin.
    if (std::abs(tossLeanNow - target) < 0.001) tossLeanNow = target;

    if (welcome) (void)happen(stage, orders, "welcome", 0);

    bool lonely = false;
    bool calmAllowed = false;
    // Tested after the welcome, so that a welcome still running holds back the events below.
    if (!asleep && !running && !calling && !stage.occupancy().carried() && !stage.occupancy().scene() &&
        !pressHeld()) {
        mood.step(now);
        if (!mood.state.sulking) {
            lonely = freeShow;
            calmAllowed = calm;
        }
    }

    // A party whose time lies ahead, or more than 3600 back, is dropped without a celebration.
    if (party && (party->at > now || now - party->at > 3600)) party.reset();
    if (party && calmAllowed) {
        (void)happen(stage, orders, "celebrate", 0);
        // One attempt is all it gets, answered or not. The rhythm is not asked in this frame, so
        // its change stays pending.
        party.reset();
    } else if (rhythm.due(now, calmAllowed)) {
        (void)happen(stage, orders, "rhythm", 0);
    } else if (lonely && now >= alone.dueAt) {
        // Reset before the event is raised; otherwise an event that no row answers would come
        // again in the next frame.
        alone.reset(now);
        ++alone.plays;
        (void)happen(stage, orders, "alone", 0);
    }

    // The called walk is over. It counts as an arrival only if the pet now stands, not if it was
    // picked up on the way.
    if (calling && !walkerIn(stage, Mode::walk)) {
        calling = false;
        if (walkerIn(stage, Mode::stand)) (void)happen(stage, orders, "arrive", 0);
    }

    pump(stage, orders, now);

    // Brings the mood up to date in frames that skipped the step above as well, such as those
    // spent asleep or carried.
    mood.step(now);
    if (sulked && !mood.state.sulking && !running) {
        orders.apply(Order::Rest{"idle"});
        orders.apply(Order::Heard{"sulk.over"});
    }
    sulked = mood.state.sulking;

    if (asleep && stage.body().asleep && !still) {
        if (now >= puffs.next) {
            puffs.next = now + puffs.every;
            orders.apply(Order::Burst{"sleep", 1});
        }
    } else {
        // Back to minus infinity, so the next sleep starts with a puff at once.
        puffs.next = -positiveInfinity;
    }

    // Snapshots go out only after a change and at least 30 apart.
    if (mood.changed && now - lastKeep >= 30) {
        lastKeep = now;
        const auto kept = mood.kept(now);
        orders.apply(Order::Message{Bridge::StageMessage::Keep{Bridge::Numbers(kept.begin(), kept.end())}});
    }
}

void StageLife::walked(const StageView& stage, Orders& orders, std::string_view motion) {
    if (motion == "idle") {
        // Coming to a stop means rest only when no call, reaction or plan's walk accounts for it.
        if (!calling && !running && !moving) (void)happen(stage, orders, "rest", 0);
        return;
    }
    if (motion != "land") return;
    // A fall that belongs to a plan's flight ends there and raises no land event.
    if (flight) {
        landed(stage, orders);
        return;
    }
    const double speed = stage.walker() ? stage.walker()->landSpeed : 0;
    const bool hard = speed > hardSpeed;
    // Cleared before the event is raised, because pump keeps the hold for as long as tossed is
    // set.
    const bool wasTossed = std::exchange(tossed, false);
    const auto row = happen(stage, orders, hard ? "landHard" : "land", 0);
    // No reaction will release the hold of the toss, so it is released here.
    if (!row && wasTossed && !running) orders.apply(Order::Hold{false});
}

void StageLife::shiver(const StageView& stage, Orders& orders) {
    if (!asleep && !stage.occupancy().carried() && !running && !calling) (void)happen(stage, orders, "cold", 0);
}

bool StageLife::letsWander(double now) {
    if (running || calling || pressHeld()) return false;
    // Updates the mood first, so that a sulk that has just run out no longer keeps the pet in
    // place.
    mood.step(now);
    return !mood.state.sulking;
}

void StageLife::record(const StageView& stage, FrameDescription& frame) const {
    if (stage.occupancy().chore() || stage.occupancy().ladder()) return;
    double base = tossLeanNow;
    // A flight replaces the toss lean. Without a clip the spin follows half a sine wave, 0 at both
    // ends and largest midway: for a flight of 2 seconds, at 1. The sign of away gives the
    // direction.
    if (flight) {
        base = 0;
        const double since = stage.now() - flight->at;
        if (!flight->clip && flight->seconds > 0 && since > 0 && since < flight->seconds)
            base = flight->away * flightSpin * std::sin(M_PI * since / flight->seconds);
    }
    // The flight's own spin adds here (games and flight).
    if (base != 0) frame.poses.spin = base;
}

void StageLife::landed(const StageView& stage, Orders& orders) {
    if (!flight) return;
    const auto was = *flight;
    // Cleared at once, so that the same landing is not handled again by pump or walked.
    flight.reset();
    // Caught in mid-air: the plan goes on without dust or daze.
    if (walkerIn(stage, Mode::carry)) {
        reactor.release();
        return;
    }
    orders.apply(Order::Burst{"dust", 4});
    if (!was.clip) {
        reactor.release();
        return;
    }
    const auto& body = stage.body();
    const bool rises = body.has("riseright") && body.has("riseleft");
    const double rise = rises ? 2.0000000000000004 : 0.8;
    // The pet lies for 3.5, and the end comes at 5.5 with rising clips or at 4.3 without. The
    // reactor is not released here; getUp does that at the end, so the plan waits.
    down = Down{stage.now() + 3.5, stage.now() + 3.5 + rise, false, was.away, rises};
    orders.apply(Order::Burst{"dizzy", 4});
    dazed = true;
}

void StageLife::getUp(const StageView& stage, Orders& orders, double now) {
    if (!down) return;
    // Picked up, or the plan is gone: the daze ends without a rising.
    if (walkerIn(stage, Mode::carry) || !reactor.running) {
        down.reset();
        orders.apply(Order::Fade{"dizzy", 0.25});
        if (reactor.running) reactor.release();
        return;
    }
    const std::string& home = stage.body().homeSlot;
    auto& lying = *down;
    // The flag makes the rising start once, although this runs on every pump.
    if (now >= lying.rise && !lying.risen) {
        orders.apply(Order::Fade{"dizzy", 0.25});
        if (lying.clip)
            orders.apply(Order::Clip{lying.away <= 0 ? "riseleft" : "riseright", 0.5, 0.76, 1.2});
        else
            orders.apply(Order::Clip{home, 0.8, 0, 1});
        lying.risen = true;
    }
    // Tested apart from the rise, so a late frame that passes both times still does both in order.
    if (now >= lying.end) {
        if (lying.clip) orders.apply(Order::Clip{home, 0.5, 0, 1});
        down.reset();
        reactor.release();
    }
}

void StageLife::sleep(const StageView& stage, Orders& orders, bool on, bool drawing) {
    if (on == asleep) {
        // A repeated call changes nothing but whether the sleeping pet is drawn.
        still = on && !drawing;
        return;
    }
    orders.apply(Order::Sleep{on, on && !drawing ? 0 : 0.3});
    const double wall = stage.wall();
    if (on) {
        // The old plan is dropped first, so that the sleep event below starts its own from a clean
        // state.
        reactor.stop();
        running = false;
        asleep = true;
        still = !drawing;
        // A pet that had not appeared before falling asleep gets no sleep time.
        sleptAt = appeared ? std::optional<double>(wall) : std::nullopt;
        appeared = true;
        mood.note("sleep", stage.now());
        (void)happen(stage, orders, "sleep", 0);
        return;
    }
    asleep = false;
    // Has to be read before the flag is cleared on the next line.
    if (still) orders.apply(Order::Clear{});
    still = false;
    std::string_view event = "wake";
    if (awayFresh(awayBucket, wall)) {
        event = "welcome";
    } else {
        awayBucket.reset();
        // While time.bed is set, the length of the sleep cannot turn the waking into a welcome; a
        // fresh stamp still can.
        if (!time.bed && Personality::wakeKind(sleptAt, wall, timeZone) == Personality::Wake::welcome)
            event = "welcome";
    }
    (void)happen(stage, orders, event, 0);
}

void StageLife::hidden(const StageView& stage) {
    if (!asleep && appeared) unseenAt = stage.wall();
}

bool StageLife::shown(const StageView& stage, Orders& orders, bool wasHidden) {
    // Thanks to the short circuit, unseen is not asked, and its time not used up, unless the pet
    // was hidden. The answer is returned and not raised here.
    const bool welcome = wasHidden && unseen(false, stage.occupancy().carried(), stage.wall());
    const bool awake = stage.state() == PetState::idle || stage.state() == PetState::active;
    // The first appearance raises its welcome directly. If unseen has just set appeared for a
    // fresh stamp, this is skipped, so the two do not add up.
    if (stage.mode() == RunMode::show && awake && !appeared) {
        appeared = true;
        if (!asleep) (void)happen(stage, orders, "welcome", 0);
    }
    return welcome;
}

} // namespace pelorix::Brain
