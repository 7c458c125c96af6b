/*
 * Moves snow, rain and sun motes through fixed pools and sets how far the sun tints and lifts the
 * key light. Each update takes the scene of the moment: a new effect fills its pool afresh, then
 * the live particles at the front of the pool move, and those that leave the area come back at the
 * other side. x is centred on 0 and y grows upward from the bottom edge. A scene can also be
 * written as JSON and read back.
 */
#include "effects/WeatherParticles.h"

#include "platform/JSONText.h"
#include "platform/NumberText.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <numbers>
#include <utility>

namespace pelorix::Brain {

namespace {

double shareOf(int level) {
    return level >= 0 && level <= 3 ? WeatherParticles::levelShare[std::size_t(level)] : 0;
}

// Halves away from zero, as the live counts round.
int roundAway(double v) { return int(std::round(v)); }
} // namespace

// The other arrays take their size from x, so x has to be declared before them.
WeatherParticles::Pool::Pool(Look lookIn)
    : look(lookIn), x(std::size_t(lookIn.pool)), y(x.size()), speed(x.size()), phase(x.size()) {}

WeatherParticles::WeatherParticles(Brain::Random randomIn)
    : snow(snowLook), rain(rainLook), motes(sunLook), random(std::move(randomIn)) {}

WeatherParticles::Pool& WeatherParticles::poolOf(Effect effect) {
    switch (effect) {
    case Effect::snow: return snow;
    case Effect::rain: return rain;
    case Effect::sun: return motes;
    }
    return snow;
}

const WeatherParticles::Pool* WeatherParticles::pool() const {
    if (!shown) return nullptr;
    // The cast is there to reuse poolOf, which just picks a member and changes nothing.
    return &const_cast<WeatherParticles*>(this)->poolOf(*shown);
}

int WeatherParticles::liveCount(Effect effect, int level) {
    const int size = effect == Effect::snow ? snowLook.pool : effect == Effect::rain ? rainLook.pool : sunLook.pool;
    // At least one particle lives, even for a level outside 0 to 3, whose share is 0.
    return std::max(1, roundAway(shareOf(level) * size));
}

double WeatherParticles::linear(double channel) {
    const double x = channel / 255;
    // The sRGB curve to linear light: a straight piece near black, a power above it.
    return x < 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

Vec3d WeatherParticles::keyColor() const {
    const auto channel = [this](int shift) {
        // Blends from 1 toward the sun colour's linear channel, so a keyWarm of 0 leaves plain
        // white.
        return 1 + (linear(double((sunWarm >> shift) & 0xFF)) - 1) * keyWarm;
    };
    return {channel(16), channel(8), channel(0)};
}

void WeatherParticles::seed(Effect effect, double w, double h) {
    Pool& p = poolOf(effect);
    // Fills the whole pool, not just the live part, so that a level raised during the scene brings
    // in particles that already have a place and a speed.
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        p.x[i] = f32((random() - 0.5) * w);
        p.y[i] = f32(random() * h);
        const double r = random();
        // For draws from 0 to 1, snow falls at 16 to 34 a second, rain at 204 to 276, and motes
        // rise at 5 to 12.
        const double speed = effect == Effect::snow ? 16 + 18 * r : effect == Effect::rain ? (0.85 + 0.3 * r) * 240
                                                                                            : 5 + 7 * r;
        p.speed[i] = f32(speed);
        p.phase[i] = f32(twoPi * random());
    }
}

void WeatherParticles::update(const std::optional<Scene>& scene, double dt, double w, double h,
                              std::optional<Vec2d> mouth) {
    if (!scene) {
        // Forgetting the effect makes the next scene seed again, even if it shows the same one.
        shown.reset();
        count = 0;
        keyWarm = 0;
        keyLift = 1;
        return;
    }
    const Effect effect = scene->effect;
    clock += dt;
    const double share = shareOf(scene->level);
    // Strength already contains the level's share; dividing it out leaves the fade alone, as the
    // level shows in the particle count. A strength of half the share gives 0.225.
    opacity = share > 0 ? 0.45 * std::min(scene->strength / share, 1.0) : 0;
    // A change of level alone does not come here, so the particles carry on from where they are.
    if (shown != effect) {
        shown = effect;
        scenes += 1;
        seed(effect, w, h);
    }
    if (effect != Effect::sun) {
        keyWarm = 0;
        keyLift = 1;
    }
    Pool& p = poolOf(effect);
    count = std::min(liveCount(effect, scene->level), int(p.x.size()));
    const bool rises = effect == Effect::sun;
    for (std::size_t i = 0; i < std::size_t(count); ++i) {
        const double phase = p.phase[i];
        // Rain drifts left at a steady rate; snow and motes swing, each by its own phase so that
        // they do not move in step.
        const double sway = effect == Effect::rain ? -48
                            : effect == Effect::snow ? 14 * std::sin(phase + 0.9 * clock)
                                                     : 8 * std::sin(phase + 0.9 * clock);
        const double speed = p.speed[i];
        const double moved = rises ? double(p.y[i]) + speed * dt : double(p.y[i]) - speed * dt;
        double x = p.x[i];
        double y = moved;
        // A particle more than 4 past its far edge re-enters 4 to 16 outside the opposite one, at
        // a new x. The random depth keeps particles from returning in a row. With h = 200, a flake
        // at -5 goes to between 204 and 216.
        if (rises ? moved > h + 4 : moved < -4) {
            y = rises ? -4 - 12 * random() : h + 4 + 12 * random();
            x = (random() - 0.5) * w;
        } else {
            x += sway * dt;
        }
        // Wraps sideways with a margin of 8 on both sides: for w = 100, an x of -59 becomes 57.
        if (x < -8 - w / 2) x += w + 16;
        if (x > w / 2 + 8) x -= w + 16;
        p.x[i] = f32(x);
        p.y[i] = f32(y);
    }
    if (effect == Effect::sun) {
        keyWarm = 0.6 * scene->strength;
        keyLift = 1 + 0.5 * scene->strength;
    }
    // Runs after the loop because it overwrites where the loop put particle 0, the flake to be
    // caught.
    if (effect == Effect::snow && scene->catchSeconds && mouth && count > 0) {
        const double progress = *scene->catchSeconds / scene->catchLength;
        if (progress < 0.6) {
            // Falls from 1 to 0 over the first 55 percent, bringing the flake from 44 above the
            // mouth down to it with a shrinking swing; it rests there until 60 percent.
            const double q = 1 - std::min(progress / 0.55, 1.0);
            p.x[0] = f32(mouth->x + 6 * q * std::sin(3 * clock));
            p.y[0] = f32(mouth->y + 44 * q);
        } else {
            // Far below the edge the caught flake is out of sight, and the loop sends it back to
            // the top once the catch is over.
            p.y[0] = -100;
        }
    }
}

std::optional<std::string> WeatherParticles::Scene::json() const {
    // JSON has no infinity or NaN, so a scene holding one gives no text at all.
    if (!std::isfinite(strength) || !std::isfinite(catchLength) || (catchSeconds && !std::isfinite(*catchSeconds)))
        return std::nullopt;
    std::string out = "{\"effect\":";
    JSONText::appendString(out, rawValue(effect));
    out += ",\"level\":";
    NumberText::appendNumber(out, level);
    out += ",\"strength\":";
    NumberText::appendNumber(out, strength);
    if (catchSeconds) {
        out += ",\"catchSeconds\":";
        NumberText::appendNumber(out, *catchSeconds);
    }
    out += ",\"catchLength\":";
    NumberText::appendNumber(out, catchLength);
    out += "}";
    return out;
}

Result<WeatherParticles::Scene> WeatherParticles::Scene::fromJson(std::string_view text) {
    const auto value = JSONText::parseJson(text);
    if (!value || !value->is_object()) return fail("a weather scene is a JSON object");
    Scene scene;
    const auto* effect = JSONText::member(*value, "effect");
    const auto effectName = effect && effect->is_string() ? fromRaw<Effect>(effect->get<std::string>())
                                                          : std::nullopt;
    if (!effectName) return fail("a weather scene's effect is \"snow\", \"rain\" or \"sun\"");
    scene.effect = *effectName;
    const auto* level = JSONText::member(*value, "level");
    const auto whole = level ? JSONText::wholeNumber(*level) : std::nullopt;
    // The range is checked before the cast, which would otherwise change a number too big for an
    // int.
    if (!whole || *whole < INT32_MIN || *whole > INT32_MAX) return fail("a weather scene's level is a whole number");
    scene.level = int(*whole);
    const auto* strength = JSONText::member(*value, "strength");
    const auto strengthNumber = strength ? JSONText::finiteNumber(*strength) : std::nullopt;
    if (!strengthNumber) return fail("a weather scene's strength is a number");
    scene.strength = *strengthNumber;
    // The one field that may be missing, which means no catch is going on; a value that is there
    // must still be a number.
    if (const auto* seconds = JSONText::member(*value, "catchSeconds")) {
        const auto number = JSONText::finiteNumber(*seconds);
        if (!number) return fail("a weather scene's catchSeconds is a number");
        scene.catchSeconds = *number;
    }
    const auto* length = JSONText::member(*value, "catchLength");
    const auto lengthNumber = length ? JSONText::finiteNumber(*length) : std::nullopt;
    if (!lengthNumber) return fail("a weather scene's catchLength is a number");
    scene.catchLength = *lengthNumber;
    return scene;
}

} // namespace pelorix::Brain
