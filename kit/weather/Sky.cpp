/*
 * Paints an animated weather sky as a pure function of weather, light, size and time.
 * SkyFrame::at() builds the Sky and its time; draw() then paints back to front, and later layers
 * cover earlier ones, so the order of its calls is part of the picture. No particle is stored: its
 * place is computed afresh from the time and skyHash(), which makes the same moment give the same
 * frame. The layers take weather through drawn(), which guarantees a level from 1 to 3, and share
 * the night and glow values of Light.
 */
#include "weather/Sky.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pelorix {

namespace {
namespace skyd {

constexpr double pi = std::numbers::pi;

double smooth(double x) {
    const double c = clamp01(x);
    return c * c * (3 - 2 * c);
}

// v modulo m for m > 0, as fmod for the non-negative values the sky is given, never negative.
double wrap(double v, double m) {
    // fmod keeps the sign of v, so -1 modulo 5 comes out as -1 and is lifted to 4.
    const double r = std::fmod(v, m);
    return r < 0 ? r + m : r;
}

// The slot of a time cut into pieces of a length; absent when it does not fit 64 bits.
std::optional<std::int64_t> slotOf(double t, double length) {
    const double n = std::floor(t / length);
    // Converting a double beyond the 64-bit range is undefined, so the limit sits just below 2^63.
    // NaN and infinity are turned away here too.
    if (!std::isfinite(n) || std::fabs(n) > 9.0e18) return std::nullopt;
    return static_cast<std::int64_t>(n);
}

// The second argument names a property, the first an item. A number of its own for each property
// keeps, say, a cloud's speed and its size from rising together.
template <class X> double h(X x, int y) { return skyHash(static_cast<double>(x), y); }

draw::Rgba opaque(RGB c) { return c.at(1); }

// A circle of a cloud: its offset from the cloud's centre and its radius, before scaling. Negative
// dy is up.
struct Puff {
    double dx, dy, r;
};
// The flat base runs from left to right; count says how many puffs are real, and the zero entries
// after them merely fill the array.
struct Shape {
    double left, right;
    std::array<Puff, 5> puffs;
    int count;
};
constexpr std::array<Shape, 3> shapes{{
    {-28, 28, {{{-16, -1, 9}, {-3, -8, 12}, {11, -3, 9.5}, {21, 1, 6.5}, {0, 0, 0}}}, 4},
    {-23, 23, {{{-13, -2, 8.5}, {2, -6.5, 11}, {15, 0, 7.5}, {0, 0, 0}, {0, 0, 0}}}, 3},
    {-33, 33, {{{-23, 1, 7}, {-10, -6, 10}, {5, -10, 12}, {19, -3, 9.5}, {28, 2, 5.5}}}, 5},
}};

} // namespace skyd
} // namespace

// ---------------------------------------------------------------- light and motion

Light Light::of(double hour, double moon) {
    Light l;
    // The second fmod brings negative hours into the day: -1 becomes 23, and 25 becomes 1. An hour
    // that is not finite counts as noon.
    const double h = std::isfinite(hour) ? std::fmod(std::fmod(hour, 24.0) + 24.0, 24.0) : 12.0;
    l.hour = h;
    // Night falls from 1 to 0 between 5 and 7 and rises again between 18.5 and 21, so both 6:00
    // and 19:45 give 0.5. The pieces meet at their ends, which avoids a jump in brightness.
    if (h >= 5 && h < 7) l.night = 1 - skyd::smooth((h - 5) * 0.5);
    else if (h >= 7 && h < 18.5) l.night = 0;
    else if (h >= 18.5 && h < 21) l.night = skyd::smooth((h - 18.5) / 2.5);
    else l.night = 1;
    // Two humps for dawn and dusk: the first peaks at 6.4 and is gone at 5.0 and 7.8, the second
    // peaks at 19.3 and is gone at 17.6 and 21.0.
    l.glow = std::max(skyd::smooth(1 - std::fabs(h - 6.4) / 1.4), skyd::smooth(1 - std::fabs(h - 19.3) / 1.7));
    l.moon = moon;
    return l;
}

double Light::moonPhase(double unixSeconds) {
    constexpr double reference = 978307200; // 2001-01-01 00:00:00 UTC
    // Counts days since the reference, divides by the mean length of a lunar month and keeps the
    // fraction. At the reference itself the phase is about 0.2.
    const double x = ((finiteOr(unixSeconds, reference) - reference) / 86400 + 360.2403) / 29.530588;
    double phase = x - std::trunc(x);
    // trunc rounds towards zero, so moments before the cycle's origin leave a negative fraction. A
    // tiny one plus 1 can round to exactly 1, which is folded to 0 to keep the result below 1.
    if (phase < 0) phase += 1;
    return phase >= 1 ? 0 : phase;
}

Light Light::at(double unixSeconds, std::optional<int> hour, std::optional<int> minute) {
    // A missing hour is read as noon and a missing minute as the full hour; 6 and 30 give 6.5.
    const double h = (hour ? *hour : 12) + (minute ? *minute : 0) / 60.0;
    return of(h, moonPhase(unixSeconds));
}

namespace SkyMotion {

Drawn drawn(std::optional<WeatherKind> kind, std::int64_t level) {
    // Unknown weather is drawn as light cloud. The clamp matters beyond looks, because draw() uses
    // level - 1 as an array index.
    if (!kind || *kind == WeatherKind::none) return {WeatherKind::clouds, 1};
    return {*kind, std::clamp<std::int64_t>(level, 1, 3)};
}

bool moves(bool pinned, bool onScreen, bool reduceMotion) { return !pinned && onScreen && !reduceMotion; }

} // namespace SkyMotion

RGB RGB::mix(RGB to, double k) const {
    // NaN and negative shares leave the colour unchanged, but a share above 1 overshoots the
    // target, so callers clamp where that could happen. Going from 100 to 200 at 0.25 gives 125.
    const double f = std::isnan(k) || k <= 0 ? 0 : k;
    return {r + (to.r - r) * f, g + (to.g - g) * f, b + (to.b - b) * f};
}

double skyHash(double x, double y) {
    // The fraction of a large multiple of a sine looks random yet repeats exactly for the same
    // arguments. Changing a constant here rearranges every star, cloud and drop.
    const double v = std::sin(12.9898 * x + 78.233 * y) * 43758.5453;
    // For a tiny negative v the difference can round to 1; the next line keeps the result below 1,
    // which index calculations such as int(3 * h) count on.
    const double f = v - std::floor(v);
    return f >= 1 ? 0 : f;
}

// ---------------------------------------------------------------- palette

SkyMotion::Drawn Sky::drawn() const {
    if (!now) return SkyMotion::drawn(std::nullopt, 1);
    return SkyMotion::drawn(now->kind, now->level);
}

// The three colours are the top, middle and bottom of the sky. Day and night are separate palettes
// that gradient() blends, so this never sees twilight.
std::array<RGB, 3> Sky::bands(bool night) const {
    const auto d = drawn();
    using C = RGB;
    switch (d.kind) {
    case WeatherKind::clear:
        return night ? std::array{C::of(12, 20, 48), C::of(27, 38, 72), C::of(52, 58, 94)}
                     : std::array{C::of(134, 188, 227), C::of(190, 219, 236), C::of(251, 231, 203)};
    case WeatherKind::none:
    case WeatherKind::clouds:
        if (d.level <= 1)
            return night ? std::array{C::of(20, 27, 46), C::of(35, 43, 64), C::of(56, 62, 82)}
                         : std::array{C::of(157, 189, 212), C::of(207, 220, 228), C::of(242, 232, 218)};
        return night ? std::array{C::of(24, 28, 39), C::of(37, 42, 54), C::of(55, 59, 71)}
                     : std::array{C::of(151, 163, 175), C::of(191, 199, 206), C::of(226, 222, 214)};
    case WeatherKind::rain:
        return night ? std::array{C::of(18, 24, 35), C::of(30, 37, 49), C::of(46, 53, 65)}
                     : std::array{C::of(108, 127, 144), C::of(145, 161, 174), C::of(192, 201, 207)};
    case WeatherKind::snow:
        return night ? std::array{C::of(26, 34, 54), C::of(42, 52, 73), C::of(67, 76, 96)}
                     : std::array{C::of(152, 174, 196), C::of(196, 210, 222), C::of(233, 237, 240)};
    case WeatherKind::storm:
        return night ? std::array{C::of(11, 14, 21), C::of(22, 26, 36), C::of(37, 42, 53)}
                     : std::array{C::of(51, 59, 72), C::of(75, 84, 98), C::of(113, 122, 135)};
    case WeatherKind::fog:
        return night ? std::array{C::of(30, 32, 40), C::of(43, 45, 53), C::of(60, 61, 68)}
                     : std::array{C::of(164, 169, 173), C::of(189, 191, 190), C::of(217, 214, 206)};
    }
    return bands(night);
}

// How much of the dawn and dusk colour gets through: most in a clear sky, least in rain, snow and
// storm. It tints the clouds as well as the backdrop.
double Sky::glowShare() const {
    const auto d = drawn();
    switch (d.kind) {
    case WeatherKind::clear: return 0.9;
    case WeatherKind::none:
    case WeatherKind::clouds: return d.level <= 1 ? 0.65 : 0.35;
    case WeatherKind::fog: return 0.4;
    case WeatherKind::rain:
    case WeatherKind::snow:
    case WeatherKind::storm: return 0.25;
    }
    return 0.25;
}

RGB Sky::shade(RGB colour) const {
    if (!dark) return colour;
    // Dark mode darkens a day sky by a share of 0.38 and a full night by just 0.06, since the
    // night palette is already dark.
    return colour.mix(RGB::of(18, 23, 34), clamp01((1 - light.night) * 0.32 + 0.06));
}

std::array<RGB, 3> Sky::gradient() const {
    const auto day = bands(false), night = bands(true);
    const double k = clamp01(light.night);
    std::array<RGB, 3> c;
    // Day and night are blended first and the glow laid over the result, so it keeps its colour at
    // dusk. In a clear sky at full glow the middle takes 0.405 of it and the bottom 0.72; the top
    // stays free.
    for (std::size_t i = 0; i < 3; ++i) c[i] = day[i].mix(night[i], k);
    const double g = light.glow * glowShare();
    c[1] = c[1].mix(RGB::of(233, 162, 122), std::clamp(0.45 * g, 0.0, 1.0));
    c[2] = c[2].mix(RGB::of(244, 180, 122), std::clamp(0.8 * g, 0.0, 1.0));
    return c;
}

void Sky::backdrop(draw::Painter& p, double w, double h) const {
    // Dark-mode shading happens here and not in gradient(), which returns the unshaded colours.
    const auto c = gradient();
    const std::array<draw::Stop, 3> stops{{{0, skyd::opaque(shade(c[0]))},
                                           {0.55, skyd::opaque(shade(c[1]))},
                                           {1, skyd::opaque(shade(c[2]))}}};
    p.fillLinear(draw::Path().rect(0, 0, w, h), 0, 0, 0, h, stops);
}

// ---------------------------------------------------------------- the sky's own layers

double Sky::stars() const {
    const double night = light.night;
    // Written as a negation so that NaN counts as no night.
    if (!(night > 0)) return 0;
    const auto d = drawn();
    switch (d.kind) {
    case WeatherKind::clear: return night;
    case WeatherKind::clouds: return d.level == 1 ? 0.5 * night : 0;
    case WeatherKind::fog: return d.level == 1 ? 0.25 * night : 0;
    default: return 0;
    }
}

// An absent value means the weather hides sun and moon altogether; otherwise it is the share of
// their strength that comes through.
std::optional<double> Sky::bodyShown() const {
    const auto d = drawn();
    if (d.kind == WeatherKind::clear) return 1.0;
    if (d.kind == WeatherKind::clouds && d.level == 1) return 0.85;
    if (d.kind == WeatherKind::fog && d.level == 1) return 0.5;
    return std::nullopt;
}

std::optional<Sky::Body> Sky::sun(double w, double h) const {
    const auto shown = bodyShown();
    if (!shown) return std::nullopt;
    // The sun's way lasts from 5:30 to 20:30. At 13:00 the path is 0.5, which puts it in the
    // middle at 0.36 of the height; near both ends it stands at 0.8 of the height, 30 from the
    // edge.
    const double path = (light.hour - 5.5) / 15;
    if (!(path > 0 && path < 1) || !(light.night < 0.97)) return std::nullopt;
    const double strength = (1 - light.night) * *shown;
    if (!(strength > 0.02)) return std::nullopt;
    return Body{30 + (w - 60) * path, h * (0.8 - 0.44 * std::sin(skyd::pi * path)), strength};
}

std::optional<Sky::Body> Sky::moon(double w, double h) const {
    const auto shown = bodyShown();
    if (!shown) return std::nullopt;
    // The moon's way starts at 19:30 and lasts 11.5 hours. Adding 24 keeps hours after midnight
    // positive: 1:15 gives 5.75 hours and so the middle of the path.
    const double path = std::fmod(light.hour - 19.5 + 24, 24.0) / 11.5;
    if (!(path > 0 && path < 1) || !(light.night > 0.03)) return std::nullopt;
    const double strength = light.night * *shown;
    if (!(strength > 0.02)) return std::nullopt;
    return Body{30 + (w - 60) * path, h * (0.8 - 0.44 * std::sin(skyd::pi * path)), strength};
}

std::optional<Sky::FallingStar> Sky::fallingStar(double w, double h, double t) const {
    const auto n = skyd::slotOf(t, 9);
    // Time is cut into slots of 9 seconds, and about 70 percent of them get a star.
    if (!n || !(skyd::h(*n, 72) > 0.3)) return std::nullopt;
    // The start lies 2 to 7 seconds into the slot and the flight takes 0.9, so it ends before the
    // slot does and is never cut off.
    const double start = 2 + 5 * skyd::h(*n, 71);
    const double into = t - 9 * static_cast<double>(*n) - start;
    if (!(into >= 0 && into <= 0.9)) return std::nullopt;
    const double p = into / 0.9;
    const double x0 = w * (0.35 + 0.55 * skyd::h(*n, 73)), y0 = h * (0.06 + 0.22 * skyd::h(*n, 74));
    FallingStar star;
    star.head = {x0 - 81 * p, y0 + 37.8 * p};
    // The tail lies on the line of flight: 11.76 to 25.2 is the same slope as 37.8 to 81. Change
    // one pair and the star flies askew.
    star.tail = {star.head.x + 25.2, star.head.y - 11.76};
    star.brightness = std::sin(skyd::pi * p) * light.night;
    return star;
}

void Sky::starField(draw::Painter& p, double w, double h, double t) const {
    const double strength = stars();
    const RGB white = RGB::of(244, 241, 255);
    for (int i = 0; i < 44; ++i) {
        // The power crowds the stars towards the top: a hash of 0.5 becomes about 0.38 of the
        // range.
        const double x = w * skyd::h(i, 81), y = 0.82 * h * std::pow(skyd::h(i, 82), 1.4);
        // Cubing makes most stars small and faint and a few large; 0.5 becomes 0.125.
        const double s = std::pow(skyd::h(i, 83), 3);
        // Twinkling runs between 0.1 and 1, with a phase and pace for each star so that they do
        // not blink in step.
        const double tw = 0.55 + 0.45 * std::sin(6.283 * skyd::h(i, 85) + (1.1 + 2.2 * skyd::h(i, 84)) * t);
        const double a = strength * tw * (0.35 + 0.65 * s);
        p.fill(draw::Path().circle(x, y, 0.45 + 0.85 * s), white.at(a));
        // About the brightest fifth get a cross, whose arms lengthen with the twinkle.
        if (s > 0.55) {
            const double reach = 2.5 + 2 * tw;
            draw::Path cross;
            cross.moveTo(x - reach, y).lineTo(x + reach, y).moveTo(x, y - reach).lineTo(x, y + reach);
            p.stroke(cross, white.at(0.55 * a), 0.6);
        }
    }
}

void Sky::drawFallingStar(draw::Painter& p, double w, double h, double t) const {
    const auto star = fallingStar(w, h, t);
    if (!star) return;
    const double b = star->brightness;
    p.save();
    p.setLineCap(draw::LineCap::round);
    // The line is transparent at the tail and brightest at the head, which needs the gradient to
    // run in the same direction as the path.
    const std::array<draw::Stop, 2> stops{{{0, {1, 1, 1, 0}}, {1, {1, 1, 1, b}}}};
    p.strokeLinear(draw::Path().moveTo(star->tail.x, star->tail.y).lineTo(star->head.x, star->head.y), 1.3,
                   star->tail.x, star->tail.y, star->head.x, star->head.y, stops);
    p.fill(draw::Path().circle(star->head.x, star->head.y, 1.3), {1, 1, 1, b});
    p.restore();
}

void Sky::drawSun(draw::Painter& p, const Body& sun, double t) const {
    const double g = light.glow;
    const double cx = sun.x, cy = sun.y;
    p.save();
    // Scales glow, rays and disc together, so the sun fades as one piece at dusk and behind thin
    // cloud.
    p.setAlpha(sun.strength);
    const RGB glowColour = RGB::of(255, 230, 176);
    // The glow breathes by 7 percent, from about 42.8 to 49.2.
    const double r = 46 * (1 + 0.07 * std::sin(1.4 * t));
    const std::array<draw::Stop, 3> glow{{{0, glowColour.at(0.85)}, {0.5, glowColour.at(0.25)}, {1, glowColour.at(0)}}};
    p.fillRadial(draw::Path().circle(cx, cy, r), cx, cy, 9.2, r, glow);

    p.save();
    p.translate(cx, cy);
    p.rotate(0.1 * t);
    const RGB ray = RGB::of(242, 154, 46).mix(RGB::of(232, 106, 46), clamp01(0.5 * g));
    for (int n = 0; n < 12; ++n) {
        const bool odd = n % 2 == 1;
        // Odd rays pulse half a cycle behind the even ones: when an even ray is at its longest,
        // 9.5, its neighbours are at their shortest, 4.5.
        const double pulse = 0.5 + 0.5 * std::sin(1.8 * t + (odd ? skyd::pi : 0));
        const double len = 2 * pulse + (odd ? 4.5 : 7.5);
        p.save();
        p.rotate(n * skyd::pi / 6);
        // The rays are drawn upwards in turned coordinates and begin 16 from the centre, which
        // leaves a gap around the disc of 11.5.
        p.fill(draw::Path().roundRect(-1.2, -(len + 16), 2.4, len, 1.2), ray.at(0.45 + 0.3 * pulse));
        p.restore();
    }
    p.restore();

    const double d = 11.5;
    const std::array<draw::Stop, 2> disc{
        {{0, skyd::opaque(RGB::of(255, 210, 122).mix(RGB::of(255, 155, 82), clamp01(0.7 * g)))},
         {1, skyd::opaque(RGB::of(238, 142, 31).mix(RGB::of(224, 96, 46), clamp01(0.6 * g)))}}};
    p.fillLinear(draw::Path().circle(cx, cy, d), cx - d, cy - d, cx + d, cy + d, disc);
    // The highlight sits towards the upper left and has faded out 5.175 from its own centre, so it
    // ends inside the disc.
    const double hx = cx - 2.875, hy = cy - 2.875, hr = d - 4.025;
    const std::array<draw::Stop, 2> shine{{{0, {1, 1, 1, 0.55}}, {1, {1, 1, 1, 0}}}};
    p.fillRadial(draw::Path().circle(hx, hy, hr), hx, hy, 0, 5.175, shine);
    p.restore();
}

void Sky::drawMoon(draw::Painter& p, const Body& moon) const {
    const double mx = moon.x, my = moon.y;
    p.save();
    p.setAlpha(moon.strength);
    const RGB halo = RGB::of(216, 226, 255);
    const std::array<draw::Stop, 2> haloStops{{{0, halo.at(0.32)}, {1, halo.at(0)}}};
    p.fillRadial(draw::Path().circle(mx, my, 34), mx, my, 9, 34, haloStops);

    constexpr double r = 9;
    // The moon gets its own layer because the shadow is erased from it; without one, the erasing
    // circle would also cut into the halo and the sky behind.
    p.beginLayer(mx - r - 1, my - r - 1, 2 * r + 2, 2 * r + 2, 0);
    const std::array<draw::Stop, 2> disc{{{0, skyd::opaque(RGB::of(251, 246, 232))}, {1, skyd::opaque(RGB::of(220, 213, 194))}}};
    p.fillLinear(draw::Path().circle(mx, my, r), mx - r, my - r, mx + r, my + r, disc);
    const draw::Rgba crater = RGB::of(185, 177, 156).at(0.45);
    p.fill(draw::Path().circle(mx - 2.5, my - 2, 2.4), crater);
    p.fill(draw::Path().circle(mx + 2.8, my + 2.4, 1.7), crater);
    p.fill(draw::Path().circle(mx + 0.5, my - 4.6, 1.1), crater);
    // The lit share runs from 0 at phase 0 to 1 at phase 0.5 and back.
    const double lit = (1 - std::cos(twoPi * light.moon)) / 2;
    // At full moon the erasing circle moves 18.9 away, more than two radii, and misses the disc.
    // The lower limit of 6.3 leaves a thin crescent even at new moon.
    const double shift = r * std::max(2.1 * lit, 0.7);
    // In the first half of the cycle the dark circle lies to the left, so the right side is lit;
    // afterwards it is the other way round.
    const double side = light.moon < 0.5 ? -1 : 1;
    p.setBlend(draw::Blend::erase);
    p.fill(draw::Path().circle(mx + side * shift, my - 0.72, r), {0, 0, 0, 1});
    p.setBlend(draw::Blend::over);
    p.endLayer();
    p.restore();
}

// ---------------------------------------------------------------- lightning

std::optional<double> Sky::strikeOffset(std::int64_t slot) const {
    const auto level = drawn().level;
    // A higher level lets more of the six-second slots strike: about 50, 70 and 85 percent for
    // levels 1, 2 and 3.
    const double threshold = level >= 3 ? 0.15 : level == 2 ? 0.3 : 0.5;
    if (!(skyd::h(slot, 52) >= threshold)) return std::nullopt;
    // Strikes start 0.6 to 4.6 seconds into the slot and last 0.8, so they finish within it.
    return 0.6 + 4 * skyd::h(slot, 51);
}

std::optional<Sky::Strike> Sky::strike(double t) const {
    // A still picture shows a fixed bolt, because the moment it is drawn for may well fall between
    // two strikes.
    if (still) return Strike{3, 0.7};
    const auto n = skyd::slotOf(t, 6);
    if (!n) return std::nullopt;
    const auto offset = strikeOffset(*n);
    if (!offset) return std::nullopt;
    const double x = t - 6 * static_cast<double>(*n) - *offset;
    if (!(x >= 0)) return std::nullopt;
    double l = 0;
    // The light flickers like a double flash: full, a dip to 0.3, back to 0.9, then a decay that
    // has sunk below 0.03 when it is cut off at 0.8 seconds.
    if (x < 0.07) l = 1.0;
    else if (x < 0.14) l = 0.3;
    else if (x < 0.22) l = 0.9;
    else if (x < 0.8) l = 0.9 * std::exp(-(x - 0.22) * 6);
    else return std::nullopt;
    // The slot doubles as the bolt's seed, so its shape holds still for the whole flash.
    return Strike{*n, l};
}

Sky::Bolt Sky::bolt(std::int64_t n, double w, double h) {
    Bolt b;
    double x = w * (0.22 + 0.56 * skyd::h(n, 53));
    b.start = {x, 4};
    // Eight steps go down to 0.9 of the height below the start, swinging left on odd steps and
    // right on even ones. The jitter of up to 3 either way keeps the zigzag uneven.
    for (int k = 1; k <= 8; ++k) {
        double zig = 3 + 7 * skyd::h(7 * n + k, 54);
        if (k % 2 == 1) zig = -zig;
        const double jitter = skyd::h(11 * n + k, 59) - 0.5;
        x += zig + 6 * jitter;
        b.main[std::size_t(k - 1)] = {x, 4 + k * 0.9 * h / 8};
    }
    // Picks the third to fifth point of the main bolt, so the branch starts on it and not near its
    // tip.
    const auto from = std::size_t(std::clamp(int(3 * skyd::h(n, 55)) + 2, 2, 4));
    b.branchStart = b.main[from];
    const double d = skyd::h(n, 56) > 0.5 ? 1 : -1;
    Point at = b.branchStart;
    for (int j = 1; j <= 3; ++j) {
        // The steps add up, so the branch moves steadily away to one side.
        at.y += 7 + 3 * skyd::h(3 * n + j, 58);
        at.x += d * (6 + 5 * skyd::h(5 * n + j, 57));
        b.branch[std::size_t(j - 1)] = at;
    }
    return b;
}

void Sky::drawBolt(draw::Painter& p, double w, double h, std::int64_t seed, double s) const {
    // While the light decays, the bolt disappears after about 0.47 seconds; the clouds go on
    // glowing until 0.8.
    if (!(s > 0.2)) return;
    const Bolt b = bolt(seed, w, h);
    draw::Path main, branch;
    main.moveTo(b.start.x, b.start.y);
    for (const Point& q : b.main) main.lineTo(q.x, q.y);
    branch.moveTo(b.branchStart.x, b.branchStart.y);
    for (const Point& q : b.branch) branch.lineTo(q.x, q.y);
    const RGB outer = RGB::of(191, 208, 255), core = RGB::of(255, 247, 224);
    p.save();
    p.setLineCap(draw::LineCap::round);
    // Wide faint strokes go down first as a glow, and the thin bright cores on top of them.
    p.stroke(main, outer.at(0.4 * s), 5);
    p.stroke(branch, outer.at(0.3 * s), 3.5);
    p.stroke(main, core.at(s), 1.6);
    p.stroke(branch, core.at(0.8 * s), 1);
    p.restore();
}

// ---------------------------------------------------------------- clouds

Sky::Clouds Sky::clouds() const {
    const auto d = drawn();
    switch (d.kind) {
    // For clear weather the level works the other way round from the rest: higher means fewer
    // clouds, and 3 means none.
    case WeatherKind::clear: return d.level >= 3 ? Clouds{0, 0} : d.level == 2 ? Clouds{1, 1} : Clouds{1, 2};
    case WeatherKind::none:
    case WeatherKind::clouds: return d.level <= 1 ? Clouds{2, 3} : Clouds{3, 4};
    case WeatherKind::rain:
    case WeatherKind::storm: return {3, 4};
    case WeatherKind::snow: return {3, 3};
    case WeatherKind::fog: return {0, 0};
    }
    return {0, 0};
}

Sky::CloudColors Sky::cloudColors(bool front, double flash) const {
    const auto d = drawn();
    CloudColors c;
    switch (d.kind) {
    case WeatherKind::clear: c = {RGB::of(255, 255, 255), RGB::of(227, 233, 239)}; break;
    case WeatherKind::none:
    case WeatherKind::clouds:
        c = d.level <= 1 ? CloudColors{RGB::of(255, 255, 255), RGB::of(220, 227, 234)}
                         : CloudColors{RGB::of(237, 239, 241), RGB::of(181, 189, 198)};
        break;
    case WeatherKind::rain: c = {RGB::of(211, 217, 222), RGB::of(140, 152, 163)}; break;
    case WeatherKind::snow: c = {RGB::of(246, 248, 250), RGB::of(197, 207, 217)}; break;
    case WeatherKind::storm: c = {RGB::of(115, 124, 137), RGB::of(58, 66, 78)}; break;
    case WeatherKind::fog: c = {RGB::of(240, 239, 235), RGB::of(212, 210, 204)}; break;
    }
    // Clouds at the back have less contrast between top and belly, which sets them apart from the
    // front layer.
    if (!front) {
        c.top = c.top.mix(c.belly, 0.35);
        c.belly = c.belly.mix(RGB::of(143, 155, 168), 0.15);
    }
    // Night, then glow, then flash: the lightning has to come last, or the night colour would dull
    // it.
    const double n = clamp01(0.85 * light.night);
    c.top = c.top.mix(RGB::of(67, 75, 97), n);
    c.belly = c.belly.mix(RGB::of(35, 40, 56), n);
    const double gs = glowShare(), g = light.glow;
    c.top = c.top.mix(RGB::of(255, 227, 196), clamp01(0.3 * gs * g));
    c.belly = c.belly.mix(RGB::of(242, 168, 119), clamp01(0.55 * gs * g));
    if (flash > 0) {
        c.top = c.top.mix(RGB::of(238, 242, 255), clamp01(0.6 * flash));
        c.belly = c.belly.mix(RGB::of(174, 184, 216), clamp01(0.45 * flash));
    }
    return c;
}

draw::Path Sky::cloud(int shape, double cx, double cy, double s) {
    // The clamp keeps an unexpected shape number inside the table.
    const skyd::Shape& form = skyd::shapes[std::size_t(std::clamp(shape, 0, 2))];
    draw::Path path;
    path.roundRect(cx + form.left * s, cy - 2 * s, (form.right - form.left) * s, 10 * s, 5 * s);
    for (int i = 0; i < form.count; ++i) {
        const skyd::Puff& puff = form.puffs[std::size_t(i)];
        path.circle(cx + puff.dx * s, cy + puff.dy * s, puff.r * s);
    }
    return path;
}

Sky::CloudPlace Sky::cloudAt(int i, int count, bool front, double w, double h, double t) const {
    const auto kind = drawn().kind;
    const bool wet = kind == WeatherKind::rain || kind == WeatherKind::storm || kind == WeatherKind::snow;
    // The offset gives the back layer its own hash values; otherwise both layers would hold the
    // same clouds.
    const std::int64_t s = front ? i : i + 50;
    const double speed = front ? 5.5 + 4 * skyd::h(s, 11) : 2.6 + 2 * skyd::h(s, 11);
    const double line = wet ? (front ? 0.1 : 0.04) : (front ? 0.36 : 0.24);
    const double layerScale = wet ? (front ? 1.25 : 1.0) : (front ? 0.95 : 0.7);
    const double span = w + 150;
    CloudPlace c;
    // Clouds travel left from 75 beyond the right edge to 75 beyond the left one. The largest
    // reaches about 50 from its centre, so the jump back happens out of sight. The share i / count
    // spreads them evenly before the hash loosens the spacing.
    c.x = w + 75 - skyd::wrap(speed * t + double(i) / std::max(count, 1) * span + 50 * skyd::h(s, 12), span);
    c.y = 1.2 * std::sin(1.9 * i + 0.35 * t) + (0.2 * skyd::h(s, 13) + line) * h;
    c.shape = std::clamp(int(3 * skyd::h(s, 15)), 0, 2);
    c.scale = (0.8 + 0.4 * skyd::h(s, 14)) * layerScale;
    return c;
}

void Sky::drift(draw::Painter& p, double w, double h, double t, int count, bool front, double flash) const {
    const CloudColors colours = cloudColors(front, flash);
    const draw::Rgba top = skyd::opaque(shade(colours.top)), belly = skyd::opaque(shade(colours.belly));
    const draw::Rgba shadow{0, 0, 0, light.night > 0.5 ? 0.12 : 0.07};
    p.save();
    p.setAlpha(front ? 1.0 : 0.8);
    for (int i = 0; i < count; ++i) {
        const CloudPlace c = cloudAt(i, count, front, w, h, t);
        // The same outline 2.5 lower serves as a soft shadow and has to be painted before the
        // cloud.
        p.fill(cloud(c.shape, c.x, c.y + 2.5, c.scale), shadow);
        // The outline's bounding box: the base's and the puffs' extents.
        const skyd::Shape& form = skyd::shapes[std::size_t(c.shape)];
        // The gradient should run from the cloud's highest to its lowest point, which differs by
        // shape, so the extent is gathered from the base and the puffs.
        double top_y = c.y - 2 * c.scale, bottom_y = c.y + 8 * c.scale;
        for (int k = 0; k < form.count; ++k) {
            const skyd::Puff& puff = form.puffs[std::size_t(k)];
            top_y = std::min(top_y, c.y + (puff.dy - puff.r) * c.scale);
            bottom_y = std::max(bottom_y, c.y + (puff.dy + puff.r) * c.scale);
        }
        const double mid = c.x + (form.left + form.right) / 2 * c.scale;
        const std::array<draw::Stop, 2> stops{{{0, top}, {1, belly}}};
        p.fillLinear(cloud(c.shape, c.x, c.y, c.scale), mid, top_y, mid, bottom_y, stops);
    }
    p.restore();
}

// ---------------------------------------------------------------- rain, snow, fog and motes

void Sky::rain(draw::Painter& p, double w, double h, double t, int count, bool near, bool storm) const {
    const RGB colour = RGB::of(234, 242, 251).mix(RGB::of(159, 176, 198), clamp01(0.6 * light.night));
    // Drops are collected into two paths of different opacity, so a whole layer costs two strokes
    // at most.
    draw::Path a, b;
    for (int i = 0; i < count; ++i) {
        const std::int64_t s = near ? i : i + 100;
        const double base = near ? 230 + 70 * skyd::h(s, 21) : 150 + 40 * skyd::h(s, 21);
        const double v = storm ? 1.35 * base : base;
        const double len = near ? 11 + 5 * skyd::h(s, 24) : 6 + 3 * skyd::h(s, 24);
        // A drop falls from 14 above the top to 10 below the bottom and then starts again.
        const double y = skyd::wrap(skyd::h(s, 22) * (h + 24) + v * t, h + 24) - 14;
        // The drift of 0.2 to the left per unit of fall equals the slant of the streak, so a drop
        // moves along its own line.
        const double x = skyd::h(s, 23) * (w + 40) - 0.2 * y + 20;
        (skyd::h(s, 25) > 0.5 ? a : b).moveTo(x, y).lineTo(x - 0.2 * len, y + len);
    }
    p.save();
    p.setLineCap(draw::LineCap::round);
    const double width = near ? 1.3 : 0.8;
    if (!a.empty()) p.stroke(a, colour.at(near ? 0.75 : 0.38), width);
    if (!b.empty()) p.stroke(b, colour.at(near ? 0.525 : 0.266), width);
    p.restore();
}

void Sky::splashes(draw::Painter& p, double w, double h, double t, int count) const {
    const RGB colour = RGB::of(242, 246, 251).mix(RGB::of(159, 176, 198), clamp01(0.6 * light.night));
    for (int i = 0; i < count; ++i) {
        const double period = 0.55 + 0.6 * skyd::h(i, 61);
        const double phase = skyd::h(i, 62) * period + t;
        // The number of the cycle goes into the hash below, so a drop's next ring appears
        // somewhere else.
        const double n = std::floor(phase / period);
        // A ring lives 0.38 seconds and a cycle lasts at least 0.55, which leaves a pause before
        // the next. Meanwhile the radius grows from 1 to 6 and the ring fades out.
        const double q = (phase - n * period) / 0.38;
        if (!(q < 1) || !std::isfinite(n)) continue;
        const double u = n + 31.0 * i;
        const double x = w * skyd::h(u, 63), y = h - 2.5 - 2 * skyd::h(u, 64);
        const double r = 1 + 5 * q;
        p.stroke(draw::Path().ellipse(x, y, r, 0.3 * r), colour.at(0.55 * (1 - q)), 0.8);
    }
}

void Sky::snow(draw::Painter& p, double w, double h, double t, int count, bool near) const {
    const RGB shadow = RGB::of(201, 216, 230).mix(RGB::of(138, 154, 180), clamp01(0.5 * light.night));
    const draw::Rgba white{1, 1, 1, 1};
    p.save();
    p.setLineCap(draw::LineCap::round);
    for (int i = 0; i < count; ++i) {
        const std::int64_t s = near ? i : i + 100;
        const double speed = near ? 13 + 12 * skyd::h(s, 31) : 6 + 5 * skyd::h(s, 31);
        const double amplitude = near ? 7 : 4;
        const double y = skyd::wrap(skyd::h(s, 32) * (h + 14) + speed * t, h + 14) - 7;
        // Flakes lean slightly left as they fall and sway on a sine; the term with s shifts the
        // phase so that they do not swing together.
        const double x = skyd::h(s, 33) * (w + 20) - 10 - 0.08 * y +
                         amplitude * std::sin((0.6 + 0.5 * skyd::h(s, 35)) * t + 1.3 * double(s));
        if (!near) {
            const double r = 1 + 0.7 * skyd::h(s, 34);
            const std::array<draw::Stop, 3> stops{{{0, {1, 1, 1, 0.75}}, {0.5, {1, 1, 1, 0.6}}, {1, shadow.at(0.4)}}};
            // Roughly a fifth of the near flakes are turning crystals. Three lines through the
            // centre, 60 degrees apart, give the six arms.
            p.fillRadial(draw::Path().circle(x, y, r), x, y, 0, r, stops);
        } else if (skyd::h(s, 36) > 0.78) {
            const double arm = 3.6 + 1.2 * skyd::h(s, 34);
            const double a = (0.4 + 0.6 * skyd::h(s, 37)) * t + double(s);
            draw::Path crystal;
            for (int k = 0; k < 3; ++k) {
                const double angle = a + k * skyd::pi / 3;
                const double dx = arm * std::cos(angle), dy = arm * std::sin(angle);
                crystal.moveTo(x - dx, y - dy).lineTo(x + dx, y + dy);
            }
            p.stroke(crystal, {1, 1, 1, 0.7}, 1);
            p.fill(draw::Path().circle(x, y, 1), white);
        } else {
            const double r = 2 + 1.8 * skyd::h(s, 34);
            const std::array<draw::Stop, 3> stops{{{0, {1, 1, 1, 1}}, {0.5, {1, 1, 1, 0.95}}, {1, shadow.at(0.9)}}};
            p.fillRadial(draw::Path().circle(x, y, r), x, y, 0, r, stops);
        }
    }
    p.restore();
}

Sky::FogBand Sky::fogBand(int j, double w, double h, double t) const {
    // Five to seven bands depending on the level, so n - 1 is never zero when the heights are
    // spread below.
    const int n = int(drawn().level) + 4;
    // Runs 2, 1, 0 and repeats. Deeper values make a band both faster and denser, with opacities
    // of 0.79, 0.67 and 0.55.
    const int depth = 2 - j % 3;
    FogBand band;
    band.width = w * (0.45 + 0.35 * skyd::h(j, 41));
    band.speed = 3 + 3 * depth + 2 * skyd::h(j, 43);
    // The wrap includes the band's own width, so it has left on the left before it enters again on
    // the right.
    band.x = w - skyd::wrap(band.speed * t + skyd::h(j, 42) * (w + band.width), w + band.width);
    band.y = (0.76 * j / (n - 1) + 0.12) * h + 2.5 * std::sin(1.7 * j + 0.3 * t) - 6;
    band.height = 10 + 6 * skyd::h(j, 44);
    band.opacity = 0.55 + 0.12 * depth;
    return band;
}

void Sky::fog(draw::Painter& p, double w, double h, double t) const {
    const RGB colour = RGB::of(246, 244, 238).mix(RGB::of(138, 141, 153), clamp01(0.8 * light.night));
    const auto level = drawn().level;
    // A veil thickens downwards beneath the bands: at level 3 from 0.04 at the top to 0.4 at the
    // bottom.
    const std::array<draw::Stop, 2> veil{{{0, colour.at(0.04)}, {1, colour.at(0.1 * double(level) + 0.1)}}};
    p.fillLinear(draw::Path().rect(0, 0, w, h), 0, 0, 0, h, veil);
    p.save();
    p.setAlpha(1);
    p.beginLayer(0, 0, w, h, 4.5);
    const int n = int(level) + 4;
    for (int j = 0; j < n; ++j) {
        const FogBand band = fogBand(j, w, h, t);
        p.fill(draw::Path().roundRect(band.x, band.y, band.width, band.height, band.height / 2),
               colour.at(band.opacity));
    }
    p.endLayer();
    p.restore();
}

void Sky::motes(draw::Painter& p, double w, double h, double t) const {
    // Reaches zero at night 0.5, the same limit at which draw() stops calling this, so the motes
    // fade away without a jump.
    const double day = 1 - 2 * light.night;
    for (int i = 0; i < 10; ++i) {
        const double y = h + 4 - skyd::wrap(skyd::h(i, 2) * (h + 10) + (5 + 7 * skyd::h(i, 1)) * t, h + 10);
        const double x = w * (0.06 + 0.88 * skyd::h(i, 3)) + 8 * std::sin(i + 0.7 * t);
        const double r = 1.2 + 1.2 * skyd::h(i, 4);
        // Fades a mote in over the lowest 14 and out between 24 and 4 from the top, which hides
        // the place where it wraps.
        const double fade = clamp01((h - y) / 14) * clamp01((y - 4) / 20);
        const double a = 0.95 * fade * day;
        if (!(a > 0)) continue;
        const std::array<draw::Stop, 2> stops{{{0, RGB::of(255, 242, 200).at(a)}, {1, RGB::of(255, 217, 160).at(0)}}};
        p.fillRadial(draw::Path().circle(x, y, r), x, y, 0, r, stops);
    }
}

// ---------------------------------------------------------------- the whole sky

void Sky::draw(draw::Painter& p, double w, double h, double t) const {
    // The negated comparisons reject NaN sizes as well as empty ones.
    if (!(w > 0) || !(h > 0)) return;
    if (!std::isfinite(t)) t = 0;
    const auto d = drawn();
    backdrop(p, w, h);
    const auto hit = d.kind == WeatherKind::storm ? strike(t) : std::nullopt;
    // A still frame keeps the bolt but leaves out the flash over the whole sky.
    if (hit && !still) p.fill(draw::Path().rect(0, 0, w, h), RGB::of(221, 230, 255).at(0.32 * hit->light));
    if (stars() > 0) starField(p, w, h, t);
    if (d.kind == WeatherKind::clear && d.level >= 2 && light.night > 0.5) drawFallingStar(p, w, h, t);
    if (bodyShown()) {
        if (const auto s = sun(w, h)) drawSun(p, *s, t);
        if (const auto m = moon(w, h)) drawMoon(p, *m);
    }
    const double flash = hit ? hit->light : 0;
    const Clouds counts = clouds();
    if (counts.back > 0) drift(p, w, h, t, counts.back, false, flash);
    // Painted between the two cloud layers, so the bolt comes out from behind the front clouds.
    if (hit) drawBolt(p, w, h, hit->seed, hit->light);

    const std::size_t level = std::size_t(d.level - 1);
    constexpr std::array<int, 3> rainFar{16, 26, 38}, rainNear{10, 16, 24}, rainSplash{4, 6, 9};
    constexpr std::array<int, 3> stormFar{22, 32, 42}, stormNear{14, 20, 28}, stormSplash{6, 8, 11};
    constexpr std::array<int, 3> snowFar{10, 16, 24}, snowNear{6, 10, 15};
    // Far rain and snow go behind the front clouds, the near ones in front of them; the two
    // switches must stay on either side of drift().
    switch (d.kind) {
    case WeatherKind::rain: rain(p, w, h, t, rainFar[level], false, false); break;
    case WeatherKind::storm: rain(p, w, h, t, stormFar[level], false, true); break;
    case WeatherKind::snow: snow(p, w, h, t, snowFar[level], false); break;
    default: break;
    }
    if (counts.front > 0) drift(p, w, h, t, counts.front, true, flash);
    switch (d.kind) {
    case WeatherKind::clear:
        if (light.night < 0.5) motes(p, w, h, t);
        break;
    case WeatherKind::rain:
        rain(p, w, h, t, rainNear[level], true, false);
        splashes(p, w, h, t, rainSplash[level]);
        break;
    case WeatherKind::storm:
        rain(p, w, h, t, stormNear[level], true, true);
        splashes(p, w, h, t, stormSplash[level]);
        break;
    case WeatherKind::snow: snow(p, w, h, t, snowNear[level], true); break;
    case WeatherKind::fog: fog(p, w, h, t); break;
    case WeatherKind::none:
    case WeatherKind::clouds: break;
    }
}

// ---------------------------------------------------------------- the view's frames

namespace SkyFrame {

double interval(const std::optional<WeatherNow>& now) {
    // Falling weather gets 16 frames a second because its motion is fast; the slower skies manage
    // with 8.
    if (now && (now->kind == WeatherKind::rain || now->kind == WeatherKind::snow || now->kind == WeatherKind::storm))
        return 1.0 / 16;
    return 1.0 / 8;
}

Frame at(const std::optional<WeatherNow>& now, const std::optional<Pin>& pin, bool dark, bool onScreen,
         bool reduceMotion, double unixSeconds, std::optional<int> hour, std::optional<int> minute) {
    Frame f;
    f.sky.now = now;
    f.sky.dark = dark;
    if (pin) {
        f.sky.light = Light::of(pin->hour, pin->moon);
        // A pinned sky is not treated as still, so a pinned storm shows the strike that belongs to
        // its time, or none.
        f.sky.still = false;
        // A pinned time far beyond an hour's animation draws as the start of the hour.
        f.time = std::isfinite(pin->time) && std::fabs(pin->time) < 1e12 ? pin->time : 0;
        return f;
    }
    f.sky.light = Light::at(unixSeconds, hour, minute);
    f.sky.still = !onScreen || reduceMotion;
    // The reference moment of the animation (2001-01-01 UTC) falls on a whole hour, so the time
    // within the hour is the same counted from 1970.
    f.time = f.sky.still ? 7.3 : skyd::wrap(finiteOr(unixSeconds, 0), 3600);
    return f;
}

} // namespace SkyFrame

} // namespace pelorix
