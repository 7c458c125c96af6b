// A winged pet's flights on the stage (of its own accord, after a bug, after the ball), the bug it
// chases, and the ball left lying after a game.
#include "games/StageGames.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::Brain {

namespace {

using Mode = Placement::Walker::Mode;
using Event = Placement::Walker::Event;

bool flightWalkerIs(const StageView& stage, Mode mode) {
    return stage.walker() && stage.walker()->mode() == mode;
}

std::string_view bugMoment(Bug::Cue cue) {
    switch (cue) {
    case Bug::Cue::start:
        return "bug.start";
    case Bug::Cue::near:
        return "bug.near";
    case Bug::Cue::caught:
        return "bug.caught";
    case Bug::Cue::escaped:
        return "bug.escaped";
    }
    return "";
}

StageGames::Point anchorOf(const StageView& stage) {
    if (const auto drawn = stage.drawnNow()) return {drawn->ax, drawn->ay};
    return {stage.size().ax, stage.size().ay};
}

} // namespace

Flight::WindowSize StageGames::flightWindow(const StageView& stage) const {
    const double h = stage.shownHeight();
    const auto own = Placement::windowSize(h, 1);
    return Flight::flightSize(h, Flight::WindowSize{own.w, own.h, own.ax, own.ay}, Placement::tallest);
}

// Gives a size while air.window is set: startFlight sets it, flightStep clears it, and both then
// give Order::Window.
std::optional<Placement::Size> StageGames::shape(const StageView& stage) const {
    if (!air.window) return std::nullopt;
    const auto s = flightWindow(stage);
    return Placement::Size{s.w, s.h, s.ax, s.ay};
}

// The caller must have checked the walker. The wider side of the anchor serves as the margin on
// both sides, so the window stays within a display that is wide enough for it.
Flight::Air StageGames::airSpace(const StageView& stage) const {
    const auto size = flightWindow(stage);
    return Flight::airOf(stage.walker()->display(), std::max(size.ax, size.w - size.ax), size.ay);
}

std::optional<StageGames::Point> StageGames::mouthInWorld(const StageView& stage, const GameFacts& facts) const {
    const auto& walker = stage.walker();
    if (!walker) return std::nullopt;
    if (facts.mouth) {
        const auto anchor = anchorOf(stage);
        // From window to world: with the mouth at (120, 40), the anchor at (100, 150) and the pet
        // at (500, 900), the result is (520, 790).
        return Point{walker->px + facts.mouth->x - anchor.x, walker->py + facts.mouth->y - anchor.y};
    }
    const double h = stage.shownHeight();
    const double facing = walker->facing() == 0 ? 1 : walker->facing();
    return Point{walker->px + 0.3 * h * facing, walker->py - 0.75 * h};
}

// Puts the pet into the crouch; flightStep lifts it off once Flight::crouch has passed. The
// refusals come before the first order, so a false result leaves the stage as it was.
bool StageGames::startFlight(const StageView& stage, Orders& orders, const GameFacts& facts, FlightRun run) {
    const auto& walker = stage.walker();
    if (!facts.flies || !walker || air.flight || stage.reducedMotion()) return false;
    if (walker->mode() != Mode::stand && walker->mode() != Mode::walk) return false;
    orders.apply(Order::Stop{});
    const double h = stage.shownHeight();
    const auto& initial = stage.initial();
    run.crouching = true;
    run.at = stage.now();
    run.drive.reset();
    // Whatever flyer came with the run is replaced by one at the walker's place, which is why
    // callers can pass a flyer at (0, 0).
    run.flyer = Flight::Flyer(walker->px, walker->py, h > 0 ? h : 1, facts.random ? *facts.random : Random(),
                              walker->facing() < 0 ? -1 : 1,
                              initial ? Flight::rhythmOf(initial->character) : Flight::Rhythm::steady);
    air.flight = std::move(run);
    orders.apply(Order::Motion{"idle"});
    orders.apply(Order::Motion{"land"});
    // Set before the order, because shape returns the flight window only while this is true.
    air.window = true;
    orders.apply(Order::Window{});
    return true;
}

void StageGames::flyNow(const StageView& stage, Orders& orders, const GameFacts& facts) {
    const auto& initial = stage.initial();
    if (!initial || !initial->debug || !flightWalkerIs(stage, Mode::stand)) return;
    const auto& o = stage.occupancy();
    if (o.chore() || o.ladder() || game) return;
    (void)flyAbout(stage, orders, facts);
}

// The first draw picks between chasing a bug and flying a route; for a bug, the second settles the
// outcome handed to it before the chase begins. If a chase cannot start, no route is tried in its
// place.
bool StageGames::flyAbout(const StageView& stage, Orders& orders, const GameFacts& facts) {
    const auto& walker = stage.walker();
    if (!walker) return false;
    const double now = stage.now();
    const double h = stage.shownHeight();
    if (facts.draw() < Bug::BUG::inFlight) {
        const bool caught = facts.draw() < Bug::BUG::odds;
        Bug::Fly fly(now, walker->px, walker->py - 1.1 * h, h, caught, facts.random ? *facts.random : Random());
        return chaseBug(stage, orders, facts, std::move(fly), false);
    }
    const auto goals = Flight::flightRoute(airSpace(stage), {walker->px, walker->py}, h,
                                           facts.random ? *facts.random : Random([] { return 0.0; }));
    FlightRun run{Why::about, Flight::Route(goals, h), std::nullopt, false, std::nullopt, true, 0, std::nullopt,
                  Flight::Flyer(0, 0, h, Random(), 1, Flight::Rhythm::steady)};
    return startFlight(stage, orders, facts, std::move(run));
}

void StageGames::flightMaybe(const StageView& stage, Orders& orders, const GameFacts& facts) {
    if (!facts.flies || air.flight || !stage.walker()) return;
    const auto& initial = stage.initial();
    if (!initial || stage.mode() != RunMode::show || !facts.wanders) return;
    const double now = stage.now();
    const auto& o = stage.occupancy();
    const bool busy = facts.bodyBusy || facts.busy || facts.sulking() || !o.free() || game.has_value() ||
                      facts.partnerBusy || facts.partnerShown || facts.lowPower || facts.restUntil > now;
    // Drawn once and kept until endFlight draws the next. It counts from flewAt even while the pet
    // is busy, so an overdue flight starts at the first free idle moment.
    if (!air.wait) air.wait = Flight::flightGap(facts.random ? *facts.random : Random([] { return 0.0; }));
    const bool standing = flightWalkerIs(stage, Mode::stand);
    if (stage.state() == PetState::idle && standing && !o.chore() && !facts.choreQueued && !busy && !facts.night &&
        !stage.reducedMotion() && now - air.flewAt >= *air.wait)
        (void)flyAbout(stage, orders, facts);
}

// Takes a flight through its stages in order: start, break off, leave the ground, steer and move,
// then blend the flying pose in or out. Leaving the ground falls through to the first steered move
// in the same call.
void StageGames::flightStep(const StageView& stage, Orders& orders, const GameFacts& facts, double dt) {
    if (!stage.walker()) return;
    flightMaybe(stage, orders, facts);
    const double now = stage.now();
    const double h = stage.shownHeight();
    const double k = 1 - std::exp(-dt / 0.15);
    if (air.flight) {
        const auto mode = stage.walker()->mode();
        const bool awake = stage.state() == PetState::idle || stage.state() == PetState::active;
        // A crouching pet is still on its feet, so the flying mode is demanded only after
        // take-off. Being carried, or leaving the idle and active states, breaks off either stage.
        if (mode == Mode::carry || (!air.flight->crouching && mode != Mode::fly) || !awake)
            endFlight(stage, orders, facts, false);
    }
    if (air.flight && air.flight->crouching && now - air.flight->at >= Flight::crouch) {
        auto& run = *air.flight;
        // The order must go out in the step that clears crouching, or the check above would find a
        // walker that is not flying and end the flight in the next step.
        orders.apply(Order::Fly{stage.walker()->px, stage.walker()->py});
        run.crouching = false;
        run.at = now;
        run.flyer.push(0, -Flight::jump * h);
        if (run.why == Why::about && !air.chased) line(orders, "fly.up", false);
    }
    if (air.flight && !air.flight->crouching && stage.walker()) {
        const auto space = airSpace(stage);
        auto& run = *air.flight;
        std::optional<Steer> s;
        if (run.why == Why::about && (games.queued || facts.choreQueued))
            s = Steer{{run.flyer.x, space.ground}, true, std::nullopt};
        else
            s = steer(stage, facts, run);
        if (!s) s = Steer{{run.flyer.x, space.ground}, true, std::nullopt};
        // The steering may have ended the flight's reason; the run is looked up again.
        if (air.flight) {
            auto& flying = *air.flight;
            const auto out = flying.flyer.step(dt, s->goal, s->top, s->landing);
            const double x = std::clamp(out.x, space.left, space.right);
            const double y = std::clamp(out.y, space.top, space.ground);
            // Telling the flyer about the clamp removes its speed into the edge; otherwise it
            // would go on from a point outside the air space.
            if (x != out.x || y != out.y) flying.flyer.place(x, y);
            orders.apply(Order::Fly{x, y});
            orders.apply(Order::Turn{static_cast<double>(out.facing)});
            air.spin = out.spin;
            air.lift = out.lift;
            flying.drive = out.wing;
            // The wanted speed fades near the goal, so the flyer would creep toward the ground
            // without quite touching it; within 0.04 h, 4 points at h 100, it counts as down. A
            // flyer still rising is not taken for landed, and the extra order sets the feet
            // exactly on the ground.
            if (s->landing && y >= space.ground - Flight::touch * h && flying.flyer.vy >= 0) {
                orders.apply(Order::Fly{x, space.ground});
                endFlight(stage, orders, facts, true);
            }
        }
    }
    if (air.flight && !air.flight->crouching) {
        air.now += k * (1 - air.now);
    } else {
        air.now -= k * air.now;
        air.spin -= k * air.spin;
        air.lift -= k * air.lift;
        // Fading by shares would not reach 0, so small remains are cut off; the pose falls from 1
        // to the 0.005 limit in about 0.8 s.
        if (air.now < 0.005) air.now = 0;
        if (std::fabs(air.spin) < 0.001) air.spin = 0;
        if (std::fabs(air.lift) < 0.05) air.lift = 0;
    }
    // The exact test for 0 relies on the cut-off above. The large window stays until the pose has
    // faded, and also through the crouch, when air.flight is already set.
    if (air.window && !air.flight && air.now == 0) {
        air.window = false;
        orders.apply(Order::Window{});
    }
}

// Picks the goal from the run's route, bug or ball, tried in that order. No result means that the
// purpose is gone, and flightStep then lands the pet straight below.
std::optional<StageGames::Steer> StageGames::steer(const StageView& stage, const GameFacts& facts, FlightRun& run) {
    const double h = stage.shownHeight();
    if (run.route) {
        const auto goal = run.route->next({run.flyer.x, run.flyer.y});
        if (!goal) return std::nullopt;
        return Steer{*goal, run.route->last(), std::nullopt};
    }
    if (run.bugId) {
        if (!air.chased || air.chased->id != *run.bugId) return std::nullopt;
        const auto& bug = air.chased->bug;
        if (bug.phase == Bug::Phase::over || bug.phase == Bug::Phase::after || bug.phase == Bug::Phase::away)
            return std::nullopt;
        const auto mouth = mouthInWorld(stage, facts);
        const auto& w = *stage.walker();
        const auto goal = bug.goalFor({w.px, w.py}, mouth.value_or(Point{w.px, w.py}));
        return Steer{{goal.x, goal.y}, false, Flight::most};
    }
    if (run.ballSerial) {
        if (!game || game->serial != *run.ballSerial || !game->ball || !game->fetch || !stage.walker())
            return std::nullopt;
        const auto& ball = *game->ball;
        const double r = Games::FETCH::ball * h;
        if (game->fetch->phase == Games::Fetch::Phase::carry) return Steer{{game->home, game->floor}, true, std::nullopt};
        if (game->fetch->phase == Games::Fetch::Phase::fly && ball.y > 0.5 * h) {
            const auto& w = *stage.walker();
            const auto mouth = mouthInWorld(stage, facts).value_or(Point{w.px, w.py});
            // Aims 0.15 s ahead and shifts by the mouth's offset, so that the mouth, not the feet,
            // meets the ball. Ball heights count up from the floor: floor 900, height 200 rising
            // at 100, r 10 and a mouth 75 above the feet give 900 - 215 - 10 + 75 = 750.
            return Steer{{ball.x + 0.15 * ball.vx - (mouth.x - w.px),
                          game->floor - (ball.y + 0.15 * ball.vy) - r - (mouth.y - w.py)},
                         false,
                         Flight::most};
        }
        // Any other ball is met on the ground: the pet lands at the spot takeSpot gives for the
        // place where the ball comes to rest.
        auto a = area(stage, *game, 0.12);
        a.calm = false;
        const double rest = Games::landingOf(ball, a).rest;
        return Steer{{takeSpot(stage, *game, rest), game->floor}, true, std::nullopt};
    }
    return std::nullopt;
}

void StageGames::endFlight(const StageView& stage, Orders& orders, const GameFacts& facts, bool landed) {
    if (!air.flight) return;
    const FlightRun run = std::move(*air.flight);
    air.flight.reset();
    if (flightWalkerIs(stage, Mode::fly)) {
        const auto event = orders.apply(Order::Alight{}).event;
        if (event == Event::idle) {
            orders.apply(Order::Motion{"land"});
            orders.apply(Order::Motion{"idle"});
        } else if (event) {
            orders.apply(Order::Motion{std::string(rawValue(*event))});
        }
    }
    if (landed && run.why == Why::about && !air.chased) line(orders, "fly.down", false);
    const double now = stage.now();
    // Every flight, finished or broken off, restarts the wait: a draw of 0.5 gives 690 s.
    air.flewAt = now;
    air.wait = 480 + 420 * facts.draw();
    orders.apply(Order::Calm{now + 6});
    // A bug outside a game goes when its flight ends. A game's bug is not removed here, but a
    // flight broken off before landing ends that game as declined.
    if (run.bugId && air.chased && air.chased->id == *run.bugId) {
        if (run.bugGame) {
            if (!landed && game && game->bug) end(stage, orders, ActivityPhase::declined);
        } else {
            air.chased.reset();
        }
    }
}

bool StageGames::chaseBug(const StageView& stage, Orders& orders, const GameFacts& facts, Bug::Fly fly, bool isGame) {
    if (!stage.walker() || air.chased) return false;
    const int id = ++air.chases;
    air.chased = Chase{id, std::move(fly), isGame, std::nullopt};
    const double h = stage.shownHeight();
    // A chase outside a game flies as Why::about, which lets flightStep cut it short for a queued
    // game or chore.
    FlightRun run{isGame ? Why::bug : Why::about, std::nullopt, id, isGame, std::nullopt, true, 0, std::nullopt,
                  Flight::Flyer(0, 0, h, Random(), 1, Flight::Rhythm::steady)};
    if (startFlight(stage, orders, facts, std::move(run))) return true;
    // The bug was put up before the flight was accepted, so a refusal has to take it away again.
    air.chased.reset();
    return false;
}

void StageGames::bugFrame(const StageView& stage, Orders& orders, const GameFacts& facts) {
    if (!air.chased || !stage.walker()) return;
    const auto& w = *stage.walker();
    const auto space = airSpace(stage);
    const auto mouth = mouthInWorld(stage, facts).value_or(Point{w.px, w.py});
    // Works on a copy and stores it before the cues go out, so that handling a cue finds the moved
    // bug in air.chased; the id then shows whether the same bug is still there.
    auto chase = *air.chased;
    chase.bug.move(stage.now(), {w.px, w.py}, mouth, Bug::Room{space.left, space.right, space.top, space.ground});
    std::vector<Bug::Cue> cues;
    if (!chase.game) cues = std::exchange(chase.bug.cues, {});
    const auto anchor = anchorOf(stage);
    chase.view = Chase::View{anchor.x + chase.bug.x - w.px, anchor.y + chase.bug.y - w.py,
                             0.25 * stage.shownHeight(), chase.bug.vx < 0 ? -1.0 : 1.0,
                             chase.bug.shown() ? chase.bug.seen : 0.0};
    const int id = chase.id;
    air.chased = std::move(chase);
    for (const auto c : cues) bugCue(stage, orders, facts, c);
    if (air.chased && air.chased->id == id && !air.chased->game && air.chased->bug.done()) air.chased.reset();
}

void StageGames::bugCue(const StageView& stage, Orders& orders, const GameFacts& facts, Bug::Cue c) {
    if (c == Bug::Cue::caught) airGlad(stage, orders, facts);
    line(orders, bugMoment(c), false);
}

void StageGames::airGlad(const StageView& stage, Orders& orders, const GameFacts&) {
    orders.apply(Order::Burst{"hearts", stage.reducedMotion() ? 1.0 : 7.0});
    sound(orders, "happy");
}

void StageGames::airRecord(const StageView& stage, FrameDescription& record) const {
    // The wing drive is recorded in the air; while the pose fades after landing, the amount goes
    // out alone.
    const auto* drive = air.flight && !air.flight->crouching && air.flight->drive ? &*air.flight->drive : nullptr;
    if (air.now > 0 || drive)
        record.air = drive ? FrameDescription::Air(air.now, drive->open, drive->raise, drive->beat, drive->phase)
                           : FrameDescription::Air(air.now);
    if (air.chased && air.chased->view) {
        const auto& v = *air.chased->view;
        record.props.emplace_back("bug", "bug", v.x, v.y, 0, Bug::BUG::size * stage.shownHeight(), std::nullopt, "bug",
                                  FrameDescription::Numbers{{"z", v.z}, {"facing", v.facing}, {"seen", v.seen}});
    }
    if (air.spin != 0) record.poses.spin = record.poses.spin.value_or(0) + air.spin;
    record.place.feetY -= air.lift;
}

void StageGames::looseFrame(const StageView& stage, Orders& orders, const GameFacts& facts, double dt) {
    if (!games.loose || !stage.walker()) return;
    const auto& w = *stage.walker();
    const double now = stage.now();
    const double h = stage.shownHeight();
    const double r = Games::FETCH::ball * h;
    const bool held = w.mode() == Mode::carry || w.mode() == Mode::fall;
    const auto o = origin(stage);
    const auto anchor = anchorOf(stage);
    auto& loose = *games.loose;
    Point p = facts.mouth.value_or(Point{anchor.x, anchor.y - 0.5 * h});
    // A ball in the mouth stays there while the pet is carried or falls and the mouth is known.
    // Otherwise it drops, and its floor, side limits and ceiling are fixed at that moment from the
    // pet's place and display.
    if (loose.ball.riding() && !(held && facts.mouth)) {
        const auto& v = w.display().visible;
        loose.floor = w.py;
        loose.lo = v.x + r;
        loose.hi = v.x + v.w - r;
        loose.top = std::max(0.0, w.py - v.y - 2 * r);
        const double facing = w.facing() == 0 ? 1 : w.facing();
        // The ball's y is the height of its lower edge above the floor: floor 900, r 10 and a
        // mouth at 790 give 900 - 794 - 10 = 96.
        Games::Ball ball{std::clamp(o.x + p.x, loose.lo, loose.hi),
                         std::max(0.0, loose.floor - (o.y + p.y + 0.4 * r) - r), 0, 0};
        if (!stage.reducedMotion()) {
            ball.vx = Toss::LOOSE::popAlong * h * facing;
            ball.vy = Toss::LOOSE::popUp * h;
        }
        loose.ball.drop(ball, now);
    }
    const auto s = loose.ball.step(now, dt, Games::Area{loose.lo, loose.hi, h, stage.reducedMotion(), loose.top});
    if (s.gone) {
        // loose refers into games.loose, so nothing may read it after the reset.
        games.loose.reset();
        ballOut(stage, orders, std::nullopt, true);
        return;
    }
    if (loose.ball.riding()) {
        ballOut(stage, orders, StageBall{true, o.x + p.x, o.y + p.y + 0.4 * r, r, 1, false}, false);
    } else if (s.ball) {
        ballOut(stage, orders, StageBall{true, s.ball->x, loose.floor - s.ball->y - r, r, s.opacity, false}, true);
    }
}

} // namespace pelorix::Brain
