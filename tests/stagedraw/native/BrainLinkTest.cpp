// The in-process brain link on the shipped stage folder: the session's first texts, the waiting
// rules for texts that arrive before the brain or behind a partner's lookup, and the setup's errors.
#include "StageSupport.h"
#include "brain/StageSetup.h"
#include "native/NativeBrainLink.h"
#include "platform/JSONText.h"

#include <nlohmann/json.hpp>

namespace pelorix::testing {
namespace {

using nlohmann::json;

// The link takes text, not JSON values, so each ask built below is written out here and parsed
// again by the link, as a real message would be.
std::string text(const json& value) { return JSONText::writeJson(value).value(); }

// A full init ask in which the character is the one thing a test varies. A name without a
// character file makes the start fail, which the failed-load test uses.
json init(const std::string& character = "fox") {
    return {{"t", "init"}, {"v", 1}, {"mode", "show"}, {"debug", false}, {"petHeight", 140},
            {"character", character}, {"x", 800}, {"y", 900}, {"facing", -1}};
}
// The seq is a cursor's mark: the brain's hit carries it back, so a test can tell which cursors
// got through.
json cursor(int seq) { return {{"t", "cursor"}, {"x", 5}, {"y", 5}, {"seq", seq}, {"at", 0}}; }
json partner(const std::string& character) {
    return {{"t", "partner"}, {"on", true}, {"character", character}, {"known", true}};
}

// A link on a bench stage whose work goes through the bench's task queue. Nothing queued happens
// until tasks.run(), so a test can look at waiting() or settingUp() between a send and the run.
// The callbacks hold this, so a bench must stay where it was built.
struct LinkBench : StageBench {
    std::unique_ptr<NativeBrainLink> link;
    std::vector<StageMessage> heard;
    int lookups = 0;

    explicit LinkBench(bool withSurface = false) {
        // Without a drawing surface the constructor stops here and link stays null, so a test that
        // asks for a surface must check for that before it uses the link.
        if (withSurface && !draws()) return;
        NativeBrainLink::Lookups found = NativeBrainLink::folderLookups();
        // The folder's own lookup is copied out first; the wrapper below replaces it in found and
        // still needs it to call.
        auto folder = found.slotSeconds;
        found.slotSeconds = [this, folder](const std::string& character, const std::filesystem::path& root) {
            ++lookups;
            return folder(character, root);
        };
        // The clock is read anew at each call, so a change to the bench's clock reaches the link.
        link = std::make_unique<NativeBrainLink>(*stage, shippedStage(), "en", tasks, [this] { return clock; },
                                                 found);
        // A fixed seed makes the brain's random choices the same in each run.
        link->random = Brain::seeded(7);
        link->onMessage = [this](const StageMessage& m) { heard.push_back(m); };
    }
    void send(const json& value) { link->send(text(value)); }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& m : heard)
            out.emplace_back(m.kind());
        return out;
    }
};

TEST(BrainLink, TheFirstTextIsHelloAndTwoLoadsSendOne) {
    LinkBench bench;
    EXPECT_FALSE(bench.link->settingUp());
    bench.link->load();
    EXPECT_TRUE(bench.link->settingUp());
    bench.link->load();
    bench.tasks.run();
    // Checked with ASSERT because the next line indexes into heard.
    ASSERT_EQ(bench.heard.size(), 1u);
    const auto* hello = bench.heard[0].as<StageMessage::Hello>();
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->version, 1);
    EXPECT_EQ(hello->three, "native");
    EXPECT_TRUE(bench.stage->brainDriven);
}

TEST(BrainLink, TextsBeforeTheInitAreDroppedAndTextsAfterItWaitBehindIt) {
    LinkBench bench;
    bench.link->load();
    bench.send(cursor(1));
    bench.send(cursor(2));
    ASSERT_EQ(bench.link->waiting().size(), 2u);
    bench.send(init());
    bench.send(cursor(3));
    // Still two after a third cursor: the init threw out cursors 1 and 2 and took the first place,
    // and cursor 3 queued behind it.
    ASSERT_EQ(bench.link->waiting().size(), 2u);
    EXPECT_NE(bench.link->waiting()[0].as<Brain::Bridge::ShellMessage::Init>(), nullptr);
    EXPECT_EQ(bench.link->waiting()[1].as<Brain::Bridge::ShellMessage::Cursor>()->seq, 3);
    bench.tasks.run();
    ASSERT_NE(bench.link->brain(), nullptr);
    EXPECT_TRUE(bench.link->waiting().empty());
    // The brain answers every cursor it hears with a hit: only the third reached it.
    std::vector<std::uint64_t> hits;
    for (const auto& m : bench.heard)
        if (const auto* hit = m.as<StageMessage::Hit>()) hits.push_back(hit->seq);
    EXPECT_EQ(hits, std::vector<std::uint64_t>{3});
}

TEST(BrainLink, AtMostFiveHundredTextsWaitForTheEngineAndAnInitClearsThemDownToItself) {
    LinkBench bench;
    bench.link->load();
    // Sends seq 0 to 500, one more than fits. The newest is the one refused, so the last in the
    // queue is 499, not 500.
    for (int i = 0; i < 501; ++i)
        bench.send(cursor(i));
    ASSERT_EQ(bench.link->waiting().size(), NativeBrainLink::mostWaiting);
    EXPECT_EQ(bench.link->waiting().back().as<Brain::Bridge::ShellMessage::Cursor>()->seq, 499);
    // An init gets in even when the queue is full, because it empties the queue before it joins
    // it.
    bench.send(init());
    EXPECT_EQ(bench.link->waiting().size(), 1u);
}

TEST(BrainLink, RenderDrawsAtOnceAndIsNeverQueued) {
    LinkBench bench;
    bench.link->load();
    bench.send({{"t", "render"}});
    bench.send({{"t", "stats"}});
    // Only the other asks wait for the brain.
    ASSERT_EQ(bench.link->waiting().size(), 1u);
    EXPECT_EQ(bench.link->waiting()[0].kind(), "stats");
}

TEST(BrainLink, APartnerTextWaitsForItsLookupWhileOtherTextsGoOn) {
    LinkBench bench;
    bench.link->load();
    bench.send(init());
    bench.tasks.run();
    ASSERT_NE(bench.link->brain(), nullptr);
    // Drops what the start sent, so the hit looked for below comes from this part of the test.
    bench.heard.clear();

    bench.send(partner("dragon_young"));
    // The lookup is marked as under way during send itself, before any task runs, and its text
    // stays in the queue until the lookup ends.
    EXPECT_EQ(bench.link->friendLoading(), std::optional<std::string>("dragon_young"));
    EXPECT_EQ(bench.link->waiting().size(), 1u);
    // A second partner text waits behind the lookup; a cursor goes straight to the brain.
    bench.send(partner("sheep"));
    bench.send(cursor(9));
    // The two are the partner texts; cursor 9 is not held.
    EXPECT_EQ(bench.link->waiting().size(), 2u);
    bench.tasks.run();
    bool hit = false;
    for (const auto& m : bench.heard)
        if (const auto* h = m.as<StageMessage::Hit>(); h && h->seq == 9) hit = true;
    EXPECT_TRUE(hit);

    // Both partners were looked up in turn, and both texts reached the brain after their lookups.
    EXPECT_EQ(bench.lookups, 2);
    EXPECT_TRUE(bench.link->waiting().empty());
    EXPECT_FALSE(bench.link->friendLoading());
    EXPECT_TRUE(bench.link->brain()->knows("dragon_young"));
    EXPECT_TRUE(bench.link->brain()->knows("sheep"));
    EXPECT_EQ(bench.link->friendsTried(), (std::set<std::string>{"dragon_young", "sheep"}));

    // A partner tried once is not looked up again.
    bench.send(partner("dragon_young"));
    bench.tasks.run();
    EXPECT_EQ(bench.lookups, 2);
}

TEST(BrainLink, AtMostFiveHundredTextsWaitBehindAPartnersLookup) {
    LinkBench bench;
    bench.link->load();
    bench.send(init());
    bench.tasks.run();
    ASSERT_NE(bench.link->brain(), nullptr);
    // All 600 name one partner. The queue keeps 500 of them, and the first lookup serves every
    // one, so the count ends at 1.
    for (int i = 0; i < 600; ++i)
        bench.send(partner("dragon_young"));
    EXPECT_EQ(bench.link->waiting().size(), NativeBrainLink::mostWaiting);
    bench.tasks.run();
    EXPECT_TRUE(bench.link->waiting().empty());
    EXPECT_EQ(bench.lookups, 1);
}

TEST(BrainLink, ANewInitForgetsThePartnersTried) {
    LinkBench bench;
    bench.link->load();
    bench.send(init());
    bench.tasks.run();
    bench.send(partner("dragon_young"));
    bench.tasks.run();
    ASSERT_EQ(bench.link->friendsTried(), std::set<std::string>{"dragon_young"});
    bench.send(init());
    // The set is emptied as the init is sent, before the new brain is built.
    EXPECT_TRUE(bench.link->friendsTried().empty());
    bench.tasks.run();
    ASSERT_NE(bench.link->brain(), nullptr);
    // The new brain knows no partner, so the partner is looked up again.
    bench.send(partner("dragon_young"));
    bench.tasks.run();
    // The count runs over the whole test: one lookup for each of the two brains.
    EXPECT_EQ(bench.lookups, 2);
}

TEST(BrainLink, OnlyTheLastOfTwoQuickInitsBuildsAnEngine) {
    LinkBench bench;
    bench.link->load();
    bench.send(init("fox"));
    bench.send(init("dragon_young"));
    // Reading the character and building the brain is the session's start, however long it takes.
    EXPECT_TRUE(bench.link->settingUp());
    bench.tasks.run();
    EXPECT_FALSE(bench.link->settingUp());
    ASSERT_NE(bench.link->brain(), nullptr);
    EXPECT_EQ(bench.link->brain()->setup().character, "dragon_young");
    EXPECT_EQ(bench.stage->character().id(), "dragon_young");
    // The replaced init must end silently, not as a failed start.
    for (const auto& m : bench.heard)
        EXPECT_EQ(m.as<StageMessage::Error>(), nullptr);
}

TEST(BrainLink, AFailedLoadIsTheStartsErrorAndTextsKeepWaiting) {
    LinkBench bench;
    bench.link->load();
    bench.send(init("nobody"));
    bench.send(cursor(1));
    bench.tasks.run();
    EXPECT_EQ(bench.link->brain(), nullptr);
    // Ends up pointing at the last error heard, or null if there was none.
    const StageMessage::Error* error = nullptr;
    for (const auto& m : bench.heard)
        if (const auto* e = m.as<StageMessage::Error>()) error = e;
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->where, "start");
    EXPECT_EQ(error->message, "no character file");
    // The failed init stays in the queue with the cursor behind it.
    EXPECT_EQ(bench.link->waiting().size(), 2u);
    EXPECT_FALSE(bench.link->settingUp());
}

TEST(BrainLink, TeardownEndsTheSessionAndDropsWhatIsUnderWay) {
    LinkBench bench;
    bench.link->load();
    bench.send(init());
    // Comes before any task has run, so the work of both load and init is still queued. The run
    // below must then do nothing: even the hello is not sent.
    bench.link->teardown();
    EXPECT_FALSE(bench.link->settingUp());
    bench.tasks.run();
    EXPECT_EQ(bench.link->brain(), nullptr);
    EXPECT_FALSE(bench.stage->brainDriven);
    EXPECT_FALSE(bench.stage->onFrame);
    EXPECT_TRUE(bench.heard.empty());
}

} // namespace
} // namespace pelorix::testing
