// The Together mode: requests and answers, shared scenes, the partner's touches and emotes, the
// budgets against floods, and hostile messages that must end in a defined state.
#include "Messages.h"
#include "together/TogetherMode.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelorix::together_mode_test {
namespace {

using test::acted;
using test::num;
using test::re;
using M = TogetherMode;
using Outputs = M::Outputs;

// Builds the expected output for a message the mode wants sent; without a second argument it has
// no fields.
M::Send send(std::string t, M::Fields fields = {}) {
    return {std::move(t), std::move(fields)};
}
// An answer carries the number of the request it replies to in "re", which is how the other side
// matches the two.
M::Send answer(std::string t, const std::string& n) {
    return {std::move(t), {{"re", JSONText::Value{n}}}};
}

// A mode that is on, reached by the partner's request.
M onMode(std::int64_t at = 0) {
    // The outputs of both calls are dropped, so a test starts with a mode that is on and has
    // already taken one request from its budget. EXPECT_TRUE is used because the ASSERT macros
    // cannot stand in a function that returns a value.
    M mode;
    mode.received(acted("together.ask", num('b', 1)), at, at);
    mode.answer(true, at);
    EXPECT_TRUE(mode.isOn());
    return mode;
}

// The delay puts the start 800 ms after the time the request was sent, so the tests below can move
// the start by changing that time alone.
const std::string sceneAsk = R"("scene":"greet","seed":77,"delay":800)";

TEST(TogetherMode, AskingAndTheAnswerTurnBothSidesOn) {
    M a;
    M b;
    const auto request = a.ask(true);
    ASSERT_EQ(request, send("together.ask"));
    // Given false, ask() offers nothing. The request above has not changed the phase yet; that
    // happens in sent().
    EXPECT_EQ(a.ask(false), std::nullopt);
    // The deadline is the time of sending plus 30 seconds: 1000 + 30000 = 31000. Until then the
    // open request blocks a second one.
    a.sent("together.ask", num('a', 1), 1000);
    EXPECT_EQ(a.phase(), (M::Phase{M::Asking{num('a', 1), 31000}}));
    EXPECT_EQ(a.ask(true), std::nullopt);

    // received() takes the time of sending on this side's clock and then the time of arrival. The
    // asked side counts from arrival, 1200 + 30000 = 31200, so its deadline is later than the
    // asker's 31000.
    EXPECT_EQ(b.received(test::onWire(*request, num('a', 1)), 1000, 1200), (Outputs{M::Note::asked}));
    EXPECT_EQ(b.phase(), (M::Phase{M::Asked{num('a', 1), 31200}}));
    EXPECT_EQ(b.nextWake(), 31200);
    const Outputs yes = b.answer(true, 2000);
    ASSERT_EQ(yes, (Outputs{answer("together.ok", num('a', 1)), M::Started{}}));
    EXPECT_TRUE(b.isOn());

    // The send comes before Started in the outputs, so yes[0] is the "ok" to pass on.
    EXPECT_EQ(a.received(test::onWire(std::get<M::Send>(yes[0]), num('b', 1)), 2000, 2100), (Outputs{M::Started{}}));
    EXPECT_TRUE(a.isOn());
    // Being on has no time limit; without a scene there is nothing to wake for.
    EXPECT_EQ(a.nextWake(), std::nullopt);

    // The side that ends it gets no note, while the partner is told with Note::ended.
    EXPECT_EQ(a.end(), (Outputs{send("together.end"), M::Stopped{}}));
    EXPECT_EQ(b.received(acted("together.end", num('a', 2)), 0, 2200), (Outputs{M::Stopped{}, M::Note::ended}));
    EXPECT_FALSE(b.isOn());
}

TEST(TogetherMode, RequestsCloseByDeadlineRefusalOrWithdrawal) {
    // An answer at the deadline is too late and sends nothing.
    M late;
    late.received(acted("together.ask", num('b', 1)), 0, 0);
    // The deadline belongs to the time after it: at exactly askMs the answer is refused, even
    // though no tick has closed the request yet.
    EXPECT_EQ(late.answer(true, M::askMs), (Outputs{M::Note::notSent}));
    EXPECT_FALSE(late.isOn());

    // No answer: the asking side gives up on its timer, the asked side closes silently.
    M asking;
    asking.sent("together.ask", num('a', 1), 0);
    EXPECT_EQ(asking.tick(29999), Outputs{});
    // The asking user is told that nobody answered. Below, the asked side gets Stopped without a
    // note.
    EXPECT_EQ(asking.tick(30000), (Outputs{M::Stopped{}, M::Note::noAnswer}));
    M asked;
    asked.received(acted("together.ask", num('b', 1)), 0, 0);
    EXPECT_EQ(asked.tick(30000), (Outputs{M::Stopped{}}));

    // Declined, and declining.
    M declined;
    declined.sent("together.ask", num('a', 1), 0);
    // A refusal that names another request is ignored, and the open one stays.
    EXPECT_EQ(declined.received(acted("together.no", num('b', 1), re(num('a', 9))), 0, 10), Outputs{});
    // The right refusal still counts at 40000, past the deadline of 30000, because no tick has
    // closed the request. An "ok" this late is treated differently, as a later test shows.
    EXPECT_EQ(declined.received(acted("together.no", num('b', 2), re(num('a', 1))), 0, 40000),
              (Outputs{M::Note::declined}));
    M declining;
    declining.received(acted("together.ask", num('b', 1)), 0, 0);
    // Ending while being asked is the same as declining: the partner gets "together.no" with the
    // number of its request.
    EXPECT_EQ(declining.end(), (Outputs{answer("together.no", num('b', 1))}));

    // The partner withdraws its request; this side's own request outlives a stray end.
    M withdrawn;
    withdrawn.received(acted("together.ask", num('b', 1)), 0, 0);
    EXPECT_EQ(withdrawn.received(acted("together.end", num('b', 2)), 0, 5), (Outputs{M::Stopped{}}));
    M own;
    own.sent("together.ask", num('a', 1), 0);
    // An "end" names no request, so it cannot be taken as an answer to this one; the request stays
    // open until a real answer or the deadline.
    EXPECT_EQ(own.received(acted("together.end", num('b', 2)), 0, 5), Outputs{});
    EXPECT_TRUE(std::holds_alternative<M::Asking>(own.phase()));
}

TEST(TogetherMode, CrossingRequestsTurnBothOnOnce) {
    M a;
    M b;
    a.sent("together.ask", num('a', 1), 0);
    b.sent("together.ask", num('b', 1), 0);
    // A request that arrives while this side is asking shows that both want the same, so it is
    // accepted without asking the user.
    const Outputs atA = a.received(acted("together.ask", num('b', 1)), 0, 10);
    const Outputs atB = b.received(acted("together.ask", num('a', 1)), 0, 10);
    EXPECT_EQ(atA, (Outputs{answer("together.ok", num('b', 1)), M::Started{}}));
    EXPECT_EQ(atB, (Outputs{answer("together.ok", num('a', 1)), M::Started{}}));
    // Each side's "ok" then finds the other already on.
    EXPECT_EQ(a.received(acted("together.ok", num('b', 2), re(num('a', 1))), 0, 20), Outputs{});
    EXPECT_TRUE(a.isOn() && b.isOn());
}

TEST(TogetherMode, AnOkForAnOlderRequestKeepsTheNewerOneOpenAndTellsThePartnerToEnd) {
    M mode;
    // The partner's "ok" is for request 1 while 2 is open. The partner now believes it is on, so
    // it is told to end, and request 2 keeps waiting for its own answer.
    mode.sent("together.ask", num('a', 2), 0);
    EXPECT_EQ(mode.received(acted("together.ok", num('b', 1), re(num('a', 1))), 0, 100),
              (Outputs{send("together.end")}));
    EXPECT_TRUE(std::holds_alternative<M::Asking>(mode.phase()));
    // The right answer after the deadline: given up, and the partner told to end.
    EXPECT_EQ(mode.received(acted("together.ok", num('b', 2), re(num('a', 2))), 0, 30000),
              (Outputs{M::Stopped{}, M::Note::noAnswer, send("together.end")}));
    // Paused while asking: the late acceptance is ended at once, without a budget.
    M paused;
    paused.sent("together.ask", num('a', 1), 0);
    paused.pause(true);
    EXPECT_EQ(paused.phase(), (M::Phase{M::Off{}}));
}

TEST(TogetherMode, TheBudgetsAbsorbAFloodOfRequestsAndReplies) {
    M mode;
    // A newer request replaces the open one, so the phase holds the third, with the deadline 3 +
    // 30000 = 30003.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(mode.received(acted("together.ask", num('b', i)), 0, i), (Outputs{M::Note::asked}));
    EXPECT_EQ(mode.phase(), (M::Phase{M::Asked{num('b', 3), 30003}}));
    // The budget of three is used up: the fourth is refused without a note to the user and does
    // not push out the third.
    EXPECT_EQ(mode.received(acted("together.ask", num('b', 4)), 0, 10),
              (Outputs{answer("together.no", num('b', 4))}));
    EXPECT_EQ(mode.phase(), (M::Phase{M::Asked{num('b', 3), 30003}}));
    // A token is back after a third of the span.
    EXPECT_EQ(mode.received(acted("together.ask", num('b', 5)), 0, 200010), (Outputs{M::Note::asked}));

    // Automatic replies: six a minute, then silence, whatever the partner sends.
    M off;
    int replies = 0;
    // These acceptances name nothing this side has asked for. Each reply is a single "end", so
    // adding up the output sizes counts the replies.
    for (int i = 1; i <= 20; ++i)
        replies += static_cast<int>(off.received(acted("together.ok", num('b', i), re(num('a', 1))), 0, 100).size());
    EXPECT_EQ(replies, M::repliesCapacity);
    // Six a minute means one token back every 60000 / 6 = 10000 ms, just enough for one more
    // reply.
    EXPECT_EQ(off.received(acted("together.ok", num('b', 99), re(num('a', 1))), 0, 100 + 10000),
              (Outputs{send("together.end")}));
}

TEST(TogetherMode, TouchesAndEmotesWithinTheirBudgets) {
    M mode = onMode();
    const auto touch = [&](int n, int count, std::int64_t at) {
        return mode.received(
            acted("touch", num('b', n), R"("zone":"head","gesture":"poke","count":)" + std::to_string(count)), 0, at);
    };
    // The budget is spent by the count in the touch and not by message: 5 + 3 leaves 4 of 12. The
    // next touch of 5 is dropped and costs nothing, so the 4 after it still fits and empties the
    // budget.
    EXPECT_EQ(touch(1, 5, 100), (Outputs{M::Felt{"poke", "head", 5}}));
    EXPECT_EQ(touch(2, 3, 100), (Outputs{M::Felt{"poke", "head", 3}}));
    EXPECT_EQ(touch(3, 5, 100), Outputs{}); // 4 left: dropped whole
    EXPECT_EQ(touch(4, 4, 100), (Outputs{M::Felt{"poke", "head", 4}}));
    EXPECT_EQ(touch(5, 1, 100), Outputs{});

    // Emotes pass although the touches are used up, so the two budgets are separate.
    for (int i = 0; i < M::emotesCapacity; ++i)
        EXPECT_EQ(mode.received(acted("emote", num('b', 10 + i), R"("emote":"wave")"), 0, 200),
                  (Outputs{M::Emote{"wave"}}));
    EXPECT_EQ(mode.received(acted("emote", num('b', 20), R"("emote":"wave")"), 0, 200), Outputs{});
    // A token takes 10000 / 6 = 1666.67 ms to come back. The integer division gives 1666, which is
    // just too early, so 1 is added.
    EXPECT_EQ(mode.received(acted("emote", num('b', 21), R"("emote":"heart")"), 0, 200 + 10000 / 6 + 1),
              (Outputs{M::Emote{"heart"}}));

    // Muted or paused: dropped, and no token spent.
    mode.mute(true);
    EXPECT_EQ(touch(6, 1, 50000), Outputs{});
    // The budget still carries the time of the last touches before muting, so the dropped one did
    // not reach it.
    EXPECT_EQ(mode.touches().last, 100);
    mode.mute(false);
    // The time from 100 to 50000 has refilled the budget, so a touch of 5 fits again.
    EXPECT_EQ(touch(7, 5, 50000), (Outputs{M::Felt{"poke", "head", 5}}));
}

// Hostile or stray messages while the mode is on: each gives exactly these outputs, leaves the
// mode on, and a touch afterwards is still felt.
TEST(TogetherMode, StrayAndUnknownMessagesWhileOnEndInADefinedState) {
    // The members are raw JSON added to the message, which lets a row carry values the mode itself
    // would not send.
    struct Row {
        const char* what;
        std::string t;
        std::string members;
        Outputs expected;
    };
    const std::string n = num('b', 50);
    // An empty list means the message is ignored. A request while on is answered "ok" again but
    // without a second Started, and an unknown scene is refused where an unknown emote is still
    // shown as an empty one.
    const std::vector<Row> rows = {
        {"ok naming nothing", "together.ok", re(num('a', 9)), {}},
        {"stray no", "together.no", re(num('a', 9)), {}},
        {"ask while on", "together.ask", "", {answer("together.ok", n)}},
        {"scene answer naming nothing", "scene.no", re(num('a', 9)), {}},
        {"scene cancel naming nothing", "scene.cancel", re(num('a', 9)), {}},
        {"scene ok", "scene.ok", re(num('a', 9)), {}},
        {"unknown scene", "scene.ask", R"("scene":"dance","seed":1,"delay":800)",
         {answer("scene.no", n), M::Note::update}},
        {"touch on an unknown zone", "touch", R"("zone":"wing","gesture":"poke","count":1)", {}},
        {"touch of an unknown gesture", "touch", R"("zone":"head","gesture":"hug","count":1)", {}},
        {"unknown emote", "emote", R"("emote":"wink")", {M::Emote{}, M::Note::update}},
        {"a message of another part", "game.ok", re(num('a', 9)), {}},
    };
    for (const Row& row : rows) {
        // A new mode for each row, because the update note is given once and the budgets run down;
        // a shared mode would make the rows depend on their order.
        M mode = onMode();
        EXPECT_EQ(mode.received(acted(row.t, n, row.members), 0, 100), row.expected) << row.what;
        EXPECT_TRUE(mode.isOn()) << row.what;
        // Staying on is not enough: this touch shows that the message before it did not block the
        // ones that follow.
        EXPECT_EQ(mode.received(acted("touch", num('b', 51), R"("zone":"paw","gesture":"pet","count":1)"), 0, 200),
                  (Outputs{M::Felt{"pet", "paw", 1}}))
            << row.what;
    }
    // The update note is given once in the value's life.
    M mode = onMode();
    mode.received(acted("emote", num('b', 1), R"("emote":"wink")"), 0, 1);
    EXPECT_EQ(mode.received(acted("emote", num('b', 2), R"("emote":"wink")"), 0, 2), (Outputs{M::Emote{}}));
    EXPECT_TRUE(mode.toldUpdate());
}

TEST(TogetherMode, TheLeadsSceneRunsOnItsOwnScheduleAndEnds) {
    M mode = onMode();
    // 4294967295 is 2^32 - 1, the largest seed allowed. One more, or a negative one, is refused
    // below, as is a scene name the mode does not know.
    const auto ask = mode.askScene("greet", 4294967295);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->fields.at("delay"), JSONText::Value{std::int64_t{800}});
    EXPECT_EQ(mode.askScene("dance", 1), std::nullopt);
    EXPECT_EQ(mode.askScene("greet", 4294967296), std::nullopt);
    EXPECT_EQ(mode.askScene("greet", -1), std::nullopt);
    // The scene is planned from the time of sending: start at 1000 + 800 = 1800, end 12000 ms
    // later at 13800. nextWake() names the start first and the end once the scene plays.
    mode.sentScene(*ask, num('a', 3), 1000);
    EXPECT_EQ(mode.askScene("tag", 1), std::nullopt); // one scene at a time
    EXPECT_EQ(mode.nextWake(), 1800);
    EXPECT_EQ(mode.tick(1799), Outputs{});
    EXPECT_EQ(mode.tick(1800), (Outputs{M::Play{"greet", 4294967295, M::Role::lead, 0}}));
    EXPECT_EQ(mode.nextWake(), 13800);
    EXPECT_EQ(mode.tick(13799), Outputs{});
    EXPECT_EQ(mode.tick(13800), (Outputs{M::StopScene{}}));
    EXPECT_EQ(mode.scene(), std::nullopt);

    // The partner's refusal before and after the start.
    mode.sentScene(*mode.askScene("tag", 2), num('a', 4), 20000);
    // The refusal at 20100 comes before the start at 20800. Nothing plays yet, so there is a note
    // but no StopScene.
    EXPECT_EQ(mode.received(acted("scene.no", num('b', 5), re(num('a', 4))), 0, 20100),
              (Outputs{M::Note::sceneDeclined}));
    mode.sentScene(*mode.askScene("tag", 2), num('a', 5), 30000);
    // The tick at 30800 starts the scene, so the cancel after it has to stop something and gives
    // StopScene before the note.
    mode.tick(30800);
    EXPECT_EQ(mode.received(acted("scene.cancel", num('b', 6), re(num('a', 5))), 0, 31000),
              (Outputs{M::StopScene{}, M::Note::sceneStopped}));
}

TEST(TogetherMode, ThePartnersSceneIsJoinedOnTimeLateOrNotAtAll) {
    struct Row {
        std::int64_t localAt;
        std::int64_t at;
        Outputs expected;
    };
    const std::string n = num('b', 7);
    // With localAt 10000 the start is 10800. Arriving before or exactly then gives just the "ok",
    // and the tick does the playing. At 12800 the scene is joined 2000 ms in, and one millisecond
    // later it is too late. The last row checks that an extreme sent time ends as too late too.
    const std::vector<Row> rows = {
        {10000, 10300, {answer("scene.ok", n)}},
        {10000, 10800, {answer("scene.ok", n)}},
        {10000, 12800, {answer("scene.ok", n), M::Play{"greet", 77, M::Role::follow, 2000}}},
        {10000, 12801, {answer("scene.cancel", n), M::Note::sceneDeclined}},
        {std::numeric_limits<std::int64_t>::min(), 0, {answer("scene.cancel", n), M::Note::sceneDeclined}},
    };
    for (const Row& row : rows) {
        M mode = onMode();
        EXPECT_EQ(mode.received(acted("scene.ask", n, sceneAsk), row.localAt, row.at), row.expected) << row.at;
    }
    // On time: the tick starts it at its start.
    M mode = onMode();
    mode.received(acted("scene.ask", n, sceneAsk), 10000, 10300);
    EXPECT_EQ(mode.tick(10800), (Outputs{M::Play{"greet", 77, M::Role::follow, 0}}));

    // A start far in the future from a partner's wild clock still plays soon.
    M wild = onMode();
    // Adding the delay to the largest int64 would overflow, so the start has to be limited before
    // it is used. The limit counts from arrival at 500, not from the partner's clock.
    wild.received(acted("scene.ask", n, sceneAsk), std::numeric_limits<std::int64_t>::max(), 500);
    EXPECT_EQ(wild.nextWake(), 500 + M::latestStartMs);
}

TEST(TogetherMode, CrossingSceneRequestsKeepTheOneWhoseNumberSortsFirst) {
    M a = onMode();
    M b = onMode();
    const auto askA = *a.askScene("spar", 1);
    const auto askB = *b.askScene("picnic", 2);
    // Both requests are on their way before either arrives, so each side holds a scene of its own
    // when the other's comes in.
    a.sentScene(askA, num('a', 1), 0);
    b.sentScene(askB, num('b', 1), 0);
    // a's number sorts first: b drops its own scene without output and accepts a's.
    EXPECT_EQ(b.received(test::onWire(askA, num('a', 1)), 0, 100), (Outputs{answer("scene.ok", num('a', 1))}));
    EXPECT_EQ(b.scene()->name, "spar");
    // a applies the same rule from the other side: its own number sorts first, so it refuses. Both
    // sides reach the same choice without another message.
    EXPECT_EQ(a.received(test::onWire(askB, num('b', 1)), 0, 100), (Outputs{answer("scene.no", num('b', 1))}));
    // b's refusal names a scene b no longer has, and a keeps its own.
    EXPECT_EQ(b.received(acted("scene.no", num('a', 2), re(num('b', 1))), 0, 150), Outputs{});
    EXPECT_EQ(a.scene()->name, "spar");
    EXPECT_EQ(a.tick(800), (Outputs{M::Play{"spar", 1, M::Role::lead, 0}}));
    // The start is 0 + 800, and b ticks at 900. The offset 100 is counted from the planned start,
    // which keeps a late follower in step with the lead.
    EXPECT_EQ(b.tick(900), (Outputs{M::Play{"spar", 1, M::Role::follow, 100}}));
}

TEST(TogetherMode, SceneRequestsAreRefusedWhenNotWantedOrTooMany) {
    M off;
    EXPECT_EQ(off.received(acted("scene.ask", num('b', 1), sceneAsk), 0, 0),
              (Outputs{answer("scene.no", num('b', 1))}));
    M muted = onMode();
    muted.mute(true);
    EXPECT_EQ(muted.received(acted("scene.ask", num('b', 1), sceneAsk), 0, 0),
              (Outputs{answer("scene.no", num('b', 1))}));

    M mode = onMode();
    // Each scene is cancelled right after it is accepted, so no open scene can be the reason for
    // the refusal below. The time stays at 0, so no token comes back either.
    for (int i = 1; i <= M::scenesCapacity; ++i) {
        const std::string n = num('b', i);
        EXPECT_EQ(mode.received(acted("scene.ask", n, sceneAsk), 0, 0), (Outputs{answer("scene.ok", n)}));
        mode.received(acted("scene.cancel", num('c', i), re(n)), 0, 0);
    }
    EXPECT_EQ(mode.received(acted("scene.ask", num('b', 9), sceneAsk), 0, 0),
              (Outputs{answer("scene.no", num('b', 9))}));
    // A running scene refuses every other.
    M running = onMode();
    // Sent at 0 and received at 1000, the scene is already 200 ms past its start and runs at once,
    // with no tick needed.
    running.received(acted("scene.ask", num('b', 5), sceneAsk), 0, 1000);
    // 'a' sorts before 'b', so this request would win if the two had merely crossed. Against a
    // scene that is already running the order no longer counts.
    EXPECT_EQ(running.received(acted("scene.ask", num('a', 1), sceneAsk), 0, 1000),
              (Outputs{answer("scene.no", num('a', 1))}));
}

TEST(TogetherMode, MutePauseAndThePartnerLeavingStopWhatRuns) {
    M muted = onMode();
    muted.received(acted("scene.ask", num('b', 1), sceneAsk), 0, 1000);
    // Muting stops the scene on both sides, here with StopScene and at the partner with
    // "scene.cancel", while the mode stays on.
    EXPECT_EQ(muted.mute(true), (Outputs{answer("scene.cancel", num('b', 1)), M::StopScene{}}));
    EXPECT_TRUE(muted.isOn());
    EXPECT_EQ(muted.mute(false), Outputs{});

    M paused = onMode();
    paused.received(acted("scene.ask", num('b', 1), sceneAsk), 0, 1000);
    // Pausing sends no separate "scene.cancel": the scene stops here first, and "together.end"
    // closes the whole mode for the partner.
    EXPECT_EQ(paused.pause(true), (Outputs{M::StopScene{}, send("together.end"), M::Stopped{}}));
    EXPECT_EQ(paused.ask(true), std::nullopt);
    // A paused mode refuses for the user, without a note. Lifting the pause below gives no output,
    // so the mode that was on does not start again by itself.
    EXPECT_EQ(paused.received(acted("together.ask", num('b', 2)), 0, 2000),
              (Outputs{answer("together.no", num('b', 2))}));
    EXPECT_EQ(paused.pause(false), Outputs{});

    M gone = onMode();
    // Nothing is sent, since the partner is no longer there to get it. The second call finds the
    // mode off and repeats neither output.
    EXPECT_EQ(gone.partnerGone(), (Outputs{M::Stopped{}, M::Note::partnerLeft}));
    EXPECT_EQ(gone.partnerGone(), Outputs{});
    M asking;
    asking.sent("together.ask", num('a', 1), 0);
    // The mode was not on yet, so leaving during a request gives the note without Stopped.
    EXPECT_EQ(asking.partnerGone(), (Outputs{M::Note::partnerLeft}));

    // The settings are filled in by position. With the first one true, a request is accepted on
    // arrival: Started comes straight away and Note::asked is left out.
    M autoAccept(M::Settings{true, false, false});
    EXPECT_EQ(autoAccept.received(acted("together.ask", num('b', 1)), 0, 0),
              (Outputs{answer("together.ok", num('b', 1)), M::Started{}}));
}

} // namespace
} // namespace pelorix::together_mode_test
