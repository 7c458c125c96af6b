// What the controller does when its own computer lets it down: a message that cannot be sent, a file
// that cannot be written, a clock that counts from another start than the partner's, a pet that falls
// asleep, and the limits on what this side says.
#include "TogetherWorld.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

namespace pelorix::togethertest {
namespace {

// Every file write of this process fails while it lives, as on a full disk: no write may grow a file
// by a byte. Reading, renaming and removing still work.
class WritesFail {
  public:
    WritesFail() {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = before_;
        none.rlim_cur = 0;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    ~WritesFail() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    WritesFail(const WritesFail&) = delete;
    WritesFail& operator=(const WritesFail&) = delete;

  private:
    rlimit before_{};
    void (*previous_)(int) = SIG_DFL;
};

constexpr std::string_view friendShown = R"("t":"partner","on":true)";

TEST(TogetherSends, AnAcceptanceThatCannotBeSentLeavesThisSideOffWithoutTheFriend) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    // The link opens again while the computer's random source fails once: the new link cannot number
    // any message this side acts with, though it still hears the partner.
    world.at(0).link().screenLocked(true);
    world.pump();
    world.sides[0].host.randomFailures = 1;
    world.at(0).link().screenLocked(false);
    world.pass(300);
    ASSERT_EQ(world.sides[0].host.randomFailures, 0);
    ASSERT_TRUE(world.here(0));
    ASSERT_TRUE(world.here(1));
    world.at(1).session().ask();
    world.pump();
    ASSERT_TRUE(std::holds_alternative<TogetherMode::Asked>(world.at(0).published().phase));
    const auto shownBefore = world.sides[0].told(friendShown);

    world.at(0).session().answer(true);
    world.pump();
    EXPECT_FALSE(world.at(0).session().mode().isOn()) << "this side would be on alone";
    EXPECT_TRUE(std::holds_alternative<TogetherMode::Off>(world.at(0).published().phase));
    EXPECT_EQ(world.at(0).published().note, TogetherMode::Note::notSent);
    EXPECT_EQ(world.sides[0].told(friendShown), shownBefore) << "the friend's figure never comes in";
    EXPECT_FALSE(world.sides[0].partnerShown);
    EXPECT_FALSE(world.at(1).session().mode().isOn());
}

TEST(TogetherSends, OwnEmotesStopAtTheirBudgetAndSayNotSent) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    const auto waved = [&](int s) { return world.sides[s].told(R"({"t":"emote","name":"wave"})"); };
    const auto before = waved(0);
    for (int i = 0; i < TogetherMode::emotesCapacity; ++i) world.at(0).session().sendEmote("wave");
    world.pump();
    EXPECT_EQ(waved(0), before + TogetherMode::emotesCapacity);
    world.at(0).session().sendEmote("wave");
    world.pump();
    EXPECT_EQ(waved(0), before + TogetherMode::emotesCapacity) << "one more than the budget is not played";
    EXPECT_EQ(world.at(0).published().note, TogetherMode::Note::notSent);
    // The budget fills again with time.
    world.pass(TogetherMode::emotesPerMs);
    world.at(0).session().sendEmote("wave");
    EXPECT_EQ(waved(0), before + TogetherMode::emotesCapacity + 1);
}

TEST(TogetherSends, ATouchWaitingWhenThePartnerLeftIsNotSentAfterTheyComeBack) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    const auto felt = [&] { return world.sides[1].told(R"("t":"felt")"); };
    const auto before = felt();
    world.at(0).session().touched("pet", "head");
    world.pump();
    ASSERT_EQ(felt(), before + 1);
    // A second touch within the second waits for it; the partner falls asleep and wakes meanwhile.
    world.at(0).session().touched("poke", "head");
    world.at(1).link().client()->sendActed("status", {{"s", std::string("asleep")}}, world.clock);
    world.pump();
    ASSERT_FALSE(world.at(0).session().mode().isOn());
    world.at(1).link().client()->sendActed("status", {{"s", std::string("here")}}, world.clock);
    world.pump();
    ASSERT_TRUE(world.together());
    world.pass(2 * TouchLimiter::windowMs);
    EXPECT_EQ(felt(), before + 1) << "the touch from before the partner left came through";
    // A touch of the new session is felt.
    world.at(0).session().touched("tickle", "belly");
    world.pump();
    EXPECT_EQ(felt(), before + 2);
}

TEST(TogetherPet, ThePetFallingAsleepEndsTogetherModeOnBothSides) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    ASSERT_TRUE(world.sides[0].partnerShown);
    auto asleep = world.sides[0].inputs;
    asleep.petAsleep = true;
    world.at(0).link().setInputs(asleep);
    world.pump();
    EXPECT_FALSE(world.at(0).session().mode().isOn());
    EXPECT_FALSE(world.sides[0].partnerShown);
    EXPECT_TRUE(world.at(0).link().client()) << "still reachable while the pet has just fallen asleep";
    EXPECT_EQ(world.at(1).published().partner, PartnerPresence::Shown::asleep);
    EXPECT_FALSE(world.at(1).session().mode().isOn());
}

// The partner's monotonic clock counts from its own start, three hours after this one's.
TEST(TogetherClocks, AScenesStartIsReadOnThePartnersClockAndJoinedLateWhenItArrivesLate) {
    World world;
    world.sides[1].host.offset = 3 * 3600 * 1000;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    world.pass(TogetherMode::sceneMs + 1500);
    // The partner's request for a scene is held up on the way for 1.5 s.
    std::optional<test::MemoryRelay::Bytes> held;
    world.relay.frameHook = [&](int to, test::MemoryRelay::Bytes frame) -> std::optional<test::MemoryRelay::Bytes> {
        if (to != 0 || held) return frame;
        held = std::move(frame);
        return std::nullopt;
    };
    world.at(1).session().playScene("tag");
    world.pump();
    ASSERT_TRUE(held);
    world.relay.frameHook = nullptr;
    const std::int64_t delayed = 1500;
    world.clock += delayed;
    world.relay.out[0].push_back(test::MemoryRelay::Frame{*held});
    world.pump();
    // It should have started 800 ms after it was asked: joined at once, 700 ms in.
    const std::string joined = R"("name":"tag","seed":)";
    ASSERT_EQ(world.sides[0].told(joined), 1u) << "not joined at its arrival";
    const auto text = std::find_if(world.sides[0].stage.begin(), world.sides[0].stage.end(),
                                   [&](const std::string& told) { return told.find(joined) != std::string::npos; });
    EXPECT_NE(text->find(R"("role":"follow","into":)" + std::to_string(delayed - TogetherMode::sceneDelayMs) + "}"),
              std::string::npos)
        << *text;
}

TEST(TogetherFiles, AGiftThatCannotBeWrittenStaysAtTheRelayAndArrivesOnceWritingWorks) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    const auto box = world.sides[1].folder.path() / std::string(KeepsakeBox::fileName);
    world.at(0).gifts().send(std::string("yarn"), "hi");
    {
        WritesFail full;
        world.pump();
    }
    EXPECT_EQ(world.relay.keptFor(1), 1u) << "acknowledged though it was never written";
    EXPECT_TRUE(world.at(1).published().keepsakes.items.empty());
    EXPECT_EQ(fileText(box).find("yarn"), std::string::npos);
    // The next start hears of it again and keeps it.
    world.sides[1].restart();
    world.pass(300);
    ASSERT_EQ(world.at(1).published().keepsakes.items.size(), 1u);
    EXPECT_NE(fileText(box).find("yarn"), std::string::npos);
    EXPECT_EQ(world.relay.keptFor(1), 0u);
}

} // namespace
} // namespace pelorix::togethertest
