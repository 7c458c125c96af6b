/*
 * Checks the hunt scene along the path its data takes: a room and the sizes in it become a Layout
 * of positions, the Layout and the speeds become a Timeline of eleven phases, and step() turns a
 * clock time into a frame plus the sounds and moments that have come due. The timeline cases share
 * one layout, so their expected numbers derive from it. Since step() remembers what it has already
 * reported, a case that compares cues depends on the order of its calls.
 */
#include "activities/Hunt.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pelorix::Brain::Hunt {

namespace {

using Strings = std::vector<std::string>;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

Layout sample() {
    return *layout(800, 140, 63, 35);
}

} // namespace

TEST(HuntLayout, ForARoomAndSize) {
    const auto l = layout(800, 140, 63, 35);
    ASSERT_TRUE(l);
    EXPECT_NEAR(l->prey, 534, 1e-9);
    EXPECT_NEAR(l->fled, 723, 1e-9);
    EXPECT_NEAR(l->stalk, 234, 1e-9);
    EXPECT_NEAR(l->chase, 520, 1e-9);
    EXPECT_NEAR(l->eat, 649.5, 1e-9);
    EXPECT_NEAR(l->reach, 140, 1e-9);
    EXPECT_NEAR(l->far, 758, 1e-9);
}

// A scale under 0.55 gives no layout, and one over 2 is held at 2. At height 100, rooms under
// 181.25 fail and rooms over 580 give the same positions as 580. So an infinite room is accepted,
// while an infinite height or prey size is refused.
TEST(HuntLayout, ScaleBounds) {
    // Height 100 and no prey: the scale is (room − 30) / 275.
    EXPECT_FALSE(layout(275 * 0.549 + 30, 100, 0, 0));
    EXPECT_TRUE(layout(275 * 0.55 + 30, 100, 0, 0));
    const auto two = layout(275 * 2 + 30, 100, 0, 0);
    ASSERT_TRUE(two);
    EXPECT_EQ(layout(5000, 100, 0, 0), two);
    EXPECT_EQ(layout(inf, 100, 0, 0), two);
    for (const auto& bad : {layout(0, 100, 0, 0), layout(notANumber, 100, 0, 0), layout(800, 0, 0, 0),
                            layout(800, inf, 0, 0), layout(800, notANumber, 0, 0),
                            layout(800, 100, notANumber, 0), layout(800, 100, 0, inf), layout(-5, 100, 0, 0)})
        EXPECT_FALSE(bad);
}

TEST(HuntTimeline, PhaseLengthsAndDash) {
    const Timeline t(0, sample(), 70, 2.2, 140);
    // The dash covers 723 − 534 = 189. Speeding up for 0.2 s and slowing for 0.25 s cover 140 ×
    // 0.45 / 2 = 31.5, which leaves 157.5 at full speed: 1.125 s, and 1.575 s in all.
    EXPECT_NEAR(t.fleeing().d, 189, 1e-9);
    EXPECT_EQ(t.fleeing().top, 140);
    EXPECT_NEAR(t.fleeing().cruise, 1.125, 1e-12);
    EXPECT_NEAR(t.fleeing().seconds, 1.575, 1e-12);
    // The third, fifth and eighth lengths follow from the layout, each with 0.25 s added: 234 /
    // 70, 286 / (70 × 2.2) and 129.5 / 70, where 286 is the gap from stalk to chase and 129.5 that
    // from chase to eat.
    const double expected[] = {0.9, 1.6, 3.592857142857143, 0.6, 2.107142857142857, 2, 1, 2.1, 6, 1.2, 0.9};
    ASSERT_EQ(t.phases().size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(t.phases()[i].name, phases[i]);
        EXPECT_NEAR(t.phases()[i].seconds, expected[i], 1e-9) << phases[i];
    }
    EXPECT_NEAR(t.total(), 22, 1e-9);
}

TEST(HuntTimeline, ShortDashAndPoints) {
    // Ten units are too few to reach 1000, so the top speed is lowered until the two ramps alone
    // cover them: 10 = top × 0.45 / 2.
    const Bolt b = bolt(10, 1000);
    EXPECT_NEAR(b.top, 20 / 0.45, 1e-12);
    EXPECT_NEAR(b.cruise, 0, 1e-12);
    EXPECT_NEAR(b.seconds, 0.45, 1e-12);
    EXPECT_NEAR(b.at(b.seconds - 1e-9).x, 10, 1e-6);
    const Bolt full = bolt(189, 140);
    EXPECT_EQ(full.at(-1), (Bolt::Point{0, 0}));
    EXPECT_NEAR(full.at(0.1).speed, 70, 1e-9);
    EXPECT_NEAR(full.at(0.2).x, 14, 1e-9);
    EXPECT_NEAR(full.at(1).x, 14 + 0.8 * 140, 1e-9);
    EXPECT_EQ(full.at(5).x, 189);
    EXPECT_EQ(bolt(0, 140), (Bolt{0, 0, 0, 0}));
    EXPECT_EQ(bolt(10, 0).at(3), (Bolt::Point{10, 0}));
}

TEST(HuntTimeline, CuesFireOnceAtBoundaries) {
    Timeline t(100, sample(), 70, 2.2, 140);
    auto first = t.step(100);
    EXPECT_TRUE(first.sounds.empty());
    EXPECT_TRUE(first.moments.empty());
    const double startle = t.starts().at("startle").from;
    auto at = t.step(100 + startle);
    EXPECT_EQ(at.frame.phase, "startle");
    EXPECT_EQ(at.sounds, Strings{"surprise"});
    EXPECT_EQ(at.moments, Strings{"alert"});
    // The same time again reports nothing: a cue is used up by the step that reports it.
    auto again = t.step(100 + startle);
    EXPECT_TRUE(again.sounds.empty());
    EXPECT_TRUE(again.moments.empty());

    Timeline frames(0, sample(), 70, 2.2, 140);
    Strings sounds, moments;
    // 25 s of frames run past the 22 s hunt, so the lists hold its full set of cues, and a
    // repeated cue would make them longer.
    for (int i = 0; i <= 25 * 60; ++i) {
        auto s = frames.step(i / 60.0);
        sounds.insert(sounds.end(), s.sounds.begin(), s.sounds.end());
        moments.insert(moments.end(), s.moments.begin(), s.moments.end());
    }
    EXPECT_EQ(sounds, (Strings{"surprise", "hurt", "treat", "treat", "treat", "treat"}));
    EXPECT_EQ(moments.size(), 12u);
    EXPECT_EQ(moments.back(), "glad");
}

TEST(HuntTimeline, BoundaryWithinToleranceGoesToTheLaterPhase) {
    const Timeline t(0, sample(), 70, 2.2, 140);
    const double graze = t.starts().at("graze").from;
    EXPECT_EQ(t.phaseAt(graze - 1e-10).name, "graze");
    EXPECT_EQ(t.phaseAt(graze - 1e-6).name, "appear");
    EXPECT_EQ(t.phaseAt(t.total()).name, "gone");
    // The index one past the eleven phases stands for the end; an unknown name gives −1.
    EXPECT_EQ(Timeline::order("gone"), 11);
    EXPECT_EQ(Timeline::order("eat"), 8);
    EXPECT_EQ(Timeline::order("nap"), -1);
}

TEST(HuntTimeline, FramesThroughTheHunt) {
    Timeline t(0, sample(), 70, 2.2, 140);
    const auto before = t.step(-5).frame;
    EXPECT_EQ(before.phase, "appear");
    EXPECT_EQ(before.grass, 0);
    EXPECT_EQ(before.prey.shown, 0);

    const double fire = t.starts().at("fire").from;
    for (double u : {0.1, 0.23, 0.25, 1.0, 1.75, 1.77, 1.9}) {
        const auto f = t.step(fire + u).frame;
        EXPECT_EQ(f.phase, "fire");
        EXPECT_EQ(f.prey.x, sample().fled);
        EXPECT_EQ(f.prey.act, "burn");
        EXPECT_EQ(f.hunter.fire, u > 0.24 && u < 1.76) << u;
        EXPECT_EQ(f.hunter.goal, sample().chase);
    }
    // Flee comes before fire, so this steps the clock back: the frame follows the time given. One
    // second in, the 1.575 s dash is still under way.
    const double flee = t.starts().at("flee").from;
    const auto dash = t.step(flee + 1).frame;
    EXPECT_TRUE(dash.prey.away);
    EXPECT_EQ(dash.prey.act, "flee");
    EXPECT_TRUE(dash.hunter.run);
    EXPECT_GT(dash.prey.x, sample().prey);

    const auto end = t.step(30).frame;
    EXPECT_EQ(end.phase, "gone");
    EXPECT_TRUE(end.done);
    EXPECT_EQ(end.grass, 0);
    EXPECT_EQ(end.prey.shown, 0);
    EXPECT_EQ(end.prey.eaten, 1);
    EXPECT_EQ(end.prey.burn, 1);
    EXPECT_EQ(end.prey.glow, 0);
    EXPECT_EQ(end.prey.act, "down");
    EXPECT_EQ(end.hunter.goal, sample().eat);
    // The step at 30 s has already handed out the cues left over.
    auto later = t.step(40);
    EXPECT_TRUE(later.sounds.empty() && later.moments.empty());
}

TEST(HuntTimeline, DelayAndBadNumbers) {
    Timeline t(10, sample(), 70, 2.2, 140);
    for (double bad : {0.0, -1.0, inf, notANumber}) {
        t.delay(bad);
        EXPECT_EQ(t.start(), 10);
    }
    t.delay(5);
    EXPECT_EQ(t.start(), 15);

    // A walking or running speed of zero, or one that is not a number, gives the shortest walks.
    for (double speed : {0.0, -70.0, notANumber, inf}) {
        const Timeline still(0, sample(), speed, 2.2, speed);
        EXPECT_TRUE(std::isfinite(still.total())) << speed;
        for (const auto& p : still.phases())
            EXPECT_TRUE(std::isfinite(p.seconds) && p.seconds > 0);
    }
    // Speeds just above 0 count as none: the walks take the shortest phase, the prey does not dash,
    // and the hunt ends as one at speed 0 does.
    for (double tiny : {5e-324, 1e-308, 1e-12, 0.2}) {
        struct Case {
            double walk, prey, walkAsIf, preyAsIf;
        };
        // Walking and dashing are tested apart and together, each against the speed 0 it counts
        // as. Dividing a distance by 5e-324 would overflow to infinity and leave a phase without
        // an end.
        for (const Case& c : {Case{tiny, 140, 0, 140}, Case{70, tiny, 70, 0}, Case{tiny, tiny, 0, 0}}) {
            Timeline slow(0, sample(), c.walk, 2.2, c.prey);
            const Timeline still(0, sample(), c.walkAsIf, 2.2, c.preyAsIf);
            EXPECT_EQ(slow.phases(), still.phases()) << c.walk << " " << c.prey;
            EXPECT_TRUE(slow.step(still.total()).frame.done) << c.walk << " " << c.prey;
        }
        EXPECT_EQ(bolt(189, tiny), (Bolt{189, 0, 0, 0})) << tiny;
    }
    EXPECT_EQ(bolt(189, 1).top, 1);

    Timeline clock(0, sample(), 70, 2.2, 140);
    clock.step(5);
    // A clock that is not a number leaves the last good time, 5, in force.
    const auto f = clock.step(notANumber).frame;
    EXPECT_EQ(f.phase, clock.phaseAt(5).name);
    EXPECT_TRUE(std::isfinite(f.prey.x) && std::isfinite(f.grass));
    EXPECT_EQ(clock.stepped(), 5);
}

} // namespace pelorix::Brain::Hunt
