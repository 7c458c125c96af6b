// Games on the stage: a request for a game, its queue, a game's beginning and end, and the lines
// and set pieces the games share.
#include "games/StageGames.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

namespace {

using Mode = Placement::Walker::Mode;

constexpr std::string_view started = "started";
constexpr std::string_view declined = "declined";
constexpr std::string_view waits = "wait";

// False when there is no walker as well as when it is in another mode, so callers need no null
// check of their own.
bool walkerIs(const StageView& stage, Mode mode) { return stage.walker() && stage.walker()->mode() == mode; }

} // namespace

// begin fills at most one of the three optionals. A bug game fills none of them, so its score
// falls through to bugScore.
int StageGames::GameRun::score() const {
    if (fetch) return fetch->score;
    if (copy) return copy->score;
    if (hide) return hide->score;
    return bugScore;
}

// Passes a pause on to the game that holds the clock; a bug run has none of the three, so the call
// changes nothing in it.
void StageGames::GameRun::delay(double by) {
    if (fetch)
        fetch->delay(by);
    else if (copy)
        copy->delay(by);
    else if (hide)
        hide->delay(by);
}

StageGame StageGames::start(const StageView& stage, Orders& orders, const GameFacts& facts, Game name) {
    const double now = stage.now();
    // A waiting game that this request replaces is reported as declined. Asking again for the same
    // game sends no message and only renews its deadline.
    if (games.queued && games.queued->name != name) report(orders, games.queued->name, ActivityPhase::declined, 0);
    games.queued.reset();
    const auto answer = gameNow(stage, orders, facts, name);
    if (answer == waits) {
        // Asked at 100, the request is kept until 108; later drops it at the first try from then
        // on that still has to wait.
        games.queued = Queued{name, now + 8};
        games.queueAt = now + 0.2;
        return StageGame{name, ActivityPhase::started, 0};
    }
    return StageGame{name, answer == started ? ActivityPhase::started : ActivityPhase::declined, 0};
}

// Both start and later come through here. On a go it begins the game itself, so "started" means
// the run is already in place, while "wait" leaves the queueing to the caller.
std::string_view StageGames::gameNow(const StageView& stage, Orders& orders, const GameFacts& facts, Game name) {
    const auto& initial = stage.initial();
    if (!stage.walker() || !initial) return declined;
    const auto& walker = *stage.walker();
    const std::string_view state = stage.state() ? rawValue(*stage.state()) : std::string_view();
    const bool standing = walker.mode() == Mode::stand || walker.mode() == Mode::walk;
    const auto& occupancy = stage.occupancy();
    const bool busy = facts.busy || occupancy.carried();
    // A game counts as a scene whether the occupancy or the run itself shows it.
    const bool scene = occupancy.chore() || occupancy.ladder() || occupancy.scene() || occupancy.game() ||
                       game.has_value() || facts.choreQueued || facts.partnerBusy;
    switch (Games::gameAnswer(initial->mode, state, standing, busy, scene, facts.sulking())) {
    case Games::Answer::go:
        return begin(stage, orders, facts, name) ? started : declined;
    case Games::Answer::wait:
        return waits;
    case Games::Answer::scene:
        line(orders, "need.declined", false);
        return declined;
    case Games::Answer::sulk:
        line(orders, "sulk", false);
        return declined;
    case Games::Answer::no:
        break;
    }
    return declined;
}

void StageGames::later(const StageView& stage, Orders& orders, const GameFacts& facts) {
    if (!games.queued) return;
    // A copy, because the name and deadline are still needed after the queue is emptied below.
    const auto queued = *games.queued;
    const auto answer = gameNow(stage, orders, facts, queued.name);
    if (answer == waits && queued.until > stage.now()) return;
    // The request may have been replaced while it was tried; only the one tried is dropped.
    if (games.queued && games.queued->name == queued.name) games.queued.reset();
    // The shell was told "started" when the request was queued, so a refusal now needs a message
    // of its own, while a real start needs none.
    if (answer != started) report(orders, queued.name, ActivityPhase::declined, 0);
    // Only a request that ran out of time gets its line here; gameNow has already spoken for a
    // scene or a sulk.
    if (answer == waits) line(orders, "need.declined", false);
}

bool StageGames::begin(const StageView& stage, Orders& orders, const GameFacts& facts, Game name) {
    if (!stage.walker()) return false;
    const double now = stage.now();
    // A bug chase needs wings, full motion and the air free: asked before anything changes, so a
    // refused bug game leaves the lying ball and the serials as they were.
    if (name == Game::bug && (!facts.flies || stage.reducedMotion() || air.flight)) return false;
    // A new number for each run lets same() tell this game from an earlier one.
    const int serial = ++games.serial;
    games.loose.reset();
    ballOut(stage, orders, std::nullopt, true);
    // Caps fetch, copycat and hide at one round while the gamePlayer switch is on; the bug chase
    // takes no round count.
    const int most = games.player ? 1 : Games::GAME::rounds;

    orders.apply(Order::Turn{0});
    orders.apply(Order::Stop{});
    orders.apply(Order::Motion{"idle"});

    const auto& walker = *stage.walker();
    const double h = stage.shownHeight();
    // Read after the stop orders, so home and floor come from the walker as those orders left it.
    const double x = walker.px, y = walker.py;
    GameRun run;
    run.name = name;
    run.serial = serial;
    run.home = x;
    // The range has no width until a game widens it, which here only fetch does.
    run.lo = run.hi = x;
    run.side = 1;
    run.floor = y;
    run.player = now;
    run.bug = name == Game::bug;
    switch (name) {
    case Game::fetch: {
        const auto& v = walker.display().visible;
        const double r = Games::FETCH::ball * h;
        // Keeps the ball r inside both edges: a visible area from 0 to 1000 with r = 20 gives 20
        // to 980.
        run.lo = v.x + r;
        run.hi = v.x + v.w - r;
        // The ball goes to the side with more room, and a tie goes right. At x = 700 in an area
        // from 0 to 1000 there is 300 on the right and 700 on the left, so side is -1.
        run.side = (v.x + v.w - x) >= (x - v.x) ? 1 : -1;
        // Starts 0.35 heights from the pet, held within lo and hi: with x = 700, side = -1 and h =
        // 200 the ball lies at 630.
        run.ball = Games::Ball{std::min(run.hi, std::max(run.lo, x + 0.35 * run.side * h)), 0, 0, 0};
        run.fetch.emplace(now, most);
        break;
    }
    case Game::copycat:
        run.copy.emplace(now, facts.random ? *facts.random : Random([] { return 0.0; }), most);
        break;
    case Game::hide:
        run.hide.emplace(now, most);
        break;
    case Game::bug:
        break;
    }
    // Stored before the chase is started, so chaseBug runs with this game in place; a refusal
    // below takes it out again.
    game = std::move(run);
    if (name == Game::bug) {
        // Two draws, in this order: whether this bug tires, then its wobble.
        const bool caught = facts.draw() < Bug::BUG::odds;
        // World y grows downward, so the bug starts above the pet: y = 800 and h = 200 put it at
        // 580.
        Bug::Fly fly(now, x, y - 1.1 * h, h, caught, facts.random ? *facts.random : Random());
        if (!chaseBug(stage, orders, facts, std::move(fly), true)) {
            game.reset();
            return false;
        }
    }
    // Comes after the last point where begin can refuse, so a refused game never takes the
    // occupancy.
    orders.apply(Order::Occupy{Occupant::game});
    orders.apply(Order::Window{});
    return true;
}

void StageGames::end(const StageView& stage, Orders& orders, std::optional<ActivityPhase> phase) {
    if (!game) return;
    // The run is moved out and cleared first, so the calls below find no game running and a second
    // end returns at the guard.
    const GameRun run = std::move(*game);
    game.reset();
    const int score = run.score();
    letBallGo(stage, orders, run);
    orders.apply(Order::Rest{"idle"});
    if (walkerIs(stage, Mode::walk)) {
        orders.apply(Order::Stop{});
        orders.apply(Order::Motion{"idle"});
    }
    orders.apply(Order::Calm{stage.now() + 6});
    bool ok = score > 0;
    if (run.bug) {
        // Only a chase that belongs to the game is dropped; any other goes on.
        if (air.chased && air.chased->game) air.chased.reset();
        ok = run.bugDone;
    }
    // Only a declined phase overrides the result. A caller that passes done for a fetch with score
    // 0 still gets declined.
    const ActivityPhase word =
        phase == ActivityPhase::declined ? ActivityPhase::declined : ok ? ActivityPhase::done : ActivityPhase::declined;
    if (stage.occupancy().game()) orders.apply(Order::Occupy{Occupant::game, false});
    // The cap here and the floor in report keep the sent score within 0 to 99.
    report(orders, run.name, word, std::min(score, 99));
}

void StageGames::halt(const StageView& stage, Orders& orders) {
    if (!walkerIs(stage, Mode::walk)) return;
    orders.apply(Order::Stop{});
    orders.apply(Order::Motion{"idle"});
    orders.apply(Order::Calm{stage.now() + 6});
}

void StageGames::debugSwitch(std::string_view name, bool on) {
    // begin reads the switch, so a change counts from the next game and leaves a running one as it
    // is. Other names are ignored.
    if (name == "gamePlayer") games.player = on;
}

void StageGames::report(Orders& orders, Game name, ActivityPhase phase, int score) {
    orders.apply(Order::Message{Bridge::StageMessage(StageGame{name, phase, std::max(0, score)})});
}

void StageGames::line(Orders& orders, std::string_view moment, bool first) {
    orders.apply(Order::Line{std::string(moment), first});
}

void StageGames::sound(Orders& orders, std::string_view name) { orders.apply(Order::Sound{std::string(name)}); }

void StageGames::moment(const StageView& stage, Orders& orders, const GameFacts& facts, std::string_view name) {
    const double h = stage.shownHeight();
    const bool calm = stage.reducedMotion();
    const auto drawn = stage.drawnNow();
    // Falls back to the anchor of the stage's size when nothing is drawn; the head in turn falls
    // back to one height above the feet.
    const Point feet = drawn ? Point{drawn->ax, drawn->ay} : Point{stage.size().ax, stage.size().ay};
    const Point head = facts.head.value_or(Point{feet.x, feet.y - h});
    // With the feet at y = 300, h = 200 and no head known, the head is at 100 and the burst at 84.
    const Point at{head.x, head.y - 0.08 * h};
    if (name == "glad") {
        orders.apply(Order::BurstAt{"hearts", calm ? 1.0 : 7.0, at.x, at.y});
        sound(orders, "happy");
    } else if (name == "yawn") {
        orders.apply(Order::Pose{"yawn", 0.8, 1.4});
        sound(orders, "sleepy");
    } else if (name == "laugh") {
        // Reduced motion drops the hop but keeps a smaller burst and the sound.
        if (!calm) orders.apply(Order::Pose{"hop", 0.35, 0.45});
        orders.apply(Order::BurstAt{"sparkles", calm ? 1.0 : 3.0, at.x, at.y});
        sound(orders, "happy");
    } else if (name == "puff") {
        orders.apply(Order::BurstAt{"puff", calm ? 1.0 : 2.0, feet.x + facts.feetShift.x - 0.12 * h,
                                    feet.y + facts.feetShift.y - 0.5 * h});
    }
}

void StageGames::stateChanged(const StageView& stage, Orders& orders, const GameFacts& facts) {
    if (game) {
        const auto state = stage.state();
        const double now = stage.now();
        if (state == PetState::hidden) {
            // Only the first hidden state sets the time, so a repeated one does not shorten the
            // absence.
            if (!game->away) game->away = now;
        } else if (state == PetState::idle || state == PetState::active) {
            if (game->away) {
                const double d = now - *game->away;
                game->away.reset();
                // An absence of 90 s shifts the game's clock by 90 s and play goes on, as it does
                // at exactly 120; anything longer ends the game as declined.
                if (d > 120) {
                    end(stage, orders, ActivityPhase::declined);
                } else {
                    game->delay(d);
                }
            }
        } else {
            // Any other state, or none at all, ends the game and lets its result decide the phase.
            end(stage, orders);
        }
    }
    // Runs last, so a waiting request is tried after a game ended above has already been cleared.
    later(stage, orders, facts);
}

} // namespace pelorix::Brain
