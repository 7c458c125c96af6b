// A partner or a relay that misbehaves, files that cannot be read and a computer that sleeps: each
// leaves the pet free, the files as they were, and a later pairing or game working.
#include "TogetherWorld.h"

#include "pairing/KeptSeal.h"
#include "pairing/PairStore.h"
#include "pairing/RelayMessage.h"
#include "together/views/TogetherScreens.h"


namespace pelorix::togethertest {
namespace {

using Shown = PartnerPresence::Shown;

// Two computers paired, linked and in Together mode.
struct TogetherFaults : ::testing::Test {
    World world;
    void SetUp() override {
        for (auto& side : world.sides) side.begin();
        ASSERT_TRUE(world.pairAndMeet());
        ASSERT_TRUE(world.together());
        // The greeting the asking side proposes plays to its end.
        world.pass(TogetherMode::sceneMs + 1500);
    }
    // The partner's raw sending, as a hostile or broken partner would use it.
    void partnerSends(const std::string& t, std::map<std::string, JSONText::Value> fields) {
        ASSERT_TRUE(world.at(1).link().client());
        world.at(1).link().client()->sendActed(t, std::move(fields), world.clock);
    }
    // The partner's program stops and its link goes with it.
    void partnerVanishes() { world.stop(1); }
    void partnerReturns() {
        world.sides[1].make();
        world.sides[1].begin();
        world.pass(300);
    }
    bool petFree(int s) {
        const auto& pub = world.at(s).published();
        return !pub.sceneOn && std::holds_alternative<GameRoom::Off>(pub.game) && !world.sides[s].partnerShown;
    }
};

TEST_F(TogetherFaults, AFloodOfTouchesIsFeltOnlyWithinTheBudget) {
    for (int i = 0; i < 100; ++i) partnerSends("touch", {{"zone", std::string("head")}, {"gesture", std::string("pet")}, {"count", std::int64_t{5}}});
    world.pump();
    EXPECT_LE(world.sides[0].told(R"("t":"felt")"), static_cast<std::size_t>(TogetherMode::touchesCapacity));
    EXPECT_GE(world.sides[0].told(R"("t":"felt")"), 1u);
    EXPECT_TRUE(world.at(0).session().mode().isOn());
    // A later scene still plays.
    world.pass(TogetherMode::sceneMs);
    world.at(0).session().playScene("tag");
    world.pass(1500);
    EXPECT_EQ(world.sides[1].told(R"("name":"tag")"), 1u);
}

TEST_F(TogetherFaults, APartnerClaimingSleepEndsTheModeAndBackHereCanPlayAgain) {
    partnerSends("status", {{"s", std::string("asleep")}});
    world.pump();
    EXPECT_EQ(world.at(0).published().partner, Shown::asleep);
    EXPECT_FALSE(world.at(0).session().mode().isOn());
    EXPECT_TRUE(petFree(0));
    world.at(0).session().ask();
    EXPECT_EQ(world.at(0).published().note, TogetherMode::Note::notDelivered);
    partnerSends("status", {{"s", std::string("here")}});
    world.pump();
    ASSERT_TRUE(world.together());
}

TEST_F(TogetherFaults, SceneAndGameMessagesNobodyStartedChangeNothing) {
    const auto before = world.sides[0].stage.size();
    partnerSends("scene.ok", {{"re", std::string("s9")}});
    partnerSends("ball.throw", {{"re", std::string("g7")}, {"rally", std::int64_t{1}}, {"speed", std::string("fast")}, {"height", std::string("low")}});
    partnerSends("game.end", {{"re", std::string("g7")}});
    partnerSends("choice.show", {{"re", std::string("g7")}, {"turn", std::int64_t{1}}, {"move", std::string("swat")}, {"salt", std::string(32, 'a')}});
    world.pump();
    EXPECT_EQ(world.sides[0].stage.size(), before);
    EXPECT_TRUE(petFree(0) || world.sides[0].partnerShown);
    EXPECT_FALSE(world.at(0).published().sceneOn);
    EXPECT_TRUE(std::holds_alternative<GameRoom::Off>(world.at(0).published().game));
    // Game messages while the mode is off are dropped before the game room.
    world.at(0).session().end();
    world.pump();
    world.at(1).games().ask(GameRoom::Game::choice);
    partnerSends("game.ask", {{"game", std::string("ball")}});
    world.pump();
    EXPECT_TRUE(std::holds_alternative<GameRoom::Off>(world.at(0).published().game));
}

TEST_F(TogetherFaults, APartnerVanishingMidSceneFreesThePetAndALaterSceneWorks) {
    world.pass(TogetherMode::sceneMs + 1500);
    world.at(0).session().playScene("spar");
    world.pass(1000);
    ASSERT_TRUE(world.at(0).published().sceneOn);
    partnerVanishes();
    EXPECT_NE(world.at(0).published().partner, Shown::here);
    EXPECT_TRUE(petFree(0));
    EXPECT_GE(world.sides[0].told(ShellText::sceneStop), 1u);
    partnerReturns();
    ASSERT_TRUE(world.here(0));
    ASSERT_TRUE(world.together());
    world.pass(TogetherMode::sceneMs + 1500);
    world.at(0).session().playScene("picnic");
    world.pass(1500);
    EXPECT_EQ(world.sides[1].told(R"("name":"picnic")"), 1u);
}

TEST_F(TogetherFaults, APartnerVanishingMidGameEndsItAndALaterGamePlays) {
    world.at(0).games().ask(GameRoom::Game::ball);
    world.pump();
    world.at(1).games().answer(true);
    world.pass(200);
    ASSERT_TRUE(std::holds_alternative<GameRoom::BallPlay>(world.at(0).published().game));
    partnerVanishes();
    EXPECT_TRUE(petFree(0));
    ASSERT_TRUE(world.at(0).published().gameEnd);
    EXPECT_GE(world.sides[0].told(R"("what":"end")"), 1u);
    partnerReturns();
    ASSERT_TRUE(world.together());
    world.at(1).games().ask(GameRoom::Game::choice);
    world.pump();
    world.at(0).games().answer(true);
    world.pump();
    EXPECT_TRUE(std::holds_alternative<GameRoom::ChoicePlay>(world.at(0).published().game));
}

// That the friend left is news only while they are away: once their program is back, the line
// under Together no longer says they left, whether they left while playing or while a request was
// open, and whichever of the two asked.
TEST_F(TogetherFaults, AFriendWhoIsBackIsNoLongerSaidToHaveLeft) {
    const auto line = [&] {
        return TogetherScreens::play(TogetherScreens::Settings{true, true}, world.at(0).published()).line.value_or("");
    };
    partnerVanishes();
    ASSERT_EQ(world.at(0).published().note, TogetherMode::Note::partnerLeft);
    world.pass(2000);
    partnerReturns();
    ASSERT_EQ(world.at(0).published().partner, Shown::here);
    EXPECT_FALSE(world.at(0).published().note) << static_cast<int>(*world.at(0).published().note);
    EXPECT_EQ(line().find("left"), std::string::npos) << line();

    for (const int asking : {0, 1}) {
        world.at(asking).session().ask();
        world.pump();
        ASSERT_TRUE(std::holds_alternative<TogetherMode::Asked>(world.at(1 - asking).published().phase)) << asking;
        partnerVanishes();
        ASSERT_EQ(world.at(0).published().note, TogetherMode::Note::partnerLeft) << asking;
        // A program takes a while to start again.
        world.pass(2000);
        partnerReturns();
        EXPECT_FALSE(world.at(0).published().note) << asking;
        EXPECT_EQ(line().find("left"), std::string::npos) << asking << ": " << line();
    }
}

// Each line under Together tells what is true now: an ended game or a partner who left belongs to
// the session it happened in, and a program that starts again has ended nothing.
TEST_F(TogetherFaults, TheLinesOfAnEarlierSessionDoNotStayIntoTheNext) {
    world.at(0).games().ask(GameRoom::Game::ball);
    world.pump();
    world.at(1).games().answer(true);
    world.pass(200);
    world.at(0).games().quit();
    world.pump();
    ASSERT_TRUE(world.at(1).published().gameEnd);
    partnerVanishes();
    ASSERT_EQ(world.at(0).published().note, TogetherMode::Note::partnerLeft);
    partnerReturns();
    ASSERT_TRUE(world.together());
    for (int s = 0; s < 2; ++s) {
        const auto& pub = world.at(s).published();
        EXPECT_FALSE(pub.note) << "side " << s << ": " << static_cast<int>(*pub.note);
        EXPECT_FALSE(pub.gameEnd) << "side " << s;
        EXPECT_FALSE(TogetherScreens::games(pub, "Mo", false).end) << "side " << s;
    }
    world.sides[0].restart();
    world.pass(300);
    for (int s = 0; s < 2; ++s) {
        const auto& pub = world.at(s).published();
        if (s == 0) {
            EXPECT_FALSE(pub.note) << "a fresh start: " << static_cast<int>(*pub.note);
        }
        EXPECT_FALSE(TogetherScreens::games(pub, "Mo", false).end) << "side " << s;
    }
}

TEST_F(TogetherFaults, TheRelayGoingAwayAndComingBackReopensTheLinkAndSendsWhatWaited) {
    for (int s = 0; s < 2; ++s) {
        world.relay.disconnect(s);
        world.relay.out[s].push_back(test::MemoryRelay::Closed{});
    }
    world.pump();
    for (int s = 0; s < 2; ++s) {
        EXPECT_NE(world.at(s).published().partner, Shown::here) << s;
        EXPECT_FALSE(world.at(s).published().canPost) << s;
        EXPECT_TRUE(petFree(s)) << s;
        ASSERT_TRUE(world.at(s).link().client()) << "the client reconnects by itself";
    }
    world.at(0).gifts().send(std::nullopt, "are you there");
    EXPECT_EQ(world.at(0).published().outbox.entries.size(), 1u);
    world.pass(40000);
    EXPECT_TRUE(world.here(0));
    EXPECT_TRUE(world.here(1));
    EXPECT_TRUE(world.at(0).published().outbox.entries.empty());
    EXPECT_EQ(world.at(1).published().keepsakes.items.size(), 1u);
}

// The relay dies while both play together: nobody left, so neither side says so. Each says its
// link is away while the status reads "Connecting…"; once the link is back with the friend there,
// that line is gone too.
TEST_F(TogetherFaults, ARelayOutageSaysTheLinkIsAwayAndNotThatTheFriendLeft) {
    const TogetherScreens::Settings settings{.relay = true, .multiplayer = true};
    for (int s = 0; s < 2; ++s) {
        world.relay.disconnect(s);
        // Gone at once: no word of the friend leaving reaches either side first.
        world.relay.out[s].clear();
        world.relay.out[s].push_back(test::MemoryRelay::Closed{});
    }
    world.pump();
    for (int s = 0; s < 2; ++s) {
        const auto& pub = world.at(s).published();
        EXPECT_FALSE(world.at(s).session().mode().isOn()) << s;
        EXPECT_EQ(TogetherScreens::statusLine(settings, pub), "Connecting…") << s;
        EXPECT_EQ(TogetherScreens::play(settings, pub).line,
                  "The connection to the relay was lost, so playing together ended.")
            << s;
    }
    world.pass(40000);
    for (int s = 0; s < 2; ++s) {
        ASSERT_TRUE(world.here(s)) << s;
        EXPECT_FALSE(TogetherScreens::play(settings, world.at(s).published()).line) << s;
    }
}

TEST_F(TogetherFaults, SleepDuringASceneFreesThePetAndWakingReturnsToTheFriend) {
    world.pass(TogetherMode::sceneMs + 1500);
    world.at(0).session().playScene("greet");
    world.pass(1000);
    ASSERT_TRUE(world.at(0).published().sceneOn);
    world.at(0).link().willSleep();
    world.pump();
    EXPECT_TRUE(petFree(0));
    EXPECT_FALSE(world.at(0).link().client());
    EXPECT_TRUE(petFree(1)) << "the partner's side lets go as well";
    world.clock += 3600000;
    world.at(0).link().didWake();
    world.pass(300);
    EXPECT_TRUE(world.here(0));
    EXPECT_TRUE(world.together());
}

TEST_F(TogetherFaults, AGiftOfAKindThisVersionDoesNotKnowIsStillTakenFromTheRelay) {
    partnerVanishes();
    partnerReturns();
    world.at(0).link().setInputs({true, false, true, false, false, false, false});
    world.pump();
    // The partner's newer version seals a gift this one has never heard of.
    const auto record = PairFile::load(world.sides[1].folder.path());
    const auto identity = IdentityStore::load(world.sides[1].keys);
    ASSERT_TRUE(record.ok() && record->has_value() && identity);
    // ...and a letter without its time, which no box can keep.
    for (const std::string plain : {R"({"t":"gift","item":"unicorn","note":"","sent":1700000100})",
                                    R"({"t":"letter","note":"no time"})"}) {
        const auto sealed = KeptSeal::seal(std::vector<std::uint8_t>(plain.begin(), plain.end()), (*record)->pair,
                                           (*record)->role, identity->staticPrivate().bytes(), (*record)->partnerDk,
                                           Crypto::randomBytes(32));
        ASSERT_TRUE(sealed);
        world.relay.text(1, RelayMessage::make("post", {{"item", *sealed}})->text());
    }
    world.pump();
    EXPECT_EQ(world.relay.keptFor(0), 2u);
    world.at(0).link().setInputs(world.sides[0].inputs);
    world.pass(300);
    EXPECT_EQ(world.relay.keptFor(0), 0u) << "acknowledged, not handed over again";
}

TEST(TogetherLink, APartnersResendsAfterAScreenLockActOnce) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    world.at(1).session().ask();
    world.pump();
    ASSERT_TRUE(std::holds_alternative<TogetherMode::Asked>(world.at(0).published().phase));
    // Locking the screen takes this side offline and lets the request go.
    world.at(0).link().screenLocked(true);
    world.pump();
    EXPECT_FALSE(world.at(0).link().client());
    EXPECT_TRUE(std::holds_alternative<TogetherMode::Off>(world.at(0).published().phase));
    // Back again, the partner sends its recent messages anew; the request is not taken twice.
    world.at(0).link().screenLocked(false);
    world.pass(300);
    ASSERT_TRUE(world.here(0));
    EXPECT_TRUE(std::holds_alternative<TogetherMode::Off>(world.at(0).published().phase));
}

TEST(TogetherFiles, AnUnreadablePairFileIsLeftAsItIsAndNothingPairsOverIt) {
    World world;
    const auto pairFile = PairFile::url(world.sides[0].folder.path());
    std::filesystem::create_directories(pairFile);
    world.sides[0].begin();
    EXPECT_FALSE(world.at(0).published().paired);
    EXPECT_FALSE(world.at(0).link().client());
    world.at(0).pairing().pairWithSomeone();
    EXPECT_TRUE(world.sides[0].host.posts.empty());
    EXPECT_TRUE(std::filesystem::is_directory(pairFile));
}

TEST(TogetherFiles, UnreadableKeepsakesAreNotWrittenOverAndTheRelayKeepsTheGift) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    const auto box = world.sides[1].folder.path() / std::string(KeepsakeBox::fileName);
    { std::ofstream(box) << "{not json"; }
    world.sides[1].restart();
    world.pass(300);
    EXPECT_FALSE(world.at(1).gifts().keepsakesRead());
    world.at(0).gifts().send(std::string("yarn"), "hi");
    world.pass(300);
    EXPECT_EQ(fileText(box), "{not json");
    EXPECT_TRUE(world.at(1).published().keepsakes.items.empty());
    EXPECT_EQ(world.relay.keptFor(1), 1u) << "not acknowledged";
    // Once the file reads again the gift arrives.
    std::filesystem::remove(box);
    world.sides[1].restart();
    world.pass(300);
    EXPECT_EQ(world.at(1).published().keepsakes.items.size(), 1u);
    EXPECT_EQ(world.relay.keptFor(1), 0u);
}

TEST(TogetherFiles, AnUnreadableOutboxIsNotWrittenOverAndSendingSaysNotMade) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    const auto outbox = Outbox::url(world.sides[0].folder.path());
    { std::ofstream(outbox) << "[]"; }
    world.sides[0].restart();
    world.pass(300);
    world.at(0).gifts().send(std::nullopt, "hello");
    ASSERT_TRUE(world.at(0).published().sentNote);
    EXPECT_EQ(world.at(0).published().sentNote->kind, Together::SentNote::Kind::notMade);
    EXPECT_EQ(fileText(outbox), "[]");
}

} // namespace
} // namespace pelorix::togethertest
