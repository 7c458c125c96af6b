// The "mix" feed goes to sleep once the pointer has rested away from the pet for a whole second,
// counted from the read that saw it move, and not a sample sooner.
#include "Support.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(MixRest, SleepsAtTheFirstSampleAfterOneSecondOfRest) {
    struct Case {
        std::optional<double> moveAfter; // the pointer moves just after the sample at this time
        double sleepsAt;                 // the next sample sees the move; one second later it sleeps
    };
    for (const Case& c : {Case{std::nullopt, 1.0}, Case{0.25, 1.5}, Case{0.75, 2.0}}) {
        SCOPED_TRACE(c.sleepsAt);
        test::FakeDesktop desktop;
        test::FakePanel window;
        window.rect = {1000, 800, 300, 280};
        CursorFeed feed(LaunchOptions::Feed::mix, desktop);
        feed.window = &window;
        desktop.pointer = {10, 10};
        const double start = desktop.clock.uptime;
        feed.setState(PetState::idle);
        ASSERT_EQ(feed.rate(), CursorFeed::Rate::every(0.25));
        if (c.moveAfter) {
            desktop.advance(*c.moveAfter);
            desktop.pointer = {12, 10};
        }
        std::optional<double> slept;
        for (int i = 0; i < 20 && !slept; ++i) {
            desktop.advance(0.25);
            if (feed.dormant()) slept = desktop.clock.uptime - start;
        }
        ASSERT_TRUE(slept);
        EXPECT_DOUBLE_EQ(*slept, c.sleepsAt);
    }
}

} // namespace
} // namespace pelorix
