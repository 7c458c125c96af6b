// The weather cards' sky: the light of an hour and the moon, which weather is drawn, the palette,
// the places of the sun and the moon, lightning timing, clouds, fog and what one frame draws.
#include "weather/Sky.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

// The recorder's flashed() compares rectangles with exactly this size, so a test that asks for
// flashes has to draw at it.
constexpr double cardW = 300, cardH = 94;

// Sets only the kind and the level; the other members keep their defaults.
WeatherNow skyWeather(WeatherKind kind, std::int64_t level) {
    WeatherNow now;
    now.kind = kind;
    now.level = level;
    return now;
}

// An empty now stands for unknown weather. The sky's light, with its night share, glow and moon
// phase, is worked out from the hour, so tests choose the time of day by that number alone.
Sky skyOf(std::optional<WeatherNow> now, double hour, bool dark = false, double moon = 0.25) {
    Sky s;
    s.now = std::move(now);
    s.dark = dark;
    s.light = Light::of(hour, moon);
    return s;
}

// What a frame asks of the painter, by kind of step.
struct SkyRecorder final : draw::Painter {
    // One drawing call, with its path copied and the alpha in force at that moment. The colour is
    // a single sample: the plain colour, the first colour of a gradient, or the last stop for
    // strokeLinear.
    struct Op {
        std::string what;
        draw::Rgba colour{};
        double alpha = 1;
        std::vector<draw::Path::Step> steps;
    };
    std::vector<Op> ops;
    // One alpha per open save, the current one at the back. It starts with one entry and restore()
    // keeps the last, so back() is valid at any time.
    std::vector<double> alphas{1};
    int layers = 0;
    int erased = 0;
    bool erasing = false;

    void save() override { alphas.push_back(alphas.back()); }
    void restore() override {
        if (alphas.size() > 1) alphas.pop_back();
    }
    // Transforms are ignored, so the recorded steps are in each path's own coordinates and not in
    // places on the card.
    void translate(double, double) override {}
    void rotate(double) override {}
    void scale(double, double) override {}
    // Replaces the current alpha and does not multiply it with the outer one. Only the top entry
    // changes, so the matching restore brings back the earlier value.
    void setAlpha(double a) override { alphas.back() = a; }
    void setShadow(draw::Rgba, double, double, double) override {}
    void fill(const draw::Path& p, draw::Rgba c) override {
        ops.push_back({"fill", c, alphas.back(), p.steps()});
        // Only plain fills are counted as erasing; a gradient or a stroke drawn in erase mode
        // would not show in this number.
        if (erasing) ++erased;
    }
    void fillGradient(const draw::Path& p, double, double, double, double, draw::Rgba from, draw::Rgba) override {
        ops.push_back({"gradient", from, alphas.back(), p.steps()});
    }
    void fillLinear(const draw::Path& p, double, double, double, double, std::span<const draw::Stop> s) override {
        ops.push_back({"linear", s.front().color, alphas.back(), p.steps()});
    }
    void fillRadial(const draw::Path& p, double, double, double, double, std::span<const draw::Stop> s) override {
        ops.push_back({"radial", s.front().color, alphas.back(), p.steps()});
    }
    void stroke(const draw::Path& p, draw::Rgba c, double) override { ops.push_back({"stroke", c, alphas.back(), p.steps()}); }
    void strokeLinear(const draw::Path& p, double, double, double, double, double, std::span<const draw::Stop> s) override {
        ops.push_back({"strokeLinear", s.back().color, alphas.back(), p.steps()});
    }
    void text(std::string_view, const draw::Font&, draw::Rgba, double, double) override {}
    void image(const draw::Image&, double, double, double, double, double, double, double, double) override {}
    // The blend mode is not part of what save and restore keep here: it holds until the next
    // setBlend call.
    void setBlend(draw::Blend b) override { erasing = b == draw::Blend::erase; }
    // A layer also opens a save level, so an alpha set inside it ends with endLayer(). The layer's
    // own arguments are not applied to the recorded alphas.
    void beginLayer(double, double, double, double, double) override {
        ++layers;
        save();
    }
    void endLayer() override { restore(); }

    int count(const std::string& what) const {
        int n = 0;
        for (const Op& op : ops) n += op.what == what;
        return n;
    }
    // A fill of the whole canvas in a plain colour (the lightning flash).
    bool flashed() const {
        // Looks for a path of one rectangle step with the card's width and height in v[2] and
        // v[3]. The comparison is exact and does not look at the corner, colour or alpha.
        for (const Op& op : ops)
            if (op.what == "fill" && op.steps.size() == 1 && op.steps[0].op == draw::Path::Op::rect &&
                op.steps[0].v[2] == cardW && op.steps[0].v[3] == cardH)
                return true;
        return false;
    }
};

// ---------------------------------------------------------------- light

TEST(SkyLight, HourIsTakenModuloADay) {
    // Negative hours must wrap upwards: -24.5 becomes 23.5, which a plain remainder, keeping the
    // sign, would not give.
    const struct {
        double hour, expected;
    } cases[] = {{24, 0}, {-1, 23}, {25.5, 1.5}, {30.25, 6.25}, {12, 12}, {-24.5, 23.5}};
    for (const auto& c : cases) EXPECT_NEAR(Light::of(c.hour, 0).hour, c.expected, 1e-12) << c.hour;
    const Light midnight = Light::of(24, 0.3);
    EXPECT_EQ(midnight.night, 1);
    EXPECT_EQ(midnight.glow, 0);
    EXPECT_EQ(midnight.moon, 0.3);
}

TEST(SkyLight, NightAndGlowFollowTheDay) {
    // Night follows the smoothstep 3x² - 2x³, falling from 5 to 7 and rising from 18.5 to 21. At
    // 6.4, x is 0.7 and the step 0.784, so night is 0.216. Glow peaks at 6.4 and 19.3 and fades by
    // the same curve over 1.4 hours in the morning and 1.7 in the evening: at 7, x = 1 - 0.6 / 1.4
    // gives 0.6064.
    const struct {
        double hour, night, glow;
    } cases[] = {
        {5, 1, 0},          {6, 0.5, 0.8017},    {6.4, 0.2160, 1}, {7, 0, 0.6064}, {12, 0, 0}, {18.5, 0, 0.5441},
        {19.3, 0.2417, 1}, {19.75, 0.5, 0.8269}, {21, 1, 0},       {23, 1, 0},     {3, 1, 0},
    };
    for (const auto& c : cases) {
        const Light l = Light::of(c.hour, 0);
        EXPECT_NEAR(l.night, c.night, 1e-3) << c.hour;
        EXPECT_NEAR(l.glow, c.glow, 1e-3) << c.hour;
    }
}

TEST(SkyLight, MomentGivesHourAndMoonPhase) {
    // 2001-01-01 00:00 UTC. It lies 360.2403 days after the new moon used below; divided by a
    // lunar month of 29.53059 days that is 12.19889 months, so the phase is 0.19889.
    constexpr double y2001 = 978307200;
    EXPECT_NEAR(Light::at(y2001, 0, 0).moon, 0.19889, 5e-6);
    // The new moon of 2000-01-06 18:14 UTC.
    const double phase = Light::moonPhase(947182440);
    // Phases wrap at 1, so a moment a hair before the new moon gives a value near 1. Taking the
    // smaller distance accepts both sides.
    EXPECT_LT(std::min(phase, 1 - phase), 1e-4);
    // Several of these moments lie before that new moon, where a remainder that keeps its sign
    // would give a negative phase.
    for (const double before : {0.0, 1e8, -1e9, 9e8}) {
        const double p = Light::moonPhase(before);
        EXPECT_GE(p, 0) << before;
        EXPECT_LT(p, 1) << before;
    }
    // A missing hour counts as 12 and missing minutes as 0, each on its own: no hour with 30
    // minutes is 12.5.
    EXPECT_EQ(Light::at(y2001, std::nullopt, 30).hour, 12.5);
    EXPECT_EQ(Light::at(y2001, 7, std::nullopt).hour, 7);
    EXPECT_EQ(Light::at(y2001, 14, 30).hour, 14.5);
}

// ---------------------------------------------------------------- motion

TEST(SkyMotion, DrawnWeatherAndLevel) {
    using D = SkyMotion::Drawn;
    // Without a known kind the given level is ignored and light clouds are drawn. Known kinds keep
    // theirs, with the level held between 1 and 3.
    const struct {
        std::optional<WeatherKind> kind;
        std::int64_t level;
        D expected;
    } cases[] = {
        {std::nullopt, 3, {WeatherKind::clouds, 1}},
        {WeatherKind::none, 2, {WeatherKind::clouds, 1}},
        {WeatherKind::rain, 0, {WeatherKind::rain, 1}},
        {WeatherKind::rain, -7, {WeatherKind::rain, 1}},
        {WeatherKind::storm, 9, {WeatherKind::storm, 3}},
        {WeatherKind::snow, 5, {WeatherKind::snow, 3}},
        {WeatherKind::fog, 2, {WeatherKind::fog, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(SkyMotion::drawn(c.kind, c.level), c.expected);
}

TEST(SkyMotion, MovesOnlyUnpinnedOnScreenWithoutReducedMotion) {
    // The three low bits of the counter run through all eight combinations of the flags.
    for (int bits = 0; bits < 8; ++bits) {
        const bool pinned = bits & 1, onScreen = bits & 2, reduce = bits & 4;
        EXPECT_EQ(SkyMotion::moves(pinned, onScreen, reduce), !pinned && onScreen && !reduce) << bits;
    }
}

TEST(SkyFrame, IntervalAndStillFrames) {
    EXPECT_DOUBLE_EQ(SkyFrame::interval(std::nullopt), 1.0 / 8);
    EXPECT_DOUBLE_EQ(SkyFrame::interval(skyWeather(WeatherKind::none, 2)), 1.0 / 8);
    EXPECT_DOUBLE_EQ(SkyFrame::interval(skyWeather(WeatherKind::clear, 3)), 1.0 / 8);
    for (const auto k : {WeatherKind::rain, WeatherKind::snow, WeatherKind::storm})
        EXPECT_DOUBLE_EQ(SkyFrame::interval(skyWeather(k, 1)), 1.0 / 16);
    // Every step of the windows' 8-a-second motions (a breath, sleep letters) is also a step of the
    // sky, so a window with both draws no frame for one alone.
    for (int k = 0; k <= int(WeatherKind::fog); ++k) {
        const double sky = SkyFrame::interval(skyWeather(WeatherKind(k), 2));
        const double ratio = (1.0 / 8) / sky;
        EXPECT_NEAR(ratio, std::round(ratio), 1e-9) << k;
    }

    // Five whole hours and 1234.5 seconds past a full hour. The frame's time is expected to be
    // only the part within the hour, which keeps the numbers fed to the motion small.
    const double at = 978307200 + 5 * 3600 + 1234.5;
    const auto moving = SkyFrame::at(std::nullopt, std::nullopt, true, true, false, at, 13, 0);
    EXPECT_FALSE(moving.sky.still);
    EXPECT_NEAR(moving.time, 1234.5, 1e-6);
    EXPECT_TRUE(moving.sky.dark);
    EXPECT_EQ(moving.sky.light.hour, 13);
    // Off screen, or with reduced motion, the sky is still and drawn at the fixed time 7.3,
    // whatever the clock says.
    for (const auto& [onScreen, reduce] : {std::pair{false, false}, std::pair{true, true}}) {
        const auto still = SkyFrame::at(std::nullopt, std::nullopt, false, onScreen, reduce, at, 13, 0);
        EXPECT_TRUE(still.sky.still);
        EXPECT_EQ(still.time, 7.3);
    }
    // A pin wins over everything else: although the card is off screen and motion is reduced, the
    // sky is not marked still, and the pin's hour, time and moon replace the given ones.
    const auto pinned = SkyFrame::at(skyWeather(WeatherKind::storm, 2), SkyFrame::Pin{20, 42, 0.5}, false, false, true,
                                     at, 13, 0);
    EXPECT_FALSE(pinned.sky.still);
    EXPECT_EQ(pinned.time, 42);
    EXPECT_EQ(pinned.sky.light.hour, 20);
    EXPECT_EQ(pinned.sky.light.moon, 0.5);
    // A pinned time far out of range falls back to 0, so the motion is not computed from a number
    // too large for useful fractions.
    const auto huge = SkyFrame::at(std::nullopt, SkyFrame::Pin{12, 1e300, 0}, false, true, false, at, 13, 0);
    EXPECT_EQ(huge.time, 0);
}

// ---------------------------------------------------------------- palette

TEST(SkyPalette, UnknownWeatherLooksLikeLightClouds) {
    const Sky unknown = skyOf(std::nullopt, 12), clouds = skyOf(skyWeather(WeatherKind::clouds, 1), 12);
    EXPECT_EQ(unknown.bands(false), clouds.bands(false));
    EXPECT_EQ(unknown.bands(true), clouds.bands(true));
    EXPECT_EQ(unknown.glowShare(), 0.65);
    EXPECT_EQ(unknown.clouds(), (Sky::Clouds{2, 3}));
}

TEST(SkyPalette, GlowShareByWeather) {
    // The last row checks that "none" takes the share of light clouds even at level 3, because its
    // level is ignored.
    const struct {
        WeatherKind kind;
        std::int64_t level;
        double share;
    } cases[] = {{WeatherKind::clear, 1, 0.9},  {WeatherKind::clouds, 1, 0.65}, {WeatherKind::clouds, 3, 0.35},
                 {WeatherKind::fog, 2, 0.4},    {WeatherKind::rain, 1, 0.25},   {WeatherKind::snow, 2, 0.25},
                 {WeatherKind::storm, 3, 0.25}, {WeatherKind::none, 3, 0.65}};
    for (const auto& c : cases) EXPECT_EQ(skyOf(skyWeather(c.kind, c.level), 12).glowShare(), c.share);
}

TEST(SkyPalette, DarkAppearanceShadesTowardsTheWindow) {
    // The colour that dark appearance mixes towards: 6 percent of the way in full night, 38
    // percent at noon. Night colours are dark already and need less. Without dark appearance the
    // colour stays exactly as it was.
    const RGB toward = RGB::of(18, 23, 34);
    const Sky night = skyOf(skyWeather(WeatherKind::clear, 2), 23, true);
    const RGB top = night.bands(true)[0];
    EXPECT_EQ(top, RGB::of(12, 20, 48));
    const RGB shaded = night.shade(top);
    EXPECT_NEAR(shaded.b, top.b + (toward.b - top.b) * 0.06, 1e-12);
    const Sky noon = skyOf(skyWeather(WeatherKind::clear, 2), 12, true);
    const RGB day = noon.bands(false)[0];
    EXPECT_NEAR(noon.shade(day).r, day.r + (toward.r - day.r) * 0.38, 1e-12);
    EXPECT_EQ(skyOf(skyWeather(WeatherKind::clear, 2), 12, false).shade(day), day);
}

TEST(SkyPalette, DawnGlowTintsOnlyTheLowerBands) {
    // At 6.4 the glow is exactly 1, so it drops out of the expected values. What remains is the
    // band's weight, none for the top, 0.45 for the middle and 0.8 for the bottom, times 0.9, the
    // glow share of clear weather.
    const Sky dawn = skyOf(skyWeather(WeatherKind::clear, 1), 6.4);
    const auto day = dawn.bands(false), night = dawn.bands(true);
    const auto g = dawn.gradient();
    const double k = dawn.light.night;
    EXPECT_NEAR(g[0].r, day[0].r + (night[0].r - day[0].r) * k, 1e-12);
    const RGB plainMiddle = day[1].mix(night[1], k);
    EXPECT_NEAR(g[1].r, plainMiddle.r + (233 / 255.0 - plainMiddle.r) * 0.45 * 0.9, 1e-12);
    const RGB plainBottom = day[2].mix(night[2], k);
    EXPECT_NEAR(g[2].g, plainBottom.g + (180 / 255.0 - plainBottom.g) * 0.8 * 0.9, 1e-12);
}

// ---------------------------------------------------------------- stars, sun and moon

TEST(SkyBodies, StarsAndBodyStrengthByWeather) {
    // An empty body strength means that neither sun nor moon is drawn, which differs from a
    // strength of 0. Stars depend on the hour as well, so each row is tried again at noon, where
    // there are none.
    const struct {
        std::optional<WeatherNow> now;
        double stars;
        std::optional<double> body;
    } cases[] = {
        {skyWeather(WeatherKind::clear, 3), 1, 1.0},        {skyWeather(WeatherKind::clouds, 1), 0.5, 0.85},
        {std::nullopt, 0.5, 0.85},                       {skyWeather(WeatherKind::fog, 1), 0.25, 0.5},
        {skyWeather(WeatherKind::clouds, 2), 0, std::nullopt}, {skyWeather(WeatherKind::fog, 3), 0, std::nullopt},
        {skyWeather(WeatherKind::rain, 1), 0, std::nullopt},   {skyWeather(WeatherKind::storm, 1), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const Sky night = skyOf(c.now, 23);
        EXPECT_EQ(night.stars(), c.stars);
        EXPECT_EQ(night.bodyShown(), c.body);
        EXPECT_EQ(skyOf(c.now, 12).stars(), 0);
    }
}

TEST(SkyBodies, SunAndMoonRideOneArc) {
    const auto clear = skyWeather(WeatherKind::clear, 1);
    // 13 is the middle of the sun's way from 5.5 to 20.5, so it stands at half the width and at
    // the top of its arc.
    const auto noonish = skyOf(clear, 13);
    const auto sun = noonish.sun(cardW, cardH);
    ASSERT_TRUE(sun);
    EXPECT_NEAR(sun->x, cardW / 2, 1e-9);
    EXPECT_NEAR(sun->y, 0.36 * cardH, 1e-9);
    EXPECT_FALSE(noonish.moon(cardW, cardH));

    const auto dawn = skyOf(clear, 6);
    const auto early = dawn.sun(cardW, cardH), late = dawn.moon(cardW, cardH);
    ASSERT_TRUE(early && late);
    // At 6 night is 0.5, so sun and moon share the sky at half strength each.
    EXPECT_NEAR(early->strength, 0.5, 1e-9);
    EXPECT_NEAR(late->strength, 0.5, 1e-9);
    // The arc leaves 30 units free at both sides. The sun has gone 0.5 of its 15 hours, or 1/30;
    // the moon, up from 19.5 to 7, has gone 10.5 of its 11.5 hours.
    EXPECT_NEAR((early->x - 30) / (cardW - 60), 1.0 / 30, 1e-9);
    EXPECT_NEAR((late->x - 30) / (cardW - 60), 10.5 / 11.5, 1e-9);

    // Hours past 24 wrap, so this loop runs through the night from 20:30 until just before 5:30
    // without a break at midnight.
    for (double h = 20.5; h < 29.5; h += 0.25) EXPECT_FALSE(skyOf(clear, h).sun(cardW, cardH)) << h;
    for (double h = 7; h <= 19.5; h += 0.25) EXPECT_FALSE(skyOf(clear, h).moon(cardW, cardH)) << h;
    // Under lasting clouds neither shows.
    EXPECT_FALSE(skyOf(skyWeather(WeatherKind::clouds, 2), 13).sun(cardW, cardH));
    EXPECT_NEAR(skyOf(std::nullopt, 13).sun(cardW, cardH)->strength, 0.85, 1e-12);
}

TEST(SkyBodies, MoonShadowErasesPartOfTheDisc) {
    SkyRecorder r;
    // Clear weather at level 1 has no fog, so the single layer belongs to the moon, and the one
    // erasing fill is the shadow on its disc.
    skyOf(skyWeather(WeatherKind::clear, 1), 23, false, 0.1).draw(r, cardW, cardH, 10);
    EXPECT_EQ(r.layers, 1);
    EXPECT_EQ(r.erased, 1);
}

TEST(SkyBodies, FallingStarOnlyOnClearNightsFromLevelTwo) {
    int seen = 0;
    // Covers a hundred slots of nine seconds. Whether a slot has a star is decided by its hash,
    // which must exceed 0.3, so the outcome is the same on each run.
    for (double t = 0; t < 900; t += 0.1) {
        const Sky s = skyOf(skyWeather(WeatherKind::clear, 2), 23);
        const auto star = s.fallingStar(cardW, cardH, t);
        const auto slot = std::int64_t(std::floor(t / 9));
        if (star) {
            ++seen;
            EXPECT_GT(skyHash(double(slot), 72), 0.3);
            // The tail lies up and to the right of the head by a fixed offset, so the star falls
            // to the lower left while its trail keeps its length.
            EXPECT_NEAR(star->tail.x - star->head.x, 25.2, 1e-9);
            EXPECT_NEAR(star->head.y - star->tail.y, 11.76, 1e-9);
            EXPECT_GE(star->brightness, 0);
        }
    }
    EXPECT_GT(seen, 0);
    // Level 1 never draws one, whatever the slot.
    for (double t = 0; t < 900; t += 0.1) {
        SkyRecorder r;
        skyOf(skyWeather(WeatherKind::clear, 1), 23).draw(r, cardW, cardH, t);
        // strokeLinear is how the star's trail would show in the record, so a count of zero over
        // all these times means that no star was drawn.
        ASSERT_EQ(r.count("strokeLinear"), 0) << t;
    }
}

// ---------------------------------------------------------------- lightning

TEST(SkyLightning, StrikeShareByLevelAndWithinItsSlot) {
    // Each slot of six seconds has at most one strike. With 600 slots a share of 0.5 scatters by
    // about 0.02, so 0.08 leaves room for an uneven hash while still telling the levels apart.
    for (const auto& [level, share] : {std::pair{1, 0.5}, std::pair{2, 0.7}, std::pair{3, 0.85}}) {
        const Sky s = skyOf(skyWeather(WeatherKind::storm, level), 12);
        int strikes = 0;
        for (std::int64_t n = 0; n < 600; ++n) {
            const auto offset = s.strikeOffset(n);
            if (!offset) continue;
            ++strikes;
            // A strike lasts 0.8 seconds and must end inside its own slot, because a moment is
            // looked up by the slot it falls in; one that crossed the border would be cut off.
            EXPECT_GE(*offset, 0.6);
            EXPECT_LE(*offset + 0.8, 6.0);
        }
        EXPECT_NEAR(strikes / 600.0, share, 0.08) << level;
    }
}

TEST(SkyLightning, AStrikeFlashesDimsFlashesAndFades) {
    const Sky s = skyOf(skyWeather(WeatherKind::storm, 2), 12);
    // Searches for the first slot with a strike, as not every slot has one. The loop relies on
    // there being one at this level.
    std::int64_t n = 0;
    while (!s.strikeOffset(n)) ++n;
    const double begin = 6.0 * double(n) + *s.strikeOffset(n);
    // Times are seconds after the strike begins. From 0.22 on the light fades as 0.9 · exp(-6 ·
    // (after - 0.22)): at 0.5 that is exp(-1.68), about 0.17. Just before 0 and just after 0.8
    // there is no strike at all.
    const struct {
        double after;
        std::optional<double> light;
    } cases[] = {{-0.01, std::nullopt}, {0.03, 1.0}, {0.1, 0.3}, {0.2, 0.9}, {0.5, 0.9 * std::exp(-1.68)},
                 {0.79, 0.9 * std::exp(-0.57 * 6)}, {0.81, std::nullopt}};
    for (const auto& c : cases) {
        const auto strike = s.strike(begin + c.after);
        ASSERT_EQ(strike.has_value(), c.light.has_value()) << c.after;
        if (strike) {
            EXPECT_NEAR(strike->light, *c.light, 1e-9) << c.after;
            // The seed is the slot's number, so the bolt keeps one shape through the whole strike.
            EXPECT_EQ(strike->seed, n);
        }
    }
}

TEST(SkyLightning, StillStormShowsBoltWithoutFlash) {
    Sky still = skyOf(skyWeather(WeatherKind::storm, 2), 12);
    still.still = true;
    // A still storm does not look up a slot: it gets the fixed seed 3 and light 0.7, so a storm
    // picture has its bolt even when nothing moves.
    EXPECT_EQ(still.strike(7.3), (Sky::Strike{3, 0.7}));
    EXPECT_EQ(still.cloudColors(true, 0.7).top.r, skyOf(skyWeather(WeatherKind::storm, 2), 12).cloudColors(true, 0.7).top.r);
    SkyRecorder r;
    still.draw(r, cardW, cardH, 7.3);
    EXPECT_FALSE(r.flashed());
    // The bolt: two paths stroked twice each.
    EXPECT_GE(r.count("stroke"), 4);

    Sky moving = skyOf(skyWeather(WeatherKind::storm, 2), 12);
    std::int64_t n = 0;
    while (!moving.strikeOffset(n)) ++n;
    SkyRecorder m;
    // A hundredth of a second into a strike falls in its first flash, which must cover the card
    // when the sky is moving.
    moving.draw(m, cardW, cardH, 6.0 * double(n) + *moving.strikeOffset(n) + 0.01);
    EXPECT_TRUE(m.flashed());
}

TEST(SkyLightning, BoltBranchesFromTheMiddleOfItsPath) {
    for (std::int64_t seed = 0; seed < 50; ++seed) {
        const auto b = Sky::bolt(seed, cardW, cardH);
        EXPECT_EQ(b.start.y, 4);
        EXPECT_NEAR(b.main[7].y, 4 + 0.9 * cardH, 1e-9);
        bool fromMiddle = false;
        // The comparison is exact, so the branch has to start on a point of the main path itself;
        // one only computed close to it would fail here and show as a gap.
        for (std::size_t i = 2; i <= 4; ++i) fromMiddle |= b.main[i].x == b.branchStart.x && b.main[i].y == b.branchStart.y;
        EXPECT_TRUE(fromMiddle) << seed;
        EXPECT_GT(b.branch[2].y, b.branchStart.y);
    }
}

// ---------------------------------------------------------------- clouds and fog

TEST(SkyClouds, CountsByWeather) {
    // Clear weather loses clouds as its level rises and has none at 3, while cloudy weather gains
    // them up to level 2 and then stays the same.
    const struct {
        WeatherKind kind;
        std::int64_t level;
        Sky::Clouds clouds;
    } cases[] = {{WeatherKind::clear, 1, {1, 2}}, {WeatherKind::clear, 2, {1, 1}}, {WeatherKind::clear, 3, {0, 0}},
                 {WeatherKind::clouds, 1, {2, 3}}, {WeatherKind::clouds, 2, {3, 4}}, {WeatherKind::clouds, 3, {3, 4}},
                 {WeatherKind::rain, 1, {3, 4}},   {WeatherKind::storm, 3, {3, 4}},  {WeatherKind::snow, 2, {3, 3}},
                 {WeatherKind::fog, 1, {0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(skyOf(skyWeather(c.kind, c.level), 12).clouds(), c.clouds);
}

TEST(SkyClouds, DriftLeftAndComeBackAtTheRightUnchanged) {
    const Sky s = skyOf(skyWeather(WeatherKind::clouds, 2), 12);
    for (int i = 0; i < 4; ++i) {
        Sky::CloudPlace before = s.cloudAt(i, 4, true, cardW, cardH, 0);
        bool wrapped = false;
        for (double t = 0.05; t < 120; t += 0.05) {
            const Sky::CloudPlace c = s.cloudAt(i, 4, true, cardW, cardH, t);
            // Clouds live between 75 units left of the card and 75 right of it, so they wrap out
            // of sight instead of popping in or out at an edge.
            EXPECT_GE(c.x, -75 - 1e-9);
            EXPECT_LE(c.x, cardW + 75 + 1e-9);
            // In a step of 0.05 seconds a cloud moves left a little, so a jump to the right can
            // only be the wrap. Shape and scale must survive it, or the cloud would change into
            // another one.
            if (c.x > before.x + 1) {
                wrapped = true;
                EXPECT_EQ(c.shape, before.shape);
                EXPECT_EQ(c.scale, before.scale);
                EXPECT_NEAR(c.x, cardW + 75, 2);
                EXPECT_NEAR(before.x, -75, 2);
            } else {
                EXPECT_LT(c.x, before.x);
            }
            before = c;
        }
        EXPECT_TRUE(wrapped) << i;
    }
}

TEST(SkyClouds, WetSkiesCarryBigHighClouds) {
    const Sky wet = skyOf(skyWeather(WeatherKind::rain, 2), 12), dry = skyOf(skyWeather(WeatherKind::clouds, 2), 12);
    for (int i = 0; i < 3; ++i) {
        // The same index is asked of both skies, so whatever varies from cloud to cloud cancels
        // out in the ratio and only the factor for the weather is left.
        const auto w = wet.cloudAt(i, 3, false, cardW, cardH, 0), d = dry.cloudAt(i, 3, false, cardW, cardH, 0);
        EXPECT_NEAR(w.scale / d.scale, 1.0 / 0.7, 1e-9);
        EXPECT_LT(w.y, d.y);
    }
    EXPECT_NEAR(wet.cloudAt(0, 4, true, cardW, cardH, 0).scale / dry.cloudAt(0, 4, true, cardW, cardH, 0).scale, 1.25 / 0.95, 1e-9);
}

TEST(SkyClouds, ColoursDarkenAtNightAndBrightenInAFlash) {
    const Sky day = skyOf(skyWeather(WeatherKind::clouds, 1), 12), night = skyOf(skyWeather(WeatherKind::clouds, 1), 23);
    EXPECT_EQ(day.cloudColors(true, 0).top, RGB::of(255, 255, 255));
    EXPECT_EQ(day.cloudColors(true, 0).belly, RGB::of(220, 227, 234));
    EXPECT_LT(night.cloudColors(true, 0).top.r, 0.5);
    const RGB back = day.cloudColors(false, 0).top;
    // The top of this layer is mixed 35 percent of the way from white towards 220/255, which gives
    // about 0.952.
    EXPECT_NEAR(back.r, 1 + (220 / 255.0 - 1) * 0.35, 1e-12);
    const Sky storm = skyOf(skyWeather(WeatherKind::storm, 1), 12);
    EXPECT_GT(storm.cloudColors(true, 1).top.b, storm.cloudColors(true, 0).top.b);
}

TEST(SkyClouds, OutlineIsTheBaseAndEveryPuff) {
    EXPECT_EQ(Sky::cloud(0, 0, 0, 1).steps().size(), 5u);
    EXPECT_EQ(Sky::cloud(1, 0, 0, 1).steps().size(), 4u);
    EXPECT_EQ(Sky::cloud(2, 0, 0, 1).steps().size(), 6u);
    // Nine gives the six steps of shape 2, so an index past the end is held at the last shape;
    // wrapping by three would give shape 0 with its five. Negative indices are accepted too.
    EXPECT_EQ(Sky::cloud(9, 0, 0, 1).steps().size(), 6u);
    const auto base = Sky::cloud(-3, 10, 20, 2).steps()[0];
    EXPECT_EQ(base.op, draw::Path::Op::roundRect);
    // The base is placed relative to the given point and grows with the scale: 28 · 2 = 56 to the
    // left, 2 · 2 = 4 up, and 10 · 2 = 20 high.
    EXPECT_EQ(base.v[0], 10 - 56);
    EXPECT_EQ(base.v[1], 16);
    EXPECT_EQ(base.v[3], 20);
}

TEST(SkyFog, NearerBandsMoveFasterAndDenser) {
    const Sky fog = skyOf(skyWeather(WeatherKind::fog, 3), 12);
    for (int j = 0; j < 7; ++j) {
        const auto b = fog.fogBand(j, cardW, cardH, 12);
        // Depth repeats as 2, 1, 0 over the bands, 2 being the nearest: band 0 has opacity 0.55 +
        // 0.24 = 0.79 and a speed from 9 to 11.
        const int depth = 2 - j % 3;
        EXPECT_NEAR(b.opacity, 0.55 + 0.12 * depth, 1e-12);
        EXPECT_GE(b.speed, 3 + 3 * depth);
        EXPECT_LE(b.speed, 5 + 3 * depth);
        // At least the edge of each band touches the card, so none is spent out of sight.
        EXPECT_GT(b.x + b.width, 0);
        EXPECT_LE(b.x, cardW);
    }
    SkyRecorder r;
    fog.draw(r, cardW, cardH, 3);
    EXPECT_EQ(r.layers, 1);
}

TEST(SkyMotes, FadeAtNightAndHalfAtDusk) {
    const auto moteAlphas = [](double hour) {
        SkyRecorder r;
        Sky s = skyOf(skyWeather(WeatherKind::clear, 3), hour);
        s.draw(r, cardW, cardH, 20);
        std::vector<double> out;
        // Motes carry no mark of their own in the record, so they are picked out by their
        // gradient's first colour. A change of that colour has to be made here too.
        for (const auto& op : r.ops)
            if (op.what == "radial" && op.colour.r == 1 && std::fabs(op.colour.g - 242 / 255.0) < 1e-9)
                out.push_back(op.colour.a);
        return out;
    };
    const auto day = moteAlphas(12);
    ASSERT_FALSE(day.empty());
    // Night 0.25 comes at about 19:24; the day factor is then 0.5.
    const double hour = 18.5 + 2.5 * 0.32635;
    ASSERT_NEAR(Light::of(hour, 0).night, 0.25, 1e-3);
    const auto dusk = moteAlphas(hour);
    // Both skies are drawn at the same time 20, so the motes match one to one and can be compared
    // by index. With night at 0.5 or more the factor leaves nothing, hence none at 23.
    ASSERT_EQ(dusk.size(), day.size());
    for (std::size_t i = 0; i < day.size(); ++i) EXPECT_NEAR(dusk[i], day[i] * (1 - 2 * Light::of(hour, 0).night), 1e-9);
    EXPECT_TRUE(moteAlphas(23).empty());
}

// Every kind at every level and hour draws without a step outside reason: finite places only.
TEST(SkyDraw, EveryWeatherDrawsFinitePaths) {
    // 560 drawings in all. Levels 0 and 4 lie outside the drawn range to exercise its limits, even
    // levels use dark appearance, and 3599.99 is the end of the hour that the frame's time runs
    // through.
    for (const auto kind : {WeatherKind::none, WeatherKind::clear, WeatherKind::clouds, WeatherKind::rain,
                            WeatherKind::snow, WeatherKind::storm, WeatherKind::fog})
        for (std::int64_t level = 0; level <= 4; ++level)
            for (const double hour : {0.0, 6.0, 12.0, 19.5})
                for (const double t : {0.0, 7.3, 1234.56, 3599.99}) {
                    SkyRecorder r;
                    skyOf(skyWeather(kind, level), hour, level % 2 == 0).draw(r, cardW, cardH, t);
                    ASSERT_FALSE(r.ops.empty());
                    for (const auto& op : r.ops)
                        for (const auto& step : op.steps)
                            for (const double v : step.v) ASSERT_TRUE(std::isfinite(v));
                }
}

} // namespace
} // namespace pelorix
