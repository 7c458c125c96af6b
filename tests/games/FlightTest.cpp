/*
 * Pins down the numbers of flight: a flyer that is stepped towards a goal, brakes, glides and
 * arrives, the plain functions around it, and routes that are made from random draws and then
 * followed goal by goal. The flyer tests set or push its velocity, call step with a time and an
 * optional goal, and read both the returned values and the flyer's own fields. Speeds and
 * tolerances scale with the height h, so h = 100 turns 0.16 h into 16. Draws come from a function
 * passed in, which keeps the results repeatable.
 */
#include "games/Flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pelorix::Brain::Flight {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const Random never = [] { return 0.0; };

bool finite(const Out& out) {
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.spin) && std::isfinite(out.lift) &&
           std::isfinite(out.wing.open) && std::isfinite(out.wing.raise) && std::isfinite(out.wing.beat) &&
           std::isfinite(out.wing.phase);
}

TEST(Flyer, WithoutAGoalBrakesAndHovers) {
    Flyer flyer(0, 0, 100, never, 1, Rhythm::steady);
    flyer.push(300, 0);
    for (int i = 0; i < 600; ++i)
        flyer.step(1.0 / 60, std::nullopt);
    EXPECT_NEAR(flyer.vx, 0, 1e-9);
    EXPECT_NEAR(flyer.work, 0.7, 1e-3);
    const double before = flyer.phase;
    flyer.step(0.1, std::nullopt);
    EXPECT_NEAR((flyer.phase - before) / 0.1, 2.1 + 1.2 * 0.7, 1e-3); // 2.94 beats a second at rest
}

TEST(Flyer, ApproachesAGoalAtCruiseAndArrivesSlowly) {
    const double h = 100;
    Flyer flyer(0, 0, h, never, 1, Rhythm::steady);
    double fastest = 0;
    bool arrived = false;
    for (int i = 0; i < 600 && !arrived; ++i) {
        const Out out = flyer.step(1.0 / 60, Point{2 * h, 0});
        fastest = std::max(fastest, flyer.speed());
        if (out.arrived) {
            arrived = true;
            // Arrival is judged on the distance before the step, so the flyer may end up to one
            // step's travel outside the tolerance: 16 + 50 / 60, about 16.8.
            EXPECT_LT(std::fabs(2 * h - out.x), 0.16 * h + 0.5 * h / 60);
            EXPECT_LT(flyer.speed(), 0.5);
        }
    }
    EXPECT_TRUE(arrived);
    EXPECT_LE(fastest, 2.4 + 1e-9);
    EXPECT_EQ(flyer.facing, 1);
}

TEST(Flyer, GlidesOnlyNearTheTopOfTheStrokeAndAPushEndsIt) {
    Flyer flyer(0, 0, 100, [] { return 0.5; }, 1, Rhythm::steady);
    // A steady dive at cruise keeps the effort low enough to glide.
    flyer.vy = 2.4 * 100;
    bool glided = false;
    for (int i = 0; i < 600 && !glided; ++i) {
        // The stroke is read before the step, because the glide is decided on the phase from which
        // the step starts.
        const double strokeBefore = stroke(flyer.phase);
        flyer.step(1.0 / 60, Point{0, 1e6});
        if (flyer.gliding()) {
            glided = true;
            EXPECT_GT(strokeBefore, 0.92);
            EXPECT_NEAR(flyer.glideLeft, 0.9, 1e-9);
        }
    }
    ASSERT_TRUE(glided);
    const double phase = flyer.phase;
    flyer.step(1.0 / 60, Point{0, 1e6});
    EXPECT_EQ(flyer.phase, phase); // the wings are held still
    flyer.push(0, -50);
    EXPECT_FALSE(flyer.gliding());
}

TEST(Flyer, ArrivesOnlyStrictlyInsideTheLandingToleranceAndAlmostStopped) {
    // h = 100: arrived needs the distance before the step under 0.16 h and the speed under 0.5 h; a
    // step of 0 s keeps both as they are.
    const struct {
        double distance, speed;
        bool arrived;
    } cases[] = {{15, 0, true}, {16, 0, false}, {17, 0, false}, {15, 49, true}, {15, 50, false}};
    for (const auto& c : cases) {
        Flyer flyer(0, 0, 100, never, 1, Rhythm::steady);
        // The speed is sideways while the goal lies along y, so it is the whole speed that counts
        // and not the speed towards the goal.
        flyer.vx = c.speed;
        EXPECT_EQ(flyer.step(0, Point{0, c.distance}).arrived, c.arrived) << c.distance << " " << c.speed;
    }
}

TEST(Flyer, SlowsLinearlyInsideTheArrivalRadius) {
    // Within 0.9 h the wanted speed is the distance's share of 0.9 h times the top speed, 2.4 h/s;
    // these wanted speeds lie within one step's change of velocity (0.1 s × 6 h/s²).
    const struct {
        double distance, speed;
    } cases[] = {{9, 24}, {18, 48}};
    // 9 / 90 × 240 gives 24 and 18 / 90 × 240 gives 48, both under the 60 by which one step of 0.1
    // s can change the velocity.
    for (const auto& c : cases) {
        Flyer flyer(0, 0, 100, never, 1, Rhythm::steady);
        flyer.step(0.1, Point{c.distance, 0});
        EXPECT_NEAR(flyer.vx, c.speed, 1e-9) << c.distance;
        EXPECT_EQ(flyer.vy, 0);
    }
}

TEST(Flyer, NothingThatIsNotANumberLeaves) {
    Flyer flyer(0, 0, nan, never, nan, Rhythm::steady);
    EXPECT_EQ(flyer.h, 1);
    EXPECT_EQ(flyer.facing, 1);
    const std::optional<Point> goals[] = {Point{nan, 5}, Point{inf, -inf}, std::nullopt};
    // One flyer goes through all nine steps, so a bad number kept from one of them would show in
    // the next.
    for (const auto& goal : goals) {
        EXPECT_TRUE(finite(flyer.step(1.0 / 60, goal)));
        EXPECT_TRUE(finite(flyer.step(nan, Point{10, 10})));
        EXPECT_TRUE(finite(flyer.step(inf, Point{10, 10}, inf)));
    }
    EXPECT_FALSE(flyer.step(1.0 / 60, Point{nan, nan}).arrived);
}

TEST(FlightFunctions, StrokeTakeoffRhythmAndWindow) {
    // A beat is 1 long and falls faster than it rises: the top is at 0, the bottom at 0.4, and 3.7
    // counts as 0.7, halfway back up.
    EXPECT_DOUBLE_EQ(stroke(0), 1);
    EXPECT_NEAR(stroke(0.4), -1, 1e-12);
    EXPECT_NEAR(stroke(3.7), 0, 1e-12);
    EXPECT_DOUBLE_EQ(bodyLift(0), -1);
    EXPECT_TRUE(takeoff(0.28).off);
    EXPECT_DOUBLE_EQ(takeoff(0.28).squash, 1);
    EXPECT_FALSE(takeoff(0.1).off);
    EXPECT_DOUBLE_EQ(takeoff(0.4).squash, 0);
    EXPECT_EQ(rhythmOf("fox"), Rhythm::steady);
    EXPECT_EQ(rhythmOf("dragon_elder"), (Rhythm{0.8, 0.85}));

    const WindowSize own{200, 200, 100, 189};
    // 392 is 2.8 × 140, and 320 is 1.6 × 200. The third number is half of the new width, and the
    // fourth stays 11 short of the height, as 189 was of 200.
    EXPECT_EQ(flightSize(140, own, 1.6), (WindowSize{392, 320, 196, 309}));
    EXPECT_TRUE(std::isnan(flightSize(140, {nan, 200, 0, 0}, 1).w));
    // The sides come in by half of 40, from 0 and 60 to 20 and 40; the upper limit is 25 + 100 and
    // the ground 25 + 800.
    EXPECT_EQ(airOf(0, 25, 60, 800, 40, 100), (Air{20, 40, 125, 825}));
}

TEST(FlightFunctions, RoutesStayInTheAirAndEndOnTheGround) {
    const Air narrow{100, 600, 50, 900}; // 500 wide: narrower than 8 h
    const double h = 100;
    for (std::uint32_t seed : {1u, 7u, 42u, 99u}) {
        auto goals = flightRoute(narrow, {350, 900}, h, seeded(seed));
        ASSERT_TRUE(goals.size() == 4 || goals.size() == 5);
        for (std::size_t i = 0; i < goals.size(); ++i) {
            EXPECT_GE(goals[i].x, narrow.left);
            EXPECT_LE(goals[i].x, narrow.right);
            if (i + 1 < goals.size()) {
                // y grows downward, so keeping 1.2 h above the ground at 900 means a y of at most
                // 780. The last goal is the landing and is exempt.
                EXPECT_LE(goals[i].y, narrow.ground - 1.2 * h);
            }
        }
        EXPECT_EQ(goals.back().y, narrow.ground);
        EXPECT_LE(std::fabs(goals.back().x - goals[goals.size() - 2].x), h);
    }
    // Draw order: hops, then per hop the direction, the distance and the height; then the landing.
    auto goals = flightRoute({0, 2000, 0, 1000}, {1000, 1000}, 100, replay({0.9, 0.9, 0, 0, 0.9, 0, 0, 0.9, 0, 0, 0, 0.5}));
    ASSERT_EQ(goals.size(), 4u);
    // Hops of 5 h lead from 1000 to 1500 and then to 2000, the right edge. A further 500 would
    // leave the air, and the third goal lies back at 1500; the landing keeps that x and goes down
    // to the ground.
    EXPECT_EQ(goals[0], (Point{1500, 120}));
    EXPECT_EQ(goals[1], (Point{2000, 120}));
    EXPECT_EQ(goals[2], (Point{1500, 120}));
    EXPECT_EQ(goals[3], (Point{1500, 1000}));

    EXPECT_TRUE(flightRoute({nan, 1, 0, 1}, {0, 0}, 100, never).empty());
}

TEST(FlightFunctions, RoutesAdvancePastReachedGoals) {
    Route route({{0, 0}, {100, 0}, {200, 0}}, 100);
    EXPECT_EQ(route.next({10, 0}), (Point{100, 0}));
    EXPECT_EQ(route.next({170, 0}), (Point{100, 0})); // not reached yet
    EXPECT_EQ(route.next({110, 0}), (Point{200, 0}));
    EXPECT_EQ(route.next({200, 0}), (Point{200, 0})); // never past the last goal
    EXPECT_TRUE(route.last());
    // Having the last goal in hand is not the end: the caller reports that with finish, and next
    // then gives nothing.
    EXPECT_FALSE(route.done());
    route.finish();
    EXPECT_TRUE(route.done());
    EXPECT_FALSE(route.next({0, 0}));
}

TEST(FlightFunctions, DueGapAndAirPose) {
    EXPECT_TRUE(flightDue(true, "idle", true, false, false, false, false, 500, 480));
    EXPECT_FALSE(flightDue(true, "active", true, false, false, false, false, 500, 480));
    EXPECT_FALSE(flightDue(true, "idle", true, false, false, false, true, 500, 480));
    EXPECT_DOUBLE_EQ(flightGap([] { return 0.5; }), 690);

    // The second "Head" is dropped and the order of first mention kept, so four names give three
    // entries.
    auto pose = airPose(0.5, {"Head", "Tail", "Head", "Hips"});
    ASSERT_EQ(pose.size(), 3u);
    EXPECT_EQ(pose[0].first, "Head");
    EXPECT_DOUBLE_EQ(pose[0].second, 0.15);
    EXPECT_EQ(pose[1].second, 0);
    EXPECT_DOUBLE_EQ(pose[2].second, -0.125);
    // Infinity is not capped to a full amount: like a negative amount or NaN, it counts as 0.
    for (double amount : {-1.0, nan, inf})
        EXPECT_EQ(airPose(amount, {"Head"})[0].second, 0);
}

} // namespace
} // namespace pelorix::Brain::Flight
