/*
 * Checks the level-up timer: start() sets a phase running, at() turns a clock time into progress
 * from 0 to 1, and the frame that reports the end also makes the timer inactive.
 */
#include "activities/LevelUp.h"

#include <cmath>
#include <gtest/gtest.h>

using pelorix::Brain::LevelUp;

TEST(LevelUp, GlowRunsToItsEnd) {
    LevelUp up;
    EXPECT_FALSE(up.active());
    EXPECT_FALSE(up.at(0));
    up.start(LevelUp::Phase::glow, 10);
    EXPECT_TRUE(up.active());
    EXPECT_EQ(up.at(10), (LevelUp::Frame{LevelUp::Phase::glow, 0, true, false}));
    EXPECT_NEAR(up.at(10.9)->progress, 0.5, 1e-12);
    // A glow lasts 1.8 s; its final frame is handed out once, and later times give nothing.
    EXPECT_EQ(up.at(11.8), (LevelUp::Frame{LevelUp::Phase::glow, 1, true, true}));
    EXPECT_FALSE(up.active());
    EXPECT_FALSE(up.at(12));
}

TEST(LevelUp, ArriveStopAndBadTimes) {
    LevelUp up;
    up.start(LevelUp::Phase::arrive, 0);
    EXPECT_NEAR(up.at(0.8)->progress, 0.5, 1e-12);
    EXPECT_FALSE(up.at(0.8)->grows);
    EXPECT_EQ(up.at(-1)->progress, 0);
    const auto nan = up.at(std::nan(""));
    ASSERT_TRUE(nan);
    EXPECT_EQ(nan->progress, 0);
    EXPECT_FALSE(nan->done);
    up.stop();
    EXPECT_FALSE(up.active());
    EXPECT_EQ(pelorix::fromRaw<LevelUp::Phase>("grow"), std::nullopt);
    EXPECT_EQ(pelorix::fromRaw<LevelUp::Phase>("arrive"), LevelUp::Phase::arrive);
}
