// The Together controller's decisions, two controllers on the relay in memory: pairing by code, the
// pair link and presence, Together mode, the games, gifts and letters, and the partner's figure.
#include "TogetherWorld.h"

#include "pairing/PairStore.h"
#include "pairing/UnpairNotices.h"


namespace pelorix::togethertest {
namespace {

using Shown = PartnerPresence::Shown;

// The way from a code to an open link on both sides. Pairing leaves three traces that are checked
// one by one: the published state, the pair file in the folder and the keys in the key store. The
// link opens only after time has passed.
TEST(Together, PairsByCodeShowingBothTheSamePicturesAndOpensTheLink) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairByCode());
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(std::holds_alternative<PairingWindow::Paired>(world.at(s).published().pairing));
        EXPECT_TRUE(std::filesystem::exists(PairFile::url(world.sides[s].folder.path())));
        EXPECT_EQ(world.sides[s].keys.size(), 2u) << "the identity lives in the key store";
    }
    world.pass(200);
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(world.here(s)) << s;
        // The card comes over the link and may be missing, so it is asserted before its nickname
        // is read.
        ASSERT_TRUE(world.at(s).published().card);
        EXPECT_EQ(world.at(s).published().card->nickname, "Ada");
        EXPECT_EQ(world.at(s).published().mark.shown, Shown::here);
    }
}

TEST(Together, WithoutAKeychainPairingFailsAndWritesNothing) {
    World world;
    // The key store has to be broken before the controller begins, so that it never gets to keep
    // an identity.
    world.sides[0].keys.broken = true;
    world.sides[0].begin();
    world.at(0).pairing().pairWithSomeone();
    // Pairing gives up before anything goes to the relay. The same holds for the disk: the folder
    // is still empty at the end, so no half-made pair can be found at the next start.
    EXPECT_TRUE(world.sides[0].host.posts.empty());
    const auto* ended = std::get_if<Together::EndedShown>(&world.at(0).published().pairing);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->ending, PairingWindow::Ending::failed);
    EXPECT_TRUE(std::filesystem::is_empty(world.sides[0].folder.path()));
}

TEST(Together, StartingAPairingTurnsMultiplayerOnAndAFailedOneOffAgain) {
    World world;
    // Multiplayer starts off, so the controller is the one that turns it on. Cancelling must put
    // it back, or a pairing that came to nothing would leave the user connected without having
    // asked for it.
    world.sides[0].multiplayer = false;
    world.sides[0].begin();
    world.at(0).pairing().pairWithSomeone();
    EXPECT_TRUE(world.sides[0].multiplayer);
    world.at(0).pairing().cancelPairing();
    EXPECT_FALSE(world.sides[0].multiplayer);
}

TEST(Together, WithoutARelayNothingPairsNorWatchesTheNetwork) {
    World world;
    // This is set before the controller begins. The later start() is tried too, because a second
    // start must not begin watching the network either when there is no relay to reach.
    world.sides[0].host.configured = false;
    world.sides[0].begin();
    world.at(0).pairing().pairWithSomeone();
    EXPECT_TRUE(world.sides[0].host.posts.empty());
    EXPECT_EQ(world.sides[0].host.networkWatches, 0);
    world.at(0).start();
    EXPECT_EQ(world.sides[0].host.networkWatches, 0);
}

TEST(Together, TogetherModeShowsThePartnerAndPlaysTheSceneOnBothStages) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    world.pass(100);
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(world.sides[s].partnerShown) << s;
        EXPECT_GE(world.sides[s].told(R"("t":"partner")"), 1u) << s;
    }
    // The asking side proposes the greeting as soon as the partner accepts.
    world.pass(1500);
    // Exactly one greeting on each stage, not at least one: if both sides proposed it, or the
    // proposer played it again on the reply, the count would be two.
    for (int s = 0; s < 2; ++s) EXPECT_EQ(world.sides[s].told(R"("name":"greet")"), 1u) << s;
    // One scene's length passes so that the greeting is over before the next is asked for. The tag
    // scene is proposed by the other side, which shows that either of them can start one.
    world.pass(TogetherMode::sceneMs);
    world.at(1).session().playScene("tag");
    world.pump();
    world.pass(TogetherMode::sceneMs + 1000);
    for (int s = 0; s < 2; ++s) EXPECT_EQ(world.sides[s].told(R"("name":"tag")"), 1u) << s;

    // Only one side ends the mode. The message has to cross before the other can leave it, so the
    // pump comes before the checks.
    world.at(0).session().end();
    world.pump();
    for (int s = 0; s < 2; ++s) {
        EXPECT_FALSE(world.sides[s].partnerShown) << s;
        EXPECT_TRUE(std::holds_alternative<TogetherMode::Off>(world.at(s).published().phase)) << s;
    }
}

TEST(Together, TheBallGoesBackAndForthAndAPokeCatchesIt) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.together());
    world.at(0).games().ask(GameRoom::Game::ball);
    EXPECT_TRUE(std::holds_alternative<GameRoom::Asking>(world.at(0).published().game));
    world.pump();
    world.at(1).games().answer(true);
    world.pump();
    ASSERT_TRUE(std::holds_alternative<GameRoom::BallPlay>(world.at(0).published().game));
    ASSERT_TRUE(std::holds_alternative<GameRoom::BallPlay>(world.at(1).published().game));
    // The lead serves; the other side catches each throw with a poke.
    for (int i = 0; i < 40 && world.sides[1].told(R"("what":"ballIn")") == 0; ++i) world.pass(100);
    ASSERT_GE(world.sides[1].told(R"("what":"ballIn")"), 1u);
    // The poke is repeated after each step because the test does not know at which moment the ball
    // can be caught. It ends once the stage is told that the pet holds it.
    for (int i = 0; i < 40 && world.sides[1].told(R"("what":"hold")") == 0; ++i) {
        world.pass(100);
        world.at(1).petTouched("poke");
    }
    EXPECT_GE(world.sides[1].told(R"("what":"hold")"), 1u);
    world.at(0).games().quit();
    world.pump();
    EXPECT_TRUE(std::holds_alternative<GameRoom::Off>(world.at(1).published().game));
    ASSERT_TRUE(world.at(1).published().gameEnd);
}

TEST(Together, AGiftLeftWhileThePartnerIsStoppedArrivesWhenItStartsAgain) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    world.stop(1);
    world.at(0).gifts().send(std::string("rose"), "for you");
    world.pump();
    ASSERT_TRUE(world.at(0).published().sentNote);
    // "Delivered" here means that the relay has taken the item, not that the partner has it. The
    // outbox is empty and the relay keeps one item for the stopped side.
    EXPECT_EQ(world.at(0).published().sentNote->kind, Together::SentNote::Kind::delivered);
    EXPECT_TRUE(world.at(0).published().outbox.entries.empty());
    EXPECT_EQ(world.relay.keptFor(1), 1u);

    // A new controller is made on the same side, with the same folder and key store. It finds the
    // pair there and fetches the item without a new pairing.
    world.sides[1].make();
    world.sides[1].begin();
    world.pass(200);
    ASSERT_EQ(world.at(1).published().keepsakes.items.size(), 1u);
    EXPECT_EQ(world.at(1).published().keepsakes.items[0].item, "rose");
    EXPECT_EQ(world.relay.keptFor(1), 0u) << "the item was acknowledged";
    EXPECT_GE(world.sides[1].told(ShellText::carry("gift")), 1u);
    // Opening it by touching the pet shows the petals and says the note.
    world.at(1).petTouched("pet");
    EXPECT_TRUE(world.at(1).published().keepsakes.items[0].opened);
    EXPECT_GE(world.sides[1].told("petals"), 1u);
    EXPECT_GE(world.sides[1].told("for you"), 1u);
}

TEST(Together, ALetterWrittenOfflineIsSealedQueuedAndSentWhenTheLinkOpens) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    world.setAway(0, true);
    world.pump();
    // Appearing away closes the link, so there is no client to post through. The letter is made
    // all the same, and it has no sent note yet because the relay has not said anything about it.
    ASSERT_FALSE(world.at(0).link().client());
    world.at(0).gifts().send(std::nullopt, "see you");
    EXPECT_FALSE(world.at(0).published().sentNote);
    ASSERT_EQ(world.at(0).published().outbox.entries.size(), 1u);
    // The letter's id must be in the outbox file already, so that it is still there if the program
    // stops before the link opens again.
    EXPECT_NE(fileText(Outbox::url(world.sides[0].folder.path())).find(world.at(0).published().outbox.entries[0].id),
              std::string::npos);
    world.setAway(0, false);
    world.pass(200);
    EXPECT_TRUE(world.at(0).published().outbox.entries.empty());
    ASSERT_EQ(world.at(1).published().keepsakes.items.size(), 1u);
    EXPECT_EQ(world.at(1).published().keepsakes.items[0].kind, Keepsake::Kind::letter);
}

TEST(Together, TheRelaysRefusalOfAPostDecidesWhetherItWaitsOrGoes) {
    struct Case {
        const char* limit;
        std::optional<Together::SentNote::Kind> note;
        std::size_t waiting;
    };
    // The limit named in the refusal decides. A full mailbox or a frame that is too big drops the
    // post, since trying again would not help; a rate limit keeps it. The daily limit also keeps
    // it but shows no note, which is why the expected note is optional.
    for (const Case& c : {Case{"items_waiting", Together::SentNote::Kind::full, 0},
                          Case{"member_rate", Together::SentNote::Kind::later, 1},
                          Case{"frame_bytes", Together::SentNote::Kind::notMade, 0},
                          Case{"pair_daily_bytes", std::nullopt, 1}}) {
        World world;
        for (auto& side : world.sides) side.begin();
        ASSERT_TRUE(world.pairAndMeet());
        ASSERT_TRUE(world.postUnanswered(0, std::nullopt, "hello")) << c.limit;
        // The relay refuses the post instead of keeping it.
        world.at(0).link().text(std::string(R"({"t":"error","code":"rate","limit":")") + c.limit + "\"}");
        const auto& sent = world.at(0).published().sentNote;
        // The note may be missing, so both sides are compared as optionals; reading its kind
        // directly would fail in the row that expects none.
        EXPECT_EQ(sent ? std::optional(sent->kind) : std::nullopt, c.note) << c.limit;
        EXPECT_EQ(world.at(0).published().outbox.entries.size(), c.waiting) << c.limit;
        // The file is read again as well as the published state. A dropped post left on disk would
        // be sent at the next start, and a waiting one missing there would be lost.
        EXPECT_EQ(Outbox::load(world.sides[0].folder.path())->entries().size(), c.waiting) << c.limit;
    }
}

TEST(Together, APostTheRelayCannotStoreNowIsTriedAgainAfterItsHint) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    ASSERT_TRUE(world.postUnanswered(0, std::nullopt, "hello"));
    // The relay's store is away: a refusal with no limit, and a hint of when to come back.
    world.at(0).link().text(R"({"t":"error","code":"unavailable","retry":60})");
    const auto& sent = world.at(0).published().sentNote;
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->kind, Together::SentNote::Kind::later);
    EXPECT_FALSE(world.at(0).gifts().outbox().inFlight()) << "a refused post must not hold back the others";
    // The hint is 60 seconds. After 30 the post must still be waiting, and another 31 make 61,
    // just past the hint, when it has been sent and has arrived.
    world.pass(30'000);
    EXPECT_FALSE(world.at(0).gifts().outbox().inFlight()) << "tried again before the hint";
    EXPECT_EQ(world.at(0).published().outbox.entries.size(), 1u);
    world.pass(31'000);
    EXPECT_TRUE(world.at(0).published().outbox.entries.empty());
    ASSERT_TRUE(world.at(0).published().sentNote);
    EXPECT_EQ(world.at(0).published().sentNote->kind, Together::SentNote::Kind::delivered);
    EXPECT_EQ(world.at(1).published().keepsakes.items.size(), 1u);
}

TEST(Together, UnpairingForgetsThePairAndPostsTheNotice) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    world.at(0).unpair();
    EXPECT_FALSE(world.at(0).published().paired);
    EXPECT_FALSE(std::filesystem::exists(PairFile::url(world.sides[0].folder.path())));
    ASSERT_FALSE(world.sides[0].host.posts.empty());
    EXPECT_EQ(world.sides[0].host.posts.front().route, "unpair");
    // The pair is forgotten at once, but the notice is counted as waiting until the relay answers
    // it. It is also kept in a file, which must be empty after the answer, or it would be posted
    // again.
    EXPECT_EQ(world.at(0).published().noticesWaiting, 1);
    world.answer(0);
    EXPECT_EQ(world.at(0).published().noticesWaiting, 0);
    EXPECT_TRUE(NoticeFile::load(world.sides[0].folder.path()).empty());
    // The partner hears of it over its link and forgets the pair too.
    world.pass(200);
    EXPECT_NE(world.at(1).published().partner, Shown::here);
}

TEST(Together, ASecondStartAndTheSameInputsTwiceChangeNothing) {
    World world;
    world.sides[0].begin();
    world.at(0).start();
    EXPECT_EQ(world.sides[0].host.networkWatches, 1);
    int notified = 0;
    // The hook is set after both starts, so it counts only what the repeated inputs cause. Equal
    // inputs must not publish again, or each refresh would redraw the screens for nothing.
    world.at(0).changed = [&] { ++notified; };
    world.at(0).link().setInputs(world.sides[0].inputs);
    EXPECT_EQ(notified, 0);
}

TEST(Together, TheTimerIsArmedForTheEarliestWakeAndNotSoonerThanFiftyMilliseconds) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    world.at(0).session().ask();
    ASSERT_TRUE(world.sides[0].host.timer);
    // The request runs out after askMs, so the timer may not be set later than that, though
    // something else may be due sooner. The lower bound of 50 milliseconds keeps a wake that is
    // already due from firing the timer without pause.
    EXPECT_GE(*world.sides[0].host.timer, 50);
    EXPECT_LE(*world.sides[0].host.timer, TogetherMode::askMs);
    World idle;
    idle.sides[0].begin();
    EXPECT_FALSE(idle.sides[0].host.timer) << "nothing due, no timer";
}

TEST(Together, ActionsThatNeedThePartnerSayNotDeliveredWithoutOne) {
    World world;
    world.sides[0].begin();
    world.at(0).session().ask();
    EXPECT_EQ(world.at(0).published().note, TogetherMode::Note::notDelivered);
    world.at(0).games().ask(GameRoom::Game::choice);
    EXPECT_TRUE(std::holds_alternative<GameRoom::Off>(world.at(0).published().game));
    world.at(0).gifts().send(std::string("rose"), "");
    ASSERT_TRUE(world.at(0).published().sentNote);
    EXPECT_EQ(world.at(0).published().sentNote->kind, Together::SentNote::Kind::notMade);
    // This is a copy, not a reference. A reference would follow the controller's state, and the
    // comparison below would hold whatever the call did.
    const auto before = world.at(0).published();
    world.at(0).gifts().send(std::string("unicorn"), "");
    EXPECT_EQ(world.at(0).published(), before) << "a gift that is not offered changes nothing";
}

TEST(Together, DeleteEverythingLeavesTheControllerIdleAndEmpty) {
    World world;
    for (auto& side : world.sides) side.begin();
    ASSERT_TRUE(world.pairAndMeet());
    // The files are removed before the controller is told. What is checked after that is its
    // memory: deleted() has to drop the pair, the pairing window, the keepsakes and the link.
    std::filesystem::remove_all(world.sides[0].folder.path() / "pairing");
    world.at(0).deleted();
    EXPECT_FALSE(world.at(0).published().paired);
    EXPECT_TRUE(std::holds_alternative<PairingWindow::Idle>(world.at(0).published().pairing));
    EXPECT_TRUE(world.at(0).published().keepsakes.items.empty());
    EXPECT_FALSE(world.at(0).link().client());
}

} // namespace
} // namespace pelorix::togethertest
