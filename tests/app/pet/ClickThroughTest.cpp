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
        const ClickThrough clicks{c.taking};
        const double in = clicks.expiresIn(lease, c.now);
        if (std::isnan(c.in))
            EXPECT_TRUE(std::isinf(in));
        else
            EXPECT_DOUBLE_EQ(in, c.in);
    }
}

} // namespace
} // namespace pelorix
