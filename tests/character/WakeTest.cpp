/*
 * Drives Wake against a hand-cranked environment, so its timing rules can be checked to the
 * millisecond without waiting. A test hands FakeEnv's env() to Wake::make, requests callbacks with
 * after, then moves time with advance or takes a stored callback out and calls it itself. Work
 * given to hop runs only at runHops, which stands for the end of the turn, so a test can let time
 * pass between a callback and its deferred request. The recorded delays and cleared ids show what
 * Wake asked of its environment.
 */
#include "character/Wake.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace pelorix::Brain {
namespace {

// A fake timer environment: a clock in milliseconds, timers fired in due order, and hops that run
// only when the test lets the turn end.
struct FakeEnv {
    double clock = 0;
    std::int64_t lastId = 0;
    std::map<std::int64_t, std::pair<double, Wake::Callback>> timers;
    std::vector<Wake::Callback> hops;
    std::vector<double> delays;
    std::vector<std::int64_t> cleared;

    Wake::Env env(bool withClock = true) {
        // The functions capture this, so the FakeEnv must stay in place and outlive every call
        // made through the returned Env.
        Wake::Env e;
        e.setTimeout = [this](Wake::Callback fn, double ms) {
            delays.push_back(ms);
            // Ids are handed out from 1 upwards, which is why the first timer a test arms is known
            // to be 1.
            timers[++lastId] = {clock + ms, std::move(fn)};
            return lastId;
        };
        e.clearTimeout = [this](std::int64_t id) {
            cleared.push_back(id);
            timers.erase(id);
        };
        e.hop = [this](Wake::Callback fn) { hops.push_back(std::move(fn)); };
        if (withClock) e.now = [this] { return clock; };
        return e;
    }
    void runHops() {
        // The list is taken out before the loop, so a hop queued by a running hop waits for the
        // next runHops and cannot disturb the iteration.
        auto now = std::move(hops);
        hops.clear();
        for (auto& fn : now)
            fn();
    }
    // Moves the clock, firing each due timer and letting its turn end (running its hops).
    void advance(double ms) {
        const double until = clock + ms;
        while (true) {
            auto next = timers.end();
            // The search starts afresh on each pass because a callback may add or erase timers.
            // The strict comparison leaves ties to the lowest id, so timers due together fire in
            // the order they were armed.
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second.first <= until &&
                    (next == timers.end() || it->second.first < next->second.first))
                    next = it;
            if (next == timers.end()) break;
            // The clock stops at the due time, not at the end of the whole step, so a delay
            // requested by the callback counts from the moment it fired.
            clock = next->second.first;
            // Callback and entry are taken out before the call, since the callback may itself arm
            // or clear timers.
            auto fn = std::move(next->second.second);
            timers.erase(next);
            fn();
            runHops();
        }
        clock = until;
    }
};

TEST(Wake, LaterRequestReplacesThePendingOne) {
    FakeEnv fake;
    auto wake = Wake::make(fake.env());
    std::vector<std::string> ran;
    wake->after(100, [&] { ran.push_back("f"); });
    wake->after(50, [&] { ran.push_back("g"); });
    EXPECT_EQ(fake.cleared, std::vector<std::int64_t>{1});
    fake.advance(49);
    EXPECT_TRUE(ran.empty());
    fake.advance(1);
    EXPECT_EQ(ran, std::vector<std::string>{"g"});
    fake.advance(100);
    EXPECT_EQ(ran, std::vector<std::string>{"g"});
    EXPECT_FALSE(wake->pending());
}

TEST(Wake, CancelClearsTheTimer) {
    FakeEnv fake;
    auto wake = Wake::make(fake.env());
    bool ran = false;
    wake->after(10, [&] { ran = true; });
    EXPECT_TRUE(wake->pending());
    wake->cancel();
    EXPECT_FALSE(wake->pending());
    fake.advance(100);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(fake.timers.empty());
}

TEST(Wake, RequestFromInsideItsCallbackWaitsForTheHopAndTheTimeLeft) {
    FakeEnv fake;
    auto wake = Wake::make(fake.env());
    std::vector<double> ranAt;
    wake->after(10, [&] {
        ranAt.push_back(fake.clock);
        wake->after(100, [&] { ranAt.push_back(fake.clock); });
        EXPECT_TRUE(wake->pending());
        EXPECT_EQ(fake.timers.size(), 0u); // nothing armed while the timer is delivered
    });
    fake.clock = 0;
    // Fire the first timer by hand, then let 30 ms pass before the turn ends.
    auto first = std::move(fake.timers.begin()->second.second);
    fake.timers.clear();
    fake.clock = 10;
    first();
    fake.clock = 40;
    fake.runHops();
    ASSERT_EQ(fake.delays.size(), 2u);
    // The request for 100 ms came at 10 and the hop ran at 40, so 30 ms are used up and 70 remain,
    // which still lands on 110.
    EXPECT_DOUBLE_EQ(fake.delays[1], 70);
    fake.advance(70);
    EXPECT_EQ(ranAt, (std::vector<double>{10, 110}));
}

TEST(Wake, DeferredDelayNeverGoesBelowZero) {
    FakeEnv fake;
    auto wake = Wake::make(fake.env());
    wake->after(0, [&] { wake->after(5, [] {}); });
    auto fire = std::move(fake.timers.begin()->second.second);
    fake.timers.clear();
    fire();
    fake.clock = 500;
    fake.runHops();
    // The request was due at 5 but the hop ran at 500; the 495 ms overrun is clamped to a delay of
    // 0.
    EXPECT_EQ(fake.delays.back(), 0);
}

TEST(Wake, OnlyTheLatestDeferredRequestIsArmed) {
    FakeEnv fake;
    auto wake = Wake::make(fake.env());
    std::vector<std::string> ran;
    wake->after(1, [&] {
        wake->after(10, [&] { ran.push_back("first"); });
        wake->after(20, [&] { ran.push_back("second"); });
    });
    fake.advance(1);
    // The 10 ms request never reaches setTimeout. The hop runs while the clock still reads 1, so
    // the 20 ms request keeps its full delay.
    EXPECT_EQ(fake.delays, (std::vector<double>{1, 20}));
    fake.advance(100);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST(Wake, CancelInsideTheCallbackDropsTheDeferredRequest) {
    FakeEnv fake;
    auto wake = Wake::make(fake.env());
    bool ran = false;
    wake->after(1, [&] {
        wake->after(10, [&] { ran = true; });
        wake->cancel();
    });
    fake.advance(1);
    EXPECT_FALSE(wake->pending());
    // The one delay recorded is the outer 1 ms, so the cancelled request was never armed at all.
    EXPECT_EQ(fake.delays.size(), 1u);
    fake.advance(100);
    EXPECT_FALSE(ran);
}

TEST(Wake, WithoutAClockTheDeferredRequestGetsItsFullDelay) {
    FakeEnv fake;
    auto wake = Wake::make(fake.env(false));
    wake->after(1, [&] { wake->after(100, [] {}); });
    auto fire = std::move(fake.timers.begin()->second.second);
    fake.timers.clear();
    fire();
    fake.clock = 60;
    fake.runHops();
    // With a clock the 60 ms that passed would have left 40.
    EXPECT_EQ(fake.delays.back(), 100);
}

TEST(Wake, RepeatingItselfKeepsFiring) {
    FakeEnv fake;
    auto wake = Wake::make(fake.env());
    int count = 0;
    // A named std::function lets the callback pass itself on; a lambda held in an auto variable
    // could not refer to itself in its own initializer.
    std::function<void()> tick = [&] {
        if (++count < 5) wake->after(10, tick);
    };
    wake->after(10, tick);
    fake.advance(1000);
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(wake->pending());
}

TEST(Wake, PendingCallbackKeepsTheObjectAlive) {
    FakeEnv fake;
    bool ran = false;
    {
        // The test's own handle goes away at the end of this block, so whatever waits in the
        // fake's timers has to own the Wake.
        auto wake = Wake::make(fake.env());
        wake->after(5, [&] { ran = true; });
    }
    fake.advance(5);
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace pelorix::Brain
