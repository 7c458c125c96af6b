// The overlay's particle sky: births follow the emitter's rates and times, particles fall and fade,
// trails follow, emitters go at their time, the same seed gives the same sky, and the count is bounded.
#include "pet/OverlaySky.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

// The scheduling callback drops every function it is handed, so nothing in this overlay runs later
// by itself. The tests use it only as a source of emitters, which they put into a sky they step
// themselves.
std::unique_ptr<StageUpOverlay> overlay(bool reduced) {
    return std::make_unique<StageUpOverlay>([](double, std::function<void()>) {}, nullptr,
                                            StageUpOverlay::palette("fox"), reduced, 10.5, 1);
}

// Adding up rounded sixtieths can make a span one step longer than asked, so checks that follow a
// run need a little room.
void run(OverlaySky& sky, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60)
        sky.step(1.0 / 60);
}

TEST(OverlaySky, AnExplosionFlashesOnceTrailsAndIsGoneAtItsTime) {
    OverlaySky sky(3);
    sky.add(overlay(false)->explosion({500, 500}, 0xE8782E));
    run(sky, 0.1);
    int main = 0;
    sky.each([&](const OverlaySky::Particle& p) { main += p.cell->birthRate == 700; });
    EXPECT_NEAR(main, 49, 2); // 700 a second for 0.07 s
    run(sky, 0.5);
    int after = 0, trails = 0;
    double lowest = 1e9;
    // Burst and trail particles are told apart by their cell's birth rate, 700 against 24, so
    // changing either rate in the overlay breaks these counts.
    sky.each([&](const OverlaySky::Particle& p) {
        after += p.cell->birthRate == 700;
        trails += p.cell->birthRate == 24;
        lowest = std::min(lowest, p.alpha);
    });
    EXPECT_EQ(after, main);
    // Twenty-four births a second in all would give only about 14 in 0.6 s. More than 49 * 5 = 245
    // needs the burst particles to shed trails of their own.
    EXPECT_GT(trails, main * 5);
    EXPECT_LT(lowest, 1);
    run(sky, 1.7);
    EXPECT_TRUE(sky.empty());
    EXPECT_EQ(sky.live(), 0u);
}

TEST(OverlaySky, TheSameSeedGivesTheSameSky) {
    auto positions = [](std::uint32_t seed) {
        OverlaySky sky(seed);
        for (const auto& e : overlay(false)->confettiEmitters({900, 100}))
            sky.add(e);
        run(sky, 1);
        std::vector<double> xs;
        sky.each([&](const OverlaySky::Particle& p) { xs.push_back(p.x); });
        return xs;
    };
    EXPECT_EQ(positions(5), positions(5));
    EXPECT_NE(positions(5), positions(6));
}

TEST(OverlaySky, ManyBurstsStayWithinTheBound) {
    OverlaySky sky(1);
    // Forty bursts ask for about 40 * 49 = 1960 particles before any trails are counted.
    for (int i = 0; i < 40; ++i)
        sky.add(overlay(false)->explosion({100.0 + i, 100}, 0xFFFFFF));
    run(sky, 1);
    EXPECT_LE(sky.live(), OverlaySky::most);
    std::size_t counted = 0;
    sky.each([&](const OverlaySky::Particle&) { ++counted; });
    EXPECT_EQ(counted, sky.live());
}

TEST(OverlaySky, RocketsClimbToTheirBurstAndTheFadeRunsOut) {
    OverlaySky sky(1);
    sky.rocket({{100, 0}, {300, 700}, 0xFF0000, 0.6});
    ASSERT_EQ(sky.rockets().size(), 1u);
    EXPECT_DOUBLE_EQ(sky.rockets()[0].at.y, 0);
    run(sky, 0.3);
    EXPECT_GT(sky.rockets()[0].at.y, 350); // eased out: past half way at half time
    // 0.3 + 0.35 s is past the 0.6 s climb, so the rocket must have left the list.
    run(sky, 0.35);
    EXPECT_TRUE(sky.rockets().empty());
    sky.fade(1.2);
    run(sky, 0.6);
    EXPECT_NEAR(sky.opacity(), 0.5, 0.02);
    run(sky, 0.7);
    EXPECT_EQ(sky.opacity(), 0);
}

} // namespace
} // namespace pelorix
