/*
 * Drives StageEffects through its take method with hand-built frames and checks the state left
 * behind. Each test fills a FrameDescription with one-off commands or with records such as flame,
 * weather and bubble, hands it over with the size of the effects area, and reads the pools
 * directly. Frames carry screen points with y running down, while the pools hold y running up from
 * the bottom edge. The driver keeps state from one take to the next, so the order of frames within
 * a test matters.
 */
#include "effects/EffectsRandom.h"
#include "effects/StageEffects.h"

#include "Sources.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>

using namespace pelorix;
using namespace pelorix::Brain;

namespace {

// The area handed to most takes. With H at 300, a point 80 down the screen lies 300 - 80 = 220 up
// in the effects space.
constexpr double W = 400;
constexpr double H = 300;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Starts with no commands and no records, so passing a plain frame() after a filled one tells the
// driver that flame, bubble, rings and weather are gone. With a dt of 0, new particles can be read
// where they were placed, before time has moved them.
FrameDescription frame(double dt = 1.0 / 60) {
    FrameDescription f;
    f.dt = dt;
    f.place = FrameDescription::Place(200, 280, 1, 200, false);
    return f;
}

// Without a count the "count" key is left out altogether, which is not the same as zero: the
// driver then makes one of the kind.
FrameDescription::Effect command(std::string kind, std::optional<double> count = std::nullopt, double x = 100,
                                 double y = 100) {
    FrameDescription::Numbers numbers;
    if (count) numbers["count"] = *count;
    return {std::move(kind), x, y, numbers};
}

// Every call with the same seed starts the same random sequence, so the cases of a table do not
// influence one another.
std::unique_ptr<StageEffects> driver(std::uint32_t seed = 1) {
    return std::make_unique<StageEffects>(200, ParticleKind::catalogPools(), Brain::seeded(seed));
}

// Power is the only thing that tells one breath from another here. The fields not set below keep
// the defaults of FrameDescription::Flame.
FrameDescription::Flame breath(double power = 1) {
    FrameDescription::Flame f;
    f.on = true;
    f.power = power;
    f.mouthX = 220;
    f.mouthY = 150;
    f.snoutX = 1;
    return f;
}

// Looks at the first count values only, so count must not exceed the size of the vector. Slots
// behind it may hold anything.
bool allFinite(const std::vector<float>& values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[std::size_t(i)])) return false;
    return true;
}

// Takes no count: every slot of the array is checked, whether or not a particle is using it.
template <std::size_t N> bool allFinite(const std::array<float, N>& values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Every value a pool holds for the drawing side is a finite number.
bool poolsFinite(const StageEffects& e) {
    // Particle slots past live are left out, while the smoke and flame arrays below are checked
    // over their full length.
    for (const auto& p : e.particles.pools)
        for (const auto* a : {&p.x, &p.y, &p.alpha, &p.seed, &p.phase, &p.vx, &p.vy, &p.age})
            if (!allFinite(*a, p.live)) return false;
    for (const Smoke* s : {&e.smoke, &e.burnSmoke})
        for (const auto* a : {&s->x, &s->y, &s->z, &s->vx, &s->vy, &s->vz, &s->age})
            if (!allFinite(*a, int(a->size()))) return false;
    if (e.flame) {
        const Flame& f = *e.flame;
        for (const auto* a : {&f.x, &f.y, &f.z, &f.age, &f.size, &f.stretch, &f.cool, &f.lives})
            if (!allFinite(*a)) return false;
        if (!allFinite(f.vel) || !std::isfinite(f.glowStrength)) return false;
    }
    // With no weather shown pool() is null, and neither the positions nor the opacity are looked
    // at.
    if (const auto* w = e.weather.pool())
        if (!allFinite(w->x, e.weather.count) || !allFinite(w->y, e.weather.count) || !std::isfinite(e.weather.opacity))
            return false;
    for (const auto& word : e.giggles.live)
        if (!std::isfinite(word.x) || !std::isfinite(word.y)) return false;
    return std::isfinite(e.feet.x) && std::isfinite(e.feet.y);
}

} // namespace

TEST(StageEffects, GiggleWordsPerCommand) {
    // Halves round up (2.5 gives 3, 1.5 gives 2) and 0.4 rounds down to nothing. Three words are
    // the most, so 10 and even 1e300 give 3. The infinities and NaN count as no request at all and
    // give 0, not the maximum.
    const struct {
        std::optional<double> count;
        int words;
    } cases[] = {{10.0, 3}, {0.4, 0}, {std::nullopt, 1}, {2.5, 3}, {1.5, 2}, {-1.0, 0},
                 {notANumber, 0},  {inf, 0}, {-inf, 0},         {1e300, 3}};
    for (const auto& c : cases) {
        auto e = driver();
        auto f = frame();
        f.effects.push_back(command("giggles", c.count));
        e->take(f, W, H);
        // Even a command that yields no words leaves its one burst on record, so the cases
        // expecting 0 can still read back().
        ASSERT_EQ(e->giggles.lastBursts().size(), 1u);
        // The -99 only marks the case without a count in a failure message.
        EXPECT_EQ(e->giggles.lastBursts().back().count, c.words) << (c.count ? *c.count : -99);
    }
}

TEST(StageEffects, BurstCountsAreRoundedAndClampedToThePool) {
    // The star pool holds 5, so 5.5 cannot become 6. As with the giggles, a huge finite number
    // fills the pool while infinity gives nothing.
    const struct {
        std::optional<double> count;
        int live;
    } cases[] = {{2.5, 3}, {-1.0, 0}, {0.4, 0}, {std::nullopt, 1}, {notANumber, 0}, {inf, 0}, {1e300, 5}, {5.5, 5}};
    for (const auto& c : cases) {
        auto e = driver();
        auto f = frame(0);
        f.effects.push_back(command("stars", c.count));
        e->take(f, W, H);
        EXPECT_EQ(e->particles.pool("stars")->live, c.live) << (c.count ? *c.count : -99);
    }
    // A huge request of hearts fills the pool and still brings its pop.
    auto e = driver();
    auto f = frame(0);
    // 1e18 does not fit in an int, so the count has to be limited before it is converted. The pool
    // of hearts ends at 24.
    f.effects.push_back(command("hearts", 1e18));
    // A kind that has no pool is passed over and must not disturb the other commands of the frame.
    f.effects.push_back(command("no such kind", 3));
    e->take(f, W, H);
    EXPECT_EQ(e->particles.pool("hearts")->live, 24);
    EXPECT_EQ(e->particles.pool("pop")->live, 1);
}

TEST(StageEffects, PointsComeIntoTheEffectsSpace) {
    auto e = driver();
    auto f = frame(0);
    f.effects.push_back(command("dizzy", 1, 120, 80));
    e->take(f, W, H);
    const auto& dizzy = *e->particles.pool("dizzy");
    // For this kind vx and vy hold the point the particles belong to, not a speed. The y is turned
    // over and raised a little: 300 - 80 + 0.02 * 200 = 224.
    EXPECT_FLOAT_EQ(dizzy.vx[0], 120);
    EXPECT_FLOAT_EQ(dizzy.vy[0], float(H - 80 + 0.02 * 200));
    // The feet are turned over in the same way: 300 - 280 = 20.
    EXPECT_EQ(e->feet, (Vec2d{200, H - 280}));
    // A shift of (10, 5) moves right and down on screen.
    const float x = dizzy.x[0];
    // Copied before the next take, because dizzy refers to the driver's own pool and will show the
    // shifted values afterwards.
    const float y = dizzy.y[0];
    auto g = frame(0);
    g.effects.push_back({"shift", 0, 0, {{"dx", 10}, {"dy", 5}}});
    e->take(g, W, H);
    EXPECT_FLOAT_EQ(dizzy.x[0], x + 10);
    EXPECT_FLOAT_EQ(dizzy.y[0], y - 5);
}

// Where a window rectangle lies on the screen and how large its effects area is.
struct Laid {
    double x, y, w, h;
};

// No time passes in these frames, so a change of position between two of them can only come from
// the window.
FrameDescription placedFrame(const Laid& at) {
    auto f = frame(0);
    f.place.windowX = at.x;
    f.place.windowY = at.y;
    f.place.windowW = at.w;
    f.place.windowH = at.h;
    return f;
}

// The screen point of a point of the effects space (y up from the area's bottom edge).
Vec2d onScreen(const Laid& at, double x, double y) { return {at.x + x, at.y + at.h - y}; }

// Positions are stored relative to the window's left and bottom edges, so they must change by the
// opposite of what those edges do. When the left edge goes from 1000 to 500, each x gains 500; the
// bottom stays at 500 + 200 = 379 + 321 = 700, so y is kept. In the lifted case the bottom rises
// from 700 to 630, so each y loses 70.
TEST(StageEffects, WhatIsInTheAirKeepsItsScreenPlaceWhenTheWindowChanges) {
    const Laid start{1000, 500, 240, 200};
    const struct {
        const char* name;
        Laid to;
    } cases[] = {
        {"grown on its left and top, as near the screen's right edge", {500, 379, 740, 321}},
        {"moved along with a walking pet", {1040, 500, 240, 200}},
        {"grown on its right and top only", {1000, 400, 740, 300}},
        {"shrunk back from the left", {1100, 520, 140, 180}},
        {"lifted with a carried pet", {960, 430, 240, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = driver();
        auto f = placedFrame(start);
        // Hearts bring a pop with them, so this one command puts two pools in the air.
        f.effects.push_back(command("hearts", 3, 80, 60));
        f.effects.push_back({"giggles", 80, 60, {{"count", 1}}});
        e->take(f, start.w, start.h);
        const auto& hearts = *e->particles.pool("hearts");
        const auto& pop = *e->particles.pool("pop");
        ASSERT_EQ(hearts.live, 3);
        ASSERT_EQ(pop.live, 1);
        ASSERT_EQ(e->giggles.bursts.size(), 1u);
        // Screen places are worked out before the second take, since hearts, pop and the bursts
        // are read in place and change with it.
        const Vec2d heart = onScreen(start, hearts.x[0], hearts.y[0]);
        const Vec2d ring = onScreen(start, pop.x[0], pop.y[0]);
        const Vec2d words = onScreen(start, e->giggles.bursts[0].x, e->giggles.bursts[0].y);

        e->take(placedFrame(c.to), c.to.w, c.to.h);
        const Vec2d heartAfter = onScreen(c.to, hearts.x[0], hearts.y[0]);
        const Vec2d ringAfter = onScreen(c.to, pop.x[0], pop.y[0]);
        const Vec2d wordsAfter = onScreen(c.to, e->giggles.bursts[0].x, e->giggles.bursts[0].y);
        // Pool positions are floats, so they are compared more loosely than the positions of the
        // giggle bursts below.
        EXPECT_NEAR(heartAfter.x, heart.x, 1e-3);
        EXPECT_NEAR(heartAfter.y, heart.y, 1e-3);
        EXPECT_NEAR(ringAfter.x, ring.x, 1e-3);
        EXPECT_NEAR(ringAfter.y, ring.y, 1e-3);
        EXPECT_NEAR(wordsAfter.x, words.x, 1e-9);
        EXPECT_NEAR(wordsAfter.y, words.y, 1e-9);
    }
}

// A frame that does not say where the window is moves nothing, and a burst in the frame that moves
// the window lands where the frame asks, in the new window's points.
TEST(StageEffects, OnlyAKnownWindowChangeMovesWhatIsInTheAir) {
    auto e = driver();
    auto f = placedFrame({1000, 500, 240, 200});
    f.effects.push_back(command("dizzy", 1, 120, 80));
    e->take(f, 240, 200);
    const auto& dizzy = *e->particles.pool("dizzy");
    // The point held in vx and vy is compared because it moves only when the space itself is
    // shifted.
    const float cx = dizzy.vx[0], cy = dizzy.vy[0];
    // The area grows here but the frame gives no window rectangle. Size alone does not tell which
    // edge moved, so nothing may be shifted.
    e->take(frame(0), 740, 321);
    EXPECT_FLOAT_EQ(dizzy.vx[0], cx);
    EXPECT_FLOAT_EQ(dizzy.vy[0], cy);

    auto g = placedFrame({500, 379, 740, 321});
    g.effects.push_back(command("stars", 1, 620, 150));
    e->take(g, 740, 321);
    // The shift is measured from the last window that was known, at 1000, so the frame without a
    // window in between has not wiped it out: 1000 - 500 = 500. The bottom edge is at 700 both
    // times, so y stays.
    EXPECT_FLOAT_EQ(dizzy.vx[0], cx + 500);
    EXPECT_FLOAT_EQ(dizzy.vy[0], cy);
    const auto& stars = *e->particles.pool("stars");
    ASSERT_EQ(stars.live, 1);
    // The new star is placed by the new height, 321 - 150 = 171, with 0.05 * 200 = 10 points of
    // leeway.
    EXPECT_NEAR(stars.y[0], 321 - 150, 0.05 * 200 + 1e-3);
}

TEST(StageEffects, FadeWithoutSecondsEndsTheKindInTheSameStep) {
    auto e = driver();
    auto f = frame();
    f.effects.push_back(command("hearts", 5));
    f.effects.push_back(command("notes", 2));
    e->take(f, W, H);
    auto g = frame();
    // The empty numbers mean there is no "seconds" to fade over, so the hearts must be gone when
    // this take returns. The part after the colon limits the fade to one kind, and the notes stay.
    g.effects.push_back({"fade:hearts", 0, 0, {}});
    e->take(g, W, H);
    EXPECT_EQ(e->particles.pool("hearts")->live, 0);
    EXPECT_EQ(e->particles.pool("notes")->live, 2);
    auto h = frame();
    h.effects.push_back({"clear", 0, 0, {}});
    // Commands run in the order of the list: giggles asked for after the clear must survive it.
    h.effects.push_back(command("giggles", 2));
    e->take(h, W, H);
    EXPECT_FALSE(e->particles.active());
    EXPECT_TRUE(e->giggles.active());
}

TEST(StageEffects, AFlameFadesOutAfterItsRecordGoes) {
    auto e = driver();
    // Twenty frames of breathing, a third of a second, give the fire something to fade.
    for (int i = 0; i < 20; ++i) {
        auto f = frame();
        f.flame = breath();
        e->take(f, W, H);
    }
    ASSERT_TRUE(e->flame);
    EXPECT_TRUE(e->flame->breathing);
    EXPECT_TRUE(e->active());
    int frames = 0;
    // flameAsked stays true while the fire burns down after its record is gone. The limit of 400
    // frames makes a fire that never ends fail the test instead of hanging it.
    while (e->flameAsked && frames < 400) {
        e->take(frame(), W, H);
        EXPECT_FALSE(e->flame->breathing);
        ++frames;
    }
    // More than ten frames shows a gradual end, not a cut.
    EXPECT_GT(frames, 10);
    EXPECT_FALSE(e->flameAsked);
    // The flame object outlives its fire, so it can still be read here; active() must nevertheless
    // report that nothing is left to do.
    EXPECT_EQ(e->flame->liveCount, 0);
    EXPECT_EQ(e->flame->glow, 0);
    EXPECT_FALSE(e->active());
}

TEST(StageEffects, ANewPowerDiscardsTheOldFlame) {
    auto e = driver();
    auto f = frame();
    f.flame = breath(1);
    for (int i = 0; i < 5; ++i) e->take(f, W, H);
    EXPECT_GT(e->flame->liveCount, 0);
    f.flame = breath(0.5);
    // With breathing off, the new flame gives out nothing of its own, so a live count of 0 proves
    // that the old flame's particles were not carried over.
    f.flame->on = false;
    e->take(f, W, H);
    EXPECT_EQ(e->flame->power, 0.5);
    EXPECT_EQ(e->flame->liveCount, 0);
    // A snap puts the fire out at once.
    f.flame = breath(0.5);
    // The power is unchanged from the frame before, so the snap that follows meets this same flame
    // and not a freshly made one.
    e->take(f, W, H);
    f.flame->snap = true;
    e->take(f, W, H);
    EXPECT_EQ(e->flame->liveCount, 0);
    EXPECT_FALSE(e->flame->visible);
}

TEST(StageEffects, ABubbleFadesOutBeforeItGoes) {
    for (const bool reduced : {false, true}) {
        auto e = driver();
        e->setReduceMotion(reduced);
        auto f = frame();
        f.bubble = FrameDescription::Bubble("hello", true, false, 100, 50, 0, 40, 0);
        e->take(f, W, H);
        EXPECT_TRUE(e->bubble);
        // Reduced motion replaces the shaking and the fade-in with a bubble that is fully opaque
        // from its first frame.
        EXPECT_EQ(e->bubbleMotion.shaking.has_value(), !reduced);
        if (reduced) {
            EXPECT_EQ(e->bubbleMotion.opacity, 1);
        }
        for (int i = 0; i < 30; ++i) e->take(f, W, H);
        // The first frame without the bubble's record. Normally the bubble is still there, fading;
        // with reduced motion it goes at once. Two more tenths of a second end it in both cases.
        e->take(frame(0.1), W, H);
        EXPECT_EQ(e->bubble.has_value(), !reduced);
        e->take(frame(0.1), W, H);
        e->take(frame(0.1), W, H);
        EXPECT_FALSE(e->bubble);
    }
}

TEST(StageEffects, RingsFollowTheirRecords) {
    auto e = driver();
    auto f = frame();
    f.grow = FrameDescription::Grow(100, 200, 0.3);
    e->take(f, W, H);
    EXPECT_TRUE(e->sparkle.active);
    EXPECT_TRUE(e->sparkle.growing);
    EXPECT_EQ(e->sparkle.progress, 0.3);
    // A first number above the second means shrinking, so growing turns false, and height is 200
    // here, not 120.
    f.grow = FrameDescription::Grow(200, 120, 0.1);
    e->take(f, W, H);
    EXPECT_FALSE(e->sparkle.growing);
    EXPECT_EQ(e->sparkle.height, 200);
    EXPECT_EQ(e->sparkle.progress, 0.1);
    // Progress 1 ends the ring even though its record is still in the frame.
    f.grow->progress = 1;
    e->take(f, W, H);
    EXPECT_FALSE(e->sparkle.active);
    f.grow.reset();
    f.levelup = FrameDescription::Grow(100, 110, 0.5);
    e->take(f, W, H);
    EXPECT_TRUE(e->levelRing.active);
    // A missing record also ends a ring, here halfway at 0.5, and clears the stored level as well.
    e->take(frame(), W, H);
    EXPECT_FALSE(e->levelRing.active);
    EXPECT_FALSE(e->level);
}

TEST(StageEffects, WeatherAndSmokeFromTheFrame) {
    auto e = driver();
    auto f = frame();
    f.weather = FrameDescription::Weather("snow", 3, 1, 0.5, 1.8, 250, 100);
    f.smoke = FrameDescription::Smoke{true, 180, 100, 0, 1, -1, 0};
    for (int i = 0; i < 12; ++i) e->take(f, W, H);
    EXPECT_EQ(e->weather.shown, WeatherParticles::Effect::snow);
    EXPECT_EQ(e->weather.count, 120);
    // Weather x is measured from the middle of the area, so the frame's 250 becomes 250 - 400 / 2
    // = 50. Flake 0 is the one that is caught, so it must be close to that point.
    EXPECT_NEAR(e->weather.snow.x[0], 250 - W / 2, 10);
    EXPECT_GT(e->smoke.live, 0);
    EXPECT_FLOAT_EQ(e->smoke.x[0] > 180 ? 1.0f : 0.0f, 1.0f); // the snout points right
    // An unknown effect name shows no weather, even though the record is present. Smoke without a
    // record is dropped in the same take instead of drifting away.
    f.weather->effect = "hail";
    f.smoke.reset();
    e->take(f, W, H);
    EXPECT_FALSE(e->weather.shown);
    EXPECT_EQ(e->smoke.live, 0);
}

TEST(StageEffects, AnEmptyAreaStillAdvances) {
    auto e = driver();
    auto f = frame();
    f.effects.push_back(command("stars", 3));
    f.weather = FrameDescription::Weather("rain", 2, 0.65, std::nullopt, 1);
    e->take(f, W, H);
    const float age = e->particles.pool("stars")->age[0];
    // With no width or height the particles must still age, and nothing divided by the size may
    // leave a value that is not finite.
    e->take(frame(0.05), 0, 0);
    EXPECT_GT(e->particles.pool("stars")->age[0], age);
    EXPECT_EQ(e->width, 0);
    EXPECT_TRUE(poolsFinite(*e));
}

TEST(StageEffects, SkyKindsFillTheWholeArea) {
    auto e = driver();
    auto f = frame(0);
    // The command's own point, the top left corner, must not decide where sparks appear. They lie
    // within the width and, as y runs up, at 150 or higher, in the upper half.
    f.effects.push_back(command("sparks", 9, 0, 0));
    e->take(f, W, H);
    const auto& sparks = *e->particles.pool("sparks");
    for (int i = 0; i < sparks.live; ++i) {
        EXPECT_GE(sparks.x[std::size_t(i)], 0);
        EXPECT_LE(sparks.x[std::size_t(i)], W);
        EXPECT_GE(sparks.y[std::size_t(i)], H * 0.5);
    }
}

TEST(StageEffects, BurntPetSmoke) {
    auto e = driver();
    // Time passes but nothing burns, so no smoke may rise from the given point.
    e->burn(0.1, false, Vec3d{100, 100, 0});
    EXPECT_EQ(e->burnSmoke.live, 0);
    for (int i = 0; i < 5; ++i) e->burn(0.1, true, Vec3d{100, 100, 0});
    EXPECT_GT(e->burnSmoke.live, 0);
    EXPECT_TRUE(e->active());
    // Without a point the smoke already in the air is removed at once, even while burning is still
    // true.
    e->burn(0.1, true, std::nullopt);
    EXPECT_EQ(e->burnSmoke.live, 0);
    e->burn(notANumber, true, Vec3d{notANumber, 0, 0});
    EXPECT_TRUE(poolsFinite(*e));
}

TEST(StageEffects, CreationDrawsTheRingSeedsFirst) {
    const pelorix::testing::Counted counter;
    StageEffects e(160, ParticleKind::catalogPools(), counter.source(0.25));
    const auto& draws = counter.draws;
    // Creation takes 144 + 216 = 360 numbers before any frame arrives. All effects share one
    // sequence, so a different number of draws here would change everything that follows for a
    // given seed.
    EXPECT_EQ(*draws, 3 * 48 + 3 * 72);
    EXPECT_FALSE(e.active());
    // This is the limit of three words that GiggleWordsPerCommand runs into.
    EXPECT_EQ(e.gigglesPool, 3);
    e.setReduceMotion(true);
    EXPECT_TRUE(e.giggles.reduced);
}

TEST(StageEffects, ACarriedParcelIsBuiltEachFrame) {
    auto e = driver();
    auto f = frame();
    f.parcel = "gift";
    e->take(f, W, H);
    EXPECT_EQ(e->parcel.size(), 5u);
    f.parcel = "letter";
    // A facing other than 1 or -1 must not change which meshes are built: a letter has three, a
    // gift five.
    f.place.facing = -7;
    e->take(f, W, H);
    EXPECT_EQ(e->parcel.size(), 3u);
    e->take(frame(), W, H);
    EXPECT_TRUE(e->parcel.empty());
}

TEST(StageEffects, NumbersThatAreNotFiniteNeverReachAPool) {
    auto e = driver();
    // Fill everything first, with sound numbers.
    auto good = frame();
    // A count of 100 per kind puts particles in every pool, so the bad frames below have live
    // values to spoil.
    for (const auto& [name, count] : ParticleKind::catalogPools()) good.effects.push_back(command(std::string(name), 100));
    good.effects.push_back(command("giggles", 3));
    good.flame = breath();
    good.smoke = FrameDescription::Smoke{true, 180, 100, 0, 1, -1, 0};
    good.weather = FrameDescription::Weather("snow", 3, 1, 0.5, 1.8, 250, 100);
    good.grow = FrameDescription::Grow(100, 200, 0.5);
    e->take(good, W, H);

    // 1e300 is a finite double but lies far beyond the range of a float, about 3.4e38. A check for
    // finite doubles alone would therefore not keep the float pools finite.
    for (const double bad : {notANumber, inf, -inf, 1e300, -1e300}) {
        auto f = frame(bad);
        f.place = FrameDescription::Place(bad, bad, 1, bad, false);
        for (const auto& [name, count] : ParticleKind::catalogPools())
            f.effects.push_back(command(std::string(name), 3, bad, bad));
        f.effects.push_back(command("giggles", 3, bad, 10));
        f.effects.push_back(command("follow", 1, bad, bad));
        f.effects.push_back({"shift", 0, 0, {{"dx", bad}, {"dy", 1}}});
        f.effects.push_back({"fade:hearts", 0, 0, {{"seconds", bad}}});
        f.flame = breath(bad);
        f.flame->mouthX = bad;
        f.flame->reach = bad;
        f.smoke = FrameDescription::Smoke{true, bad, 100, 0, bad, -1, 0};
        f.weather = FrameDescription::Weather("snow", 3, bad, bad, bad, bad, 100);
        f.grow = FrameDescription::Grow(bad, 200, bad);
        f.levelup = FrameDescription::Grow(100, 200, bad);
        f.parcel = "gift";
        // Time, place, points and the area itself are all bad in this one take.
        e->take(f, bad, bad);
        EXPECT_TRUE(poolsFinite(*e)) << bad;
        // A sound frame follows on the same driver, to show that no bad value was remembered, such
        // as the last place or size, and brought in later.
        e->take(good, W, H);
        EXPECT_TRUE(poolsFinite(*e)) << bad;
        for (const auto& mesh : e->parcel)
            for (const auto& c : mesh.corners) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
    }
    // A power that is not a number keeps one flame rather than making a new one every frame.
    auto f = frame();
    f.flame = breath(notANumber);
    e->take(f, W, H);
    // NaN is unequal even to itself, so a plain comparison would see a new power in every frame. A
    // clock that keeps rising shows that the flame was kept.
    const double clock = e->flame->clock;
    e->take(f, W, H);
    EXPECT_GT(e->flame->clock, clock);
}

TEST(EffectsRandomSource, FirstNumberOfSeedZero) {
    EffectsRandom r(0);
    // Pins the start of the sequence: a change to the generator would alter every effect that is
    // replayed from a seed.
    EXPECT_NEAR(r.next(), 0.2664, 1e-4);
}
