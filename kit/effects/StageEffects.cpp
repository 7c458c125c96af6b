#include "effects/StageEffects.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace pelorix::Brain {

namespace {

// A step longer than any drawn frame could be is cut short, so no simulation runs off to infinity.
constexpr double longestStep = 1;
constexpr std::string_view fadePrefix = "fade:";

// Numbers of points, heights and strengths far beyond any screen are as unusable as NaN: taken in,
// they would overflow a simulation into infinities.
constexpr double farthest = 1e7;

bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= farthest; }
bool usable(Vec3d v) { return usable(v.x) && usable(v.y) && usable(v.z); }

double number(const FrameDescription::Numbers& numbers, const char* key, double otherwise) {
    const auto it = numbers.find(key);
    return it == numbers.end() ? otherwise : it->second;
}

// A command's count as a whole number of at most `most`: 1 when it is missing, 0 when it is not a
// finite number. It is clamped before the conversion (so no value is out of an int's range) and then
// rounded half up as the brain rounds; anything below 1 emits nothing.
int countOf(const FrameDescription::Numbers& numbers, int most) {
    const auto it = numbers.find("count");
    if (it == numbers.end()) return std::min(1, most);
    const double count = it->second;
    if (!std::isfinite(count)) return 0;
    const double n = Brain::jsRound(Brain::clamp(count, 0, std::max(most, 0)));
    return n < 1 ? 0 : int(n);
}

bool usableGrow(const std::optional<FrameDescription::Grow>& g) {
    return g && usable(g->from) && usable(g->to) && usable(g->progress);
}

} // namespace

StageEffects::StageEffects(double petHeight, std::span<const ParticleKind::PoolSize> pools, SizeSparkle::Ring ring,
                           Brain::Random random, Brain::Random weatherRandom, Brain::Random sparkleRandom,
                           std::optional<Brain::Random> flameRandomIn)
    : particles(pools, petHeight, random), giggles(petHeight), weather(std::move(weatherRandom)),
      sparkle(ring, sparkleRandom), levelRing(SizeSparkle::Ring::levelUp, sparkleRandom),
      smoke(petHeight, Smoke::Look(), random), burnSmoke(petHeight, Smoke::Look::burn, random),
      flameRandom(flameRandomIn ? std::move(*flameRandomIn) : random) {
    // The sky of sky-born kinds is the whole effects area at the time of the burst.
    particles.sky = [this]() -> std::optional<Particles::Sky> { return Particles::Sky{0, width, height, 0}; };
}

StageEffects::StageEffects(double petHeight, std::span<const ParticleKind::PoolSize> pools,
                           const Brain::Random& random)
    : StageEffects(petHeight, pools, SizeSparkle::Ring(), random, random, random, random) {}

void StageEffects::setReduceMotion(bool on) {
    reduceMotion_ = on;
    giggles.reduced = on;
}

void StageEffects::take(const FrameDescription& frame, double widthIn, double heightIn) {
    const double dt = std::isfinite(frame.dt) ? std::clamp(frame.dt, 0.0, longestStep) : 0;
    width = usable(widthIn) ? widthIn : 0;
    height = usable(heightIn) ? heightIn : 0;
    const double h = height;
    const double petHeight = usable(frame.place.height) && frame.place.height > 0 ? frame.place.height : 0;

    if (petHeight > 0) {
        if (petHeight != particles.height) {
            particles.resize(petHeight);
            giggles.resize(petHeight);
        }
        if (petHeight != smoke.petHeight) smoke.resize(petHeight);
    }

    keepOnScreen(frame.place, h);
    for (const auto& effect : frame.effects) command(effect, h);
    particles.update(dt);
    giggles.update(dt);

    std::optional<WeatherParticles::Scene> scene;
    std::optional<Vec2d> mouth;
    if (frame.weather) {
        const auto& w = *frame.weather;
        if (const auto effect = fromRaw<WeatherParticles::Effect>(w.effect)) {
            WeatherParticles::Scene s;
            s.effect = *effect;
            // Levels outside 0 … 3 all count alike; holding them there keeps them inside an int.
            s.level = int(std::clamp<std::int64_t>(w.level, -1, 4));
            s.strength = usable(w.strength) ? w.strength : 0;
            if (w.catchSeconds && usable(*w.catchSeconds)) s.catchSeconds = *w.catchSeconds;
            s.catchLength = usable(w.catchLength) ? w.catchLength : 1;
            scene = s;
            if (w.mouthX && w.mouthY && usable(*w.mouthX) && usable(*w.mouthY))
                mouth = Vec2d{*w.mouthX - width / 2, h - *w.mouthY};
        }
    }
    weather.update(scene, dt, width, h, mouth);

    if (!frame.smoke) {
        if (smoke.live > 0) smoke.clear();
    } else {
        const auto& s = *frame.smoke;
        const Vec3d nose{s.noseX, h - s.noseY, s.noseZ};
        const Vec3d snout{s.snoutX, -s.snoutY, s.snoutZ};
        if (usable(nose) && usable(snout)) smoke.update(dt, s.out, nose, snout);
        else smoke.update(dt, false, {}, {0, 1, 0});
    }

    flameStep(frame, dt, petHeight, h);
    bubbleStep(frame, dt);

    if (usable(frame.place.feetX) && usable(frame.place.feetY)) feet = {frame.place.feetX, h - frame.place.feetY};
    parcel.clear();
    if (frame.parcel)
        parcel = Parcel::meshes(*frame.parcel, feet, petHeight, int(std::clamp<std::int64_t>(frame.place.facing, -1, 1)));

    drive(sparkle, usableGrow(frame.grow) ? frame.grow : std::nullopt, grow);
    drive(levelRing, usableGrow(frame.levelup) ? frame.levelup : std::nullopt, level);
}

// Particles and giggle words fly across the screen, not across the window: when the window grows for
// them on its left or top, or moves along with a walking pet, the points they hold in the window's
// frame are moved so that what was already in the air stays where it was seen.
void StageEffects::keepOnScreen(const FrameDescription::Place& place, double h) {
    if (!place.windowX || !place.windowY || !usable(*place.windowX) || !usable(*place.windowY)) return;
    const Vec2d corner{*place.windowX, *place.windowY + h};
    if (laid_) {
        const double dx = laid_->x - corner.x, dy = corner.y - laid_->y;
        particles.shift(dx, dy);
        giggles.shift(dx, dy);
    }
    laid_ = corner;
}

void StageEffects::command(const FrameDescription::Effect& effect, double h) {
    const std::string_view kind = effect.kind;
    if (kind == "shift") {
        const double dx = number(effect.numbers, "dx", 0);
        const double dy = number(effect.numbers, "dy", 0);
        if (!usable(dx) || !usable(dy)) return;
        particles.shift(dx, -dy);
        giggles.shift(dx, -dy);
        return;
    }
    if (kind == "clear") {
        particles.clear();
        giggles.clear();
        return;
    }
    if (kind.starts_with(fadePrefix)) {
        const double seconds = number(effect.numbers, "seconds", 0);
        particles.fade(kind.substr(fadePrefix.size()), usable(seconds) ? seconds : 0);
        return;
    }
    if (!usable(effect.x) || !usable(effect.y)) return;
    const Vec2d p{effect.x, h - effect.y};
    if (kind == "follow") {
        particles.follow(p);
    } else if (kind == "giggles") {
        giggles.burst(countOf(effect.numbers, gigglesPool), p);
    } else if (const Particles::Pool* pool = particles.pool(kind)) {
        // The companion of a kind answers a request of 3 or more, so a small pool still lets one through.
        particles.burst(kind, countOf(effect.numbers, std::max(pool->size, 3)), p);
    }
}

void StageEffects::flameStep(const FrameDescription& frame, double dt, double petHeight, double h) {
    std::optional<FrameDescription::Flame> record = frame.flame;
    if (!record && flameAsked) {
        record = flameAsked;
        record->on = false;
        record->snap = false;
    }
    if (!record) return;
    // A power that is not a number would differ from itself and make a new flame every frame.
    const double power = usable(record->power) ? record->power : FrameDescription::Flame().power;
    if (!flame || flame->power != power) {
        if (!frame.flame) return;
        flame.reset();
        flame.emplace(petHeight > 0 ? petHeight : particles.height, power, flameRandom);
    }
    if (petHeight > 0 && petHeight != flame->petHeight) flame->resize(petHeight);
    const Vec3d mouth{record->mouthX, h - record->mouthY, record->mouthZ};
    const Vec3d snout{record->snoutX, -record->snoutY, record->snoutZ};
    const bool sound = usable(mouth) && usable(snout) && usable(record->reach);
    flame->breathing = record->on && sound;
    if (record->snap) flame->clear();
    else if (sound) flame->update(dt, mouth, snout, record->reach);
    else flame->update(dt, flame->mouth, flame->way, 0);
    record->on = flame->breathing;
    record->power = power;
    if (flame->live()) flameAsked = record;
    else flameAsked.reset();
}

void StageEffects::bubbleStep(const FrameDescription& frame, double dt) {
    if (frame.bubble) {
        bubble = frame.bubble;
        bubbleMotion.show(true, frame.bubble->shout, frame.bubble->again, reduceMotion_);
    } else if (bubbleMotion.visible) {
        bubbleMotion.show(false, false, false, reduceMotion_);
    }
    bubbleMotion.step(dt);
    if (!bubbleMotion.visible && bubbleMotion.opacity == 0) bubble.reset();
}

void StageEffects::drive(SizeSparkle& ring, const std::optional<FrameDescription::Grow>& record,
                         std::optional<FrameDescription::Grow>& previous) {
    if (!record) {
        if (ring.active) ring.stop();
    } else {
        if (!previous || previous->from != record->from || previous->to != record->to)
            ring.start(record->from, record->to);
        if (ring.active) ring.update(record->progress);
    }
    previous = record;
}

void StageEffects::burn(double dt, bool on, std::optional<Vec3d> body) {
    if (!on && burnSmoke.live == 0) return;
    const double step = std::isfinite(dt) ? std::clamp(dt, 0.0, longestStep) : 0;
    if (burnSmoke.petHeight != smoke.petHeight) burnSmoke.resize(smoke.petHeight);
    if (!body || !usable(*body)) burnSmoke.clear();
    else burnSmoke.update(step, on, *body, {0, 1, 0});
}

bool StageEffects::active() const {
    const bool flameAlive = flame && flame->live();
    return particles.active() || weather.shown.has_value() || sparkle.active || levelRing.active || smoke.live > 0 ||
           burnSmoke.live > 0 || flameAlive || bubble.has_value() || giggles.active();
}

bool StageEffects::moving() const {
    const bool flameAlive = flame && flame->live();
    const bool bubbleMoving =
        bubble && (bubbleMotion.opacity != (bubbleMotion.visible ? 1 : 0) || bubbleMotion.shaking.has_value());
    return particles.active() || weather.shown.has_value() || sparkle.active || levelRing.active || smoke.live > 0 ||
           burnSmoke.live > 0 || flameAlive || bubbleMoving || giggles.active();
}

} // namespace pelorix::Brain
