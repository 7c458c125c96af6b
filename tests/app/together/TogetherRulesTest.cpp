// The controller's own rules at their edges: a relay that wants a newer version, the unpair notice's
// retries, the timer's shortest wait, a touch held back, the own emotes' budget, who proposes the
// greeting, how a ball game that never got going ends, and the partner's card told again.
#include "TogetherWorld.h"

#include "pairing/PairStore.h"
#include "pairing/UnpairNotices.h"

#include <algorithm>

namespace pelorix::togethertest {
namespace {

namespace fs = std::filesystem;

// Delivers what the relay says to one side only, until that side's queues are empty.
void deliverTo(World& world, int s) {
    for (int round = 0; round < 1000; ++round) {
        auto& link = world.relay.out[s];
        if (link.empty()) return;
        const auto delivery = link.front();
        link.pop_front();
        if (std::holds_alternative<test::MemoryRelay::Opened>(delivery))
            world.at(s).link().opened();
        else if (const auto* text = std::get_if<test::MemoryRelay::Text>(&delivery))
            world.at(s).link().text(text->text);
        else if (const auto* frame = std::get_if<test::MemoryRelay::Frame>(&delivery))
            world.at(s).link().frame(frame->frame);
        else if (std::holds_alternative<test::MemoryRelay::Pong>(delivery))
            world.at(s).link().pong();
        else
            world.at(s).link().closed();
    }
    ADD_FAILURE() << "side " << s << " never went quiet";
}

// Answers the oldest waiting post of a side with a status and no body.
void answerWith(World& world, int s, int status, std::optional<std::int64_t> retrySeconds = std::nullopt) {
    auto& posts = world.sides[s].host.posts;
    ASSERT_FALSE(posts.empty());
    Post post = std::move(posts.front());
    posts.pop_front();
    post.done(TogetherHost::Answer{status, "{}", retrySeconds});
}

std::size_t unpairPosts(const Side& side) {
    return static_cast<std::size_t>(std::count_if(side.host.posts.begin(), side.host.posts.end(),
                                                  [](const Post& post) { return post.route == "unpair"; }));
}

// ---- The relay's refusal of this version ----

TEST(TogetherRules, TheRelayRefusingThisVersionSaysSoAndNoPairLinkOpensAgain) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    world.at(0).link().text(R"({"t":"error","code":"version_unsupported"})");
    world.pump();
    EXPECT_TRUE(world.at(0).published().needsUpdate);
    // The user steps away and comes back: the link that closed is not opened again.
    world.setAway(0, true);
    world.pump();
    ASSERT_FALSE(world.at(0).link().client());
    world.setAway(0, false);
    world.pass(500);
    EXPECT_FALSE(world.at(0).link().client()) << "a pair link opened on a version the relay refuses";
    EXPECT_NE(world.at(1).published().partner, PartnerPresence::Shown::here);
}

// ---- The status told to the partner ----

TEST(TogetherRules, AStatusGivenBeforeTheSessionWasUpReachesThePartnerOnceItIs) {
    World world;
    // This pet sleeps from the start: the link opens with the status "asleep", handed over before
    // the session with the partner exists, when nothing can carry it yet.
    world.sides[0].inputs.petAsleep = true;
    beginBoth(world);
    ASSERT_TRUE(world.pairByCode());
    world.pass(200);
    ASSERT_TRUE(world.at(0).link().client());
    EXPECT_EQ(world.at(1).published().partner, PartnerPresence::Shown::asleep);
    // Awake again: the new status goes out once.
    world.sides[0].inputs.petAsleep = false;
    world.at(0).link().setInputs(world.sides[0].inputs);
    world.pump();
    EXPECT_EQ(world.at(1).published().partner, PartnerPresence::Shown::here);
}

// ---- Unpair notices ----

TEST(TogetherRules, AnUnpairNoticeTheRelayCouldNotTakeIsTriedAgainAfterAGrowingWait) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    world.at(0).unpair();
    ASSERT_EQ(unpairPosts(world.sides[0]), 1u) << "a new notice goes out at once";
    Side& side = world.sides[0];
    // The host's random number is one half: the first wait is 750 ms, the second 1500 ms.
    for (const std::int64_t wait : {std::int64_t{750}, std::int64_t{1500}}) {
        answerWith(world, 0, 503);
        EXPECT_EQ(unpairPosts(side), 0u) << "posted again without a wait";
        EXPECT_EQ(world.at(0).published().noticesWaiting, 1);
        world.pass(wait - 100);
        EXPECT_EQ(unpairPosts(side), 0u) << "posted again before " << wait << " ms";
        world.pass(150);
        ASSERT_EQ(unpairPosts(side), 1u) << "not posted again " << wait << " ms later";
    }
    world.answer(0);
    EXPECT_EQ(world.at(0).published().noticesWaiting, 0);
    EXPECT_TRUE(NoticeFile::load(side.folder.path()).empty());
}

TEST(TogetherRules, ANewUnpairingIsToldAtOnceThoughAnEarlierNoticeWaitsForItsHint) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    Side& side = world.sides[0];
    const fs::path pairing = PairFile::url(side.folder.path()).parent_path();
    const fs::path kept = side.folder.path() / "pairing-before";
    fs::copy(pairing, kept, fs::copy_options::recursive);
    world.at(0).unpair();
    // The relay is busy for an hour.
    answerWith(world, 0, 503, 3600);
    world.pass(1000);
    ASSERT_EQ(unpairPosts(side), 0u);
    // Paired again with the same friend, and unpaired again: that notice is told now.
    fs::copy(kept, pairing, fs::copy_options::recursive);
    world.at(0).unpair();
    EXPECT_EQ(unpairPosts(side), 1u) << "the new notice waits for the old one's hint";
}

// ---- The timer ----

TEST(TogetherRules, AWakeTimeAlreadyPastArmsTheTimerForFiftyMilliseconds) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    world.at(0).session().ask();
    ASSERT_TRUE(std::holds_alternative<TogetherMode::Asking>(world.at(0).published().phase));
    // The main loop was held up past the ask's deadline; the next operation schedules the timer.
    world.clock += TogetherMode::askMs + 5000;
    world.at(0).session().answer(false);
    ASSERT_TRUE(world.sides[0].host.timer);
    EXPECT_EQ(*world.sides[0].host.timer, 50);
    EXPECT_EQ(world.at(0).armedDelay(), std::optional<std::int64_t>(50));
}

// ---- Touches and emotes ----

TEST(TogetherRules, ATouchHeldBackIsSentByTheTimerWithinTheSecond) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    world.pass(TogetherMode::sceneMs + 1500);
    const auto felt = [&] { return world.sides[1].told(R"("t":"felt")"); };
    const auto before = felt();
    world.at(0).session().touched("pet", "head");
    world.pump();
    ASSERT_EQ(felt(), before + 1);
    world.at(0).session().touched("poke", "head");
    world.pump();
    EXPECT_EQ(felt(), before + 1) << "a second touch within the second went out at once";
    ASSERT_TRUE(world.sides[0].host.timer);
    EXPECT_LE(*world.sides[0].host.timer, TouchLimiter::windowMs) << "no wake for the touch held back";
    world.pass(TouchLimiter::windowMs + 100);
    EXPECT_EQ(felt(), before + 2) << "the touch held back never went out";
}

TEST(TogetherRules, OwnEmotesComeBackOneInEachSixthOfTenSeconds) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    const auto waved = [&] { return world.sides[0].told(R"({"t":"emote","name":"wave"})"); };
    const auto before = waved();
    for (int i = 0; i < TogetherMode::emotesCapacity; ++i) world.at(0).session().sendEmote("wave");
    ASSERT_EQ(waved(), before + TogetherMode::emotesCapacity);
    // One token comes back every 10000 / 6 ms, about 1667 ms.
    world.pass(1600);
    world.at(0).session().sendEmote("wave");
    EXPECT_EQ(waved(), before + TogetherMode::emotesCapacity) << "an emote came back before its time";
    EXPECT_EQ(world.at(0).published().note, TogetherMode::Note::notSent);
    world.pass(100);
    world.at(0).session().sendEmote("wave");
    EXPECT_EQ(waved(), before + TogetherMode::emotesCapacity + 1) << "no emote came back in 1700 ms";
    world.at(0).session().sendEmote("wave");
    EXPECT_EQ(waved(), before + TogetherMode::emotesCapacity + 1) << "more than one came back";
}

// ---- The greeting ----

TEST(TogetherRules, OnlyTheAskingSideProposesTheGreetingAlsoWhenThePartnerAcceptsByItself) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    world.at(1).session().update(false, false, true);
    world.at(0).session().ask();
    // The partner's side takes the ask and plays along without asking its user.
    deliverTo(world, 1);
    ASSERT_TRUE(world.at(1).session().mode().isOn());
    EXPECT_FALSE(world.at(1).session().mode().scene()) << "the side that was asked proposed a scene";
    world.pump();
    ASSERT_TRUE(world.at(0).session().mode().isOn());
    for (int s = 0; s < 2; ++s) {
        ASSERT_TRUE(world.at(s).session().mode().scene()) << s;
        EXPECT_EQ(world.at(s).session().mode().scene()->name, "greet") << s;
    }
    EXPECT_EQ(world.at(0).session().mode().scene()->role, TogetherMode::Role::lead);
    EXPECT_EQ(world.at(1).session().mode().scene()->role, TogetherMode::Role::follow);
}

// ---- The ball game ----

// Both sides in Together mode, the greeting over, and a ball game whose first throw nobody catches.
void missTheServe(World& world) {
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    world.pass(TogetherMode::sceneMs + 1500);
    world.at(0).games().ask(GameRoom::Game::ball);
    world.pump();
    world.at(1).games().answer(true);
    world.pump();
    ASSERT_TRUE(std::holds_alternative<GameRoom::BallPlay>(world.at(1).published().game));
    for (int i = 0; i < 100 && !std::holds_alternative<GameRoom::Off>(world.at(1).published().game); ++i)
        world.pass(100);
    ASSERT_TRUE(std::holds_alternative<GameRoom::Off>(world.at(0).published().game));
    ASSERT_TRUE(std::holds_alternative<GameRoom::Off>(world.at(1).published().game));
}

TEST(TogetherRules, ABallGameEndingWithARallyOfNoneShowsTheMissThenNoOutcome) {
    World world;
    missTheServe(world);
    for (int s = 0; s < 2; ++s) {
        const auto& end = world.at(s).published().gameEnd;
        ASSERT_TRUE(end) << s;
        EXPECT_EQ(end->kind, GameRoom::End::Kind::rally) << s;
        EXPECT_EQ(end->rally, 0) << s;
        const auto& told = world.sides[s].stage;
        const auto missed = std::find_if(told.begin(), told.end(), [](const std::string& text) {
            return text.find(R"("what":"missed")") != std::string::npos;
        });
        const auto ended = std::find_if(told.begin(), told.end(), [](const std::string& text) {
            return text.find(R"("what":"end")") != std::string::npos;
        });
        ASSERT_NE(missed, told.end()) << s;
        ASSERT_NE(ended, told.end()) << s;
        EXPECT_LT(missed, ended) << s;
        EXPECT_NE(ended->find(R"("outcome":"none")"), std::string::npos) << *ended;
    }
}

TEST(TogetherRules, ANewInvitationClearsHowTheLastGameEnded) {
    World world;
    missTheServe(world);
    ASSERT_TRUE(world.at(0).published().gameEnd);
    world.at(0).games().ask(GameRoom::Game::choice);
    EXPECT_TRUE(std::holds_alternative<GameRoom::Asking>(world.at(0).published().game));
    EXPECT_FALSE(world.at(0).published().gameEnd) << "the last game's end is still shown under the new invitation";
    EXPECT_FALSE(world.at(0).published().lastRound);
}

// ---- The partner's card ----

TEST(TogetherRules, ThePartnersCardToldAgainWithTheSameFigureDoesNotShowItAgain) {
    World world;
    beginBoth(world);
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    constexpr std::string_view shown = R"("t":"partner","on":true)";
    const auto before = world.sides[0].told(shown);
    ASSERT_GE(before, 1u);
    // The friend changes their nickname: a new card, with the same pet.
    const auto card = PartnerCard::fields(PartnerCard::Mine{"Ada B", "Pip", "fox", Accent::amber, "1.0.0"});
    ASSERT_TRUE(world.at(1).link().client()->sendActed("card", card, world.clock));
    world.pump();
    ASSERT_TRUE(world.at(0).published().card);
    ASSERT_EQ(world.at(0).published().card->nickname, "Ada B") << "the card did not arrive";
    EXPECT_EQ(world.sides[0].told(shown), before) << "the same figure was shown again";
}

} // namespace
} // namespace pelorix::togethertest
