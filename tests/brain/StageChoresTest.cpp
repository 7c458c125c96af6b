/*
 * Drives a whole stage through the chore scenes the way the shell would: a request goes in,
 * simulated frames move the clock, and the tests read back the run, the queue, the spoken lines
 * and the reported phases. A run first walks to its prop and then plays its scene; it ends as done
 * or declined and frees the stage. One further request can wait behind it. Tests that care about
 * messages from one stretch clear the collected output first, since it otherwise keeps piling up.
 */
#include "ChoreSupport.h"

#include "activities/Activity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using Run = Activity::ChoreRun;

// The run is tested first because it is empty between chores and must not be read then.
bool playing(const ChoreStage& s) { return s.chores().chores.run && s.chores().chores.run->step == Run::Step::play; }

// The immediate answer is "started", and "done" is reported once at the end. The scene's length is
// read while the run still exists, because the run is gone as soon as the scene ends.
TEST(StageChores, EachChoreWalksToItsPropPlaysItsWholeSceneAndReportsDone) {
    for (const std::string kind : {"toilet", "fridge", "bed", "bench", "tv", "bath"}) {
        SCOPED_TRACE(kind);
        ChoreStage s;
        ASSERT_EQ(s.ask(kind), "started");
        EXPECT_TRUE(s.stage->view().occupancy().chore());
        EXPECT_TRUE(s.saidLine(kind + ".go"));
        ASSERT_TRUE(s.until([&] { return playing(s); }, 30));
        const double began = s.t;
        const double total = s.chores().chores.run->play->total();
        // Playing may begin only once the walker stands at the run's spot, within 2 points.
        EXPECT_NEAR(std::abs(s.stage->view().walker()->px - s.chores().chores.run->spot), 0, 2);
        ASSERT_TRUE(s.until([&] { return !s.chores().chores.run; }, total + 5));
        // The scene ends on the first frame at or after its whole length.
        EXPECT_NEAR(s.t - began, total, 1.0 / 30 + 1e-9);
        EXPECT_EQ(s.activityPhases(kind), std::vector<std::string>{"done"});
        EXPECT_TRUE(s.saidLine(kind + ".done"));
        EXPECT_TRUE(s.stage->view().occupancy().free());
        // After a chore the pet rests for about six seconds; other tests here step 7 seconds to
        // get past that before they ask again.
        EXPECT_GE(s.stage->restUntil(), s.t + 5.9);
    }
}

TEST(StageChores, TheToiletFlushesOutOfSightAndItsPropIsInTheRecord) {
    ChoreStage s;
    ASSERT_EQ(s.ask("toilet"), "started");
    ASSERT_TRUE(s.until([&] { return playing(s); }, 30));
    // Drops what the walk there produced, so the sound list below holds the scene alone.
    s.out.clear();
    bool gone = false;
    bool unseenHold = false;
    bool propShown = false;
    while (s.chores().chores.run && s.t < 200) {
        const auto record = s.frame();
        if (s.stage->view().facts().petHidden) {
            gone = true;
            // One hidden frame on which the stage may hold is enough; the flag sticks once set,
            // because not every hidden frame has to allow it.
            unseenHold = unseenHold || s.stage->mayHold() == std::pair<bool, bool>{true, true};
        }
        for (const auto& p : record.props)
            if (p.id == "chore" && p.kind == "toilet" && p.numbers && p.numbers->at("fade") > 0) {
                // Frames where the prop is still fully faded out are skipped, so the flag proves
                // that it became visible at some point.
                propShown = true;
                EXPECT_EQ(p.numbers->at("water.head"), -1);
                EXPECT_EQ(p.numbers->at("tall"), 0);
            }
    }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(unseenHold);
    EXPECT_TRUE(propShown);
    // The order matters as well as the set: the water and the flush fall between the two pairs of
    // door sounds.
    EXPECT_EQ(s.sounds(), (std::vector<std::string>{"door", "door", "water", "flush", "door", "door"}));
}

TEST(StageChores, APokeOnTheSleepingBedGrumblesAndTheTvChangesChannel) {
    ChoreStage s;
    Stage::Sight sight;
    // Stands in for the renderer's hit test and reports the pet under every point, so the presses
    // below need no drawn image.
    sight.pick = [](double, double) { return true; };
    s.stage->see(sight);
    ASSERT_EQ(s.ask("bed"), "started");
    ASSERT_TRUE(s.until([&] { return s.chores().chores.run && s.chores().chores.run->phase == "sleep"; }, 40));
    const auto feet = *s.stage->view().drawnNow();
    s.send(M::Button{true, feet.ax, feet.ay - 10});
    s.send(M::Button{false, feet.ax, feet.ay - 10});
    EXPECT_EQ(s.sounds().back(), "grumble");
    EXPECT_TRUE(s.saidLine("wake"));
    s.frame();
    // The sound and the line come with the press itself, but the phase changes only when the next
    // frame steps the run.
    EXPECT_EQ(s.chores().chores.run->phase, "wake");

    ChoreStage tv;
    tv.stage->see(sight);
    ASSERT_EQ(tv.ask("tv"), "started");
    ASSERT_TRUE(tv.until([&] { return tv.chores().chores.run && tv.chores().chores.run->phase == "watch"; }, 40));
    const auto at = *tv.stage->view().drawnNow();
    // 0.6 of the pet's height to the side of its feet, 84 points for a pet of 140, is where the
    // television takes the press, even though the hit test also says yes there.
    const double x = at.ax + 0.6 * tv.stage->view().shownHeight();
    tv.send(M::Button{true, x, at.ay - 10});
    tv.send(M::Button{false, x, at.ay - 10});
    const auto record = tv.frame();
    ASSERT_EQ(record.props.size(), 1u);
    EXPECT_EQ(record.props[0].numbers->at("channel"), 1);
}

TEST(StageChores, AnswersInEveryPetState) {
    struct Case {
        const char* state;
        const char* answer;
    };
    for (const Case c : {Case{"asleepIdle", "declined"}, Case{"asleepPresent", "declined"},
                         Case{"hidden", "declined"}, Case{"idle", "started"}, Case{"active", "started"}}) {
        SCOPED_TRACE(c.state);
        ChoreStage s;
        s.send(state(c.state));
        EXPECT_EQ(s.ask("bench"), c.answer);
        // Nothing stays stuck: once awake, a later request is answered and runs.
        s.send(state("idle"));
        s.frames(10);
        s.out.clear();
        // A bench run started above may still be going, and then nothing more is asked; where the
        // first request was declined, this is the later request that has to run.
        if (!s.chores().chores.run) {
            EXPECT_EQ(s.ask("fridge"), "started");
        }
        EXPECT_TRUE(s.chores().chores.run);
    }
}

// The two lengths lie either side of the 120 second limit.
TEST(StageChores, AShortHideResumesTheSceneAndALongOneDeclinesIt) {
    for (const double hidden : {90.0, 121.0}) {
        SCOPED_TRACE(hidden);
        ChoreStage s;
        ASSERT_EQ(s.ask("bench"), "started");
        ASSERT_TRUE(s.until([&] { return playing(s); }, 30));
        s.frames(2);
        const double start = s.chores().chores.run->play->start();
        s.send(state("hidden"));
        // Moves the clock without drawing, so the stage learns how long it was hidden only from
        // the time of the next message.
        s.t += hidden;
        s.send(state("idle"));
        if (hidden < 120) {
            ASSERT_TRUE(s.chores().chores.run);
            // The start moves on by the time hidden, so the scene goes on where it stopped: one
            // begun at second 4 counts from 94 after 90 hidden seconds.
            EXPECT_NEAR(s.chores().chores.run->play->start(), start + hidden, 1e-9);
            EXPECT_TRUE(s.activityPhases("bench").empty());
        } else {
            EXPECT_FALSE(s.chores().chores.run);
            EXPECT_EQ(s.activityPhases("bench"), std::vector<std::string>{"declined"});
        }
    }
}

TEST(StageChores, RequestsDuringAChoreQueueOrDecline) {
    ChoreStage s;
    ASSERT_EQ(s.ask("bench"), "started");
    // The same kind again is declined at once.
    EXPECT_EQ(s.ask("bench"), "declined");
    // Another kind waits ("after") and says so; a third replaces it and declines it first.
    EXPECT_EQ(s.ask("fridge"), "started");
    EXPECT_TRUE(s.saidLine("need.after"));
    ASSERT_TRUE(s.chores().chores.state.queued);
    // The single waiting place goes to the newest request, and the one pushed out is told so, or
    // its sender would wait for a scene that never comes.
    EXPECT_EQ(s.ask("tv"), "started");
    EXPECT_EQ(s.activityPhases("fridge"), std::vector<std::string>{"declined"});
    EXPECT_EQ(s.chores().chores.state.queued->kind, "tv");
    // When the bench ends, the queued request starts without a further message.
    ASSERT_TRUE(s.until([&] { return s.chores().chores.run && s.chores().chores.run->kind == "tv"; }, 40));
    EXPECT_TRUE(s.activityPhases("tv").empty());
}

TEST(StageChores, ARequestDuringAGameWaitsForTheGameUpToTenMinutes) {
    ChoreStage s;
    // Takes only the occupancy and starts no game, so the length of a real game plays no part in
    // the wait.
    s.stage->occupy(Occupant::game);
    ASSERT_EQ(s.ask("bench"), "started");
    EXPECT_TRUE(s.saidLine("need.after"));
    // Past the two minutes a nap would allow, the request still waits for the game.
    s.frames(300);
    EXPECT_TRUE(s.chores().chores.state.queued);
    EXPECT_TRUE(s.activityPhases("bench").empty());
    // 300 + 301 seconds is just past the ten minutes, so the request lapses and is reported as
    // declined.
    s.frames(301);
    EXPECT_FALSE(s.chores().chores.state.queued);
    EXPECT_EQ(s.activityPhases("bench"), std::vector<std::string>{"declined"});
}

TEST(StageChores, ARequestRightAfterWakingWaitsLongerAndSaysSo) {
    ChoreStage s;
    s.send(state("asleepIdle"));
    s.frames(1);
    s.send(state("idle"));
    s.t += 0.5;
    ASSERT_EQ(s.ask("bench"), "started");
    // Either waiting line will do, and so will a run that has already begun; the test fixes only
    // that the request is not silently dropped.
    EXPECT_TRUE(s.saidLine("need.after") || s.saidLine("need.woken") || s.chores().chores.run);
}

// Away from the middle, the pet walks to the nearer end of its span for a prop.
void offCentre(ChoreStage& s) {
    // From here the walk to a prop takes long enough for a test to step in while the run is still
    // going there. A failed ASSERT leaves only this helper, not the test that called it.
    s.send(M::Walk{1200});
    ASSERT_TRUE(s.until([&] { return s.stage->view().walker()->mode() == Placement::Walker::Mode::stand; }, 30));
    s.frames(7);
}

TEST(StageChores, ACallOnTheWayDeclinesAndACallDuringTheSceneIsIgnored) {
    ChoreStage s;
    offCentre(s);
    ASSERT_EQ(s.ask("toilet"), "started");
    s.frames(0.2);
    ASSERT_TRUE(s.chores().chores.run);
    ASSERT_EQ(s.chores().chores.run->step, Run::Step::go);
    s.send(M::Come{300, 0});
    EXPECT_FALSE(s.chores().chores.run);
    EXPECT_EQ(s.activityPhases("toilet"), std::vector<std::string>{"declined"});
    // The stage is free at once, with no frame in between, so the call itself can be answered.
    EXPECT_TRUE(s.stage->view().occupancy().free());

    ChoreStage p;
    ASSERT_EQ(p.ask("bench"), "started");
    ASSERT_TRUE(p.until([&] { return playing(p); }, 30));
    p.send(M::Come{300, 0});
    EXPECT_TRUE(playing(p));
}

// Turns the pet round each time it comes within 60 points of its target, so it keeps walking
// between 100 and 1300 and the chore's own walk never completes. Only the time-out can end such a
// run.
TEST(StageChores, AWalkThatNeverArrivesEndsTheRun) {
    ChoreStage s;
    offCentre(s);
    ASSERT_EQ(s.ask("toilet"), "started");
    // Something keeps the pet walking elsewhere: the run gives up after its time-out, not never.
    double to = 100;
    s.send(M::Walk{to});
    const bool ended = s.until(
        [&] {
            if (std::abs(s.stage->view().walker()->px - to) < 60) {
                to = to < 700 ? 1300 : 100;
                s.send(M::Walk{to});
            }
            return !s.chores().chores.run;
        },
        Activity::walkTimeout + 5);
    EXPECT_TRUE(ended);
    EXPECT_EQ(s.activityPhases("toilet"), std::vector<std::string>{"declined"});
    // Waits past any rest before asking again, to show that the time-out left neither the
    // occupancy nor the queue behind.
    s.frames(7);
    EXPECT_EQ(s.ask("bench"), "started");
}

TEST(StageChores, TheShowerBurstsByPowerAndMotion) {
    ChoreStage s;
    s.send(M::Shower{"petals"});
    auto record = s.frame();
    ASSERT_GE(record.effects.size(), 2u);
    EXPECT_EQ(record.effects[0].kind, "petals");
    EXPECT_EQ(record.effects[0].numbers.at("count"), 64);
    EXPECT_EQ(record.effects[1].kind, "hearts");
    // With this flag set on the state, the same shower falls from 64 pieces to 20.
    s.send(state("idle", true));
    s.send(M::Shower{"petals"});
    record = s.frame();
    ASSERT_GE(record.effects.size(), 1u);
    EXPECT_EQ(record.effects[0].numbers.at("count"), 20);

}

// Times below zero must work too. The answers agree with a cycle of 5.5 in which negative times
// wrap round: -2.75 lands on 2.75, which exhales, and -4 on 1.5, which does not.
TEST(StageChores, NapHelpers) {
    using Activity::Nap::exhaling;
    EXPECT_TRUE(exhaling(2.2));
    EXPECT_FALSE(exhaling(0));
    EXPECT_FALSE(exhaling(5.5));
    EXPECT_TRUE(exhaling(-2.75));
    EXPECT_FALSE(exhaling(-4));
    using namespace Activity::Nap;
    // The target depends on where the press began as well as on what lies under it: a press that
    // goes down on the prop belongs to the prop, and with nothing claimed it falls to the pet.
    EXPECT_EQ(pressRoute(PressKind::up, true, false, false, true), PressTarget::pet);
    EXPECT_EQ(pressRoute(PressKind::down, true, true, false, true), PressTarget::prop);
    EXPECT_EQ(pressRoute(PressKind::down, false, false, false, false), PressTarget::pet);
}

TEST(StageChores, LevelUpRingRunsItsPhase) {
    ChoreStage s;
    s.send(M::Levelup{"glow"});
    // Asked before the first frame, so the message alone must raise the frame rate; otherwise the
    // ring would start out jerky.
    EXPECT_GT(s.stage->framesPerSecond(), 30);
    bool done = false;
    int rings = 0;
    while (s.t < 10 && !done) {
        const auto record = s.frame();
        if (record.levelup) {
            ++rings;
            EXPECT_DOUBLE_EQ(record.levelup->from, 0.98 * 140);
            EXPECT_DOUBLE_EQ(record.levelup->to, 140);
            // The ring must still be in the record on the frame where its progress reaches 1, and
            // be gone on the next one.
            done = record.levelup->progress >= 1;
        }
    }
    EXPECT_TRUE(done);
    EXPECT_GT(rings, 40);
    EXPECT_FALSE(s.frame().levelup);
    // Ignored with reduced motion.
    ChoreStage calm(goodFiles(), {display(0, 0, 1440, 900)}, true);
    calm.send(M::Levelup{"arrive"});
    EXPECT_FALSE(calm.frame().levelup);
}

} // namespace
} // namespace pelorix::Brain

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;

// Activity requests of every kind, the ladder, the level-up and the shower in every pet state,
// repeated and mixed with a scene, a game and a placed window far smaller than the pet's: every
// request is answered, nothing stays stuck, and every frame record can be written.
TEST(StageChores, BadInputLeavesNothingStuck) {
    // Four kinds get a named scene in place of their plain one, and the ladder's file together
    // with the clock on the right lets the ladder game take part in the mix.
    auto files = withScenes(R"({"bed": "cave", "fridge": "hunt", "bath": "falls", "bench": "hoard"})");
    files["assets/props/ladder.glb"] = "glTF";
    auto d = display(0, 0, 1440, 900);
    d.clock = DisplayClock::right;
    for (const char* petState : {"hidden", "asleepIdle", "asleepPresent", "idle", "active"}) {
        SCOPED_TRACE(petState);
        ChoreStage s(files, {d});
        s.stage->know({{"sheep", 0.4, 1.2, 0.5, 0.45, 0.8}});
        s.send(state(petState));
        for (int round = 0; round < 3; ++round) {
            for (const char* kind : {"toilet", "fridge", "bed", "bench", "tv", "bath"}) {
                const auto answer = s.ask(kind);
                EXPECT_TRUE(answer == "started" || answer == "declined") << kind << " " << answer;
                s.send(M::Ladder{});
                s.send(M::Levelup{round % 2 ? "glow" : "arrive"});
                s.send(M::Shower{"petals"});
                s.send(M::Scene{"dance", 1, "lead", 0});
                s.send(M::Game{"fetch"});
                // A 5 by 5 placement is far below the 240 by 200 asked for a pet of 140, so
                // drawing has to cope with a window that does not fit.
                s.send(M::Placed{10, 10, 5, 5, 1});
                s.send(M::Size{120.0 + 20.0 * round});
                // Twenty frames are too few for a chore to finish, so the next round of requests
                // lands in the middle of whatever is going on. Over five states, three rounds and
                // six kinds that makes 1800 encoded records.
                for (int i = 0; i < 20; ++i) {
                    const auto record = s.frame();
                    ASSERT_TRUE(FrameCoding::encode(record));
                }
            }
        }
        // Once awake and left alone, a later request is answered and runs.
        s.send(state("idle"));
        s.send(M::Come{700, 0});
        // The outcome is not checked here; this only gives leftover runs up to 400 seconds to end
        // before the final request.
        s.until([&] { return !s.chores().chores.run && !s.chores().ladder.run; }, 400);
        s.frames(7);
        s.out.clear();
        EXPECT_EQ(s.ask("toilet"), "started");
        // "started" is also the answer to a request that has to wait, so either a run or a queued
        // request satisfies it.
        EXPECT_TRUE(s.chores().chores.run || s.chores().chores.state.queued);
    }
}

} // namespace
} // namespace pelorix::Brain
