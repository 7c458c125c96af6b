/*
 * Checks the arithmetic that gives a desktop pet's window enough room for its effects. A kind's
 * motion yields how far it reaches up, down and sideways; that span and the pet's own window
 * become a rectangle fitted to the display; and a Course then moves the window there in at most
 * two steps. A step ends when the shell reports the wanted size or when its time runs out, so the
 * tests pass clock values in milliseconds. Here y grows downward.
 */
#include "effects/EffectsRoom.h"
#include "effects/Room.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pelorix;
using namespace pelorix::Brain;
using namespace pelorix::Brain::Room;

namespace {
const Rect display{0, 0, 3000, 2000};
} // namespace

TEST(RoomReach, SkyOrbitAndFlyingKinds) {
    // Kinds that come out of the sky are not tied to the pet, so they have no reach.
    EXPECT_FALSE(EffectsRoom::reach(*ParticleKind::named("shower"), 100));
    EXPECT_FALSE(EffectsRoom::reach(*ParticleKind::named("petals"), 100));
    EXPECT_FALSE(EffectsRoom::reach(*ParticleKind::named("sparks"), 100));
    // Half a particle's size in pet heights. With it dizzy reaches (0.02 + 0.064 + 0.0446) × 100 =
    // 12.86 up, where 0.064 is the radius 0.2 times the tilt 0.32.
    const double e = 20.0 / 224 * 0.5;
    for (const char* name : {"dizzy", "daze"}) {
        const auto r = EffectsRoom::reach(*ParticleKind::named(name), 100);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->up, (0.02 + 0.064 + e) * 100, 1e-9);
        EXPECT_NEAR(r->down, (0.064 + e) * 100, 1e-9);
        EXPECT_NEAR(r->side, (0.2 + e) * 100, 1e-9);
    }
    // Upward gravity: no fall, and the apex keeps climbing for the whole life.
    const ParticleKind embers = *ParticleKind::named("embers");
    const auto r = EffectsRoom::reach(embers, 1);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->up, 0.02 + 1.4 * 1.3 * 0.45 + 0.1 * 1.4 * 1.4 / 2 + 8.0 / 224 * 0.5, 1e-12);
    EXPECT_NEAR(r->down, 8.0 / 224 * 0.5, 1e-12);
    // A kind that turns within its life: crumbs peak at v² / 2g and fall below their birth point.
    const auto crumbs = EffectsRoom::reach(*ParticleKind::named("crumbs"), 1);
    const double v = 1.3 * 0.42;
    // The rise uses the fastest launch, factor 1.3, and the fall below uses the slowest, factor
    // 0.7, so that both ends cover the extreme particle.
    EXPECT_NEAR(crumbs->up, 0.02 + v * v / 4 + 15.0 / 224 * 0.5, 1e-12);
    EXPECT_NEAR(crumbs->down, 1 - 0.7 * 0.42 + 15.0 / 224 * 0.5, 1e-12);
}

TEST(RoomReach, GrowZeroMatchesAnAbsentGrow) {
    ParticleMotion motion = EffectsRoom::motionOf(*ParticleKind::named("stars"));
    EXPECT_EQ(motion.grow, 0.0);
    const auto withZero = reach(motion, 150);
    motion.grow.reset();
    EXPECT_EQ(reach(motion, 150), withZero);
}

TEST(RoomConstants, OnlyTheGraceDiffers) {
    EXPECT_EQ(EffectsRoom::grace, 1.5);
    EXPECT_EQ(room.grace, 4.0);
    Limits engine = room;
    // With the grace made equal, comparing the whole structs proves that no other limit differs.
    engine.grace = EffectsRoom::grace;
    EXPECT_EQ(engine, EffectsRoom::limits);
}

// Why edges matter: 100.4 rounds to 100, and a width of 300.3 rounded by itself to 300 would end
// at 400, short of the true right edge at 400.7.
TEST(RoomFit, ARoundedRoomStillHoldsWhatItWasFittedTo) {
    // Near edges rounded down and far edges that were cut short left a room narrower than the window
    // it was made for, and a burst then took the whole display.
    for (const Rect r : {Rect{100.4, 0, 300.3, 100}, Rect{640.45, 300.49, 240.4, 200.45}, Rect{0.5, 0.5, 99.5, 99.5},
                         Rect{1000, 800, 240, 200}})
        EXPECT_TRUE(contains(onDisplay(r, display, r.x + r.w / 2), r)) << r.x << " " << r.y << " " << r.w << " " << r.h;
}

TEST(RoomFit, NarrowsRoundsAndPushesInside) {
    // Cut to 1600 wide around the centre 1500, so it runs from 700 to 2300.
    EXPECT_EQ(onDisplay({0, 0, 2000, 500}, display, 1500), (Rect{700, 0, 1600, 500}));
    // Edges are rounded, not sizes: the right edge 111.1 becomes 111, which leaves 101 from x =
    // 10, and the bottom 70.8 becomes 71, which leaves 50 from y = 21.
    EXPECT_EQ(onDisplay({10.4, 20.6, 100.7, 50.2}, display, 0), (Rect{10, 21, 101, 50}));
    EXPECT_EQ(onDisplay({2950, -40, 100, 100}, display, 0), (Rect{2900, 0, 100, 100}));
    EXPECT_EQ(fullRoom({0, 0, 1800, 900}, 100), (Rect{0, 0, 1600, 900}));
    const Rect own{1000, 800, 240, 200};
    const Rect burst = roomFor({1120, 820}, Span{100, 10, 50}, own, display, 1120, 200);
    EXPECT_TRUE(contains(burst, own));
    // The anchor at 820 less the upward span of 100 and a margin of 36 gives 684, above the own
    // window's top at 800.
    EXPECT_EQ(burst.y, std::floor(820 - 100 - 36 + 0.5));
}

TEST(RoomFit, BurstRoomFallsBackToTheWholeDisplay) {
    const Rect small{0, 0, 1800, 400};
    const Rect own{100, 300, 240, 200}; // hangs below the display's bottom
    const Span span{10, 10, 10};
    // The own window ends at y = 500 on a display 400 high, so no room on that display can hold
    // it. The last argument decides whether that leads to the full room or is accepted.
    EXPECT_EQ(burstRoom({200, 350}, span, own, small, 200, 200, false), fullRoom(small, 200));
    EXPECT_EQ(burstRoom({200, 350}, span, own, small, 200, 200, true), roomFor({200, 350}, span, own, small, 200, 200));
}

TEST(RoomSteps, Between) {
    const Rect a{0, 0, 100, 100};
    EXPECT_FALSE(between(a, a));
    EXPECT_FALSE(between(a, {0, 0, 300, 300}));
    // The middle step keeps the old top left corner and moves the right and bottom edges to 300.
    // Where the corner stays put, as above, one step is enough and there is none.
    EXPECT_EQ(between({50, 50, 100, 100}, {0, 0, 300, 300}), (Rect{50, 50, 250, 250}));
    // The corner at 500 lies beyond the target's far edges at 100, which would leave a negative
    // size.
    EXPECT_FALSE(between({500, 500, 100, 100}, {0, 0, 100, 100}));
    EXPECT_TRUE(same(Rect{0, 0, 1, 1}, Rect{0.4, 0, 1, 1}));
    EXPECT_FALSE(same(Rect{0, 0, 1, 1}, std::nullopt));
    EXPECT_TRUE(same(std::nullopt, std::nullopt));
}

TEST(RoomCourse, GrowsInTwoStepsAndShutsBack) {
    Course c;
    const Rect own{100, 100, 200, 200};
    const Rect wanted{0, 0, 500, 500};
    EXPECT_FALSE(c.open());
    EXPECT_TRUE(c.grow(wanted, own, 1000));
    ASSERT_EQ(c.steps.size(), 2u);
    EXPECT_EQ(c.rect(), (Rect{100, 100, 400, 400}));
    EXPECT_EQ(c.goal(), wanted);
    // A room the goal holds changes nothing.
    EXPECT_FALSE(c.grow({10, 10, 50, 50}, own, 1010));
    EXPECT_EQ(c.steps.size(), 2u);
    // A step waits for the shell or 250 ms.
    EXPECT_FALSE(c.tick(1249.9));
    EXPECT_TRUE(c.tick(1250));
    EXPECT_EQ(c.steps.front().at, 1250);
    // Both sizes are 0.6 off and do not count as arrived; 0.4 off does.
    EXPECT_FALSE(c.placed(499.4, 500.6, {200, 200}, 1300));
    EXPECT_TRUE(c.placed(499.6, 500.4, {200, 200}, 1300));
    EXPECT_EQ(c.held, wanted);
    EXPECT_FALSE(c.moving());

    c.shut(wanted, own, 2000);
    // The course counts as closed as soon as the shut begins, although its steps are still to
    // come.
    EXPECT_FALSE(c.open());
    ASSERT_EQ(c.steps.size(), 2u); // right and bottom edges first, then back to the own window
    EXPECT_EQ(c.rect(), (Rect{0, 0, 300, 300}));
    EXPECT_TRUE(c.placed(300, 300, {200, 200}, 2050));
    EXPECT_FALSE(c.placed(300, 300, {200, 200}, 2100)); // the shut step compares the own size
    EXPECT_TRUE(c.placed(200, 200, {200, 200}, 2100));
    EXPECT_FALSE(c.held);
    // Shut and follow on a shut course do nothing.
    c.shut(own, own, 3000);
    EXPECT_TRUE(c.steps.empty());
    EXPECT_FALSE(c.follow(own, own, display, 150, 3000));
}

TEST(RoomCourse, AGrowDuringAShutOnlyWhenTheWindowLacksRoom) {
    Course c;
    const Rect own{100, 100, 200, 200};
    const Rect big{0, 0, 500, 500};
    c.grow(big, own, 0);
    // Two timeouts stand in for the shell's answers and finish both steps of the grow.
    c.tick(250);
    c.tick(500);
    c.shut(big, own, 600);
    // The window is still at its big size and covers this request, so the shut goes on; the 800
    // wide one below does not fit and replaces it.
    EXPECT_FALSE(c.grow({50, 50, 100, 100}, big, 700));
    EXPECT_TRUE(c.moving());
    EXPECT_FALSE(c.goal());
    EXPECT_TRUE(c.grow({0, 0, 800, 800}, big, 700));
    EXPECT_EQ(c.goal(), (Rect{0, 0, 800, 800}));
}

TEST(RoomCourse, FollowsAPetWalkingOut) {
    Course c;
    const Rect grown{0, 1000, 600, 400};
    c.grow(grown, {100, 1100, 200, 200}, 0);
    c.tick(250);
    c.tick(500);
    ASSERT_EQ(c.held, grown);
    const Rect own{700, 1100, 200, 200};
    EXPECT_TRUE(c.follow(own, grown, display, 800, 1000));
    ASSERT_TRUE(c.goal());
    EXPECT_TRUE(contains(*c.goal(), own));
    // The new room ends 400 beyond the own window's right edge at 900.
    EXPECT_EQ(c.goal()->x + c.goal()->w, 700 + 200 + 400);
    Course d = c;
    d.drop();
    EXPECT_EQ(d, Course());
}
