// The ball's own panel against the scripted desktop: shown only for a ball that can be seen, taking
// clicks only over a takeable ball or while it is pressed, and given back to the desktop when hidden.
#include "Support.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelorix {
namespace {

// The baseline ball that passes every visibility check. The cases below change one thing about it
// at a time, so a hidden result can only come from that change.
StageBall takeable(double x, double y) { return StageBall{true, x, y, 10, 1, true}; }

TEST(PetBall, HidesBallsThatCannotBeSeen) {
    // NaN compares false with everything and infinity counts as positive, so a plain "size <= 0"
    // test would let both through. They need cases of their own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::optional<StageBall> ball;
        bool petVisible;
        bool hides;
    };
    for (const Case& c : {Case{"shown", takeable(5, 5), true, false}, Case{"none", std::nullopt, true, true},
                          Case{"off", StageBall{false, 5, 5, 10, 1, true}, true, true},
                          Case{"no size", StageBall{true, 5, 5, 0, 1, true}, true, true},
                          Case{"nan size", StageBall{true, 5, 5, nan, 1, true}, true, true},
                          Case{"endless", StageBall{true, 5, 5, inf, 1, true}, true, true},
                          Case{"nan x", StageBall{true, nan, 5, 10, 1, true}, true, true},
                          Case{"inf y", StageBall{true, 5, -inf, 10, 1, true}, true, true},
                          Case{"pet hidden", takeable(5, 5), false, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PetBall::hides(c.ball, c.petVisible), c.hides);
    }
}

TEST(PetBall, TakesClicksOverTheBallOrWhilePressedAndLetsThemGoWhenClosed) {
    test::FakeDesktop desktop;
    PetBall ball(desktop, true);
    int presses = 0;
    ball.onButton = [&](bool down) { presses += down ? 1 : 0; };
    EXPECT_TRUE(ball.show(takeable(100, 100), 0.5));
    ASSERT_NE(ball.panel(), nullptr);
    auto* panel = static_cast<test::FakePanel*>(ball.panel());
    EXPECT_TRUE(panel->visible());
    EXPECT_DOUBLE_EQ(panel->alpha(), 0.5);
    // The panel reaches 18 from the ball's centre on each side: 100 - 18 = 82, and 2 * 18 = 36.
    EXPECT_EQ(ball.frame(), (WorldRect{82, 82, 36, 36}));
    // The same ball at the same opacity changes nothing, so the second call returns false.
    EXPECT_FALSE(ball.show(takeable(100, 100), 0.5));

    // The pointer's place decides who gets the clicks: 300, 300 is far outside the panel, while
    // 105, 100 is 5 from the centre of a ball of size 10.
    ball.lease({300, 300});
    EXPECT_FALSE(ball.taking());
    EXPECT_TRUE(panel->ignoresMouse());
    ball.lease({105, 100});
    EXPECT_TRUE(ball.taking());
    EXPECT_FALSE(panel->ignoresMouse());
    panel->onButton(true, 5, 5);
    EXPECT_EQ(presses, 1);

    // Held, the ball keeps the pointer wherever it goes; a second release changes nothing.
    EXPECT_TRUE(ball.press(true));
    ball.lease({300, 300});
    EXPECT_TRUE(ball.taking());
    EXPECT_TRUE(ball.press(false));
    EXPECT_FALSE(ball.press(false));
    // The pointer has not moved since the last lease, so only the release can account for the ball
    // letting go.
    ball.lease({300, 300});
    EXPECT_FALSE(ball.taking());

    ball.lease({100, 100});
    EXPECT_TRUE(ball.forget());
    EXPECT_FALSE(ball.forget());
    ball.close();
    // The panel pointer taken earlier is still read here: closing hides the panel and does not
    // destroy it.
    EXPECT_FALSE(panel->visible());
    EXPECT_FALSE(ball.taking());
    EXPECT_TRUE(panel->ignoresMouse());
    EXPECT_EQ(ball.frame(), std::nullopt);
}

TEST(PetBall, APanelThatLetsEveryClickThroughIsNeverToldToTakeThem) {
    test::FakeDesktop desktop;
    PetBall ball(desktop, false);
    ball.show(takeable(100, 100), 1);
    ball.lease({100, 100});
    // The ball still decides that it would take the click, but with false given at construction
    // that decision is not passed on to the panel.
    EXPECT_TRUE(ball.taking());
    EXPECT_TRUE(static_cast<test::FakePanel*>(ball.panel())->ignoresMouse());
}

} // namespace
} // namespace pelorix
