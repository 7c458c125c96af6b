// The games' rules and the weather clock give the native answers in the web build.
#include "Smoke.h"
#include "effects/WeatherClock.h"
#include "games/Copycat.h"
#include "games/Fetch.h"
#include "games/Flight.h"

namespace {
using namespace pelorix::Brain;
using pelorix::smoke::check;

// Feeds scripted or seeded random numbers into the game rules and the weather clock, so that
// results which vary in play can be compared with fixed answers or ranges.
void games() {
    // Three equal draws still give pet, tickle, pet: a move does not follow itself.
    check("games-row", Games::rowOf(3, replay({0, 0, 0}), {}) ==
                           std::vector<Games::Move>{Games::Move::pet, Games::Move::tickle, Games::Move::pet});
    const Games::Sample samples[] = {{0, 0, 0}, {0.05, 100, 0}};
    // 100 in 0.05 seconds is 20 times the size per second, yet 9 is expected: the throw is capped.
    check("games-throw", Games::throwOf(samples, 100) == Games::Throw{9, 0});
    const auto landing = Games::landingOf({500, 50, 600, 300}, {0, 1000, 100, false, 500});
    check("games-landing", landing.seconds > 0 && landing.seconds <= 15 && landing.rest >= 0 && landing.rest <= 1000);
    auto route = Flight::flightRoute({0, 2000, 0, 1000}, {1000, 1000}, 100, seeded(42));
    // The size test comes first, so back() is never called on an empty route.
    check("flight-route", (route.size() == 4 || route.size() == 5) && route.back().y == 1000);

    Weather::Clock clock(replay({0.5, 0.5}));
    clock.set("storm", 2, 100);
    const auto frame = clock.step(114, true, 12);
    // Fourteen seconds after the storm was set at 100, it must show as rain at level 3.
    check("weather-clock", frame && frame->effect == Weather::Effect::rain && frame->level == 3 &&
                               clock.current->end == 139);
}

const bool registered = pelorix::smoke::registerGroup("games", games);
} // namespace
