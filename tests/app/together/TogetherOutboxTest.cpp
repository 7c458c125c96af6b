// The outbox's waits on the controller: a post the relay refused for now holds back what follows until
// the relay's hint, a new link posts at once, and what the relay stored is gone from the file too.
#include "TogetherWorld.h"

namespace pelorix::togethertest {
namespace {

// Both sides linked; side 0 sent a letter and the relay refused it for now, with a hint of `retry`
// seconds. The relay's own "posted" for it is dropped: it did not store the letter.
void refusedForNow(World& world, std::int64_t retry) {
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.postUnanswered(0, std::nullopt, "first"));
    world.relay.out[1].clear();
    world.at(0).link().text(R"({"t":"error","code":"unavailable","retry":)" + std::to_string(retry) + "}");
    ASSERT_TRUE(world.at(0).published().sentNote);
    ASSERT_EQ(world.at(0).published().sentNote->kind, Together::SentNote::Kind::later);
    world.pump();
    ASSERT_TRUE(world.here(0));
}

std::vector<std::string> notesKept(World& world, int s) {
    std::vector<std::string> notes;
    for (const auto& item : world.at(s).published().keepsakes.items) notes.push_back(item.note);
    return notes;
}

TEST(TogetherOutbox, ASendDuringTheRelaysWaitQueuesBehindTheRefusedPostUntilTheHint) {
    World world;
    refusedForNow(world, 60);
    world.at(0).gifts().send(std::nullopt, "second");
    world.pump();
    const auto& outbox = world.at(0).gifts().outbox();
    EXPECT_FALSE(outbox.inFlight()) << "posted during the relay's wait";
    EXPECT_EQ(outbox.entries().size(), 2u);
    EXPECT_TRUE(notesKept(world, 1).empty());
    world.pass(55'000);
    EXPECT_EQ(world.at(0).published().outbox.entries.size(), 2u) << "posted before the relay's hint";
    world.pass(6'000);
    EXPECT_TRUE(world.at(0).published().outbox.entries.empty());
    EXPECT_EQ(notesKept(world, 1), (std::vector<std::string>{"first", "second"})) << "posted out of order";
}

TEST(TogetherOutbox, ANewLinkPostsWhatWaitedAtOnceWithoutTheLastLinksWait) {
    World world;
    refusedForNow(world, 600);
    // The user steps away and back: the link closes and a new one opens.
    world.setAway(0, true);
    world.pump();
    ASSERT_FALSE(world.at(0).link().client());
    world.setAway(0, false);
    world.pass(2'000);
    ASSERT_TRUE(world.here(0));
    EXPECT_TRUE(world.at(0).published().outbox.entries.empty()) << "the new link waited for the old link's hint";
    EXPECT_EQ(notesKept(world, 1), std::vector<std::string>{"first"});
}

TEST(TogetherOutbox, WhatTheRelayStoredIsGoneFromTheFileAndNotPostedAgainAfterARestart) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    // The partner's program is stopped: the relay keeps the gift for it.
    world.stop(1);
    world.at(0).gifts().send(std::string("rose"), "for you");
    world.pump();
    ASSERT_TRUE(world.at(0).published().sentNote);
    ASSERT_EQ(world.at(0).published().sentNote->kind, Together::SentNote::Kind::delivered);
    ASSERT_EQ(world.relay.keptFor(1), 1u);
    const auto stored = Outbox::load(world.sides[0].folder.path());
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(stored->entries().empty()) << "the outbox file still holds the stored gift";
    world.sides[0].restart();
    world.pass(500);
    ASSERT_TRUE(world.at(0).link().client());
    EXPECT_TRUE(world.at(0).published().outbox.entries.empty());
    EXPECT_EQ(world.relay.keptFor(1), 1u) << "the stored gift was posted again after the restart";
}

} // namespace
} // namespace pelorix::togethertest
