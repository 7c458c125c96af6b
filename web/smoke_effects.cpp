// The effect simulations compiled for the web stage must give the native answers: seeded episodes and
// random numbers, burst counts, weather pools, parcel meshes, clip names and a frame whose numbers
// are not finite.
#include "effects/BubbleMotion.h"
#include "effects/EffectsRandom.h"
#include "effects/EffectsRoom.h"
#include "effects/Episode.h"
#include "effects/Parcel.h"
#include "effects/StageEffects.h"
#include "effects/TVClips.h"
#include "effects/WeatherParticles.h"
#include "platform/JSONText.h"

#include "Smoke.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Runs the effect simulations from fixed seeds and compares them with recorded results. One driver
// takes two frames in turn: a good one that fills the particle pools, then a copy with broken
// numbers, which must leave the live particles intact. The second step therefore depends on the
// first. The checks after it stand alone.
void effects() {
    using namespace pelorix;
    using smoke::check;

    const Brain::Episode e42(42);
    check("effects-episode", e42.show == "dance" && e42.hue == 161 && e42.mood == 2 && e42.count == 5 &&
                                 e42.pace == 0.8223697291221469 && !e42.flip);
    Brain::EffectsRandom r(0);
    check("effects-random", r.next() == 0.26642920868471265);
    // The conversion wraps modulo 2^32, so -1 gives 4294967295. A plain C++ cast of a negative or
    // NaN double to an unsigned integer would be undefined.
    check("effects-to-uint32", Brain::Episodes::toUint32(-1.0) == 4294967295u &&
                                   Brain::Episodes::toUint32(std::nan("")) == 0);

    Brain::StageEffects driver(200, Brain::ParticleKind::catalogPools(), Brain::seeded(1));
    FrameDescription frame;
    frame.dt = 1.0 / 60;
    frame.place = FrameDescription::Place(200, 280, 1, 200, false);
    frame.effects.push_back({"stars", 100, 100, {{"count", 2.5}}});
    frame.effects.push_back({"hearts", 100, 100, {{"count", 1e300}}});
    frame.effects.push_back({"giggles", 100, 100, {{"count", 10}}});
    frame.parcel = "gift";
    driver.take(frame, 400, 300);
    // Counts are rounded and capped: 2.5 stars become 3, 1e300 hearts stop at 24, and 10 giggles
    // at 3.
    check("effects-burst-counts", driver.particles.pool("stars")->live == 3 &&
                                      driver.particles.pool("hearts")->live == 24 &&
                                      driver.particles.pool("pop")->live == 1 &&
                                      driver.giggles.lastBursts().back().count == 3);
    bool corners = driver.parcel.size() == 5;
    const std::size_t expected[] = {36, 576, 576, 36, 36};
    // The loop condition tests corners first, so a wrong mesh count ends the loop before any index
    // is used.
    for (std::size_t i = 0; corners && i < 5; ++i) corners = driver.parcel[i].corners.size() == expected[i];
    check("effects-parcel", corners);

    const double bad = std::numeric_limits<double>::quiet_NaN();
    // Keeps the good frame's other settings, so only the replaced numbers differ.
    FrameDescription broken = frame;
    broken.dt = bad;
    broken.effects = {{"dust", bad, bad, {{"count", 3}}}, {"shift", 0, 0, {{"dx", bad}}}};
    broken.flame = FrameDescription::Flame{true, bad, bad, 0, 0, 1, 0, 0, bad, false};
    driver.take(broken, 400, 300);
    // Covers particles left from the first frame too: a NaN time step or shift added to a position
    // would stay there for good.
    bool finite = true;
    for (const auto& pool : driver.particles.pools)
        for (int i = 0; i < pool.live; ++i)
            finite = finite && std::isfinite(pool.x[std::size_t(i)]) && std::isfinite(pool.y[std::size_t(i)]);
    // A burst at a position that is not finite must create no particles.
    check("effects-not-finite-frame", finite && driver.particles.pool("dust")->live == 0);

    check("effects-weather-counts", Brain::WeatherParticles::liveCount(Brain::WeatherParticles::Effect::rain, 1) == 31 &&
                                        Brain::WeatherParticles::liveCount(Brain::WeatherParticles::Effect::rain, 2) == 59 &&
                                        Brain::WeatherParticles::liveCount(Brain::WeatherParticles::Effect::sun, 2) == 18);

    const auto clips = JSONText::parseJson(
        R"({"clips":[{"file":"intro-1.png","frames":12,"fps":8},{"file":"../x.png","frames":1,"fps":1}]})");
    // A null pointer stands for text that did not parse. The clip whose file name climbs out of
    // its folder is dropped, leaving one.
    const auto taken = Brain::TVClips::readClips(clips ? &*clips : nullptr);
    // 1.2 seconds at 8 frames a second is 9.6, so frame 9 counted from 0. The size test guards the
    // index.
    check("effects-clips", taken.size() == 1 && Brain::TVClips::frameAt(taken[0], 1.2).x == 224);

    check("effects-ease", std::fabs(Brain::BubbleMotion::ease(0.5) - 0.8024033875845569) < 1e-12);
    const auto dizzy = Brain::EffectsRoom::reach(*Brain::ParticleKind::named("dizzy"), 100);
    // The expected side is (0.2 + 0.0446) × 100, about 24.46. The two grace values differ, 1.5 and
    // 4, and must not be merged.
    check("effects-room", dizzy && std::fabs(dizzy->side - (0.2 + 20.0 / 224 * 0.5) * 100) < 1e-9 &&
                              Brain::EffectsRoom::grace == 1.5 && Brain::Room::room.grace == 4.0);
}

const bool registered = pelorix::smoke::registerGroup("effects", effects);

} // namespace
