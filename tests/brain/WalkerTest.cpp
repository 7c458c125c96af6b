#include "core/Placement.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace pelorix;
using namespace pelorix::Brain::Placement;
using Mode = Walker::Mode;
using Event = Walker::Event;
using How = Walker::How;

namespace {

WorldDisplay display(std::uint32_t id, double x, double visibleTop, double visibleBottom) {
    WorldDisplay d;
    d.id = id;
    d.frame = {x, 0, 1000, 800};
    d.visible = {x, visibleTop, 1000, visibleBottom - visibleTop};
    return d;
}

// Ground at 750 on both; the right one sits beside the left.
const WorldDisplay left = display(1, 0, 25, 750);
const WorldDisplay right = display(3, 1000, 25, 750);
// Beside the left one, with its ground 30 points lower.
const WorldDisplay lower = display(2, 1000, 0, 780);

constexpr double half = 120; // a pet 240 points wide

Walker make(std::vector<WorldDisplay> displays, double x, double y, bool offSeams = false) {
    auto w = Walker::make(displays, x, y, -1, 140, half, offSeams);
    EXPECT_TRUE(w);
    return *w;
}

// Steps until an event or a step limit; answers the event.
std::optional<Event> stepUntilEvent(Walker& w, double dt = 0.05, int most = 1000) {
    for (int i = 0; i < most; ++i)
        if (auto e = w.step(dt)) return e;
    return std::nullopt;
}

void expectFinite(const Walker& w) {
    EXPECT_TRUE(std::isfinite(w.px));
    EXPECT_TRUE(std::isfinite(w.py));
    EXPECT_TRUE(std::isfinite(w.vy));
    EXPECT_TRUE(std::isfinite(w.vxAir));
    EXPECT_TRUE(std::isfinite(w.scale));
}

} // namespace

TEST(Walker, NeedsADisplay) {
    EXPECT_FALSE(Walker::make({}, 0, 0, 1, 140, half, false));
}

TEST(Walker, CreatedAboveTheGroundFallsAndLands) {
    Walker w = make({left}, 500, 600);
    EXPECT_EQ(w.mode(), Mode::fall);
    // 150 points under 2400 pt/s²: about 0.354 s.
    int steps = 0;
    std::optional<Event> e;
    while (!(e = w.step(0.05)) && steps < 100) {
        ++steps;
        EXPECT_LT(w.py, 750);
    }
    EXPECT_EQ(e, Event::land);
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(w.py, 750);
    EXPECT_EQ(w.mode(), Mode::stand);
    EXPECT_GT(w.landSpeed, 800);
    EXPECT_EQ(w.vy, 0);

    Walker standing = make({left}, 500, 760);
    EXPECT_EQ(standing.mode(), Mode::stand);
    EXPECT_EQ(standing.py, 750);
}

TEST(Walker, StopsAtTheOuterEdgeOfTheLastDisplay) {
    Walker w = make({left}, 500, 750);
    EXPECT_EQ(w.walkTo(5000, How::walk), Event::walk);
    EXPECT_EQ(w.mode(), Mode::walk);
    EXPECT_EQ(stepUntilEvent(w), Event::idle);
    EXPECT_EQ(w.px, 1000 - half);
    EXPECT_EQ(w.mode(), Mode::stand);
    EXPECT_FALSE(w.target);
    EXPECT_EQ(w.facing(), 1);
}

TEST(Walker, CrossesASeamWithoutStoppingWhenSeamsAreAllowed) {
    Walker w = make({left, right}, 800, 750);
    w.walkTo(1300, How::run);
    EXPECT_EQ(w.pace, runFactor);
    EXPECT_EQ(stepUntilEvent(w), Event::idle);
    EXPECT_EQ(w.px, 1300);
    EXPECT_EQ(w.display().id, 3u);
}

TEST(Walker, KeepsTheWholePetOnOneDisplayWhenAsked) {
    Walker w = make({left, right}, 800, 750, true);
    // A target short of the seam's edge: the pet stops where it still fits.
    w.walkTo(990, How::walk);
    EXPECT_EQ(stepUntilEvent(w), Event::idle);
    EXPECT_EQ(w.px, 880);
    EXPECT_EQ(w.display().id, 1u);

    // A target beyond it: the pet reappears with its whole width on the neighbour and walks on.
    w.walkTo(1500, How::walk);
    std::optional<Event> e;
    while (!(e = w.step(0.05)) && w.display().id == 1u) {
    }
    EXPECT_FALSE(e);
    EXPECT_EQ(w.display().id, 3u);
    EXPECT_EQ(w.px, 1000 + half);
    EXPECT_EQ(w.mode(), Mode::walk);
    EXPECT_EQ(stepUntilEvent(w), Event::idle);
    EXPECT_EQ(w.px, 1500);
}

TEST(Walker, FallsOntoALowerDisplayAndWalksOnAfterLanding) {
    Walker w = make({left, lower}, 900, 750);
    w.walkTo(1300, How::walk);
    EXPECT_EQ(stepUntilEvent(w), Event::fall);
    EXPECT_EQ(w.display().id, 2u);
    EXPECT_EQ(w.mode(), Mode::fall);
    EXPECT_EQ(stepUntilEvent(w), Event::land);
    EXPECT_EQ(w.py, 780);
    EXPECT_EQ(w.mode(), Mode::walk); // the target was kept
    EXPECT_EQ(stepUntilEvent(w), Event::idle);
    EXPECT_EQ(w.px, 1300);
}

TEST(Walker, WalkToWhileFallingWaitsForTheLanding) {
    Walker w = make({left}, 500, 600);
    EXPECT_FALSE(w.walkTo(700, How::walk));
    EXPECT_EQ(stepUntilEvent(w), Event::land);
    EXPECT_EQ(w.mode(), Mode::walk);
    EXPECT_EQ(stepUntilEvent(w), Event::idle);
    EXPECT_EQ(w.px, 700);
}

TEST(Walker, ThrowsKeepTheirDirectionUpToTheFastestThrow) {
    Walker w = make({left}, 500, 750);
    EXPECT_EQ(w.carry(500, 400), Event::carried);
    EXPECT_FALSE(w.carry(510, 400));
    EXPECT_EQ(w.py, 400);
    EXPECT_EQ(w.release(1800, -2400), Event::fall);
    EXPECT_DOUBLE_EQ(w.vx(), 1440);
    EXPECT_DOUBLE_EQ(w.vy, -1920);

    // An upward throw rises no higher than the top it is given.
    w.carry(500, 400);
    w.release(0, -2400, 300);
    EXPECT_DOUBLE_EQ(w.vy, -std::sqrt(4800 * 100.0));

    // Straight down is not upward: on the ground the pet just stands, above it it drops.
    w.carry(500, 750);
    EXPECT_EQ(w.release(0, 3000), Event::idle);
    EXPECT_EQ(w.mode(), Mode::stand);
    EXPECT_EQ(w.vy, 0);
    w.carry(500, 400);
    EXPECT_EQ(w.release(0, 3000), Event::fall);
    EXPECT_EQ(w.vy, 0);

    // Released when not carried: nothing.
    EXPECT_FALSE(w.release(0, -100));
}

TEST(Walker, ThrownAcrossASeamLandsOnTheNeighbour) {
    Walker free = make({left, right}, 900, 750);
    free.carry(900, 400);
    free.release(1000, 0);
    EXPECT_EQ(stepUntilEvent(free, 0.02), Event::land);
    EXPECT_EQ(free.display().id, 3u);
    EXPECT_GT(free.px, 1000);
    EXPECT_EQ(free.py, 750);
    EXPECT_EQ(free.vx(), 0);

    // Keeping off seams, the flying pet passes straight to its landing spot on the neighbour.
    Walker kept = make({left, right}, 800, 750, true);
    kept.carry(800, 400);
    kept.release(1000, 0);
    while (kept.display().id == 1u && !kept.step(0.02)) {
    }
    EXPECT_EQ(kept.display().id, 3u);
    EXPECT_EQ(kept.px, 1000 + half);
    EXPECT_EQ(stepUntilEvent(kept, 0.02), Event::land);
    EXPECT_GE(kept.px, 1000 + half);
}

TEST(Walker, LaunchedArcStaysInsideItsFence) {
    Walker w = make({left}, 500, 750);
    EXPECT_FALSE(w.launch(300, 10, {450, 700}, 1200)); // not upward
    EXPECT_EQ(w.launch(300, -600, {700, 450}, 1200), Event::fall);
    EXPECT_TRUE(w.flying());
    EXPECT_EQ(w.fence, (std::pair<double, double>{450, 700}));
    double highest = w.py;
    std::optional<Event> e;
    while (!(e = w.step(0.01)))
        highest = std::min(highest, w.py);
    EXPECT_EQ(e, Event::land);
    EXPECT_EQ(w.px, 700);
    EXPECT_NEAR(highest, 750 - 150, 3); // v² / 2g with the arc's own gravity
    EXPECT_FALSE(w.flying());
}

TEST(Walker, FliesAndAlights) {
    Walker w = make({left}, 500, 750);
    EXPECT_EQ(w.fly(300, 200), Event::fly);
    EXPECT_FALSE(w.fly(320, 210));
    EXPECT_EQ(w.px, 320);
    EXPECT_FALSE(w.step(0.1));
    EXPECT_FALSE(w.walkTo(600, How::walk));
    EXPECT_EQ(w.alight(), Event::fall);
    EXPECT_EQ(stepUntilEvent(w), Event::land);

    w.stop();
    w.fly(300, 900);
    EXPECT_EQ(w.py, 750);
    EXPECT_EQ(w.alight(), Event::idle);
    EXPECT_EQ(w.mode(), Mode::stand);
    EXPECT_FALSE(w.alight());
}

TEST(Walker, StridesMoveWholeDevicePixels) {
    Walker w = make({left}, 500, 750);
    w.walkTo(600, How::walk);
    const Stride stride{1, 1.0 / 60, 1, 60};
    EXPECT_FALSE(w.step(1.0 / 30, stride));
    EXPECT_EQ(w.px, 502);
    EXPECT_FALSE(w.step(0.001, stride));
    EXPECT_EQ(w.px, 503);
    // The pet starts from the device-pixel grid: 503.3 snaps to 503.5 at two pixels a point.
    w.px = 503.3;
    w.step(1.0 / 60, Stride{0.5, 1.0 / 60, 2, 30});
    EXPECT_EQ(w.px, 504);
}

TEST(Walker, FacingFollowsTurnsAndWalks) {
    Walker w = make({left}, 500, 750);
    w.turn(0);
    EXPECT_EQ(w.facing(), 0);
    w.turn(-3);
    EXPECT_EQ(w.facing(), -1);
    w.walkTo(600, How::walk);
    w.step(0.01);
    EXPECT_EQ(w.facing(), 1);
    w.walkTo(100, How::walk);
    w.step(0.01);
    EXPECT_EQ(w.facing(), -1);
    w.stop();
    EXPECT_EQ(w.mode(), Mode::stand);
    EXPECT_EQ(w.pace, 1);
}

TEST(Walker, PlacesOnlyWhenOnTheGround) {
    Walker w = make({left, right}, 500, 750, true);
    EXPECT_EQ(w.place(990), 880);
    EXPECT_EQ(w.place(-50), half);
    Walker falling = make({left}, 500, 600);
    EXPECT_FALSE(falling.place(300));
}

TEST(Walker, DisplayChanges) {
    Walker w = make({left, right}, 1500, 750);
    EXPECT_FALSE(w.setWorld({}));
    EXPECT_EQ(w.display().id, 3u);

    // The display is gone: the pet moves to the nearest one and stands on its ground.
    EXPECT_FALSE(w.setWorld(std::vector{left}));
    EXPECT_EQ(w.display().id, 1u);
    EXPECT_EQ(w.px, 1000);
    EXPECT_EQ(w.py, 750);

    // The same display with its ground lower: the pet drops.
    WorldDisplay taller = left;
    taller.visible.h += 30;
    EXPECT_EQ(w.setWorld(std::vector{taller}), Event::fall);
    EXPECT_EQ(w.mode(), Mode::fall);
    EXPECT_EQ(stepUntilEvent(w), Event::land);
    EXPECT_EQ(w.py, 780);

    // A carried pet drops too when the new ground is lower.
    w.carry(500, 780);
    EXPECT_EQ(w.setWorld(std::vector{display(9, 0, 25, 800)}), Event::fall);
    EXPECT_EQ(w.mode(), Mode::fall);
}

TEST(Walker, RunEndsAndRestSpots) {
    Walker w = make({left, right}, 300, 750, true);
    EXPECT_EQ(w.corner(), half);
    EXPECT_EQ(w.wanderTarget(0), half);
    EXPECT_EQ(w.wanderTarget(1), 2000 - half);
    EXPECT_EQ(w.wanderTarget(0.5), 1000);
    EXPECT_EQ(w.restSpot(990), 880);
    EXPECT_EQ(w.restSpot(1010), 1120);
    EXPECT_EQ(w.restSpot(500), 500);
    w.px = 1900;
    EXPECT_EQ(w.corner(), 2000 - half);

    Walker free = make({left, right}, 300, 750);
    EXPECT_EQ(free.restSpot(990), 990);
    // Created across a seam while keeping off seams, the pet moves onto its display.
    EXPECT_EQ(make({left, right}, 990, 750, true).px, 880);
}

TEST(Walker, ResizeKeepsThePetWithinItsLimits) {
    Walker w = make({left}, 870, 750);
    w.resize(280, 240);
    EXPECT_EQ(w.scale, 2);
    EXPECT_EQ(w.px, 1000 - 240);
}

TEST(Walker, OutsideNumbersNeverMakeTheWalkerNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    Walker w = make({left}, 500, 600);
    for (double dt : {nan, -1.0, inf, -inf}) {
        EXPECT_FALSE(w.step(dt));
        EXPECT_EQ(w.py, 600);
        EXPECT_EQ(w.vy, 0);
    }
    w.resize(nan, nan);
    w.resize(-140, -1);
    w.resize(inf, inf);
    EXPECT_EQ(w.scale, 1);
    EXPECT_EQ(w.half, half);
    stepUntilEvent(w);

    EXPECT_FALSE(w.walkTo(nan, How::walk));
    EXPECT_FALSE(w.place(nan));
    w.walkTo(800, How::walk);
    w.step(0.1, Stride{nan, 1.0 / 60, 1, 60});
    w.step(0.1, Stride{1, 0, 1, 60});
    expectFinite(w);

    w.carry(nan, 300);
    w.carry(500, 400);
    w.release(inf, nan);
    expectFinite(w);
    w.carry(500, 400);
    w.release(-inf, -inf);
    expectFinite(w);
    stepUntilEvent(w);
    EXPECT_FALSE(w.launch(0, -inf, {0, 1000}, 1000));
    EXPECT_EQ(w.launch(nan, -500, {nan, 900}, nan), Event::fall);
    stepUntilEvent(w);
    expectFinite(w);

    Walker lost = *Walker::make(std::vector{left}, nan, nan, 1, nan, nan, false);
    expectFinite(lost);
    EXPECT_EQ(lost.px, 500);
    EXPECT_EQ(lost.py, 750);
}

TEST(Walker, FallingWhenItsDisplayIsReplacedStillAnnouncesTheFall) {
    // Falling over the lower display, below the left one's ground.
    Walker w = make({left, lower}, 1500, 700);
    ASSERT_EQ(w.mode(), Mode::fall);
    w.py = 760;
    // Its display is gone; on the left one the pet is already at the ground, yet it was falling.
    EXPECT_EQ(w.setWorld(std::vector{left}), Event::fall);
    EXPECT_EQ(w.display().id, 1u);
    EXPECT_EQ(w.py, 750);
    // The same display found again while standing tells nothing.
    Walker standing = make({left, lower}, 1500, 780);
    ASSERT_EQ(standing.mode(), Mode::stand);
    EXPECT_EQ(standing.setWorld(std::vector{left}), std::nullopt);
}

TEST(Walker, CarryingKeepsThePetOffSeams) {
    Walker kept = make({left, right}, 300, 750, true);
    EXPECT_EQ(kept.carry(990, 600), Event::carried);
    EXPECT_EQ(kept.px, 880);
    EXPECT_EQ(kept.carry(1010, 600), std::nullopt);
    EXPECT_EQ(kept.px, 1120);
    Walker free = make({left, right}, 300, 750);
    free.carry(990, 600);
    EXPECT_EQ(free.px, 990);
}

TEST(Walker, ADriftExactlyOntoTheNearSpotStaysOnItsDisplay) {
    const struct {
        double from, vx;
        std::uint32_t display;
    } cases[] = {{1121, -20, 3u}, {879, 20, 1u}};
    for (const auto& c : cases) {
        Walker w = make({left, right}, c.from, 500, true);
        ASSERT_EQ(w.mode(), Mode::fall);
        ASSERT_EQ(w.display().id, c.display);
        w.vxAir = c.vx;
        (void)w.step(0.05); // one point toward the seam, onto the near spot
        EXPECT_EQ(w.px, c.from + c.vx * 0.05) << c.from;
        EXPECT_EQ(w.display().id, c.display) << c.from;
    }
}
