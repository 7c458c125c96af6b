/*
 * Checks the scene player: make() builds a named scene from a start time, an optional phase to
 * hold and an optional phase to begin in, and step() returns the frame for a clock time with the
 * sounds and moments passed since the last step. wake(), rouse(), poke() and delay() change a
 * running play, so their place among the steps matters. Where a check needs a clean history it
 * builds a fresh play.
 */
#include "activities/Play.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace pelorix::Brain::Activity {

namespace {

using Strings = std::vector<std::string>;

Play made(const char* kind, double start, const char* hold = "", const char* from = "") {
    auto play = Play::make(kind, start, hold, from);
    EXPECT_TRUE(play) << kind;
    return *play;
}

} // namespace

TEST(ScenePlay, ToiletPhasesAtBoundaries) {
    Play play = made("toilet", 100);
    Stepped s = play.step(100.0);
    EXPECT_EQ(s.frame.phase, "appear");
    EXPECT_EQ(s.frame.progress, 0);
    EXPECT_EQ(s.frame.prop, 0);
    // An exact boundary, and one a hair before it, belong to the later phase.
    EXPECT_EQ(play.step(100.4).frame.phase, "open");
    EXPECT_EQ(made("toilet", 0).step(0.4 - 1e-10).frame.phase, "open");
    EXPECT_EQ(made("toilet", 0).step(0.4 - 1e-6).frame.phase, "appear");
    for (double t : {112.6, 200.0}) {
        s = play.step(t);
        EXPECT_EQ(s.frame.phase, "gone");
        EXPECT_EQ(s.frame.progress, 1);
        EXPECT_EQ(s.frame.prop, 0);
        EXPECT_TRUE(s.frame.done);
        EXPECT_EQ(s.frame.pet.aside, 0);
    }
}

TEST(ScenePlay, CuesFireOnceInTimeOrder) {
    Play play = made("toilet", 100);
    // One step over 11 s returns the cues it passed, in time order; the sixth sound falls between
    // 111 and 112.
    EXPECT_EQ(play.step(111).sounds, (Strings{"door", "door", "water", "flush", "door"}));
    EXPECT_EQ(play.step(111).sounds, Strings{});
    EXPECT_EQ(play.step(112).sounds, Strings{"door"});
    EXPECT_EQ(play.step(130).sounds, Strings{});
    // Stepping frame by frame fires the same cues, each once.
    Play fine = made("fridge", 0);
    Strings sounds, moments;
    for (int i = 0; i <= 14 * 60; ++i) {
        const Stepped s = fine.step(i / 60.0);
        sounds.insert(sounds.end(), s.sounds.begin(), s.sounds.end());
        moments.insert(moments.end(), s.moments.begin(), s.moments.end());
    }
    EXPECT_EQ(sounds.size(), 5u);
    EXPECT_EQ(moments.size(), 11u);
    EXPECT_EQ(moments.back(), "glad");
}

TEST(ScenePlay, CueExactlyOnAStepFiresWithThatStep) {
    Play play = made("toilet", 0);
    EXPECT_EQ(play.step(0.4).sounds, Strings{"door"}); // "open" at 0 lies at 0.4
    EXPECT_EQ(play.step(0.4).sounds, Strings{});
}

TEST(ScenePlay, FridgeFood) {
    Play play = made("fridge", 0);
    EXPECT_EQ(play.step(1).frame.food, -1);
    // Eating starts once the earlier phases are over, 3.35 s in, and lasts 9 s. Food runs from 1
    // to 0 in that time and is −1 outside it, so 4.5 s in gives 0.5.
    const double eat = 0.4 + 0.4 + 0.5 + 1.6 + 0.45;
    EXPECT_NEAR(play.step(eat).frame.food, 1, 1e-9);
    EXPECT_NEAR(play.step(eat + 4.5).frame.food, 0.5, 1e-9);
    EXPECT_LT(play.step(eat + 8.99).frame.food, 0.01);
    EXPECT_EQ(play.step(eat + 9.1).frame.food, -1);
}

TEST(ScenePlay, HoldAndWake) {
    Play play = made("bed", 0, "sleep");
    EXPECT_TRUE(play.holding());
    Strings moments, sounds;
    for (int t = 0; t < 300; ++t) {
        const Stepped s = play.step(t);
        moments.insert(moments.end(), s.moments.begin(), s.moments.end());
        sounds.insert(sounds.end(), s.sounds.begin(), s.sounds.end());
        // By 5 s the bed is past its 3.6 s lead-in. Unheld, "sleep" would end at 23.6 s; held, it
        // stands at progress 0 until wake().
        if (t > 5) {
            EXPECT_EQ(s.frame.phase, "sleep");
            EXPECT_EQ(s.frame.progress, 0);
        }
    }
    EXPECT_EQ(moments, Strings{});
    EXPECT_EQ(sounds, Strings{"sleepy"});
    play.wake(300);
    EXPECT_FALSE(play.holding());
    const Stepped s = play.step(300);
    EXPECT_EQ(s.frame.phase, "wake");
    EXPECT_NEAR(s.frame.progress, 0, 1e-9);
    EXPECT_EQ(s.moments, Strings{});
    // The held scene's "stretch" was dropped when the play was built.
    EXPECT_EQ(play.step(302).moments, Strings{});
}

TEST(ScenePlay, FromPhaseSkipsEarlierCues) {
    // Beginning at "sleep" puts that phase's start at 50 and treats earlier cues as spent, so
    // "sleepy" is not heard.
    Play play = made("bed", 50, "sleep", "sleep");
    const Stepped s = play.step(50);
    EXPECT_EQ(s.frame.phase, "sleep");
    EXPECT_EQ(s.frame.progress, 0);
    EXPECT_EQ(s.sounds, Strings{});
    EXPECT_FALSE(Play::make("bed", 0, "nap", ""));
    EXPECT_FALSE(Play::make("bed", 0, "", "nap"));
    EXPECT_FALSE(Play::make("hunt", 0));
}

TEST(ScenePlay, Rouse) {
    Play play = made("bed", 0);
    EXPECT_FALSE(play.rouse(1)); // "sitdown"
    // rouse() cuts an unheld sleep short by moving to the start of "wake", whose own cues still
    // follow. A held scene refuses it and is left through wake().
    EXPECT_TRUE(play.rouse(10)); // "sleep"
    const Stepped s = play.step(10);
    EXPECT_EQ(s.frame.phase, "wake");
    EXPECT_EQ(s.moments, Strings{});
    EXPECT_EQ(play.step(10.6).moments, Strings{"stretch"});
    EXPECT_FALSE(made("bed", 0, "sleep").rouse(10));
    EXPECT_FALSE(made("toilet", 0).rouse(5));
}

TEST(ScenePlay, PokesAnswerAtMostEveryOneAndAHalfSeconds) {
    Play play = made("bed", 0);
    EXPECT_EQ(play.poke(1), ""); // not a poke phase
    EXPECT_EQ(play.step(1).frame.shake, 0);
    EXPECT_EQ(play.poke(10), "grumble");
    EXPECT_EQ(play.poke(11), "");
    // The shake counts from the poke at 11 s, though that one got no answer, and fades over 0.35
    // s. Nor does that poke restart the wait: 11.6 is 1.6 s after the last answer.
    EXPECT_NEAR(play.step(11.1).frame.shake, 1 - 0.1 / 0.35, 1e-9);
    EXPECT_EQ(play.poke(11.6), "grumble");
    EXPECT_EQ(made("fridge", 0).poke(10), "");
}

TEST(ScenePlay, APokeExactlyOneAndAHalfSecondsAfterTheLastAnswerIsAnswered) {
    // The first poke at 10 s in the bed's "sleep" answers; the second comes after the gap.
    const struct {
        double gap;
        const char* answer;
    } cases[] = {{1.25, ""}, {1.5, "grumble"}, {1.75, "grumble"}};
    // The gaps are quarters, which doubles hold exactly, so 11.5 − 10 is exactly 1.5 and tests the
    // bound itself.
    for (const auto& c : cases) {
        Play play = made("bed", 0);
        ASSERT_EQ(play.poke(10), "grumble");
        EXPECT_EQ(play.poke(10 + c.gap), c.answer) << c.gap;
    }
}

TEST(ScenePlay, DelayShiftsEverything) {
    Play play = made("toilet", 0);
    play.step(0.2);
    // With the start moved to 10, 10.3 is 0.3 s in, before "open" at 0.4, and 10.5 is past it.
    play.delay(10);
    EXPECT_EQ(play.step(10.3).frame.phase, "appear");
    EXPECT_EQ(play.step(10.5).frame.phase, "open");
    for (double bad : {0.0, -3.0, double(INFINITY), double(NAN)}) {
        play.delay(bad);
        EXPECT_EQ(play.start(), 10);
    }
}

TEST(ScenePlay, RockAsideAndHeading) {
    Play play = made("rock", 0);
    struct Row {
        double t;
        const char* phase;
        double aside, heading;
    };
    // Rows in the middle of a move sit half way along it: "out" runs from 0.3 to −0.46, which
    // gives −0.08, and "back" from −0.46 to 0, which gives −0.23. Heading is the sign of the
    // movement, and 0 while the pet stands.
    const Row rows[] = {
        {0.5, "appear", 0, 0},          {0.8 + 0.3, "in", 0.15, 1},     {1.5, "squat", 0.3, 0},
        {5, "inside", 0.3, 0},          {9.1 + 0.55, "out", -0.08, -1}, {11, "cover", -0.46, 0},
        {13.2 + 0.4, "back", -0.23, 1}, {14.3, "vanish", 0, 0},         {20, "gone", 0, 0}};
    for (const Row& r : rows) {
        const Frame f = play.step(r.t).frame;
        EXPECT_EQ(f.phase, r.phase) << r.t;
        EXPECT_NEAR(f.pet.aside, r.aside, 1e-9) << r.t;
        EXPECT_EQ(f.pet.heading, r.heading) << r.t;
    }
}

TEST(ScenePlay, FallsWetnessAndTurn) {
    Play play = made("falls", 0);
    // The soak begins at 3.1 s and lasts 10.5 s. Wetness starts at 0.6 and is full after an eighth
    // of that, 1.3125 s; it is still 1 after the soak, and the shake brings it down to 0.35 in 1.3
    // s.
    const double soak = 0.9 + 1.1 + 0.4 + 0.7;
    EXPECT_EQ(play.step(soak - 0.01).frame.wet, 0);
    EXPECT_NEAR(play.step(soak).frame.wet, 0.6, 1e-9);
    EXPECT_NEAR(play.step(soak + 10.5 / 8).frame.wet, 1, 1e-9);
    EXPECT_NEAR(play.step(soak + 10.5 + 0.5).frame.wet, 1, 1e-9);
    const double shake = soak + 10.5 + 0.45 + 0.7;
    EXPECT_NEAR(play.step(shake + 1.3 - 1e-6).frame.wet, 0.35, 1e-6);
    EXPECT_EQ(play.step(40).frame.wet, 0);

    Play turn = made("falls", 0);
    // 5.5 s is midway between 4.1 and 6.9, where no facing is given, so the pet is half way round
    // its turn, at π.
    EXPECT_NEAR(*turn.step(soak + 5.5).frame.pet.face, std::numbers::pi, 1e-9);
    EXPECT_FALSE(turn.step(soak + 4.1).frame.pet.face);
    EXPECT_FALSE(made("falls", 0).step(soak + 6.9).frame.pet.face);
    EXPECT_NEAR(*made("falls", 0).step(soak - 0.1).frame.pet.face, std::numbers::pi / 2, 1e-12);
}

TEST(ScenePlay, BedPose) {
    Play play = made("bed", 0);
    const Frame sleeping = play.step(15).frame;
    EXPECT_EQ(sleeping.phase, "sleep");
    EXPECT_DOUBLE_EQ(sleeping.pet.lift, 0.27);
    EXPECT_EQ(sleeping.pet.lie, 1);
    EXPECT_EQ(sleeping.quilt, 1);
    EXPECT_TRUE(sleeping.pet.eyesShut);
    EXPECT_EQ(sleeping.pet.rest, "lie");
    // The quilt is folded back within the first half of "wake".
    EXPECT_EQ(play.step(0.5 + 0.9 + 1.3 + 0.9 + 20 + 0.9).frame.quilt, 0);
    const Frame toilet = made("toilet", 0).step(0.4 + 0.45 + 0.4).frame;
    EXPECT_EQ(toilet.phase, "enter");
    // Half way into "enter" the pet has shrunk by half of 0.14, to 0.93.
    EXPECT_NEAR(toilet.pet.scale, 1 - 0.14 * 0.5, 1e-9);
    EXPECT_TRUE(toilet.pet.back);
    EXPECT_EQ(toilet.door, 1);
}

TEST(ScenePlay, NotANumberClockStandsStill) {
    Play play = made("toilet", 0);
    play.step(0.6);
    const Stepped s = play.step(NAN);
    EXPECT_EQ(s.frame.phase, "open");
    EXPECT_TRUE(std::isfinite(s.frame.progress));
    // The step at 0.6 used up the first "door" and the one without a usable time used none, so
    // five of the six sounds remain.
    EXPECT_EQ(play.step(12).sounds.size(), 5u);
}

} // namespace pelorix::Brain::Activity
