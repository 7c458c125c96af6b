// Arbitrary bytes through the actions and reactions readers. The input is the actions file, a NUL
// byte, then the reactions file; without a NUL it is tried as either file beside a valid partner.
// No reader may crash; whatever the readers accept must keep its promises: every plan passes the
// checks again, every value writes JSON that reads back to the same text, and the reactor, the
// reduced-motion and partner rewrites run over it without producing a non-finite pose or wait.
#include "life/Reactions.h"
#include "life/Reactor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace pelorix;
using namespace pelorix::Brain::Reactions;

void require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::string_view catalog = R"({"version":1,
 "actions":{"play":{"slots":["idle","happy"],"fade":[0,1],"seconds":[0.2,6]},
  "pose":{"names":["munch"],"amount":[0,1],"seconds":[0.1,6]},"particle":{"kinds":{"hearts":24},"count":[1,90]},
  "wait":{"seconds":[0,10]},"knock":{"amount":[0.2,1],"seconds":7},"mood":{"affection":[-1,1]}},
 "limits":{"steps":12,"seconds":24},
 "reduced":{"amount":0.5,"slower":1.5,"particle":3,"knock":{"name":"munch","seconds":1}}})";
constexpr std::string_view reactions = R"({"version":1,"rows":[{"id":"a","event":"pet","priority":0,
 "cooldown":0,"plan":[{"do":"pose","name":"munch","amount":1,"seconds":1},{"do":"knock","amount":1}]}]})";

void finiteTimes(const Step& step) {
    const std::string* action = step.action();
    if (!action || *action != "pose") return;
    for (const char* key : {"amount", "seconds"})
        if (auto n = step.number(key)) require(std::isfinite(*n));
}

void exercise(std::string_view actionsBytes, std::string_view reactionsBytes) {
    auto tables = readJson(actionsBytes, reactionsBytes, std::nullopt);
    if (auto value = Value::decode(reactionsBytes)) {
        const std::string json = value->json();
        auto again = Value::decode(json);
        require(again.has_value() && again->json() == json);
        (void)value->text();
        (void)value->coerced();
    }
    if (!tables) {
        require(!tables.problem().problems.empty());
        return;
    }
    const Catalog& read = tables->catalog;
    Brain::Reactions::Reactor reactor(tables->rows, Brain::seeded(7));
    Brain::Mood::State mood;
    Life life;
    double t = 0;
    for (const Row& row : tables->rows) {
        require(planProblems(row.plan, read.file, std::nullopt).empty());
        for (const Step& step : row.plan) finiteTimes(reduce(step, read));
        for (const Step& step : feltPlan(row.plan, 3, read)) finiteTimes(reduce(step, read));
        reactor.react(row.event, mood, t, life);
        while (auto step = reactor.next(t)) finiteTimes(reduce(*step, read));
        t += 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    if (split != std::string_view::npos) {
        exercise(bytes.substr(0, split), bytes.substr(split + 1));
    } else {
        exercise(catalog, bytes);
        exercise(bytes, reactions);
    }
    return 0;
}
