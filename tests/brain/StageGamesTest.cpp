// Games and flight on the stage, through the shell's messages and the frame step.
#include "StageSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using S = Bridge::StageMessage;
using Mode = Placement::Walker::Mode;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Copies the messages of one type in the order they were sent, so back() on the result is the
// latest one. Callers check for an empty result first where the message may not have come.
template <class C> std::vector<C> all(const std::vector<S>& messages) {
    std::vector<C> out;
    for (const auto& m : messages)
        if (const auto* c = m.as<C>()) out.push_back(*c);
    return out;
}

// A started stage together with its clock and everything it has sent. Messages leave the stage
// through take(), which also appends them to `heard`; since frames() drains after each step, a
// test that wants the history reads `heard`, while calling take() directly gives just what came
// since the last drain.
struct Play {
    std::unique_ptr<Stage> stage;
    double t = 0;
    std::vector<S> heard;

    explicit Play(std::map<std::string, std::string, std::less<>> files = goodFiles(), bool reduced = false,
                  bool debug = false) {
        stage = stageFrom(files, reduced);
        // The order matters for the tests: init, world and state come first, and only then is
        // there a window request to answer. A stage that has had init alone declines its games.
        stage->receive(M::Init{"show", debug, 140, "fox", 800, 900, -1}, 0);
        stage->receive(world(), 0);
        stage->receive(state("idle"), 0);
        // The shell places the window the stage asked for.
        placeAsAsked();
        // No random walk gets in the way of what a test sets up.
        stage->receive(M::Wander{false}, 0);
        // The pet's greeting plays out first.
        for (int i = 0; i < 40 && (stage->life().running || stage->view().body().busy(false)); ++i) frames(0.25);
        // Moves the greeting's messages out of the stage, so a test's first own take() starts
        // empty. They do stay in `heard`.
        take();
    }
    // Answers the stage's window request with exactly the frame it asked for, at the current time;
    // without a request it does nothing.
    void placeAsAsked() {
        if (const auto& a = stage->view().asked()) stage->receive(M::Placed{a->x, a->y, a->w, a->h, 2}, t);
    }
    std::vector<S> take() {
        auto out = stage->takeMessages();
        heard.insert(heard.end(), out.begin(), out.end());
        return out;
    }
    // The answer to a request is the return value of receive(), not a queued message. That is why
    // a "started" seen here does not show up in `heard`, where tests find only what the stage
    // reports later.
    StageGame game(SoloGame name) {
        const auto reply = stage->receive(M::Game{std::string(rawValue(name))}, t);
        EXPECT_TRUE(reply && reply->as<StageGame>());
        return reply && reply->as<StageGame>() ? *reply->as<StageGame>() : StageGame{};
    }
    // Steps the clock frame by frame and returns the last frame's record. After each step the
    // window is placed as asked, so the next frame already runs with the new window, and the
    // messages are drained.
    FrameDescription frames(double seconds, double fps = 60) {
        FrameDescription last;
        const double end = t + seconds;
        // The small margin absorbs rounding in the summed time: 0.25 s at 60 fps is 15 steps, and
        // a sum a hair below the end must not cause a sixteenth.
        while (t < end - 1e-9) {
            t += 1 / fps;
            last = stage->frame(t, 1000 / fps);
            placeAsAsked();
            take();
        }
        return last;
    }
    // Dereferences without a check, so the stage must already have a walker.
    const Placement::Walker& walker() const { return *stage->view().walker(); }
};

// Tells whether the numbers looked at here are free of NaN and infinity. Optional ones count only
// when present, so a frame without props, spin or air passes.
bool finiteRecord(const FrameDescription& f) {
    const auto ok = [](double v) { return std::isfinite(v); };
    if (!ok(f.place.feetX) || !ok(f.place.feetY) || !ok(f.place.facing)) return false;
    for (const auto& p : f.props) {
        if (!ok(p.x) || !ok(p.y) || !ok(p.height)) return false;
        if (p.numbers)
            for (const auto& [k, v] : *p.numbers)
                if (!ok(v)) return false;
    }
    for (const auto& e : f.effects)
        if (!ok(e.x) || !ok(e.y)) return false;
    if (f.poses.spin && !ok(*f.poses.spin)) return false;
    if (f.air && !ok(f.air->amount)) return false;
    return true;
}

// Returns a copy of the first prop with this id. Callers pass the temporary that frames() returns,
// so a pointer into the frame would dangle.
std::optional<FrameDescription::Prop> propOf(const FrameDescription& f, std::string_view id) {
    for (const auto& p : f.props)
        if (p.id == id) return p;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Starting and ending

TEST(StageGames, FetchStopsAWalkingPetAndLaysTheBallOnTheRoomierSide) {
    Play play;
    play.stage->receive(M::Walk{300}, 0);
    play.frames(0.3);
    // Makes sure the pet really walks, or the later check for standing would prove nothing.
    ASSERT_EQ(play.walker().mode(), Mode::walk);
    const auto answer = play.game(SoloGame::fetch);
    EXPECT_EQ(answer.phase, ActivityPhase::started);
    EXPECT_EQ(play.walker().mode(), Mode::stand);
    EXPECT_EQ(play.walker().facing(), 0);
    ASSERT_TRUE(play.stage->games().game);
    const auto& run = *play.stage->games().game;
    ASSERT_TRUE(run.ball);
    const double x = play.walker().px;
    // Room to the right is 1440 - x, room to the left is x; equal room goes to the right.
    const double side = (1440 - x) >= x ? 1 : -1;
    EXPECT_EQ(run.side, side);
    // The ball lies 0.35 of the pet's size away: 0.35 * 140 = 49 to the chosen side, and the next
    // two checks keep that point within the game's bounds.
    EXPECT_NEAR(run.ball->x, x + 0.35 * side * 140, 1e-9);
    EXPECT_GE(run.ball->x, run.lo);
    EXPECT_LE(run.ball->x, run.hi);
    EXPECT_TRUE(play.stage->view().occupancy().game());
}

TEST(StageGames, TheBallIsTakenWhereTheShellDrawsIt) {
    Play play;
    play.game(SoloGame::fetch);
    const auto f = play.frames(0.1);
    const auto balls = all<StageBall>(play.heard);
    ASSERT_FALSE(balls.empty());
    const auto ball = balls.back();
    ASSERT_TRUE(ball.on);
    EXPECT_TRUE(ball.take);
    // The shell puts the ball's panel around (x, y) on the desktop; the frame record draws the prop at
    // the window's origin plus the prop's place: the same point.
    const auto prop = propOf(f, "ball");
    ASSERT_TRUE(prop);
    EXPECT_NEAR(f.place.windowX.value_or(nan) + prop->x, ball.x, 0.01);
    EXPECT_NEAR(f.place.windowY.value_or(nan) + prop->y, ball.y, 0.01);
    // The ball rests on the floor: its centre one radius above the feet.
    const auto& run = *play.stage->games().game;
    // y grows downwards, so one radius above the floor is floor - r.
    EXPECT_NEAR(ball.y, run.floor - ball.r, 0.01);
    // A press there, relayed as the shell relays it (minus the pet window's frame), picks it up.
    const auto placed = play.stage->heardPlaced();
    // Button positions are relative to the pet's window while the ball message uses desktop
    // coordinates, hence the subtraction of the placed origin.
    play.stage->receive(M::Button{true, ball.x - placed.x, ball.y - placed.y}, play.t);
    EXPECT_TRUE(play.stage->games().game->held);
    EXPECT_EQ(play.stage->games().game->fetch->phase, Games::Fetch::Phase::held);
}

TEST(StageGames, AThrowSendsThePetAfterTheBallAndItComesBackWithIt) {
    Play play(goodFiles(), /*reduced*/ true);
    play.game(SoloGame::fetch);
    play.frames(0.1);
    const auto ball = all<StageBall>(play.heard).back();
    const auto placed = play.stage->heardPlaced();
    double x = ball.x - placed.x, y = ball.y - placed.y;
    // The press must land on the ball, as only a held ball can be thrown by the drag that follows.
    play.stage->receive(M::Button{true, x, y}, play.t);
    // A fast drag to the right, then the release.
    for (int i = 1; i <= 6; ++i) {
        // Six moves of 30, each 10 ms apart, make 180 in 0.06 s, a speed of 3000 per second.
        x += 30;
        play.stage->cursor(x, y, i, play.t + 0.01 * i);
    }
    // Brings the clock up to the last cursor sample (0.01 * 6), so the release follows the drag
    // without a gap or a step back in time.
    play.t += 0.06;
    play.stage->receive(M::Button{false, x, y}, play.t);
    ASSERT_TRUE(play.stage->games().game);
    EXPECT_EQ(play.stage->games().game->fetch->phase, Games::Fetch::Phase::fly);
    // Copied now because the game, and its home with it, may be gone after a later frame.
    const double home = play.stage->games().game->home;
    double farthest = 0;
    bool carried = false;
    // Runs until the first point is scored, for at most 400 * 0.05 = 20 s, so a ball that never
    // comes back fails the checks below and does not loop forever.
    for (int i = 0; i < 400 && play.stage->games().game && play.stage->games().game->fetch->score == 0; ++i) {
        play.frames(0.05);
        // The game can end within the frames just run; reading it below would then dereference
        // nothing.
        if (!play.stage->games().game) break;
        farthest = std::max(farthest, std::fabs(play.walker().px - home));
        carried = carried || play.stage->games().game->fetch->phase == Games::Fetch::Phase::carry;
    }
    // The pet must have gone farther than its own size of 140, so a throw that drops at its feet
    // does not count.
    EXPECT_GT(farthest, 140);
    EXPECT_TRUE(carried);
    ASSERT_TRUE(play.stage->games().game);
    EXPECT_EQ(play.stage->games().game->fetch->score, 1);
    EXPECT_NEAR(play.walker().px, home, 1.01);
}

TEST(StageGames, TheAutomaticPlayerEndsAFetchAfterOneRoundWithDone) {
    Play play(goodFiles(), true);
    play.stage->receive(M::DebugSwitch{"gamePlayer", true}, 0);
    play.game(SoloGame::fetch);
    // The cap is 120 * 0.25 = 30 s; a game still running then fails the next expectation.
    for (int i = 0; i < 120 && play.stage->games().game; ++i) {
        const auto f = play.frames(0.25);
        ASSERT_TRUE(finiteRecord(f));
    }
    EXPECT_FALSE(play.stage->games().game);
    const auto games = all<StageGame>(play.heard);
    ASSERT_FALSE(games.empty());
    // The whole message is compared: the game's name, its end as done and the one round played.
    EXPECT_EQ(games.back(), (StageGame{SoloGame::fetch, ActivityPhase::done, 1}));
    EXPECT_TRUE(play.stage->view().occupancy().free());
    // The ball is left lying, then fades and goes off.
    EXPECT_TRUE(play.stage->games().games.loose);
    // The ball outlives the game and needs frames to fade. After 12 s it must be gone both from
    // the stage's state and, by the last ball message, from the shell.
    play.frames(12);
    EXPECT_FALSE(play.stage->games().games.loose);
    EXPECT_FALSE(all<StageBall>(play.heard).back().on);
}

TEST(StageGames, ABusyPetQueuesTheGameAndStartsItOnceFree) {
    Play play;
    play.stage->occupy(Occupant::carried);
    // A queued game is already answered with "started"; the two checks below show that it only
    // waits and does not run yet.
    EXPECT_EQ(play.game(SoloGame::hide).phase, ActivityPhase::started);
    EXPECT_FALSE(play.stage->games().game);
    EXPECT_TRUE(play.stage->games().games.queued);
    play.frames(1);
    play.stage->occupy(Occupant::free);
    // Nothing but the frame step starts the queued game, so the pet being free is not enough
    // without these frames.
    play.frames(0.3);
    EXPECT_TRUE(play.stage->games().game);
    EXPECT_FALSE(play.stage->games().games.queued);
    // The request was answered when it was made. The real start must not send a second answer.
    EXPECT_TRUE(all<StageGame>(play.heard).empty());
}

TEST(StageGames, AQueuedGameLapsesAfterEightSecondsWithDeclined) {
    Play play;
    play.stage->occupy(Occupant::carried);
    play.game(SoloGame::copycat);
    // Empties the lines said so far, so the one looked for below must come from the lapse.
    play.stage->takeSaid();
    // Half a second past the limit of eight, with the pet occupied all along so that the game
    // cannot start instead.
    play.frames(8.5);
    EXPECT_FALSE(play.stage->games().games.queued);
    EXPECT_EQ(all<StageGame>(play.heard), (std::vector<StageGame>{{SoloGame::copycat, ActivityPhase::declined, 0}}));
    const auto said = play.stage->takeSaid();
    EXPECT_NE(std::find(said.begin(), said.end(), "need.declined"), said.end());
}

// The queue holds one game. Asking for the same one again changes nothing, while a different one
// takes its place and the displaced game gets its "declined", so each request the shell made has
// an outcome.
TEST(StageGames, ANewRequestDeclinesTheQueuedOneFirst) {
    Play play;
    play.stage->occupy(Occupant::carried);
    play.game(SoloGame::fetch);
    play.game(SoloGame::fetch); // the same again: no "declined"
    EXPECT_TRUE(all<StageGame>(play.take()).empty());
    play.game(SoloGame::hide);
    EXPECT_EQ(all<StageGame>(play.take()), (std::vector<StageGame>{{SoloGame::fetch, ActivityPhase::declined, 0}}));
    EXPECT_EQ(play.stage->games().games.queued->name, SoloGame::hide);
}

// Unlike a carried pet, which queues a request, these four situations refuse it outright. The pet
// says so aloud only when it is awake and in view; asleep or hidden it declines in silence.
TEST(StageGames, RefusalsAreAnswersAndLeaveNoGame) {
    struct Case {
        const char* what;
        std::function<void(Play&)> set;
        SoloGame game;
        bool saysDeclined;
    };
    const std::vector<Case> cases{
        {"a chore runs", [](Play& p) { p.stage->occupy(Occupant::chore); }, SoloGame::copycat, true},
        {"a scene plays", [](Play& p) { p.stage->occupy(Occupant::scene); }, SoloGame::fetch, true},
        {"asleep", [](Play& p) { p.stage->receive(state("asleepIdle"), 0); }, SoloGame::hide, false},
        {"hidden", [](Play& p) { p.stage->receive(state("hidden"), 0); }, SoloGame::fetch, false},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh stage, because the occupant or state set by one would
        // decide the next.
        Play play;
        c.set(play);
        play.stage->takeSaid();
        EXPECT_EQ(play.game(c.game).phase, ActivityPhase::declined) << c.what;
        EXPECT_FALSE(play.stage->games().game) << c.what;
        EXPECT_FALSE(play.stage->games().games.queued) << c.what;
        const auto said = play.stage->takeSaid();
        EXPECT_EQ(std::find(said.begin(), said.end(), "need.declined") != said.end(), c.saysDeclined) << c.what;
    }
}

// A running game is a refusal, not a reason to queue: the newcomer is declined and the first game
// keeps its place.
TEST(StageGames, ARequestWhileAGameRunsIsDeclinedAndTheGameGoesOn) {
    Play play;
    play.game(SoloGame::fetch);
    play.stage->takeSaid();
    EXPECT_EQ(play.game(SoloGame::copycat).phase, ActivityPhase::declined);
    EXPECT_EQ(play.stage->games().game->name, SoloGame::fetch);
    const auto said = play.stage->takeSaid();
    EXPECT_NE(std::find(said.begin(), said.end(), "need.declined"), said.end());
}

// Uses a bare stage, since Play's constructor would already have initialised and placed it.
TEST(StageGames, BeforeInitOrPlacementEveryGameIsDeclined) {
    auto stage = stageFrom(goodFiles());
    for (const auto g : Games::games) {
        const auto reply = stage->receive(M::Game{std::string(rawValue(g))}, 0);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->as<StageGame>()->phase, ActivityPhase::declined);
    }
    // Init alone is still too early: without a world and a placed window the game is declined as
    // before.
    stage->receive(init(), 0);
    const auto reply = stage->receive(M::Game{"fetch"}, 0);
    EXPECT_EQ(reply->as<StageGame>()->phase, ActivityPhase::declined);
    EXPECT_TRUE(stage->takeSaid().empty());
    // An unknown name gets no reply at all, which the shell can tell from a "declined".
    EXPECT_FALSE(stage->receive(M::Game{"chess"}, 0));
}

// Reaches the refusal in two ways: with a fox that has no flight, and with the ordinary fox under
// reduced motion. In both, the refusal has to come before anything of the earlier game is touched,
// so the lying ball and the serial stay as they were.
TEST(StageGames, ARefusedBugGameLeavesTheLyingBallAndTheSerialAlone) {
    auto files = goodFiles();
    auto fox = nlohmann::json::parse(files["data/characters/fox.json"]);
    // A null entry replaces the fox's flight data and leaves the rest of the character as it was.
    fox["flight"] = nullptr;
    files["data/characters/fox.json"] = fox.dump();
    for (const bool reduced : {false, true}) {
        Play play(reduced ? goodFiles() : files, reduced);
        play.stage->receive(M::DebugSwitch{"gamePlayer", true}, 0);
        play.game(SoloGame::fetch);
        // The automatic player finishes the fetch within at most 80 * 0.25 = 20 s, which leaves
        // the ball on the floor.
        for (int i = 0; i < 80 && play.stage->games().game; ++i) play.frames(0.25);
        ASSERT_TRUE(play.stage->games().games.loose);
        const int serial = play.stage->games().games.serial;
        EXPECT_EQ(play.game(SoloGame::bug).phase, ActivityPhase::declined);
        EXPECT_TRUE(play.stage->games().games.loose);
        EXPECT_EQ(play.stage->games().games.serial, serial);
    }
}

TEST(StageGames, AComeEndsTheGame) {
    Play play;
    play.game(SoloGame::copycat);
    play.stage->receive(M::Come{200, 0}, play.t);
    EXPECT_FALSE(play.stage->games().game);
    // An interrupted game ends as "declined" with a score of 0, and exactly one such message is
    // sent.
    EXPECT_EQ(all<StageGame>(play.take()), (std::vector<StageGame>{{SoloGame::copycat, ActivityPhase::declined, 0}}));
}

// The two absences lie on either side of the limit of 120 s: after 100 s the game goes on, after
// 130 s it is over.
TEST(StageGames, APauseResumesWithTimesShiftedOrDeclinesAfterTwoMinutes) {
    for (const double away : {100.0, 130.0}) {
        Play play;
        play.game(SoloGame::hide);
        const double since = play.stage->games().game->hide->since;
        play.stage->receive(state("hidden"), play.t);
        // The clock jumps without a frame step, so the stage learns of the absence only from the
        // times of the two state messages.
        play.t += away;
        play.stage->receive(state("idle"), play.t);
        if (away <= 120) {
            ASSERT_TRUE(play.stage->games().game);
            // The start time moves by the length of the pause, so the time away does not count as
            // time spent hiding.
            EXPECT_NEAR(play.stage->games().game->hide->since, since + away, 1e-9);
        } else {
            EXPECT_FALSE(play.stage->games().game);
            EXPECT_EQ(all<StageGame>(play.take()).back().phase, ActivityPhase::declined);
        }
    }
}

TEST(StageGames, FallingAsleepEndsTheGame) {
    Play play;
    play.game(SoloGame::fetch);
    play.stage->receive(state("asleepPresent"), play.t);
    EXPECT_FALSE(play.stage->games().game);
}

// ---------------------------------------------------------------------------------------------------
// Bad input

TEST(StageGames, ThrowsThatAreNoNumbersOrHugeLeaveEveryFrameFinite) {
    // The bad values are used both as positions and as a time. The huge ones are finite
    // themselves, but the difference between 1e308 and -1e308 already overflows to infinity, so
    // checking the input alone for finiteness would not cover every sum made from it.
    for (const double v : {nan, inf, 1e308, -1e308}) {
        Play play;
        play.game(SoloGame::fetch);
        play.frames(0.1);
        const auto ball = all<StageBall>(play.heard).back();
        const auto placed = play.stage->heardPlaced();
        play.stage->receive(M::Button{true, ball.x - placed.x, ball.y - placed.y}, play.t);
        // A sound sample comes first, so the bad ones that follow are measured against a real
        // position.
        play.stage->cursor(ball.x - placed.x, ball.y - placed.y, 1, play.t);
        play.stage->cursor(v, v, 2, play.t + 0.01);
        play.stage->cursor(1e300, -1e300, 3, play.t + 0.02);
        // Here the position is fine and the time is the bad value, which would spoil any speed
        // worked out from it.
        play.stage->cursor(5, 5, 4, v);
        play.stage->receive(M::Button{false, v, v}, play.t + 0.03);
        // Follows the throw for 20 * 0.25 = 5 s, because a bad number may surface only some frames
        // after the release.
        for (int i = 0; i < 20; ++i) {
            const auto f = play.frames(0.25);
            ASSERT_TRUE(finiteRecord(f)) << v;
        }
        // The ball messages go to the shell apart from the frame record, so finiteRecord does not
        // see them.
        for (const auto& b : all<StageBall>(play.heard)) {
            EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y)) << v;
        }
    }
}

// Sends 3000 cursor moves and alternating presses and releases, one pair per millisecond, with a
// frame after each sixteenth, about the 60 fps the stage normally gets. The game must still come
// to an end by itself.
TEST(StageGames, AThousandPointerTextsASecondLeaveNoStuckGame) {
    Play play;
    play.game(SoloGame::hide);
    for (int i = 0; i < 3000; ++i) {
        const double at = play.t + i * 0.001;
        // The remainders keep the pointer inside 300 by 200 while it jumps: x goes 0, 37, 74 and
        // so on, and wraps from 296 to 33.
        play.stage->cursor(std::fmod(i * 37.0, 300), std::fmod(i * 13.0, 200), i, at);
        play.stage->receive(M::Button{i % 2 == 0, std::fmod(i * 7.0, 300), 100}, at);
        if (i % 16 == 0) play.frames(1.0 / 60);
    }
    // Gives the game up to 200 * 0.5 = 100 s to finish without further input.
    for (int i = 0; i < 200 && play.stage->games().game; ++i) ASSERT_TRUE(finiteRecord(play.frames(0.5)));
    EXPECT_FALSE(play.stage->games().game);
    // A later request is answered.
    EXPECT_EQ(play.game(SoloGame::fetch).phase, ActivityPhase::started);
}

// ---------------------------------------------------------------------------------------------------
// Copycat, hide and seek

TEST(StageGames, TheRowIsWrittenInSignsAndQuestionMarks) {
    // Built directly, without a stage, because the text depends only on the fields set below; the
    // constant source of draws does not matter, as the row is overwritten.
    Games::Copycat copy(0, [] { return 0.0; }, 3);
    copy.row = {Games::Move::pet, Games::Move::poke, Games::Move::treat};
    copy.phase = Games::Copycat::Phase::answer;
    // One move is already answered: the first entry shows its sign, and the second and third stay
    // question marks so the row does not give the solution away.
    copy.at = 1;
    EXPECT_EQ(StageGames::rowText(copy), "\u270B ? ?");
    copy.phase = Games::Copycat::Phase::intro;
    EXPECT_EQ(StageGames::rowText(copy), "");
}

TEST(StageGames, AnUnchangedRowIsPutInTheBubbleAgainEveryThreeSeconds) {
    Play play;
    play.game(SoloGame::copycat);
    // Waits at most 10 s for the pet to finish showing the row; nobody answers, so the row then
    // stays unchanged.
    for (int i = 0; i < 100 && play.stage->games().game->copy->phase != Games::Copycat::Phase::answer; ++i)
        play.frames(0.1);
    ASSERT_EQ(play.stage->games().game->copy->phase, Games::Copycat::Phase::answer);
    const double at = play.stage->games().game->textAt;
    play.frames(2.5);
    // After 2.5 s the text must not have been written again, so the time is exactly the same
    // number; one more second makes 3.5 s and passes the three-second mark.
    EXPECT_EQ(play.stage->games().game->textAt, at);
    play.frames(1);
    EXPECT_GT(play.stage->games().game->textAt, at);
    ASSERT_TRUE(play.stage->speech().bubble.shown());
}

TEST(StageGames, TheAutomaticPlayerWinsARoundOfEachGame) {
    for (const auto g : {SoloGame::copycat, SoloGame::hide}) {
        Play play;
        play.stage->receive(M::DebugSwitch{"gamePlayer", true}, 0);
        play.game(g);
        // Both flags gather over the whole game, as the rock and the hiding show in some frames
        // only. Compared with the game's name at the end, they must be true for hide and stay
        // false for copycat.
        bool rock = false, hidden = false;
        for (int i = 0; i < 400 && play.stage->games().game; ++i) {
            const auto f = play.frames(0.1);
            ASSERT_TRUE(finiteRecord(f));
            rock = rock || propOf(f, "rock").has_value();
            hidden = hidden || f.hidden.value_or(false);
        }
        EXPECT_FALSE(play.stage->games().game);
        EXPECT_EQ(all<StageGame>(play.heard).back(), (StageGame{g, ActivityPhase::done, 1}));
        EXPECT_EQ(rock, g == SoloGame::hide);
        EXPECT_EQ(hidden, g == SoloGame::hide);
    }
}

TEST(StageGames, UnderReducedMotionTheRockStandsStill) {
    Play play(goodFiles(), true);
    play.game(SoloGame::hide);
    std::optional<FrameDescription::Prop> rock;
    // Stops at the first frame that holds the rock, so the checks below see it right as it
    // appears, when any movement of its entrance would show.
    for (int i = 0; i < 200 && !rock; ++i) rock = propOf(play.frames(0.1), "rock");
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->numbers->at("prop"), 1);
    EXPECT_EQ(rock->numbers->at("shake"), 0);
}

// ---------------------------------------------------------------------------------------------------
// The ball left lying

TEST(StageGames, ABallEndedInTheMouthDropsOutAsSoonAsThePetStands) {
    Play play(goodFiles(), true);
    play.stage->receive(M::DebugSwitch{"gamePlayer", true}, 0);
    play.game(SoloGame::fetch);
    // Steps single frames so that the loop stops on the very frame where carrying begins; longer
    // steps could run past it and let the pet deliver the ball.
    for (int i = 0; i < 2000 && play.stage->games().game &&
                    play.stage->games().game->fetch->phase != Games::Fetch::Phase::carry;
         ++i)
        play.frames(1.0 / 60);
    ASSERT_TRUE(play.stage->games().game);
    // Calls the pet to the spot where it already is, which ends the game without a walk, so the
    // ball can drop on the next frame.
    play.stage->receive(M::Come{play.walker().px, 0}, play.t);
    ASSERT_TRUE(play.stage->games().games.loose);
    // For this moment the loose ball is still in the mouth; it is the frame step, not the end of
    // the game, that lets it go.
    EXPECT_TRUE(play.stage->games().games.loose->ball.riding());
    play.frames(1.0 / 60);
    ASSERT_TRUE(play.stage->games().games.loose);
    EXPECT_FALSE(play.stage->games().games.loose->ball.riding());
    // Under reduced motion it drops straight down.
    EXPECT_EQ(play.stage->games().games.loose->ball.ball->vx, 0);
}

// ---------------------------------------------------------------------------------------------------
// Flight and the bug chase

TEST(StageGames, UnderReducedMotionNothingFlies) {
    Play play(goodFiles(), true, /*debug*/ true);
    play.stage->receive(M::FlyNow{}, play.t);
    play.frames(1);
    // Neither a debug request nor the bug game may start a flight, so both ways into the air are
    // tried.
    EXPECT_FALSE(play.stage->games().air.flight);
    EXPECT_NE(play.walker().mode(), Mode::fly);
    EXPECT_EQ(play.game(SoloGame::bug).phase, ActivityPhase::declined);
}

// The window has to be big enough before the pet leaves the ground and may shrink only after it
// has landed, or the pet would be cut off at the edge. The test follows the requested width
// through crouch, flight and landing.
TEST(StageGames, ADebugFlightGrowsTheWindowFirstFliesAndLandsAndShrinksItAfter) {
    Play play(goodFiles(), false, /*debug*/ true);
    // The greeting's particles are gone and the room they opened is shut again.
    play.frames(8);
    const double ownWidth = Placement::windowSize(140, 1).w;
    ASSERT_EQ(play.stage->view().asked()->w, ownWidth);
    const double flightWidth = play.stage->games().flightWindow(play.stage->view()).w;
    play.stage->receive(M::FlyNow{}, play.t);
    // The flight exists as soon as the message is handled, before any frame has run.
    ASSERT_TRUE(play.stage->games().air.flight);
    // Crouched, still on the ground, and the window already grown.
    EXPECT_EQ(play.stage->view().asked()->w, flightWidth);
    EXPECT_NE(play.walker().mode(), Mode::fly);
    play.frames(0.5);
    EXPECT_EQ(play.walker().mode(), Mode::fly);
    bool airborne = false;
    for (int i = 0; i < 600 && play.stage->games().air.flight; ++i) {
        const auto f = play.frames(0.1);
        ASSERT_TRUE(finiteRecord(f));
        // The record must show the pet well off the ground at least once; the walker's mode alone
        // would not prove that it is drawn in the air.
        airborne = airborne || (f.air && f.air->amount > 0.5);
        // Never shrunk while in the air.
        if (play.stage->games().air.flight) {
            EXPECT_GE(play.stage->view().asked()->w, flightWidth);
        }
    }
    EXPECT_TRUE(airborne);
    EXPECT_FALSE(play.stage->games().air.flight);
    EXPECT_EQ(play.walker().mode(), Mode::stand);
    play.frames(6);
    EXPECT_EQ(play.stage->view().asked()->w, ownWidth);
    // After a flight the wait for the next is at least 480 s, or eight minutes; a missing wait
    // counts as 0 and fails.
    EXPECT_GE(play.stage->games().air.wait.value_or(0), 480);
}

TEST(StageGames, TheBugGameFliesAfterTheBugAndEndsWhenItIsOver) {
    Play play;
    EXPECT_EQ(play.game(SoloGame::bug).phase, ActivityPhase::started);
    ASSERT_TRUE(play.stage->games().air.chased);
    // Marks the bug as belonging to the game, as opposed to one chased in a flight of the pet's
    // own.
    EXPECT_TRUE(play.stage->games().air.chased->game);
    bool bugDrawn = false;
    for (int i = 0; i < 300 && play.stage->games().game; ++i) {
        const auto f = play.frames(0.1);
        ASSERT_TRUE(finiteRecord(f));
        bugDrawn = bugDrawn || propOf(f, "bug").has_value();
    }
    EXPECT_TRUE(bugDrawn);
    EXPECT_FALSE(play.stage->games().game);
    EXPECT_FALSE(play.stage->games().air.chased);
    const auto last = all<StageGame>(play.heard).back();
    EXPECT_EQ(last.name, SoloGame::bug);
    // Whether the pet catches the bug is left open; the test asks only that the last message
    // reports an end.
    EXPECT_NE(last.phase, ActivityPhase::started);
    // The game can be over while the pet is still in the air, so it gets five seconds to land.
    play.frames(5);
    EXPECT_FALSE(play.stage->games().air.flight);
    EXPECT_EQ(play.walker().mode(), Mode::stand);
}

TEST(StageGames, AGameAskedDuringAFlightOfItsOwnLandsThePet) {
    // Draws above the bug's share fly a route.
    auto setup = StageFolder::setup(StageFolder::inMemory(goodFiles()), "fox", false, [] { return 0.9; });
    ASSERT_TRUE(setup);
    Play play;
    // Replaces the stage Play had started with one whose draws are all 0.9, then repeats the start
    // by hand, this time with the debug flag set. The clock in `play` keeps its time from the
    // first stage.
    play.stage = Stage::make(std::move(*setup));
    play.stage->receive(M::Init{"show", true, 140, "fox", 800, 900, -1}, 0);
    play.stage->receive(world(), 0);
    play.stage->receive(state("idle"), 0);
    play.placeAsAsked();
    play.stage->receive(M::Wander{false}, 0);
    for (int i = 0; i < 40 && (play.stage->life().running || play.stage->view().body().busy(false)); ++i) play.frames(0.25);
    play.stage->receive(M::FlyNow{}, play.t);
    ASSERT_TRUE(play.stage->games().air.flight);
    play.frames(1);
    ASSERT_EQ(play.walker().mode(), Mode::fly);
    // Where the pet is when the request comes. It must land within one pet size, 140, of this
    // point and not finish its route first.
    const double x = play.walker().px;
    EXPECT_EQ(play.game(SoloGame::fetch).phase, ActivityPhase::started);
    EXPECT_TRUE(play.stage->games().games.queued);
    // Allows 10 s, but a queued game lapses after eight, so the landing must come sooner for the
    // last check to hold.
    for (int i = 0; i < 100 && play.stage->games().air.flight; ++i) play.frames(0.1);
    EXPECT_FALSE(play.stage->games().air.flight);
    EXPECT_NEAR(play.walker().px, x, 140);
    play.frames(0.5);
    EXPECT_TRUE(play.stage->games().game);
}

// ---------------------------------------------------------------------------------------------------
// The effects room

struct RoomPlay : Play {
    std::map<std::string, double, std::less<>> listed{{"hearts", 24}, {"pop", 4},     {"giggles", 3},
                                                       {"sparks", 48}, {"petals", 70}, {"confetti", 40},
                                                       {"dizzy", 5},   {"shower", 90}};
    StageRoom room;
    // Eight seconds let the greeting's particles die and the window return to its own size before
    // a test begins.
    explicit RoomPlay(bool reduced = false) : Play(goodFiles(), reduced) { frames(8); }
    StageRoom::Facts facts() const {
        StageRoom::Facts f;
        // Points at the member, so an entry a test adds to `listed` counts from the next call on,
        // and the facts must not outlive this object.
        f.listed = &listed;
        f.own = Placement::windowSize(140, 1);
        // The last size equals the pet's own, which describes a window that has not grown.
        f.lastSize = {f.own.w, f.own.h};
        return f;
    }
};

TEST(StageRoom, EachKindLivesItsLifeAndItsExtraTime) {
    struct Case {
        const char* kind;
        double count;
        // The whole time from burst to end, extra time included: sparks burst at 100 live until
        // 102.4.
        double life;
    };
    for (const auto& c : {Case{"giggles", 5, 2.3}, Case{"sparks", 3, 2.4}, Case{"petals", 1, 8.2},
                          Case{"confetti", 10, 3.48}, Case{"dizzy", 9, 3.4}}) {
        StageRoom room;
        room.particlesBurst(100, c.kind, c.count);
        EXPECT_NEAR(room.liveUntil.at(c.kind), 100 + c.life, 1e-9) << c.kind;
    }
}

TEST(StageRoom, AFadeShortensALifeAndAClearForgetsEveryKind) {
    RoomPlay play;
    auto& room = play.room;
    room.particlesBurst(play.t, "hearts", 5);
    room.particlesBurst(play.t, "dizzy", 1);
    const double dizzy = room.liveUntil.at("dizzy");
    // Hearts are alive and get cut to 0.2 s from now. Stars were never burst, and fading them must
    // not create an entry.
    std::vector<FrameDescription::Effect> fx{{"fade:hearts", 0, 0, {{"seconds", 0.2}}},
                                             {"fade:stars", 0, 0, {{"seconds", 0.2}}}};
    // Still true, because the dizzy particles were not faded and keep their full life.
    EXPECT_TRUE(room.particlesLive(play.t, play.facts(), fx));
    EXPECT_NEAR(room.liveUntil.at("hearts"), play.t + 0.2, 1e-9);
    EXPECT_EQ(room.liveUntil.at("dizzy"), dizzy);
    EXPECT_FALSE(room.liveUntil.count("stars"));
    EXPECT_FALSE(room.particlesLive(play.t, play.facts(), {{"clear", 0, 0}}));
}

TEST(StageRoom, OnlyListedKindsGrowTheRoomAndACountOfZeroRecordsNoLife) {
    RoomPlay play;
    EXPECT_FALSE(play.room.burst(play.stage->view(), play.facts(), "crumbs", 3, {100, 20}));
    EXPECT_FALSE(play.room.course.open());
    EXPECT_TRUE(play.room.liveUntil.empty());
    // Once listed, a kind opens the room even with a count of 0, but no life is recorded as there
    // is nothing to wait for.
    play.listed["sparkles"] = 8;
    EXPECT_TRUE(play.room.burst(play.stage->view(), play.facts(), "sparkles", 0, {100, 20}));
    EXPECT_TRUE(play.room.course.open());
    EXPECT_TRUE(play.room.liveUntil.empty());
}

TEST(StageRoom, ThreeHeartsAddAPopAndTwoDoNot) {
    for (const double n : {2.0, 3.0}) {
        RoomPlay play;
        play.room.burst(play.stage->view(), play.facts(), "hearts", n, {100, 20});
        // The pop is added from three hearts on, so 2 and 3 sit on either side of the limit.
        EXPECT_EQ(play.room.liveUntil.count("pop"), n >= 3 ? 1u : 0u);
    }
}

TEST(StageRoom, UnderReducedMotionAShowerNeverOpensTheWholeDisplay) {
    for (const bool reduced : {false, true}) {
        RoomPlay play(reduced);
        // The burst succeeds under reduced motion too; only the width it asks for differs, staying
        // below the display's 1440.
        ASSERT_TRUE(play.room.burst(play.stage->view(), play.facts(), "shower", 20, {120, 0}));
        const auto goal = play.room.course.goal();
        ASSERT_TRUE(goal);
        if (reduced) {
            EXPECT_LT(goal->w, 1440);
        } else {
            EXPECT_EQ(goal->w, 1440);
        }
    }
}

TEST(StageRoom, TheSwitchNeedsTheDebugFlag) {
    RoomPlay play;
    EXPECT_FALSE(play.room.debugSwitch(play.stage->view(), false));
    // The refused switch must also leave the room as it was, not merely answer false.
    EXPECT_FALSE(play.room.off);
}

TEST(StageRoom, TheStageAsksForTheRoomAndShrinksBackAfterTheParticles) {
    Play play;
    play.frames(8);
    const double own = Placement::windowSize(140, 1).w;
    // The window must be at its own size to start with, or the growth measured below could be left
    // over from the greeting.
    ASSERT_EQ(play.stage->view().asked()->w, own);
    play.stage->receive(M::DebugSwitch{"gamePlayer", true}, play.t);
    play.game(SoloGame::fetch);
    // The fetched ball brings hearts: the window grows for them, and shrinks once they are gone.
    double widest = 0;
    for (int i = 0; i < 200 && play.stage->games().game; ++i) {
        play.frames(0.1);
        // Keeps the maximum, because the window may already have shrunk again by the time the game
        // ends.
        widest = std::max(widest, play.stage->view().asked()->w);
    }
    EXPECT_GT(widest, own);
    // Ten more seconds without a game let the last particles run out, after which the width must
    // be exactly the pet's own again.
    play.frames(10);
    EXPECT_EQ(play.stage->view().asked()->w, own);
}

} // namespace
} // namespace pelorix::Brain
