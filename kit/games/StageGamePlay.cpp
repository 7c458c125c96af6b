// The running game on the stage: the user's pointer in it, the ball and its messages, the step of
// each game every frame, what the stage does for each cue of the rules, and the props in the record.
#include "games/StageGames.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

using Mode = Placement::Walker::Mode;
using How = Placement::Walker::How;
using FetchPhase = Games::Fetch::Phase;
using HidePhase = Games::Hide::Phase;

// Halves go up, also below zero: 0.125 gives 0.13 and -0.125 gives -0.12. A value that is not
// finite stays so, which the check in ballOut relies on.
double roundedHundredths(double v) { return std::floor(v * 100 + 0.5) / 100; }

// Gives 0 for a value that is no number as well as for zero, so takeSpot has one case to catch
// when there is no direction.
double signOf(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// True from the moment the rock comes up until the pet is found or comes out. The go phase, while
// the pet is still running to its spot, does not count and is handled apart by the callers.
bool hideShowing(const std::optional<Games::Hide>& hide) {
    return hide && (hide->phase == HidePhase::rise || hide->phase == HidePhase::hidden || hide->phase == HidePhase::peek);
}

// An empty result means the cue has no line, and the caller then says nothing. The name matters
// for the start cue alone; the other choices depend on the copycat flag, and a new round of hiding
// reuses its opening line.
std::string_view gameMomentOf(Games::Cue cue, SoloGame name, bool copycat) {
    using C = Games::Cue;
    switch (cue) {
    case C::start:
        return name == SoloGame::fetch ? "game.fetch" : name == SoloGame::copycat ? "game.copycat" : "game.hide";
    case C::tired:
        return "game.fetch.tired";
    case C::bored:
        return "game.bored";
    case C::cheer:
    case C::right:
        return copycat ? "game.copycat.row" : "";
    case C::again:
        return copycat ? "game.copycat.again" : "game.hide";
    case C::peek:
        return "game.hide.here";
    case C::found:
        return "game.hide.found";
    default:
        return "";
    }
}

} // namespace

// ---- Where things are ----

StageGames::Point StageGames::origin(const StageView& stage) const {
    // The window's top left corner in the world. The place last drawn comes first, so that pointer
    // positions match what is on screen; without one it is worked out as the walker's feet less
    // the anchor inside the window.
    if (const auto drawn = stage.drawnNow()) return {drawn->x, drawn->y};
    if (const auto& w = stage.walker()) return {w->px - stage.size().ax, w->py - stage.size().ay};
    return {0, 0};
}

std::optional<StageGames::Point> StageGames::ballInWindow(const StageView& stage) const {
    if (!game || !game->ball) return std::nullopt;
    const double r = Games::FETCH::ball * stage.shownHeight();
    const auto o = origin(stage);
    // The ball's y is the height of its underside above the floor, while the window's y grows
    // downward, so the centre lies one radius higher than the underside. With floor 800, radius
    // 10, a resting ball and origin y 700, the centre is at 90.
    return Point{game->ball->x - o.x, game->floor - game->ball->y - r - o.y};
}

Games::Area StageGames::area(const StageView& stage, const GameRun& run, double topShare) const {
    const double h = stage.shownHeight();
    const double visibleTop = stage.walker() ? stage.walker()->display().visible.y : 0;
    // The last value is the highest the ball may rise above the floor, leaving topShare of the
    // pet's height free below the visible top. Floor 1000, top 0, height 200 and share 0.12 give
    // 976. It stops at 0 when the floor lies too close to the top.
    return Games::Area{run.lo, run.hi, h, stage.reducedMotion(), std::max(0.0, run.floor - visibleTop - topShare * h)};
}

// Where the pet should stand to reach something at x: 0.3 of its height short of it, on the side
// it comes from. A pet of height 100 at 100 going for a ball at 500 aims for 470. Right on top of
// the ball there is no direction, so the game's side decides.
double StageGames::takeSpot(const StageView& stage, const GameRun& run, double x) const {
    const auto& walker = stage.walker();
    if (!walker) return x;
    double d = signOf(x - walker->px);
    if (d == 0) d = run.side < 0 ? -1 : 1;
    const double h = stage.shownHeight();
    // The clamp needs wanderTarget(0) to be no greater than wanderTarget(1). It can leave the spot
    // well away from a ball near the edge, which the chase in fetchFrame allows for.
    const double spot = std::clamp(x - 0.3 * d * h, walker->wanderTarget(0), walker->wanderTarget(1));
    return walker->restSpot(spot);
}

void StageGames::walkTo(Orders& orders, double x, How how) { orders.apply(Order::Walk{x, how}); }

bool StageGames::onRock(const StageView& stage, const GameFacts& facts, double x, double y) const {
    if (!game || !game->rock) return false;
    const auto drawn = stage.drawnNow();
    const Point anchor = drawn ? Point{drawn->ax, drawn->ay} : Point{stage.size().ax, stage.size().ay};
    const double h = stage.shownHeight();
    // Tests a plain box around the feet before asking pick about the exact point. Written as a
    // negated comparison, so a coordinate that is no number counts as a miss.
    if (!(std::fabs(x - anchor.x) <= 0.45 * h)) return false;
    if (!(y >= anchor.y - 0.75 * h && y <= anchor.y + 0.05 * h)) return false;
    return facts.pick && facts.pick(x, y);
}

// ---- The pointer ----

std::optional<StageHit> StageGames::cursor(const StageView& stage, const GameFacts& facts, double x, double y,
                                           double at) {
    // No value means the game has no answer for this point; that differs from a hit whose first
    // field is false, which is an answer.
    if (!game || !stage.walker()) return std::nullopt;
    const double h = stage.shownHeight();
    const double r = Games::FETCH::ball * h;
    if (game->fetch && game->ball) {
        if (!game->held) {
            const auto b = ballInWindow(stage);
            // The reach is 1.8 radii but at least 12, so a small ball can still be grabbed: radius
            // 5 gives 12, radius 10 gives 18. The press in button uses the same reach, and the two
            // must stay equal or the cursor would promise a grab that fails.
            if (b && std::hypot(x - b->x, y - b->y) <= std::max(12.0, 1.8 * r)) return StageHit{true, "none", 0};
            return std::nullopt;
        }
        const auto o = origin(stage);
        const double top = area(stage, *game, 2 * Games::FETCH::ball).top;
        Games::Ball& ball = *game->ball;
        // The pointer comes in window coordinates and the ball lives in the world, hence the
        // origin is added. The ball is kept between the run's edges and between floor and ceiling,
        // even when the pointer goes beyond them.
        ball.x = std::min(std::max(o.x + x, game->lo), game->hi);
        ball.y = std::min(std::max(0.0, game->floor - (o.y + y) - r), top);
        // A held ball has no speed of its own; what it gets on release comes from the samples.
        ball.vx = ball.vy = 0;
        // Samples older than 0.3 seconds are dropped, but two are kept however old. With times
        // 1.0, 1.1, 1.35 and 1.45 the first two go, as both lie before 1.15.
        game->samples.push_back({at, x, y});
        while (game->samples.size() > 2 && game->samples.front().t < at - 0.3) game->samples.erase(game->samples.begin());
        // Samples from a clock that is no number can never age out: the newest few are enough.
        if (game->samples.size() > 64) game->samples.erase(game->samples.begin(), game->samples.end() - 64);
        return StageHit{true, "none", 0};
    }
    if (hideShowing(game->hide)) return StageHit{onRock(stage, facts, x, y) || (facts.pick && facts.pick(x, y)), "none", 0};
    if (game->hide && game->hide->phase == HidePhase::go) return StageHit{false, "none", 0};
    return std::nullopt;
}

// Returns true when the game takes the press or release for itself. While the pet hides, that
// holds for a miss too, though only a press on the rock or the pet counts as finding it.
bool StageGames::button(const StageView& stage, Orders& orders, const GameFacts& facts, bool down, double x, double y) {
    if (!game || !stage.walker()) return false;
    const double now = stage.now();
    const double h = stage.shownHeight();
    if (game->fetch && game->ball) {
        if (down) {
            const auto b = ballInWindow(stage);
            const double reach = std::max(12.0, 1.8 * Games::FETCH::ball * h);
            // A press that misses, or comes while the fetch is not open to a throw, returns false
            // before anything has changed.
            if (!b || !(std::hypot(x - b->x, y - b->y) <= reach) || !game->fetch->open()) return false;
            game->fetch->pick(now);
            game->held = true;
            game->samples.clear();
            return true;
        }
        // A release without a grab before it is not the game's. For a real one the throw is
        // measured from the samples first, since throwBall empties them.
        if (!game->held) return false;
        throwBall(stage, orders, facts, Games::throwOf(game->samples, h), now);
        return true;
    }
    if (hideShowing(game->hide)) {
        if (down && (onRock(stage, facts, x, y) || (facts.pick && facts.pick(x, y)))) game->hide->found(now);
        return true;
    }
    return game->hide && game->hide->phase == HidePhase::go;
}

void StageGames::gesture(const StageView& stage, Orders& orders, std::string_view name) {
    if (!game || !game->copy) return;
    // The move is judged before reduced motion is looked at, so with less motion the answer still
    // counts and only the hop is left out. Keep heard() first in this condition.
    if (game->copy->heard(name, stage.now()) == Games::Copycat::Heard::step && !stage.reducedMotion())
        orders.apply(Order::Pose{"hop", 0.2, 0.35});
}

// ---- The ball ----

void StageGames::throwBall(const StageView& stage, Orders& orders, const GameFacts& facts, Games::Throw v, double at) {
    // Serves the user's release as well as the game playing by itself. The speed v is in pet
    // heights per second: 4.5 at height 100 becomes 450. Reduced motion drops the upward part but
    // keeps the sideways one.
    if (!game || !game->fetch || !game->ball) return;
    const double h = stage.shownHeight();
    game->fetch->release(at);
    // A speed that is no number throws nothing; the ball drops from where it is.
    game->ball->vx = std::isfinite(v.vx) ? v.vx * h : 0;
    game->ball->vy = stage.reducedMotion() || !std::isfinite(v.vy) ? 0 : v.vy * h;
    game->held = false;
    game->samples.clear();
    followBall(stage, orders, facts);
}

// Sends the pet after a thrown ball at once, toward the place where it is predicted to come to
// rest, without waiting for it to land.
void StageGames::followBall(const StageView& stage, Orders& orders, const GameFacts& facts) {
    if (!stage.walker() || !game || !game->ball || !game->fetch) return;
    const double h = stage.shownHeight();
    const auto& ball = *game->ball;
    const double rest = Games::landingOf(ball, area(stage, *game, 0.12)).rest;
    // A ball that will rest close to home needs no chase. fetchFrame uses the same distance when
    // the ball lies still, so both agree on whether the pet goes.
    if (std::fabs(rest - game->home) <= Games::FETCH::near * h) return;
    // Flying is for high or far throws: at height 100, an upward speed above 250 or a resting
    // place more than 300 from the pet. The throw the game makes by itself rises at 3 heights per
    // second, so it qualifies unless motion is reduced.
    if (facts.flies && !stage.reducedMotion() &&
        (ball.vy > 2.5 * h || std::fabs(rest - stage.walker()->px) > 3 * h)) {
        FlightRun run{Why::ball, std::nullopt, std::nullopt, false, game->serial, true, 0, std::nullopt,
                      Flight::Flyer(0, 0, h, Random(), 1, Flight::Rhythm::steady)};
        // If the flight cannot start, control falls through and the pet runs instead.
        if (startFlight(stage, orders, facts, std::move(run))) return;
    }
    walkTo(orders, takeSpot(stage, *game, rest), How::run);
}

// The way fetchFrame and letBallGo put the ball on show or, with no value, take it off. It updates
// ballNow, which record draws from, on each call, but sends a message only when ballDue says so.
void StageGames::ballOut(const StageView& stage, Orders& orders, std::optional<StageBall> ball, bool rolls) {
    StageBall next;
    if (ball) {
        next = *ball;
        next.on = true;
        next.x = roundedHundredths(ball->x);
        next.y = roundedHundredths(ball->y);
        next.r = roundedHundredths(ball->r);
        next.alpha = roundedHundredths(ball->alpha);
        // A place that is no number is never drawn: the ball goes off instead.
        if (!std::isfinite(next.x) || !std::isfinite(next.y) || !std::isfinite(next.r) || !std::isfinite(next.alpha))
            next = StageBall{};
    }
    // Rolling without slipping: the turn in radians is the distance over the radius, so 20 to the
    // right with radius 10 lowers spin by 2. It must come before ballNow is replaced, as it needs
    // the previous place. A ball just appearing has none and does not turn.
    if (rolls && games.ballNow && next.on && next.r > 0) games.spin -= (next.x - games.ballNow->x) / next.r;
    if (next.on)
        games.ballNow = next;
    else
        games.ballNow.reset();
    const double now = stage.now();
    if (!Games::ballDue(next, games.ballSent, now, games.ballSentAt)) return;
    // Changed only when a message really goes out, so ballDue compares with what the receiver last
    // got and not with the last frame.
    games.ballSent = next;
    games.ballSentAt = now;
    orders.apply(Order::Message{Bridge::StageMessage(next)});
}

// After a fetch the ball lives on by itself. The floor, edges and ceiling are copied into Loose so
// that it does not depend on the run any more. A ball being carried is not handed on, and outside
// a fetch the ball is simply taken off.
void StageGames::letBallGo(const StageView& stage, Orders& orders, const GameRun& run) {
    games.loose.reset();
    if (run.fetch && run.ball && stage.walker()) {
        std::optional<Games::Ball> ball = run.ball;
        if (run.fetch->phase == FetchPhase::carry) ball.reset();
        const auto a = area(stage, run, 0.12);
        games.loose = Loose{Toss::LooseBall(ball, stage.now()), run.floor, run.lo, run.hi, a.top};
        return;
    }
    ballOut(stage, orders, std::nullopt, true);
}

// ---- Each frame ----

void StageGames::frame(const StageView& stage, Orders& orders, const GameFacts& facts, double dt) {
    const double now = stage.now();
    if (games.queued && now >= games.queueAt) {
        // Moved on before the attempt, so a queued game is tried at most about five times a second
        // and not on each frame.
        games.queueAt = now + 0.2;
        later(stage, orders, facts);
    }
    // Wrapped in a lambda so that its early returns leave only the game's own step; the bug and
    // the loose ball below still get their frame.
    [&] {
        if (!game || !stage.walker() || game->away) return;
        const auto mode = stage.walker()->mode();
        // A pet that is picked up or falling cannot go on playing, so the game ends before any
        // step moves it.
        if (mode == Mode::carry || mode == Mode::fall) {
            end(stage, orders);
            return;
        }
        // Steps and cues below can end the game or bring in another. The serial is asked for again
        // after each of them, before game is used, so that no cue of the old game reaches a new
        // one.
        const int serial = game->serial;
        if (game->fetch) fetchFrame(stage, orders, facts, dt);
        if (same(serial) && game->copy) copyFrame(stage, orders);
        if (same(serial) && game->hide) {
            const auto drawn = stage.drawnNow();
            const Point feet = drawn ? Point{drawn->ax, drawn->ay} : Point{stage.size().ax, stage.size().ay};
            hideFrame(stage, orders, facts, {feet.x + facts.feetShift.x, feet.y + facts.feetShift.y});
        }
        if (!same(serial)) return;
        if (game->bug) {
            if (!air.chased) return;
            const auto f = air.chased->bug.step();
            // Limited before the conversion to int: a score of 140 is kept as 99.
            game->bugScore = static_cast<int>(std::clamp(f.score, 0.0, 99.0));
            game->bugDone = f.done;
            for (const auto c : f.cues) {
                if (!same(serial)) return;
                bugCue(stage, orders, facts, c);
            }
            if (f.done && same(serial)) end(stage, orders);
            return;
        }
        bool done = false;
        std::vector<Games::Cue> cues;
        // Taken before the cues run, so that all cues of this frame are worded for the game that
        // raised them.
        const bool copycat = !game->fetch && game->copy.has_value();
        if (game->fetch) {
            // The rules step after fetchFrame, copyFrame and hideFrame, so a catch or an arrival
            // noted there already counts in this frame.
            auto f = game->fetch->step(now);
            done = f.done;
            cues = std::move(f.cues);
        } else if (game->copy) {
            auto f = game->copy->step(now);
            done = f.done;
            cues = std::move(f.cues);
        } else if (game->hide) {
            auto f = game->hide->step(now);
            done = f.done;
            cues = std::move(f.cues);
        }
        for (const auto c : cues) {
            if (!same(serial)) return;
            cue(stage, orders, facts, c, copycat);
        }
        // Ends only after the cues have been played; ending first would swallow the last cheer or
        // line.
        if (done && same(serial)) end(stage, orders);
    }();
    bugFrame(stage, orders, facts);
    looseFrame(stage, orders, facts, dt);
}

void StageGames::cue(const StageView& stage, Orders& orders, const GameFacts& facts, Games::Cue c, bool copycat) {
    using C = Games::Cue;
    const double h = stage.shownHeight();
    const auto& walker = *stage.walker();
    const auto say = [&] {
        const auto m = gameMomentOf(c, game->name, copycat);
        if (!m.empty()) line(orders, m, true);
    };
    switch (c) {
    case C::start:
    case C::bored:
    case C::again:
        say();
        break;
    case C::chase:
        // A pet already in the air after the ball keeps flying; a walking order is given only when
        // it is not.
        if (game->ball && walker.mode() != Mode::fly) walkTo(orders, takeSpot(stage, *game, game->ball->x), How::run);
        break;
    case C::fetched:
        moment(stage, orders, facts, "glad");
        break;
    case C::tired:
        moment(stage, orders, facts, "yawn");
        say();
        break;
    case C::lost:
        // Puts the ball back at rest beside the pet, on the game's side and inside the edges: a
        // pet of height 100 at 500 with side 1 gets it at 535.
        if (game->ball) game->ball = Games::Ball{std::clamp(walker.px + game->side * 0.35 * h, game->lo, game->hi), 0, 0, 0};
        break;
    case C::cheer:
        moment(stage, orders, facts, "laugh");
        if (copycat) say();
        break;
    case C::right:
        moment(stage, orders, facts, "glad");
        say();
        break;
    case C::yourTurn:
        break;
    case C::out:
        game->rock = false;
        game->petHidden = false;
        orders.apply(Order::Rest{"idle"});
        moment(stage, orders, facts, "laugh");
        break;
    case C::vanish: {
        moment(stage, orders, facts, "puff");
        game->petHidden = true;
        orders.apply(Order::Hush{});
        const double speed = Placement::walkSpeed(h, facts.fastWalk) * Placement::runFactor;
        const Games::Reach reach{walker.wanderTarget(0), walker.wanderTarget(1)};
        const double spot = Games::hideSpot(walker.px, reach, h, facts.random ? *facts.random : Random(),
                                            Games::hideFarthest(speed));
        // A spot less than 1 away needs no walk, so the arrival is reported here. Otherwise
        // hideFrame reports it once the pet stands still. The negated test also sends a spot that
        // is no number this way, so it never becomes a walking target.
        if (!(std::fabs(spot - walker.px) >= 1)) {
            if (game->hide) game->hide->arrived(stage.now());
        } else {
            walkTo(orders, spot, How::run);
        }
        break;
    }
    case C::stop:
        if (walker.mode() == Mode::walk) orders.apply(Order::Stop{});
        break;
    case C::peek:
        orders.apply(Order::Rest{"idle"});
        say();
        break;
    case C::found:
        // The rock goes and the pet is shown again before the glad moment and the hop, which would
        // otherwise play unseen.
        game->rock = false;
        game->petHidden = false;
        orders.apply(Order::Rest{"idle"});
        moment(stage, orders, facts, "glad");
        if (!stage.reducedMotion()) orders.apply(Order::Pose{"hop", 0.5, 0.6});
        say();
        break;
    }
}

// Moves the ball and tells the fetch rules what happened in the world: still, caught or brought
// home. The rules themselves step afterwards in frame.
void StageGames::fetchFrame(const StageView& stage, Orders& orders, const GameFacts& facts, double dt) {
    if (!game || !game->fetch || !game->ball || !stage.walker()) return;
    const double now = stage.now();
    const double h = stage.shownHeight();
    const double r = Games::FETCH::ball * h;
    // The rules can leave the held phase without a release from the user. The flag has to follow,
    // or cursor would keep dragging the ball.
    if (game->held && game->fetch->phase != FetchPhase::held) game->held = false;
    auto& fetch = *game->fetch;
    // When the game plays by itself it throws 0.6 seconds after the ball was last laid down. The
    // phase is set to held first, so that throwBall releases it just like a user's throw.
    if (games.player && (fetch.phase == FetchPhase::wait || fetch.phase == FetchPhase::drop) &&
        now - game->player > 0.6 && fetch.open()) {
        fetch.phase = FetchPhase::held;
        fetch.since = now;
        game->player = now;
        throwBall(stage, orders, facts, Games::Throw{game->side * 4.5, 3}, now);
    }
    if (!game || !game->fetch || !game->ball) return;
    const auto& walker = *stage.walker();
    switch (game->fetch->phase) {
    case FetchPhase::fly: {
        const auto roll = Games::rollBall(*game->ball, dt, area(stage, *game, 2 * Games::FETCH::ball));
        *game->ball = roll.ball;
        const auto mouth = mouthInWorld(stage, facts);
        const Games::Ball& b = *game->ball;
        // A catch in the air needs a flying pet, a ball higher than 0.2 of its height and a mouth
        // within 0.38 of it: at height 100, a ball 50 up and 30 away is caught. Settling and
        // catching follow at once, leaving no chase between.
        if (walker.mode() == Mode::fly && b.y > 0.2 * h && mouth &&
            std::hypot(mouth->x - b.x, mouth->y - (game->floor - b.y - r)) <= 0.38 * h) {
            game->fetch->settled(now, true);
            game->fetch->caught(now);
            moment(stage, orders, facts, "glad");
        } else if (roll.still) {
            game->fetch->settled(now, std::fabs(b.x - game->home) > Games::FETCH::near * h);
        }
        break;
    }
    case FetchPhase::chase:
        if (walker.mode() == Mode::stand) {
            const double s = takeSpot(stage, *game, game->ball->x);
            const double d = std::fabs(walker.px - game->ball->x);
            // Half a height away is close enough. The second case is for a ball beyond where the
            // pet may stand: height 100, pet at its last spot 900, ball at 1030. The 130 is over
            // 50 but within 150, so it is taken; without this the pet would be sent to the same
            // spot again and again.
            if (d <= 0.5 * h || (std::fabs(walker.px - s) <= 2 && d <= 1.5 * h)) {
                game->fetch->caught(now);
                walkTo(orders, game->home, How::walk);
            } else {
                walkTo(orders, s, How::run);
            }
        }
        break;
    case FetchPhase::carry:
        if (walker.mode() == Mode::stand) {
            // Within 1 of home counts as there. Then the ball is laid beside the pet, and the
            // timer restarts so that a game playing by itself waits before the next throw.
            if (std::fabs(walker.px - game->home) > 1) {
                walkTo(orders, game->home, How::walk);
            } else {
                game->fetch->home(now);
                orders.apply(Order::Turn{0});
                game->ball = Games::Ball{std::clamp(walker.px + game->side * 0.35 * h, game->lo, game->hi), 0, 0, 0};
                game->player = now;
            }
        }
        break;
    default:
        break;
    }
    if (!game || !game->fetch || !game->ball) return;
    const auto drawn = stage.drawnNow();
    // A carried ball follows the mouth as drawn, slightly below it, and does not roll, so it adds
    // no spin. Without a known mouth or drawn place it is shown at its own position instead.
    if (game->fetch->phase == FetchPhase::carry && facts.mouth && drawn) {
        ballOut(stage, orders,
                StageBall{true, drawn->x + facts.mouth->x, drawn->y + facts.mouth->y + 0.4 * r, r, 1, false},
                false);
    } else {
        const bool take = game->fetch->open() || game->fetch->phase == FetchPhase::held;
        ballOut(stage, orders, StageBall{true, game->ball->x, game->floor - game->ball->y - r, r, 1, take}, true);
    }
}

void StageGames::copyFrame(const StageView& stage, Orders& orders) {
    if (!game || !game->copy) return;
    const double now = stage.now();
    auto& copy = *game->copy;
    // A game playing by itself gives the next right move every 0.3 seconds. The check against the
    // row's length keeps the index valid once all moves are in.
    if (games.player && copy.phase == Games::Copycat::Phase::answer && now - game->player > 0.3 &&
        copy.at < static_cast<int>(copy.row.size())) {
        game->player = now;
        (void)copy.heard(rawValue(copy.row[static_cast<std::size_t>(copy.at)]), now);
    }
    const int n = copy.phase == Games::Copycat::Phase::show ? copy.shown() : 0;
    // One hop each time the count of shown moves grows. Outside the show phase the count falls
    // back to 0, so the next row hops from its first move again.
    if (game->shownMoves < n && !stage.reducedMotion()) orders.apply(Order::Pose{"hop", 0.25, 0.4});
    game->shownMoves = n;
    std::string t = rowText(copy);
    // The row is said when it changes and again every 3 seconds while it stays. An empty text is
    // not said but is still remembered below, so the same row coming back later is said at once.
    if (!t.empty() && (t != game->text || now - game->textAt > 3)) {
        orders.apply(Order::Say{t, "line"});
        game->textAt = now;
    }
    game->text = std::move(t);
}

// While showing, only the moves shown so far appear. While answering, the whole row's length
// appears with a question mark for each move still to come: three moves with one answered give one
// sign and two question marks.
std::string StageGames::rowText(const Games::Copycat& copy) {
    using P = Games::Copycat::Phase;
    if (copy.phase != P::show && copy.phase != P::answer) return {};
    const int count = copy.phase == P::show ? std::min(copy.shown(), static_cast<int>(copy.row.size()))
                                            : static_cast<int>(copy.row.size());
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        const auto move = copy.row[static_cast<std::size_t>(i)];
        if (copy.phase == P::answer && i >= copy.at)
            text += '?';
        else
            text += Games::moveSigns[static_cast<std::size_t>(move)];
    }
    return text;
}

void StageGames::hideFrame(const StageView& stage, Orders& orders, const GameFacts&, Point at) {
    if (!game || !game->hide || !stage.walker()) return;
    const double now = stage.now();
    auto& hide = *game->hide;
    // Comes before the test below, so that if the arrival brings up the rock, it is set up in this
    // same frame.
    if (hide.phase == HidePhase::go && stage.walker()->mode() == Mode::stand) hide.arrived(now);
    // Runs once per hiding, as rock stays set until the out or found cue clears it. From here the
    // rock does the hiding, so the pet itself is drawn again, sitting and turned to the front.
    if (hideShowing(game->hide) && !game->rock) {
        game->rock = true;
        game->player = now;
        game->petHidden = false;
        orders.apply(Order::Rest{"sit"});
        orders.apply(Order::Turn{0});
    }
    if (games.player && hide.phase == HidePhase::hidden && now - game->player > 1.2) hide.found(now);
    if (game->rock) {
        const bool calm = stage.reducedMotion();
        // The rock starts 0.3 of the pet's height left of the feet: feet at 100 and height 200
        // give 40. With reduced motion it stands fully risen and still.
        game->rockAt = Rock{at.x - 0.3 * stage.shownHeight(), at.y, calm ? 1.0 : hide.risen(now),
                            calm ? 0.0 : hide.shake(now)};
    }
}

// ---- The record ----

void StageGames::record(const StageView& stage, FrameDescription& record) const {
    const auto o = origin(stage);
    // Asks for the ball on show and not for a game, because a loose ball rolls on after its game
    // is over. World places become window places by taking off the origin.
    if (games.ballNow && stage.walker()) {
        const auto& b = *games.ballNow;
        record.props.emplace_back("ball", "", b.x - o.x, b.y - o.y, 0, 2 * b.r, std::nullopt, "ball",
                                  FrameDescription::Numbers{{"spin", games.spin}, {"r", b.r}, {"a", b.alpha},
                                                            {"take", b.take ? 1.0 : 0.0}});
    }
    // The rock's place was stored in window coordinates by hideFrame, so no origin is taken off
    // here.
    if (game && game->rock)
        record.props.emplace_back("rock", "rock", game->rockAt.x, game->rockAt.y, 0, stage.shownHeight(),
                                  std::nullopt, "rock",
                                  FrameDescription::Numbers{{"prop", game->rockAt.prop},
                                                            {"shake", game->rockAt.shake},
                                                            {"progress", 0.0},
                                                            {"mound", 0.0}});
    // Only ever sets the flag, so a pet hidden for another reason stays hidden.
    if (game && game->petHidden) record.hidden = true;
    airRecord(stage, record);
}

} // namespace pelorix::Brain
