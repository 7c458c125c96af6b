// Speech as a part on its own, against a stage made up for the test: where the bubble stands and
// whether the jaw moves follow only the facts the other parts show through the view.
#include "FakeStage.h"
#include "StageSupport.h"

#include "life/SpeechState.h"

#include <gtest/gtest.h>

namespace pelorix::Brain {
namespace {

using namespace testing;

// The setup is kept beside the stage because each test builds its speech state from the setup's
// speech data and random source.
struct SpeechPart {
    StageSetup setup;
    std::unique_ptr<FakeStage> stage;
};

// The fixed seed makes the random draws repeat from run to run, and the body comes from the same
// setup that the speech uses.
SpeechPart speechPart() {
    auto setup = StageFolder::setup(StageFolder::inMemory(goodFiles()), "fox", false, Brain::seeded(7));
    EXPECT_TRUE(setup);
    SpeechPart p{std::move(*setup), nullptr};
    auto body = Body::make(p.setup.clips, p.setup.clipLists);
    EXPECT_TRUE(body);
    p.stage = std::make_unique<FakeStage>(std::move(*body));
    return p;
}

// An empty argument leaves that fact unset, which differs from a height of 0.
StageFacts liftedBy(std::optional<double> lift, std::optional<double> prop, std::optional<double> ladder) {
    StageFacts facts;
    facts.lift = lift;
    facts.propHeight = prop;
    facts.ladderToward = ladder;
    return facts;
}

// A lift adds to the pet's own height, so 0.5 gives 1.5, while a prop's height counts from the
// floor, so 2 stays 2. With both, 1.5 beats 1.2 and the top lies 210 points above the feet line.
TEST(SpeechPart, TheBubbleStandsOverTheLiftOrThePropAndLeansAwayFromALadder) {
    const struct {
        StageFacts facts;
        double raised; // in pet heights
        double away;
    } cases[] = {
        {{}, 1, 0},
        {liftedBy(0.5, std::nullopt, std::nullopt), 1.5, 0},
        {liftedBy(std::nullopt, 2, std::nullopt), 2, 0},
        // The higher of the two holds.
        {liftedBy(0.5, 1.2, std::nullopt), 1.5, 0},
        {liftedBy(std::nullopt, std::nullopt, 1), 1, -1},
        {liftedBy(std::nullopt, std::nullopt, -1), 1, 1},
    };
    for (const auto& c : cases) {
        auto p = speechPart();
        p.stage->shown = c.facts;
        SpeechState speech(p.setup.speech, p.setup.random);
        speech.say(*p.stage, *p.stage, "hello", "say");
        const auto bubble = speech.record(*p.stage);
        ASSERT_TRUE(bubble) << c.raised;
        EXPECT_EQ(bubble->text, "hello");
        EXPECT_DOUBLE_EQ(bubble->top, p.stage->size().ay - c.raised * 140) << c.raised;
        EXPECT_EQ(bubble->away, c.away) << c.raised;
    }
}

// The voicing is already settled before the frame call, which turns it into a mouth order; for a
// hidden pet there is none, so no order follows although the bubble stands.
TEST(SpeechPart, APetHiddenInsideAPropShowsTheBubbleButMovesNoJaw) {
    for (const bool hidden : {false, true}) {
        auto p = speechPart();
        p.stage->shown.petHidden = hidden;
        SpeechState speech(p.setup.speech, p.setup.random);
        speech.say(*p.stage, *p.stage, "hello there", "say");
        EXPECT_TRUE(speech.record(*p.stage)) << hidden;
        EXPECT_EQ(speech.voicing.has_value(), !hidden) << hidden;
        speech.frame(*p.stage, *p.stage);
        EXPECT_EQ(p.stage->count<Order::Mouth>(), hidden ? 0 : 1) << hidden;
    }
}

} // namespace
} // namespace pelorix::Brain
