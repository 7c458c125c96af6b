/*
 * Follows two sides from a shared room to a saved pair, first at the level of the protocol and
 * then at that of the window. A flow takes the relay's texts and returns what to send, what to
 * show and how it ended; a window wraps this in user actions and times and returns effects for its
 * owner to carry out. The two fixtures carry out those outputs against a relay in memory until
 * nothing moves, so both sides really run against each other. Between them stand tests of the
 * smaller rules on consent, arming and repeated interruptions. Time is passed in as milliseconds,
 * so no test waits.
 */
#include "Hex.h"
#include "MemoryRelay.h"
#include "pairing/PairingWindow.h"
#include "pairing/SafetyCode.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Flow = PairingFlow;
using Window = PairingWindow;
using test::MemoryRelay;

// Two flows in one room of the memory relay; each text the relay says is handed to its flow and
// whatever a flow sends goes back to the relay, until nothing moves.
struct Room {
    MemoryRelay relay;
    Identity ids[2] = {Identity::generate(), Identity::generate()};
    // Built from the identities and the relay's tokens, which must therefore stay declared above.
    // The sides get different secrets.
    std::optional<Flow> flows[2] = {Flow::make(ids[0], relay.tokens[0], test::filled(32, 0xE0)),
                                    Flow::make(ids[1], relay.tokens[1], test::filled(32, 0xE1))};
    std::vector<Flow::Output> seen[2];

    // Records each output before acting on it, so seen holds the full history of a side in order,
    // including outputs that send nothing.
    void run(int side, const Flow::Outputs& outputs) {
        for (const auto& output : outputs) {
            seen[side].push_back(output);
            if (const auto* send = std::get_if<Flow::Send>(&output)) relay.roomText(side, send->text);
        }
    }
    void pump() {
        deliverRoom(
            relay, [&](int side) { run(side, flows[side]->opened()); },
            [&](int side, const std::string& text) { run(side, flows[side]->received(text)); });
    }
    void open() {
        relay.roomOpen(0);
        relay.roomOpen(1);
        pump();
    }
    std::optional<Flow::ShowCode> shown(int side) const {
        for (const auto& output : seen[side])
            if (const auto* show = std::get_if<Flow::ShowCode>(&output)) return *show;
        return std::nullopt;
    }
    // Consent must name the digest it is for, and here it is the flow's own. Another digest turns
    // a yes into a decline, as ComparingTakesNoTextButClosingOnes shows.
    Flow::Outputs confirm(int side) {
        const auto outputs = flows[side]->consent(true, flows[side]->digest());
        run(side, outputs);
        return outputs;
    }
    // The side's last output, for checking how it ended.
    const Flow::Output& last(int side) const { return seen[side].back(); }
};

TEST(PairingFlow, NeedsA32ByteTokenAndSecret) {
    const auto identity = Identity::generate();
    EXPECT_FALSE(Flow::make(identity, test::filled(31, 1), test::filled(32, 1)));
    EXPECT_FALSE(Flow::make(identity, test::filled(32, 1), test::filled(33, 1)));
    auto flow = Flow::make(identity, test::filled(32, 1), test::filled(32, 2));
    ASSERT_TRUE(flow);
    const Flow::Outputs hello{
        Flow::Send{R"({"t":"hello","v":1,"token":")" + WireBytes::base64url(test::filled(32, 1)) + "\"}"}};
    // Until the welcome arrives the hello may be asked for again and is the same each time, so a
    // reopened connection can repeat it. After the welcome opened returns nothing.
    EXPECT_EQ(flow->opened(), hello);
    EXPECT_EQ(flow->opened(), hello);
}

TEST(PairingFlow, BothSidesReachTheSameCodeAndPair) {
    Room room;
    room.open();
    const auto codeA = room.shown(0);
    const auto codeB = room.shown(1);
    ASSERT_TRUE(codeA && codeB);
    EXPECT_EQ(codeA->code, codeB->code);
    EXPECT_EQ(room.flows[0]->transcript(), room.flows[1]->transcript());
    EXPECT_EQ(room.flows[0]->digest(), room.flows[1]->digest());
    EXPECT_TRUE(SafetyCode::shown(codeA->code));
    EXPECT_EQ(room.flows[0]->opened(), Flow::Outputs{}); // welcomed already
    room.confirm(0);
    room.confirm(1);
    room.pump();
    const auto& pairedA = std::get<Flow::Paired>(room.last(0)).record;
    const auto& pairedB = std::get<Flow::Paired>(room.last(1)).record;
    EXPECT_EQ(pairedA.pair, pairedB.pair);
    // The id of the pair is derived from the transcript, which both sides hold alike, so neither
    // has to trust an id the other made up.
    EXPECT_EQ(pairedA.pair, Wire::pairId(room.flows[0]->transcript()));
    EXPECT_NE(pairedA.role, pairedB.role);
    // The records are crossed: each side stores the other's keys, not its own.
    EXPECT_EQ(pairedA.partnerSk, room.ids[1].sk());
    EXPECT_EQ(pairedB.partnerDk, room.ids[0].dk());
}

TEST(PairingFlow, ARevealThatDoesNotMatchTheCommitmentIsDeclined) {
    Room room;
    room.relay.roomHook = [](int to, std::string text) {
        // The hook sees the texts bound for both sides and changes only the reveal going to side
        // 1, so side 0 still follows the normal course.
        if (to == 1 && text.find("peer.reveal") != std::string::npos) {
            auto message =
                RelayMessage::decode(text, RelayCatalog::Sender::relay, RelayCatalog::Channel::room);
            Bytes r = *message->bytes("r");
            // One flipped bit is enough, because the reveal no longer fits the commitment sent
            // before it. The commitment is what stops a side from choosing its value after seeing
            // the other's.
            r[0] ^= 1;
            return RelayMessage::make("peer.reveal", {{"r", r}})->text();
        }
        return text;
    };
    room.open();
    EXPECT_FALSE(room.shown(1));
    const auto& seen = room.seen[1];
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], Flow::Output{Flow::Send{R"({"t":"decline"})"}});
    EXPECT_EQ(std::get<Flow::Closed>(seen[seen.size() - 1]).reason, "bad_reveal");
    EXPECT_TRUE(room.flows[1]->transcript().empty()); // nothing was derived from a false reveal
}

TEST(PairingFlow, APairedAnswerWithAForeignSignatureIsRefused) {
    Room room;
    const auto other = Identity::generate();
    room.relay.roomHook = [&](int to, std::string text) {
        if (to == 0 && text.find("\"paired\"") != std::string::npos) {
            auto message =
                RelayMessage::decode(text, RelayCatalog::Sender::relay, RelayCatalog::Channel::room);
            // A genuine signature in form, but by another key and over another digest. It decodes
            // normally and can be refused only by verifying it.
            const auto sig = *other.sign(Wire::confirmLayout(test::filled(32, 9)));
            return RelayMessage::make("paired", {{"pair", *message->bytes("pair")}, {"sig", sig}})->text();
        }
        return text;
    };
    room.open();
    room.confirm(0);
    room.confirm(1);
    room.pump();
    // The sides end differently, since each checks the "paired" text it receives itself: one
    // refuses the foreign signature while the other has already paired.
    EXPECT_EQ(room.last(0), Flow::Output{Flow::Closed{"interrupted"}});
    EXPECT_TRUE(std::holds_alternative<Flow::Paired>(room.last(1)));
}

TEST(PairingFlow, TextsOutOfPhaseInterrupt) {
    const auto identity = Identity::generate();
    const std::string commit = RelayMessage::make("peer.commit", {{"sk", test::filled(32, 1)},
                                                                  {"dk", test::filled(32, 2)},
                                                                  {"c", test::filled(32, 3)}})
                                   ->text();
    const std::string welcome = R"({"t":"welcome","role":"a","expires":60})";
    struct Case {
        std::vector<std::string> texts;
        std::string reason;
    };
    // Only the last text of a case is meant to end the flow; those before it bring the flow into
    // the right phase. An unexpected but valid text, an unreadable one and an unknown error code
    // all end as "interrupted", while "version" and "expired" keep their own reasons.
    const std::vector<Case> cases{
        {{commit}, "interrupted"},
        {{welcome, welcome}, "interrupted"},
        {{"not json"}, "interrupted"},
        {{R"({"t":"error","code":"version_unsupported"})"}, "version"},
        {{R"({"t":"error","code":"busy"})"}, "interrupted"},
        {{welcome, R"({"t":"closed","reason":"expired"})"}, "expired"},
        {{R"({"t":"closed","reason":"whatever"})"}, "interrupted"}, // not a catalogue reason: unreadable
    };
    for (const auto& c : cases) {
        auto flow = Flow::make(identity, test::filled(32, 1), test::filled(32, 2)).value();
        Flow::Outputs outputs;
        for (const auto& text : c.texts)
            outputs = flow.received(text);
        ASSERT_FALSE(outputs.empty());
        EXPECT_EQ(outputs.back(), Flow::Output{Flow::Closed{c.reason}}) << c.texts.back();
        EXPECT_EQ(flow.phase(), Flow::Phase::done);
        // A finished flow stays finished. Later texts and a cancel give no output, so an ending is
        // reported only once.
        EXPECT_TRUE(flow.received(welcome).empty());
        EXPECT_TRUE(flow.cancel().empty());
    }
}

TEST(PairingFlow, RefusesAPartnerWithOurOwnKeys) {
    const auto identity = Identity::generate();
    auto flow = Flow::make(identity, test::filled(32, 1), test::filled(32, 2)).value();
    flow.received(R"({"t":"welcome","role":"b","expires":60})");
    // Only the signing key is our own here and the other one differs, so a match in that one key
    // is enough to refuse. This keeps a side from being paired with its own mirrored messages.
    const auto mirrored = RelayMessage::make(
        "peer.commit", {{"sk", identity.sk()}, {"dk", test::filled(32, 2)}, {"c", test::filled(32, 3)}});
    EXPECT_EQ(flow.received(mirrored->text()), Flow::Outputs{Flow::Closed{"interrupted"}});
}

TEST(PairingFlow, ComparingTakesNoTextButClosingOnes) {
    Room room;
    room.open();
    // A copy of the flow in its comparing phase. Each case starts from such a copy, because the
    // one before it has ended its own.
    auto flow = *room.flows[0];
    EXPECT_EQ(flow.received(R"({"t":"closed","reason":"expired"})"), Flow::Outputs{Flow::Closed{"expired"}});
    flow = *room.flows[0];
    EXPECT_EQ(flow.received(R"({"t":"welcome","role":"a","expires":60})"),
              Flow::Outputs{Flow::Closed{"interrupted"}});
    flow = *room.flows[0];
    EXPECT_EQ(flow.consent(true, test::filled(32, 0)),
              (Flow::Outputs{Flow::Send{R"({"t":"decline"})"}, Flow::Closed{"declined"}}));
}

TEST(PairingFlow, CancelDeclinesOnlyOnceWelcomed) {
    const auto identity = Identity::generate();
    auto flow = Flow::make(identity, test::filled(32, 1), test::filled(32, 2)).value();
    // Before the welcome there is no room to leave, so the flow closes without sending a decline.
    EXPECT_EQ(flow.cancel(), Flow::Outputs{Flow::Closed{"declined"}});
    flow = Flow::make(identity, test::filled(32, 1), test::filled(32, 2)).value();
    flow.received(R"({"t":"welcome","role":"a","expires":60})");
    EXPECT_EQ(flow.cancel(), (Flow::Outputs{Flow::Send{R"({"t":"decline"})"}, Flow::Closed{"declined"}}));
    flow = Flow::make(identity, test::filled(32, 1), test::filled(32, 2)).value();
    // A lost connection is never answered with a decline, as there is nothing left to send it
    // over, and reporting the loss twice has no further effect.
    EXPECT_EQ(flow.connectionLost(), Flow::Outputs{Flow::Closed{"interrupted"}});
    EXPECT_TRUE(flow.connectionLost().empty());
}

TEST(ConsentGate, HoldsTwoLivePicturesForTenMinutes) {
    ConsentGate gate;
    const std::array<int, 4> code{1, 2, 3, 4};
    const Bytes digest = test::filled(32, 7);
    // An offer needs four numbers from 0 to 63 and a digest of 32 bytes. Refused offers leave no
    // entry and use up no id, so the first good one below gets id 1.
    EXPECT_FALSE(gate.offer(std::vector<int>{1, 2, 3}, digest, 0));
    EXPECT_FALSE(gate.offer(std::vector<int>{1, 2, 3, 64}, digest, 0));
    EXPECT_FALSE(gate.offer(code, test::filled(31, 7), 0));
    EXPECT_TRUE(gate.entries().empty());
    const auto first = gate.offer(code, digest, 1000);
    const auto second = gate.offer(code, digest, 1001);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(second->id, 2u);
    // Two entries are already live, so a third is refused rather than pushing out an older one.
    EXPECT_FALSE(gate.offer(code, digest, 1002));
    // An entry lives for 600000 ms and the end is exclusive: offered at 1000, it is there at
    // 600999 and gone at 601000.
    EXPECT_EQ(gate.code(*first, 600999), code);
    EXPECT_FALSE(gate.code(*first, 601000));
    // The first entry has just expired and its place is free again, while the second, offered at
    // 1001, lives one millisecond longer.
    const auto third = gate.offer(code, digest, 601000);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->id, 3u);
    EXPECT_FALSE(gate.decide(*second, true, 601001)); // expired: absent, and removed
    // Even with the clock at 0 the entry is not found, so the expired decision above removed it
    // and did not merely hide it.
    EXPECT_FALSE(gate.decide(*second, true, 0));
    EXPECT_EQ(gate.decide(*third, false, 601002), ConsentGate::Decision{});
    const auto fourth = gate.offer(code, digest, 700000);
    // A yes carries the digest it was offered with, ready to hand to the flow; a no gives an empty
    // decision.
    EXPECT_EQ(gate.decide(*fourth, true, 700001), (ConsentGate::Decision{true, digest}));
}

TEST(PairingGuards, ArmingRoomsAndEndings) {
    PairButtonArming arming;
    // The button arms 1000 ms after the window comes forward, so a click already under way cannot
    // confirm the pictures. Going back clears the time altogether rather than pausing it.
    arming.cameForward(5000);
    EXPECT_FALSE(arming.armed(5999));
    EXPECT_TRUE(arming.armed(6000));
    arming.wentBack();
    EXPECT_FALSE(arming.armed(9000));
    EXPECT_FALSE(arming.armsAt());

    InterruptedRooms rooms;
    EXPECT_FALSE(rooms.interrupted(0));
    // True means a second interruption within 24 hours. A day is 86400000 ms, so one at 0 still
    // counts at 86399999 but has dropped out at 86400000, where the count is 1 again.
    EXPECT_TRUE(rooms.interrupted(86399999));
    InterruptedRooms later;
    later.interrupted(0);
    EXPECT_FALSE(later.interrupted(86400000));
    EXPECT_EQ(later.count(86400000), 1u);

    // The second argument says whether the code had been shown. It changes the meaning of
    // "bad_signature", which then points to interference after the code, but not that of a decline
    // or an old version.
    EXPECT_EQ(PairingEnds::of("rate_limited", true), PairingEnd::busy);
    EXPECT_EQ(PairingEnds::of("bad_signature", false), PairingEnd::interrupted);
    EXPECT_EQ(PairingEnds::of("bad_signature", true), PairingEnd::cutAfterCode);
    EXPECT_EQ(PairingEnds::of("version", true), PairingEnd::needsUpdate);
    EXPECT_EQ(PairingEnds::of("declined", true), PairingEnd::declined);
}

// Two pairing windows, one inviting and one entering the code, through the memory relay.
struct Windows : ::testing::Test {
    MemoryRelay relay;
    Identity ids[2] = {Identity::generate(), Identity::generate()};
    Window windows[2];
    std::vector<Window::Effect> effects[2];
    std::optional<PairRecord> saved[2];

    // Carries out the effects in the order given. Those that are not sent, opened or saved, such
    // as ArmAt or Arrival, are only recorded for the tests to look at.
    void apply(int side, const Window::Effects& list) {
        for (const auto& effect : list) {
            effects[side].push_back(effect);
            if (const auto* send = std::get_if<Window::Send>(&effect))
                relay.roomText(side, send->text);
            else if (std::holds_alternative<Window::OpenRoom>(effect))
                relay.roomOpen(side);
            else if (const auto* save = std::get_if<Window::Save>(&effect))
                saved[side] = save->record;
        }
    }
    void pump(std::int64_t at) {
        deliverRoom(
            relay, [&](int side) { apply(side, windows[side].roomOpened(at)); },
            [&](int side, const std::string& text) { apply(side, windows[side].roomText(text, at)); });
    }
    // Invitation and redemption answered, both rooms opened, pictures shown at `at`.
    void toPictures(std::int64_t at) {
        const auto invite = windows[0].invite(false);
        ASSERT_EQ(invite.size(), 1u);
        // Answers count only for the current attempt, so the number is read from the effect:
        // windows[0] may have made attempts before. For windows[1] it is fixed at 1, so that
        // window must be new each time this runs.
        const auto attempt = std::get<Window::PostInvite>(invite[0]).attempt;
        apply(0, windows[0].inviteAnswered(attempt, 200, relay.code, relay.room, relay.tokens[0], ids[0],
                                           test::filled(32, 0xD0)));
        EXPECT_EQ(windows[0].state(), Window::State{Window::Invite{relay.code}});
        // Typed in lower case and with a hyphen, and sent on in the relay's own form, so a user
        // need not copy the code exactly.
        const auto redeem = windows[1].enter("7k3m-9qxr", false);
        ASSERT_EQ(redeem, (Window::Effects{Window::PostRedeem{relay.code, 1}}));
        apply(1,
              windows[1].redeemAnswered(1, 200, relay.room, relay.tokens[1], ids[1], test::filled(32, 0xD1)));
        pump(at);
        ASSERT_TRUE(std::holds_alternative<Window::Comparing>(windows[0].state()));
        ASSERT_TRUE(std::holds_alternative<Window::Comparing>(windows[1].state()));
    }
};

TEST_F(Windows, PairThroughTheRelayWithMatchingPictures) {
    toPictures(1000);
    EXPECT_EQ(windows[0].state(), windows[1].state());
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(windows[side].window(true, 2000), (Window::Effects{Window::ArmAt{3000}}));
        windows[side].armCheck(3000);
        EXPECT_TRUE(windows[side].armed());
        apply(side, windows[side].consent(true, 3000));
        // A yes alone saves nothing. The window waits as Confirmed until the relay brings the
        // other side's signature, and only then asks for the record to be saved.
        EXPECT_EQ(windows[side].state(), Window::State{Window::Confirmed{}});
    }
    pump(3100);
    ASSERT_TRUE(saved[0] && saved[1]);
    EXPECT_EQ(saved[0]->pair, saved[1]->pair);
    EXPECT_EQ(saved[0]->partnerSk, ids[1].sk());
    EXPECT_EQ(saved[1]->partnerSk, ids[0].sk());
    windows[0].saved(true);
    // Storing is up to the caller, and its result decides the ending: if the write failed, the
    // window must not claim to be paired.
    windows[1].saved(false);
    EXPECT_EQ(windows[0].state(), Window::State{Window::Paired{}});
    EXPECT_EQ(windows[1].state(), Window::State{Window::Ended{Window::Ending::failed}});
    EXPECT_FALSE(windows[0].inRoom());
    EXPECT_TRUE(windows[0].canStart());
    EXPECT_TRUE(windows[0].invite(true).empty());
    windows[0].forget();
    EXPECT_EQ(windows[0].state(), Window::State{Window::Idle{}});
}

TEST_F(Windows, PicturesWhileNotKeyArmOnlyAfterTheWindowComesForward) {
    toPictures(1000);
    const auto& shown = effects[1];
    ASSERT_GE(shown.size(), 2u);
    // The pictures arrived while the window was not key, so no arming time is set. They are
    // announced, but the button stays dead until the window comes forward.
    EXPECT_EQ(shown[shown.size() - 2], Window::Effect{Window::ArmAt{std::nullopt}});
    EXPECT_EQ(shown[shown.size() - 1], Window::Effect{Window::Arrival{true}});
    EXPECT_EQ(windows[1].window(true, 5000), (Window::Effects{Window::ArmAt{6000}}));
    // A yes 999 ms after the window came forward is a no.
    const auto early = windows[1].consent(true, 5999);
    ASSERT_GE(early.size(), 3u);
    EXPECT_EQ(early[0], Window::Effect{Window::Arrival{false}});
    EXPECT_EQ(early[1], Window::Effect{Window::Send{R"({"t":"decline"})"}});
    EXPECT_EQ(windows[1].state(), Window::State{Window::Ended{Window::Ending::declined}});
}

TEST_F(Windows, AYesAfterTheWindowWentBackIsANo) {
    toPictures(1000);
    windows[0].window(true, 1000);
    // The button would have armed at 2000, and going back at 1500 cancels that. The yes at 9000 is
    // therefore refused although far more than a second has passed.
    EXPECT_EQ(windows[0].window(false, 1500), (Window::Effects{Window::ArmAt{std::nullopt}}));
    EXPECT_FALSE(windows[0].armed());
    windows[0].consent(true, 9000);
    EXPECT_EQ(windows[0].state(), Window::State{Window::Ended{Window::Ending::declined}});
}

TEST_F(Windows, AYesAfterTenMinutesDeclines) {
    toPictures(1000);
    windows[0].window(true, 1000);
    // The pictures were shown at 1000 and expire at 601000, the very moment of this yes. The
    // button has been armed since 2000, so it is the age of the pictures that declines.
    apply(0, windows[0].consent(true, 601000));
    EXPECT_EQ(windows[0].state(), Window::State{Window::Ended{Window::Ending::declined}});
    pump(601001);
    // The relay closes the room for the other side too.
    EXPECT_EQ(windows[1].state(), Window::State{Window::Ended{Window::Ending::declined}});
}

TEST_F(Windows, RoomsCutAfterThePicturesWarnAboutInterference) {
    toPictures(1000);
    apply(0, windows[0].roomText(R"({"t":"closed","reason":"bad_signature"})", 2000));
    EXPECT_EQ(windows[0].state(), Window::State{Window::Ended{Window::Ending::cutAfterCode}});
    EXPECT_EQ(effects[0].back(), Window::Effect{Window::InterruptedToday{1}});
    EXPECT_FALSE(windows[0].interference());
    // A second room, cut the same way within the day.
    relay = MemoryRelay{};
    // Side 1 needs a new window because toPictures expects its first attempt. windows[0] is kept
    // on purpose, since it holds the count of interrupted rooms.
    windows[1] = Window{};
    toPictures(3000);
    // A plain loss of the connection counts like a bad signature once the pictures have been
    // shown, as either could be someone cutting in. The second one within a day raises the
    // warning.
    apply(0, windows[0].roomLost(4000));
    EXPECT_EQ(windows[0].state(), Window::State{Window::Ended{Window::Ending::cutAfterCode}});
    EXPECT_EQ(effects[0].back(), Window::Effect{Window::InterruptedToday{2}});
    EXPECT_TRUE(windows[0].interference());
}

TEST_F(Windows, AnswersMapToEndings) {
    Window window;
    // An empty code is refused on the spot: no request goes out and no attempt number is used up.
    EXPECT_TRUE(window.enter("", false).empty());
    EXPECT_EQ(window.state(), Window::State{Window::Ended{Window::Ending::wrongCode}});
    EXPECT_EQ(window.attempt(), 0);
    struct Case {
        bool invite;
        std::optional<int> status;
        bool complete;
        Window::Ending ending;
    };
    // The same status can mean different things: a 404 is a wrong code for the side entering it,
    // but a plain failure for the side inviting. A 200 that lacks the token is a failure as well.
    const std::vector<Case> cases{
        {true, 200, false, Window::Ending::failed},          {true, 503, true, Window::Ending::busy},
        {true, 426, true, Window::Ending::needsUpdate},      {true, 404, true, Window::Ending::failed},
        {false, 404, true, Window::Ending::wrongCode},       {false, 429, true, Window::Ending::busy},
        {false, std::nullopt, true, Window::Ending::failed}, {false, 200, false, Window::Ending::failed},
    };
    for (const auto& c : cases) {
        Window w;
        const std::optional<Bytes> token =
            c.complete ? std::optional<Bytes>(test::filled(32, 1)) : std::nullopt;
        if (c.invite) {
            w.invite(false);
            w.inviteAnswered(1, c.status, std::string("7K3M9QXR"), test::filled(32, 2), token, ids[0],
                             test::filled(32, 3));
        } else {
            w.enter("7K3M9QXR", false);
            w.redeemAnswered(1, c.status, test::filled(32, 2), token, ids[0], test::filled(32, 3));
        }
        EXPECT_EQ(w.state(), Window::State{Window::Ended{c.ending}})
            << c.invite << " " << c.status.value_or(0);
    }
}

TEST_F(Windows, StaleAnswersAndLateSavesAreIgnored) {
    Window window;
    window.invite(false);
    window.invite(false); // busy: nothing
    EXPECT_EQ(window.attempt(), 1);
    window.cancel();
    // Cancelling also raises the attempt number, so the answer to attempt 1 arrives as a stale one
    // and cannot open a room the user has given up.
    EXPECT_EQ(window.attempt(), 2);
    EXPECT_TRUE(window
                    .inviteAnswered(1, 200, std::string("7K3M9QXR"), test::filled(32, 2), test::filled(32, 1),
                                    ids[0], test::filled(32, 3))
                    .empty());
    EXPECT_EQ(window.state(), Window::State{Window::Idle{}});
    window.enter("7K3M9QXR", false);
    // Entering the code made this attempt 3. The failure of attempt 2 is ignored and the window
    // keeps working; only a failure of attempt 3 ends it.
    window.failed(2);
    EXPECT_TRUE(std::holds_alternative<Window::Working>(window.state()));
    window.failed(3);
    EXPECT_EQ(window.state(), Window::State{Window::Ended{Window::Ending::failed}});

    toPictures(1000);
    for (int side = 0; side < 2; ++side) {
        windows[side].window(true, 1000);
        apply(side, windows[side].consent(true, 2000));
    }
    pump(2100);
    ASSERT_TRUE(saved[0]);
    // The save has been asked for but not reported back. Cancelling here has no effects left to
    // give, and the late result must not turn an idle window into a paired one.
    const auto cancelled = windows[0].cancel();
    windows[0].saved(true);
    EXPECT_EQ(windows[0].state(), Window::State{Window::Idle{}});
    EXPECT_TRUE(cancelled.empty());
}

TEST_F(Windows, CancelWhileComparingDeclinesAndClosesTheRoom) {
    toPictures(1000);
    const auto out = windows[0].cancel();
    // The order matters: the decline has to go out before the room is closed. After that the
    // button is disarmed and the announcement withdrawn.
    EXPECT_EQ(out, (Window::Effects{Window::Send{R"({"t":"decline"})"}, Window::CloseRoom{},
                                    Window::ArmAt{std::nullopt}, Window::Arrival{false}}));
    EXPECT_EQ(windows[0].state(), Window::State{Window::Idle{}});
}

} // namespace
} // namespace pelorix
