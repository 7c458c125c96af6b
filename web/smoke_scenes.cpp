// Two-pet scenes in the web build: the reader's exact refusals, the script-style texts and a seeded
// timeline must come out exactly as natively, since both peers build the same scene by themselves.
#include "scenes/Cast.h"
#include "scenes/File.h"
#include "scenes/ScriptText.h"
#include "scenes/Timeline.h"

#include "Smoke.h"

#include <cmath>

namespace pelorix::smoke {
namespace {

using namespace Brain::Scenes;

// Both calls of read below get these same actions, so the refusal and the accepted file are judged
// by one catalog.
constexpr const char* catalog =
    R"({"version":1,"actions":{"wait":{"seconds":[0,10]},"face":{"to":["source","away","front"]},)"
    R"("move":{"to":["source","away"],"pace":["walk","run"]},"play":{"slots":["idle","wave"],"seconds":[0.2,6]}},)"
    R"("limits":{"steps":4,"seconds":6}})";

// Only greet has two variants and a jitter above 0, so it is the scene that shows what the seed
// decides. The slot wave that its second variant plays is supplied to read by the check.
constexpr const char* file =
    R"({"version":1,"gap":0.75,"reach":0.5,"near":0.3,"moves":{"source":0.6,"away":1},"scenes":{)"
    R"("greet":{"props":[],"jitter":0.5,"variants":[{"lead":[{"do":"wait","seconds":1}],"follow":[]},)"
    R"({"lead":[{"do":"play","slot":"wave","seconds":2}],"follow":[{"do":"wait","seconds":1}]}]},)"
    R"("spar":{"props":[],"jitter":0,"variants":[{"lead":[{"do":"move","to":"source","pace":"walk"}],)"
    R"("follow":[{"do":"face","to":"front"}]}]},)"
    R"("tag":{"props":[],"jitter":0,"variants":[{"lead":[],"follow":[]}]},)"
    R"("picnic":{"props":["basket"],"jitter":0,"variants":[{"lead":[],"follow":[]}]}}})";

void scenesChecks() {
    const Value actions = Value::decode(catalog).value_or(Value());
    // 0.125 is exact in binary, so it is a true tie and rounds up to 0.13. 1.005 is stored
    // slightly below its written value and so gives 1.00. Script writes 1.5e-5 without an
    // exponent, and the native text has to match.
    check("scenes.text", toFixed2(0.125) == "0.13" && toFixed2(1.005) == "1.00" && toFixed2(-2.5) == "-2.50" &&
                             jsNumberText(1.5e-5) == "0.000015");

    // Several faults at once: gap 0.1 is under 0.2, moves has no away, and no scene is present.
    // The expected message holds them all in a fixed order, so a reader that stopped at the first
    // fault would fail here.
    auto bad = Value::decode(R"({"version":1,"gap":0.1,"reach":0.5,"near":0.3,"moves":{"source":0.6},"scenes":{}})");
    auto refused = read(bad.value_or(Value()), actions, std::nullopt);
    check("scenes.refusal", !refused && refused.problem().message ==
                                            "scenes: gap: outside 0.2 to 1.5; moves: outside 0.05 to 1.5; "
                                            "greet: missing; spar: missing; tag: missing; picnic: missing");

    auto read_ = read(Value::decode(file).value_or(Value()), actions, Slots{{"wave", Value("wave")}});
    check("scenes.read", read_.ok() && read_->scenes.size() == 4);
    // Everything below dereferences the result, and the failure is already recorded by the check
    // above.
    if (!read_) return;
    // Seed 1 draws 0.627… (variant 1) then 0.00273… for the follow's wait.
    auto greet = timeline(*read_, "greet", 1, std::nullopt);
    // The wait is 1 + 0.0027357 * 0.5, about 1.00137 s, compared exactly because two peers must
    // reach the same bits. The whole scene lasts 2 s, the longer of the lead's 2 and the follow's
    // 1.00137.
    check("scenes.seeded", greet && greet->lead.size() == 1 &&
                               greet->follow[0].seconds == 1 + 0.002735721180215478 * 0.5 && greet->seconds == 2);
    auto spar = timeline(*read_, "spar", 5, std::nullopt);
    const Cast seen = spar ? cast(*spar, Role::follow, 1, read_->gap) : Cast{};
    // The order of the tests matters: an empty Cast stops at the size test before own[0] is read.
    // Since -0.0 == 0.0 holds, only signbit can tell that the facing is a positive zero.
    check("scenes.cast", spar && seen.own.size() == 1 && seen.own[0].facing == 0.0 &&
                             !std::signbit(*seen.own[0].facing) && seen.partner[0].x &&
                             std::fabs(seen.partner[0].x->to + 0.075) < 1e-12);
}

// Initialising this constant makes the registering call, so the group is added without any other
// code naming it.
const bool registered = registerGroup("scenes", scenesChecks);

} // namespace
} // namespace pelorix::smoke
