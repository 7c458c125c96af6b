/*
 * Pins down when repeated losses stop being answered with a reload. Each call to lost passes a
 * time that is weighed against the losses still inside a sliding minute, so a test makes its calls
 * in time order. A third loss in the window pauses, and the pause then holds.
 */
#include "protocol/StageRecovery.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Action = StageRecovery::Action;

TEST(StageRecovery, ThirdLossInsideAMinutePauses) {
    StageRecovery recovery;
    EXPECT_EQ(recovery.lost(0), Action::reload);
    EXPECT_EQ(recovery.lost(30), Action::reload);
    EXPECT_EQ(recovery.lost(59.9), Action::pause);
    EXPECT_TRUE(recovery.paused);
    EXPECT_EQ(recovery.reloads, 2);
}

TEST(StageRecovery, LossExactlyAMinuteOldLeavesTheWindow) {
    StageRecovery recovery;
    EXPECT_EQ(recovery.lost(0), Action::reload);
    EXPECT_EQ(recovery.lost(30), Action::reload);
    EXPECT_EQ(recovery.lost(60), Action::reload);
    EXPECT_EQ(recovery.losses, (std::vector<double>{30, 60}));
    EXPECT_EQ(recovery.reloads, 3);
    EXPECT_FALSE(recovery.paused);
}

TEST(StageRecovery, PausedStaysPausedWithoutRecordingLosses) {
    StageRecovery recovery;
    for (double t : {0.0, 1.0, 2.0})
        (void)recovery.lost(t);
    // At 1000 the earlier losses are long past the minute, so the pause must outlast the window.
    const StageRecovery paused = recovery;
    EXPECT_EQ(recovery.lost(1000), Action::pause);
    EXPECT_EQ(recovery, paused);
    EXPECT_EQ(StageRecovery{}.losses.size(), 0u);
}

TEST(StageRecovery, SpreadLossesKeepReloading) {
    StageRecovery recovery;
    // The third loss comes at 62, when the first has already left, so no window holds three.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(recovery.lost(i * 31.0), Action::reload);
    EXPECT_EQ(recovery.reloads, 10);
}

TEST(StageRecovery, ActionsHaveRawNames) {
    EXPECT_EQ(rawValue(Action::reload), "reload");
    EXPECT_EQ(fromRaw<Action>("pause"), Action::pause);
}

} // namespace
} // namespace pelorix
