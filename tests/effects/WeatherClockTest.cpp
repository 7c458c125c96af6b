/*
 * Tests the clock that decides when a weather scene runs, and the functions that turn a scene's
 * time into reactions and poses. Weather comes in through set, and step, called with the current
 * time, starts, fades and ends scenes and plans the next one. Random sources with fixed answers
 * make each planned time exact. The clock's fields are read, and once written, directly.
 */
#include "effects/WeatherClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace pelorix::Brain::Weather {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A source that counts its draws and answers the same number each time.
struct Counted {
    double value;
    int draws = 0;
    // The returned function keeps a pointer to this object, so the object must stay alive and in
    // place for as long as a clock draws from it.
    Random source() {
        return [this] {
            ++draws;
            return value;
        };
    }
};

TEST(WeatherEffect, KindLevelAndHour) {
    struct Case {
        const char* kind;
        double level, hour;
        std::optional<Shown> shown;
    };
    // A storm is rain one level stronger, with 3 as the top: 2 becomes 3 and 3 stays 3. Clear
    // weather gives sun from hour 7 until just before 19. Levels other than 1, 2 and 3 show
    // nothing, fractions included.
    const Case cases[] = {
        {"snow", 2, 3, Shown{Effect::snow, 2}},  {"rain", 1, 12, Shown{Effect::rain, 1}},
        {"storm", 2, 0, Shown{Effect::rain, 3}}, {"storm", 3, 0, Shown{Effect::rain, 3}},
        {"clear", 1, 7, Shown{Effect::sun, 1}},  {"clear", 1, 19, std::nullopt},
        {"clear", 3, 6.9, std::nullopt},         {"clouds", 3, 12, std::nullopt},
        {"fog", 2, 12, std::nullopt},            {"snow", 0, 12, std::nullopt},
        {"snow", 1.5, 12, std::nullopt},         {"snow", 4, 12, std::nullopt},
        {"snow", nan, 12, std::nullopt},         {"snow", inf, 12, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effectFor(c.kind, c.level, c.hour), c.shown) << c.kind << " " << c.level << " " << c.hour;
}

TEST(WeatherClock, FirstSceneComesEightToTwentySecondsAfterTheFirstWeather) {
    Counted draw{0.5};
    Clock clock(draw.source());
    EXPECT_FALSE(clock.step(0, true, 12)); // no weather yet: nothing scheduled
    clock.set("snow", 2, 100);
    // The wait is 8 seconds plus the draw times 12: 100 + 8 + 0.5 * 12 = 114.
    EXPECT_EQ(clock.nextAt, 114);
    clock.set("snow", 3, 101); // later weather keeps the schedule
    EXPECT_EQ(clock.nextAt, 114);
    EXPECT_EQ(draw.draws, 1);
    EXPECT_FALSE(clock.step(113.9, true, 12));
    auto frame = clock.step(114, true, 12);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->effect, Effect::snow);
    EXPECT_EQ(frame->level, 3);
    EXPECT_EQ(frame->strength, 0); // fading in
    // With a draw of 0.5 the scene is given 25 seconds, counted from the step that started it.
    EXPECT_EQ(clock.current->end, 114 + 25);
    EXPECT_EQ(clock.inspect(), (Inspect{"snow", 3, true, Effect::snow, 0, 114.0, false}));

    frame = clock.step(114 + 3, true, 12);
    // Three seconds in, the fade-in is over, and level 3 reaches full strength.
    EXPECT_DOUBLE_EQ(frame->strength, 1.0);
    ASSERT_TRUE(frame->reaction);
    EXPECT_EQ(frame->reaction->name, ReactionName::shiver);
    frame = clock.step(114 + 23, true, 12);
    EXPECT_DOUBLE_EQ(frame->strength, 0.5); // two seconds left of a four-second fade
    EXPECT_FALSE(clock.step(139, true, 12));
    EXPECT_EQ(clock.scenes, 1);
    // The gap to the next scene counts from the step that ended this one. It is 300 seconds for a
    // draw of 0.5 and 180 for a draw of 0, as the tests below show.
    EXPECT_EQ(clock.nextAt, 139 + 300);
}

TEST(WeatherClock, LevelsAndUnknownKinds) {
    Clock clock([] { return 0.0; });
    clock.set("hail", 2, 0);
    EXPECT_EQ(clock.kind, "none");
    clock.set("rain", 7, 0);
    // Whole levels above 3 are cut to 3, while fractions and negative levels become 0, which shows
    // nothing.
    EXPECT_EQ(clock.level, 3);
    clock.set("rain", 2.5, 0);
    EXPECT_EQ(clock.level, 0);
    clock.set("rain", -1, 0);
    EXPECT_EQ(clock.level, 0);
    // Due without an effect: the next try is a gap later, and no scene is counted.
    EXPECT_FALSE(clock.step(8, true, 12));
    EXPECT_EQ(clock.nextAt, 8 + 180);
    EXPECT_EQ(clock.scenes, 0);
    // New weather does not bring the planned time forward: the scene still waits for 188.
    clock.set("rain", 1, 10);
    auto frame = clock.step(188, true, 12);
    ASSERT_TRUE(frame);
    // Level 1 peaks at a strength of 0.35, reached here three seconds in.
    EXPECT_DOUBLE_EQ(clock.step(191, true, 12)->strength, 0.35);
}

TEST(WeatherClock, DisallowedScenesEndAndWaitAgain) {
    Clock clock([] { return 0.0; });
    clock.set("snow", 1, 0);
    ASSERT_TRUE(clock.step(8, true, 0));
    // A scene that is no longer allowed stops in that step without fading. It still counts as a
    // scene, and the full gap follows.
    EXPECT_FALSE(clock.step(9, false, 0));
    EXPECT_FALSE(clock.active());
    EXPECT_EQ(clock.scenes, 1);
    EXPECT_EQ(clock.nextAt, 9 + 180);
    // Sets a time already past by the next step, so that the scene is due while scenes are not
    // allowed. It is put off to 20 + 8 = 28.
    clock.nextAt = 10;
    EXPECT_FALSE(clock.step(20, false, 0));
    EXPECT_EQ(clock.nextAt, 28); // at least 8 s after scenes are allowed again
    EXPECT_TRUE(sceneAllowed("active", false, false));
    EXPECT_FALSE(sceneAllowed("idle", true, false));
    EXPECT_FALSE(sceneAllowed("asleepIdle", false, false));
}

TEST(WeatherClock, EffectlessWeatherAndReleaseCutAScene) {
    Clock clock([] { return 0.0; });
    clock.set("clear", 2, 0);
    ASSERT_TRUE(clock.step(8, true, 12));
    clock.set("clear", 2, 9); // still sun by day: runs on
    // The scene began at 8 and a draw of 0 gives it 20 seconds; setting the same weather again
    // leaves that end alone.
    EXPECT_EQ(clock.current->end, 28);
    clock.set("clouds", 2, 10);
    // Weather without an effect leaves just the four seconds of the fade: 10 + 4 = 14.
    EXPECT_EQ(clock.current->end, 14);

    Clock held([] { return 0.0; });
    // The hold is remembered although there is no weather yet, and takes effect at the first step
    // after weather is set.
    held.hold(true, 50);
    auto frame = held.step(50, true, 23);
    EXPECT_FALSE(frame); // no weather: nothing to hold
    held.set("clear", 1, 51);
    frame = held.step(52, true, 23); // a held scene shows the sun whatever the hour
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->held);
    // A held scene has no end until it is released. The release at 60 then leaves the four-second
    // fade, up to 64.
    EXPECT_EQ(held.current->end, inf);
    held.hold(false, 60);
    EXPECT_EQ(held.current->end, 64);
    EXPECT_FALSE(held.current->held);
}

TEST(WeatherClock, TimesThatAreNoNumbersAreIgnored) {
    for (const double bad : {nan, inf, -inf}) {
        // Before any weather: set keeps the weather but schedules nothing; hold does nothing.
        Clock fresh([] { return 0.5; });
        fresh.set("snow", 2, bad);
        fresh.hold(true, bad);
        EXPECT_EQ(fresh.inspect(), (Inspect{"snow", 2, false, std::nullopt, 0, std::nullopt, false})) << bad;
        EXPECT_FALSE(fresh.step(bad, true, 12)) << bad;
        // The weather is known already but was never scheduled, so the first usable time does it:
        // 100 + 14 = 114.
        fresh.set("snow", 2, 100);
        EXPECT_EQ(fresh.nextAt, 114) << bad;

        // During a scene: its times stay, and the next finite step goes on from them.
        Clock clock([] { return 0.5; });
        clock.set("snow", 2, 0);
        ASSERT_TRUE(clock.step(14, true, 12));
        const auto scene = clock.current;
        EXPECT_FALSE(clock.step(bad, true, 12)) << bad;
        // Even a step that forbids scenes must not end this one when its time is not a finite
        // number.
        EXPECT_FALSE(clock.step(bad, false, 12)) << bad;
        clock.set("clouds", 2, bad);
        clock.hold(false, bad);
        clock.hold(true, bad);
        EXPECT_EQ(clock.current, scene) << bad;
        EXPECT_EQ(clock.scenes, 0) << bad;
        const auto frame = clock.step(17, true, 12);
        ASSERT_TRUE(frame) << bad;
        // Scene time runs from the start at 14, so 17 gives 3 despite the bad steps in between.
        EXPECT_EQ(frame->t, 3) << bad;
        EXPECT_TRUE(std::isfinite(frame->strength)) << bad;
    }
}

TEST(WeatherReactions, CuesCycleAndRainShakesAtTheEnd) {
    // The catch has its cue at 10 seconds and lasts 1.8, so 10.5 is half a second into it.
    EXPECT_EQ(reactionAt(Effect::snow, 10.5, 10), (Reaction{ReactionName::catch_, 0.5, 1.8}));
    // Snow cues repeat every 24 seconds, so 27 is the start of the shiver at 3. It lasts 1.6
    // seconds and is over by 4.75, checked next.
    EXPECT_EQ(reactionAt(Effect::snow, 24 + 3, 10), (Reaction{ReactionName::shiver, 0, 1.6}));
    EXPECT_FALSE(reactionAt(Effect::snow, 4.75, 10));
    EXPECT_EQ(reactionAt(Effect::sun, 6, 10), (Reaction{ReactionName::stretch, 1, 3}));
    // The last argument is the time left. The shake starts with 2.5 seconds to go and lasts 1.4,
    // so at 3 it has not begun and at 1 it is over. A scene without an end never reaches it.
    EXPECT_EQ(reactionAt(Effect::rain, 20, 2.5), (Reaction{ReactionName::shake, 0, 1.4}));
    EXPECT_FALSE(reactionAt(Effect::rain, 20, 1));
    EXPECT_FALSE(reactionAt(Effect::rain, 20, 3));
    EXPECT_FALSE(reactionAt(Effect::rain, 20, inf));
    EXPECT_EQ(postureFor(Effect::rain, 0.3), (Posture{PostureName::hunch, 0.3}));
    EXPECT_FALSE(postureFor(Effect::snow, 0.3));
    EXPECT_FALSE(postureFor(Effect::sun, 0));
    // The enumerator needs its underscore because catch is a C++ keyword; the name given out has
    // none.
    EXPECT_EQ(rawValue(ReactionName::catch_), "catch");
}

TEST(WeatherPoses, ReactionsAndPostures) {
    // Before the start, at or past the end, or with no length at all, the pose is at rest. The
    // last case also avoids dividing by zero.
    EXPECT_EQ(reactionPose(ReactionName::shiver, -0.1, 1), restPose());
    EXPECT_EQ(reactionPose(ReactionName::shiver, 1, 1), restPose());
    EXPECT_EQ(reactionPose(ReactionName::stretch, 0, 0), restPose());
    const Pose stretch = reactionPose(ReactionName::stretch, 1.5, 3);
    EXPECT_DOUBLE_EQ(stretch.chestPitch, 0.3);
    EXPECT_DOUBLE_EQ(stretch.squash, 0.96);
    // At 0.625 of the catch the sine is at its peak: 0.075 / 0.15 is half of pi, so the lift is
    // the full 4.
    const Pose snap = reactionPose(ReactionName::catch_, 0.625 * 1.8, 1.8);
    EXPECT_NEAR(snap.lift, 4 * std::sin(0.075 * std::numbers::pi / 0.15), 1e-12);
    const Pose shake = reactionPose(ReactionName::shake, 0.3, 1.4);
    EXPECT_DOUBLE_EQ(shake.headRoll, -0.8 * shake.roll);

    Frame frame{Effect::rain, 2, 0.5, 4, false, std::nullopt, Posture{PostureName::hunch, 0.5}};
    const Pose hunch = poseFor(frame);
    EXPECT_DOUBLE_EQ(hunch.chestPitch, 0.06);
    EXPECT_DOUBLE_EQ(hunch.headPitch, -0.04);
    EXPECT_DOUBLE_EQ(hunch.squash, 0.985);
    EXPECT_EQ(poseFor(std::nullopt), restPose());
}

} // namespace
} // namespace pelorix::Brain::Weather
