// The click-through decision on its own: the panel takes clicks while the stage's lease is live or a
// press holds it, and is looked at again when a taking lease runs out.
#include "pet/ClickThrough.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix {
namespace {

TEST(ClickThrough, TurnsOnlyWhenTheLeaseChangesItsMind) {
    ClickLease lease;
    ClickThrough clicks;
    EXPECT_EQ(clicks.decide(lease, 0), std::nullopt);
    ASSERT_TRUE(lease.confirm(true, 1, 1.0));
    EXPECT_EQ(clicks.decide(lease, 1.1), std::optional<bool>(true));
    EXPECT_TRUE(clicks.taking);
    EXPECT_EQ(clicks.decide(lease, 1.2), std::nullopt);
    // The lease ran out: clicks go through again, once.
    EXPECT_EQ(clicks.decide(lease, 1.0 + ClickLease::defaultDuration), std::optional<bool>(false));
    EXPECT_EQ(clicks.decide(lease, 2), std::nullopt);
    EXPECT_FALSE(clicks.taking);
}

TEST(ClickThrough, APressKeepsTakingPastTheLeaseAndUpToTheLongestPress) {
    ClickLease lease;
    ClickThrough clicks;
    ASSERT_TRUE(lease.confirm(true, 1, 0));
    lease.press(0.1);
    EXPECT_EQ(clicks.decide(lease, 0.1), std::optional<bool>(true));
    EXPECT_EQ(clicks.decide(lease, 5), std::nullopt);
    EXPECT_EQ(clicks.decide(lease, 0.1 + ClickLease::longestPress), std::optional<bool>(false));
}

TEST(ClickThrough, ExpiresOnlyWhileTakingUnpressedWithAnEnd) {
    struct Case {
        const char* name;
        bool taking;
        bool pressed;
        std::optional<double> expiresAt;
        double now;
        double in; // NaN: never
    };
    const double never = std::nan("");
    for (const Case& c : {Case{"live", true, false, 2.0, 1.5, 0.5}, Case{"overdue", true, false, 2.0, 3.0, 0.0},
                          Case{"pressed", true, true, 2.0, 1.5, never}, Case{"through", false, false, 2.0, 1.5, never},
                          Case{"endless", true, false, std::nullopt, 1.5, never}}) {
        SCOPED_TRACE(c.name);
        ClickLease lease;
        lease.pressed = c.pressed;
        lease.expiresAt = c.expiresAt;
        ClickThrough clicks;
        clicks.taking = c.taking;
        const double in = clicks.expiresIn(lease, c.now);
        if (std::isnan(c.in))
            EXPECT_TRUE(std::isinf(in));
        else
            EXPECT_DOUBLE_EQ(in, c.in);
    }
}

// A lease that ran out by itself while a question waits for the stage's answer: the panel keeps taking
// until that question (or the one it asked afresh after a late answer) is a lease old, and only then;
// a lease the stage or the pointer ended, or a panel that was not taking, never waits.
TEST(ClickThrough, ALapsedLeaseWaitsForTheAnswerToAQuestionYoungerThanALease) {
    struct Case {
        const char* name;
        bool taking;
        std::optional<double> expiresAt;
        std::optional<double> asked;
        double now;
        bool takes;
        std::optional<double> ends;
        // Asked afresh by the panel itself, behind questions as old as the late answer.
        std::optional<double> again = std::nullopt;
    };
    const double d = ClickLease::defaultDuration;
    for (const Case& c : {Case{"asked just now", true, 1.0, 1.1, 1.2, true, 1.1 + d},
                          Case{"asked a lease ago", true, 1.0, 0.9, 0.9 + d, false, std::nullopt},
                          Case{"nothing asked", true, 1.0, std::nullopt, 1.2, false, std::nullopt},
                          Case{"answered no", true, std::nullopt, 1.1, 1.2, false, std::nullopt},
                          Case{"not taking", false, 1.0, 1.1, 1.2, false, std::nullopt},
                          Case{"live lease", true, 1.5, 1.1, 1.2, true, 1.5},
                          Case{"asked afresh behind an old question", true, 1.0, 0.9, 1.3, true, 1.3 + d, 1.3},
                          Case{"asked afresh a lease ago", true, 1.0, 0.9, 1.3 + d, false, std::nullopt, 1.3},
                          Case{"asked afresh, then answered no", true, std::nullopt, 0.9, 1.35, false, std::nullopt, 1.3}}) {
        SCOPED_TRACE(c.name);
        ClickLease lease;
        lease.expiresAt = c.expiresAt;
        ClickThrough clicks;
        clicks.taking = c.taking;
        clicks.askedAgain = c.again;
        clicks.decide(lease, c.now, c.asked);
        EXPECT_EQ(clicks.taking, c.takes);
        EXPECT_EQ(clicks.endsAt(lease, c.now, c.asked), c.ends);
        // A panel that lets go forgets it asked afresh.
        if (!c.takes) {
            EXPECT_EQ(clicks.askedAgain, std::nullopt);
        }
    }
}

} // namespace
} // namespace pelorix
