// Everyday life in the web build: script values and their texts, the reactions reader's refusals,
// a seeded reactor and the mood must answer exactly as natively.
#include "life/Alone.h"
#include "life/Mood.h"
#include "life/Personality.h"
#include "life/Reactions.h"
#include "life/Reactor.h"

#include "Smoke.h"

#include <cmath>

namespace pelorix::smoke {
namespace {

using namespace Brain::Reactions;

// Checks script values, the reactions reader, the reactor and the mood against fixed answers. This
// small catalog sets the limits that both reader checks below are judged by, so changing a range,
// a limit or a name here changes which rows are accepted and what the refusal says. Accepted rows
// go on to a seeded reactor, whose picks depend on the number and order of its random draws.
constexpr const char* catalog =
    R"({"version":1,"actions":{"wait":{"seconds":[0,10]},"pose":{"names":["munch"],"amount":[0,1],"seconds":[0.1,6]}},)"
    R"("limits":{"steps":4,"seconds":6},"reduced":{"amount":0.5,"slower":1.5}})";

void lifeChecks() {
    check("life.number-text", jsNumberText(0.1 + 0.2) == "0.30000000000000004" &&
                                  jsNumberText(1.2345678901234568e20) == "123456789012345683968" &&
                                  jsNumberText(1e-7) == "1e-7" && jsNumberText(1e21) == "1e+21");
    // Text becomes a number by JavaScript's rules: outer blanks, the byte order mark among them,
    // are skipped and 0x10 is hexadecimal. NaN equals nothing, itself included, hence isnan.
    check("life.coerced", Value(" 42 ").coerced() == 42 && Value("0x10").coerced() == 16 &&
                              Value("1e3").coerced() == 1000 && std::isnan(Value("abc").coerced()) &&
                              Value("\xEF\xBB\xBF 3").coerced() == 3);
    const auto decoded = Value::decode(R"({"b":[1,null,"x"],"a":"q\"\b"})");
    check("life.json", decoded && decoded->json() == R"({"a":"q\"\u0008","b":[1,null,"x"]})" &&
                           (*decoded)["b"]->text() == "1,,x");

    auto refused = readJson(catalog,
                            R"({"version":1,"rows":[{"id":"a","event":"wave","priority":0,"cooldown":0,"plan":[{"do":"wait"}]},)"
                            R"({"id":"a","event":"pet","priority":0,"cooldown":0,"plan":[]}]})",
                            std::nullopt);
    // The reader collects every problem rather than stopping at the first: two from the first row,
    // then the repeated id and the empty plan of the second.
    check("life.reader-refusal",
          !refused && refused.problem().message ==
                          "reactions: a: wave is not an event; a: wait.seconds: undefined is outside the catalog; "
                          "a: no id or a repeated one; a: an empty plan");

    auto read = readJson(catalog,
                         R"({"version":1,"rows":[{"id":"lucky","event":"pet","when":{"chance":0.5},"priority":0,)"
                         R"("cooldown":0,"plan":[{"do":"wait","seconds":1}]},)"
                         R"({"id":"plain","event":"pet","priority":0,"cooldown":0,"plan":[{"do":"pose","name":"munch","amount":0.8,"seconds":2}]}]})",
                         std::nullopt);
    // Stays false when the rows are refused, so the check below still reports a failure.
    bool seededPicks = false;
    if (read) {
        // The mulberry32 sequence of seed 1 begins 0.6270739405881613, 0.002735721180215478, ...
        Reactor reactor(read->rows, Brain::seeded(1));
        Brain::Mood::State mood;
        Life life;
        // The first draw, about 0.627, misses the 0.5 chance, so "lucky" is passed over for
        // "plain"; the second, about 0.003, meets it. An extra draw in between would change both
        // picks.
        const auto first = reactor.react("pet", mood, 0, life);
        const auto second = reactor.react("pet", mood, 1, life);
        const auto step = reactor.next(1);
        // Reduced motion scales the step by the catalog: amount 0.8 × 0.5 = 0.4, and 2 seconds ×
        // 1.5 = 3.
        seededPicks = first == "plain" && second == "lucky" && step &&
                      reduce(Step("pose", {{"amount", Value(0.8)}, {"seconds", Value(2)}}), read->catalog).json().json() ==
                          R"({"amount":0.4,"do":"pose","seconds":3})";
    }
    check("life.reactor", seededPicks);

    Brain::Mood mood(0);
    mood.change({0.4, 1, std::nullopt}, 0);
    const auto kept = mood.kept(1800);
    check("life.mood", kept.at("affection") == 0.6 && kept.at("annoyance") == 0 && kept.size() == 10);
    Brain::Personality::Alone alone(0, [] { return 0.5; });
    // The fixed draw of 0.5 makes the due time exact. 1709596800 is midnight UTC, so with a zone
    // offset of 0 it is the first second of 20240305.
    check("life.alone", alone.dueAt == 420 &&
                            Brain::Personality::dayOf(1709596800, [](double) { return 0.0; }) == 20240305);
}

const bool registered = registerGroup("life", lifeChecks);

} // namespace
} // namespace pelorix::smoke
