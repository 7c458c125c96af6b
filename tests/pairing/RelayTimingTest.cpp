#include "pairing/RelayTiming.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(Backoff, DelaysSpreadOverTheUpperHalfOfADoublingCeiling) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> bounds{
        {500, 1000}, {1000, 2000}, {2000, 4000}, {4000, 8000}, {8000, 16000}, {16000, 32000}, {30000, 60000}, {30000, 60000}};
    Backoff low, high, wild, nan;
    for (const auto& [lowest, highest] : bounds) {
        EXPECT_EQ(low.next(0, 0), lowest);
        EXPECT_EQ(high.next(1, 0), highest);
        EXPECT_EQ(wild.next(7, 0), highest);
        EXPECT_EQ(nan.next(std::nan(""), 0), highest);
    }
    EXPECT_EQ(low.attempt(), 8);
}

TEST(Backoff, HonoursTheRelaysRetryUpToAnHour) {
    Backoff backoff;
    EXPECT_EQ(backoff.next(0, 90000), 90000);
    EXPECT_EQ(backoff.next(0, 5000000), 3600000);
    EXPECT_EQ(backoff.next(1, 1000), 4000); // the backoff's own delay is longer
}

// The clients a relay turned away with one retry do not all come back at the same moment.
TEST(Backoff, ARetryIsSpreadOverAQuarterMore) {
    struct Case {
        double random;
        std::int64_t delay;
    };
    for (const Case c : {Case{0, 90000}, Case{0.5, 101250}, Case{1, 112500}}) {
        Backoff backoff;
        EXPECT_EQ(backoff.next(c.random, 90000), c.delay) << c.random;
    }
}

TEST(Backoff, AStableConnectionStartsOver) {
    Backoff backoff;
    backoff.next(0, 0);
    backoff.next(0, 0);
    backoff.connected(1000);
    backoff.disconnected(30999);
    EXPECT_EQ(backoff.attempt(), 2);
    backoff.connected(1000);
    backoff.disconnected(31000);
    EXPECT_EQ(backoff.attempt(), 0);
    EXPECT_FALSE(backoff.connectedAt());
    backoff.disconnected(99999); // no connection: nothing to judge
    EXPECT_EQ(backoff.attempt(), 0);
}

TEST(Liveness, ProbesAQuietSocketAndGivesItUp) {
    Liveness live(0);
    EXPECT_EQ(live.tick(59999), Liveness::Due::nothing);
    EXPECT_EQ(live.nextCheck(), 60000);
    EXPECT_EQ(live.tick(60000), Liveness::Due::ping);
    EXPECT_EQ(live.nextCheck(), 63000);
    EXPECT_EQ(live.tick(62999), Liveness::Due::nothing);
    EXPECT_EQ(live.tick(63000), Liveness::Due::dead);
    live.heard(63001);
    EXPECT_FALSE(live.pingSentAt());
    EXPECT_EQ(live.lastHeard(), 63001);
    live.heard(10); // an earlier time never moves it back
    EXPECT_EQ(live.lastHeard(), 63001);
}

TEST(Liveness, UserActionsAndDistrustPingOnce) {
    Liveness live(0);
    EXPECT_EQ(live.personActed(10000), Liveness::Due::nothing);
    EXPECT_EQ(live.personActed(10001), Liveness::Due::ping);
    EXPECT_EQ(live.personActed(20000), Liveness::Due::nothing);
    EXPECT_EQ(live.distrust(20000), Liveness::Due::nothing);
    live.heard(20001);
    EXPECT_EQ(live.distrust(20002), Liveness::Due::ping);
}

TEST(ClockOffset, TakesOnlyShortRoundTrips) {
    ClockOffset clock;
    EXPECT_TRUE(clock.sample(1000, 5000, 1101));
    EXPECT_EQ(clock.offsetMs(), 3950);
    EXPECT_EQ(clock.roundTripMs(), 101);
    EXPECT_EQ(clock.local(5000), 1050);
    EXPECT_FALSE(clock.sample(0, 0, 2001));
    EXPECT_FALSE(clock.sample(10, 0, 9));
    EXPECT_EQ(clock.offsetMs(), 3950);
    EXPECT_TRUE(clock.sample(0, 0, 2000));
    EXPECT_EQ(clock.offsetMs(), -1000);
}

TEST(SceneTiming, WaitsJoinsLateOrCancels) {
    using Decided = SceneTiming::Decision::Kind;
    EXPECT_EQ(SceneTiming::decide(1000, 500, 1500), (SceneTiming::Decision{Decided::wait, 1500}));
    EXPECT_EQ(SceneTiming::decide(1000, 500, 3500), (SceneTiming::Decision{Decided::join, 2000}));
    EXPECT_EQ(SceneTiming::decide(1000, 500, 3501).kind, Decided::cancel);
}

} // namespace
} // namespace pelorix
