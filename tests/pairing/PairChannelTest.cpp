/*
 * Plays two channels, one per role, against each other with no network between them: each call
 * takes a relay text or a frame and returns a list of outputs, which the tests compare whole or
 * carry to the other side by hand. A "ready" admits a channel, and with the partner present role a
 * then opens a handshake of two frames, after which sealed messages can pass. Kept posts and
 * unpairing need admission but no session. Since state builds up inside each channel, the order of
 * calls within a test is part of what it checks.
 */
#include "Hex.h"
#include "PairFixture.h"
#include "pairing/KeptSeal.h"
#include "pairing/PairChannel.h"
#include "pairing/Wire.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Channel = PairChannel;
using Bytes = std::vector<std::uint8_t>;

const Bytes ephemeralA = test::filled(32, 0x11);
const Bytes ephemeralB = test::filled(32, 0x22);

// The full output list for a refused input. Comparing against it also shows that nothing was sent
// along with the refusal; the one refusal here that does send something is checked output by
// output in BadItemsAreAcknowledgedOnlyWhenTheirIdFits.
Channel::Outputs dropped(std::string reason) {
    return {Channel::Event{Channel::Dropped{std::move(reason)}}};
}

// Leaves "keep" out altogether when none is given, so tests can tell a missing capacity from a
// stated one: ready(true, 4) gives {"t":"ready","here":true,"keep":4}.
std::string ready(bool here, std::optional<int> keep = std::nullopt) {
    std::string text = std::string(R"({"t":"ready","here":)") + (here ? "true" : "false");
    if (keep) text += ",\"keep\":" + std::to_string(*keep);
    return text + "}";
}

// Throws if the output is not a frame, and returns a reference into the output, so the list it
// came from must outlive the result.
const Bytes& frameOf(const Channel::Output& output) {
    return std::get<Channel::SendFrame>(output).frame;
}

// A message that post accepts. Its fixed time makes two letters with the same note equal, so an
// expected value can be built afresh.
PartnerMessage letter(const std::string& note) {
    return PartnerMessage::make("letter", {{"note", JSONText::Value{note}}, {"sent", JSONText::Value{std::int64_t{5}}}})
        .value();
}

// A message for the live session: seal takes it, while post refuses it even when there is
// capacity.
PartnerMessage emote() {
    return PartnerMessage::make("emote", {{"n", JSONText::Value{std::string("0001020304050607.0")}},
                                          {"at", JSONText::Value{std::int64_t{1}}},
                                          {"emote", JSONText::Value{std::string("wave")}}})
        .value();
}

// Each channel gets a record naming the other's public keys, plus its own identity. The fixture
// must stay declared first, because both channels are built from it.
struct Linked : ::testing::Test {
    test::PairFixture fixture;
    Channel a{fixture.recordOfA(), fixture.a};
    Channel b{fixture.recordOfB(), fixture.b};

    // Both admitted with the partner present, the handshake run to the end.
    void secure() {
        // Role b is made ready first so that it can take the opening frame; it waits and reports
        // only the event. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(b.received(ready(true, 4), ephemeralB).size(), 1u);
        const auto started = a.received(ready(true, 4), ephemeralA);
        ASSERT_EQ(started.size(), 2u);
        // Role b is secure as soon as it has answered, role a only once it has opened that answer,
        // so two frames are enough.
        const auto answered = b.receivedFrame(frameOf(started[1]), ephemeralB);
        ASSERT_EQ(answered.size(), 2u);
        EXPECT_EQ(answered[1], Channel::Output{Channel::Event{Channel::Secure{}}});
        EXPECT_EQ(a.receivedFrame(frameOf(answered[0]), ephemeralA),
                  (Channel::Outputs{Channel::Event{Channel::Secure{}}}));
        ASSERT_TRUE(a.isSecure() && b.isSecure());
    }

    // The id is computed from the sealed bytes and not taken from the sender: 32 hex digits, sent
    // as 16 bytes.
    std::string item(const std::string& sealedText) {
        // The relay turns a "post" into an "item" carrying the id of the sealed bytes.
        const auto post = RelayMessage::decode(sealedText, RelayCatalog::Sender::client, RelayCatalog::Channel::pair);
        const Bytes sealed = post->bytes("item").value();
        return RelayMessage::make("item", {{"id", WireBytes::fromHex(KeptSeal::id(sealed), 16).value()}, {"item", sealed}})
            ->text();
    }
};

TEST_F(Linked, AnswersEachChallengeBeforeReadyWithItsOwnSignature) {
    // A second challenge before "ready" is answered like the first. Checking each signature
    // against its own nonce shows that the first answer is not simply repeated.
    for (std::uint8_t fill : {1, 2}) {
        const Bytes nonce = test::filled(32, fill);
        const auto out = a.received(RelayMessage::make("challenge", {{"nonce", nonce}})->text(), ephemeralA);
        ASSERT_EQ(out.size(), 1u);
        const auto auth = RelayMessage::decode(std::get<Channel::Send>(out[0]).text, RelayCatalog::Sender::client,
                                               RelayCatalog::Channel::pair);
        ASSERT_TRUE(auth);
        EXPECT_EQ(auth->integer("v"), 1);
        EXPECT_EQ(auth->bytes("sk"), fixture.a.sk());
        EXPECT_TRUE(Wire::verify(fixture.a.sk(), *auth->bytes("sig"), Wire::authLayout(fixture.pair, nonce)));
    }
    // Answering a challenge does not admit the channel. Only "ready" does, and from then on a
    // challenge is refused.
    EXPECT_FALSE(a.admitted());
    a.received(ready(false), ephemeralA);
    EXPECT_EQ(a.received(RelayMessage::make("challenge", {{"nonce", test::filled(32, 3)}})->text(), ephemeralA),
              dropped("challenge"));
}

TEST_F(Linked, ReadyAdmitsOnceAndReadsTheKeptCapacity) {
    // A capacity of 0 reads the same as none at all, so keeps() is empty in both cases. The second
    // "ready" is dropped although it offers 3, which is why the other capacities are tried on
    // channels that are not admitted yet.
    EXPECT_EQ(a.received(ready(false, 0), ephemeralA),
              (Channel::Outputs{Channel::Event{Channel::Ready{false}}}));
    EXPECT_FALSE(a.keeps());
    EXPECT_EQ(a.received(ready(false, 3), ephemeralA), dropped("ready"));
    b.received(ready(false, 3), ephemeralB);
    EXPECT_EQ(b.keeps(), 3);
    Channel c{fixture.recordOfA(), fixture.a};
    c.received(ready(false), ephemeralA);
    EXPECT_FALSE(c.keeps());
}

TEST_F(Linked, RoleAStartsTheHandshakeRoleBWaits) {
    EXPECT_EQ(b.received(ready(true), ephemeralB), (Channel::Outputs{Channel::Event{Channel::Ready{true}}}));
    const auto out = a.received(ready(true), ephemeralA);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Channel::Output{Channel::Event{Channel::Ready{true}}});
    const Bytes& frame = frameOf(out[1]);
    // The opening frame is 50 bytes and starts with 1, 1. The second byte tells frame kinds apart:
    // RefusesFramesAndTextsOutOfPlace puts 3 there and gets as far as the check for a session.
    ASSERT_EQ(frame.size(), 50u);
    EXPECT_EQ(frame[0], 1);
    EXPECT_EQ(frame[1], 1);
    EXPECT_TRUE(a.handshaking());
}

TEST_F(Linked, MessagesTravelBothWaysInTheSession) {
    secure();
    const auto frame = a.seal(emote());
    ASSERT_TRUE(frame);
    EXPECT_EQ(b.receivedFrame(*frame, ephemeralB), (Channel::Outputs{Channel::Event{Channel::Message{emote()}}}));
    // The same frame again is a replay.
    EXPECT_EQ(b.receivedFrame(*frame, ephemeralB), dropped("replay"));
    const auto back = b.seal(emote());
    EXPECT_EQ(a.receivedFrame(*back, ephemeralA), (Channel::Outputs{Channel::Event{Channel::Message{emote()}}}));
    // Reordered: the later frame opens, the earlier one is then refused.
    const auto earlier = a.seal(emote());
    const auto later = a.seal(emote());
    // Opening the later frame moves the receiver past the earlier one, so a gap is accepted but
    // the skipped message is lost for good.
    EXPECT_EQ(b.receivedFrame(*later, ephemeralB).size(), 1u);
    EXPECT_EQ(b.receivedFrame(*earlier, ephemeralB), dropped("replay"));
}

TEST_F(Linked, AForgedAnswerKeepsThePendingHandshake) {
    b.received(ready(true), ephemeralB);
    const auto started = a.received(ready(true), ephemeralA);
    const auto answered = b.receivedFrame(frameOf(started[1]), ephemeralB);
    Bytes forged = frameOf(answered[0]);
    // The flipped bit lies behind the two leading bytes, so the frame still passes as an answer
    // and fails only at authentication.
    forged[20] ^= 1;
    EXPECT_EQ(a.receivedFrame(forged, ephemeralA), dropped("auth"));
    EXPECT_TRUE(a.handshaking());
    // The true answer still completes the handshake because the failed one left the pending state
    // untouched. If a bad frame cleared it, a single damaged answer would force a new handshake.
    EXPECT_EQ(a.receivedFrame(frameOf(answered[0]), ephemeralA),
              (Channel::Outputs{Channel::Event{Channel::Secure{}}}));
}

TEST_F(Linked, HandshakeFramesOfTheWrongRoleOrTime) {
    b.received(ready(true), ephemeralB);
    const auto started = a.received(ready(true), ephemeralA);
    // Each side is handed its own frame back: role a takes no opening and role b takes no answer,
    // whatever the state of the handshake.
    EXPECT_EQ(a.receivedFrame(frameOf(started[1]), ephemeralA), dropped("kind"));
    const auto answered = b.receivedFrame(frameOf(started[1]), ephemeralB);
    EXPECT_EQ(b.receivedFrame(frameOf(answered[0]), ephemeralB), dropped("kind"));
    // A second opening while secure is refused until a "peer" ends the session.
    EXPECT_EQ(b.receivedFrame(frameOf(started[1]), ephemeralB), dropped("hs1"));
    EXPECT_EQ(b.received(R"({"t":"peer","here":true})", ephemeralB),
              (Channel::Outputs{Channel::Event{Channel::PartnerHere{true}}}));
    // The "peer" text ended the session, so the very same opening is taken again and gives an
    // answer and a Secure event.
    EXPECT_EQ(b.receivedFrame(frameOf(started[1]), ephemeralB).size(), 2u);
}

TEST_F(Linked, PeerAwayEndsTheSession) {
    secure();
    EXPECT_EQ(a.received(R"({"t":"peer","here":false})", ephemeralA),
              (Channel::Outputs{Channel::Event{Channel::PartnerHere{false}}}));
    EXPECT_FALSE(a.isSecure());
    // Without a session seal returns nothing, so a message cannot leave unsealed.
    EXPECT_FALSE(a.seal(emote()));
}

TEST_F(Linked, RefusesFramesAndTextsOutOfPlace) {
    // Admission is checked before the content of the frame: these 90 zero bytes would not be a
    // valid frame either, yet the reason given is "not_admitted".
    EXPECT_EQ(b.receivedFrame(Bytes(90, 0), ephemeralB), dropped("not_admitted"));
    EXPECT_EQ(b.received(R"({"t":"peer","here":true})", ephemeralB), dropped("peer"));
    b.received(ready(false), ephemeralB);
    Bytes frame(90, 0);
    frame[0] = 1;
    frame[1] = 3;
    EXPECT_EQ(b.receivedFrame(frame, ephemeralB), dropped("no_session"));
    EXPECT_EQ(b.receivedFrame(Bytes{1}, ephemeralB), dropped("malformed"));
    EXPECT_EQ(b.received("{nope", ephemeralB), dropped("relay_message"));
    // A well-formed text that belongs to the pairing room. The catalogue is kept per channel, so
    // it is refused here just like broken JSON.
    EXPECT_EQ(b.received(R"({"t":"welcome","role":"a","expires":1})", ephemeralB), dropped("relay_message"));
    EXPECT_EQ(b.received(R"({"t":"error","code":"pair_unknown"})", ephemeralB),
              (Channel::Outputs{Channel::Event{Channel::CannotReach{}}}));
    EXPECT_EQ(b.received(R"({"t":"error","code":"version_unsupported","min":2})", ephemeralB),
              (Channel::Outputs{Channel::Event{Channel::VersionUnsupported{}}}));
    EXPECT_EQ(b.received(R"({"t":"error","code":"rate_limited","retry":30})", ephemeralB),
              (Channel::Outputs{Channel::Event{Channel::Refused{"rate_limited", std::nullopt, 30}}}));
}

TEST_F(Linked, KeptPostsNeedAdmissionAndCapacity) {
    EXPECT_FALSE(a.post(letter("hi"), ephemeralA));
    a.received(ready(false, 0), ephemeralA);
    EXPECT_FALSE(a.post(letter("hi"), ephemeralA));
    // A second "ready" would be dropped, so the channel has to be reset before it can be admitted
    // with another capacity.
    a.reset();
    // "keep" is what the relay can hold, not what it holds: a capacity of 1 takes post after post.
    a.received(ready(false, 1), ephemeralA);
    const auto first = a.post(letter("hi"), ephemeralA);
    // The same letter with other ephemeral bytes seals to other bytes and so gets another id.
    const auto second = a.post(letter("hi"), test::filled(32, 0x33));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->second, second->second);
    EXPECT_FALSE(a.post(emote(), ephemeralA));
}

TEST_F(Linked, DeliveredPostsOpenAndWaitForTheOwnersAcknowledgement) {
    a.received(ready(false, 4), ephemeralA);
    const auto posted = a.post(letter("see you"), ephemeralA).value();
    // Before admission the item is dropped without an acknowledgement, and the same item opens
    // normally once "ready" has come. Neither side needs the other to be present.
    EXPECT_EQ(b.received(item(posted.first), ephemeralB), dropped("item"));
    b.received(ready(false, 4), ephemeralB);
    const auto out = b.received(item(posted.first), ephemeralB);
    // A single output means that no "got" was sent with it. The caller sends the text from got()
    // itself, which leaves it time to store the message first.
    ASSERT_EQ(out.size(), 1u);
    const auto& kept = std::get<Channel::Kept>(std::get<Channel::Event>(out[0]));
    EXPECT_EQ(kept.id, posted.second);
    EXPECT_EQ(kept.message, letter("see you"));
    EXPECT_EQ(b.got(kept.id), R"({"t":"got","id":")" + posted.second + "\"}");
}

TEST_F(Linked, BadItemsAreAcknowledgedOnlyWhenTheirIdFits) {
    a.received(ready(false, 4), ephemeralA);
    b.received(ready(false, 4), ephemeralB);
    const auto posted = a.post(letter("x"), ephemeralA).value();
    auto text = item(posted.first);
    // One digit of the id is changed while the sealed bytes stay as they were, so the id computed
    // from them no longer fits. The item is dropped with no "got".
    const auto wrongId = text.replace(text.find(posted.second), 1, posted.second[0] == '0' ? "1" : "0");
    EXPECT_EQ(b.received(wrongId, ephemeralB), dropped("item_id"));
    // Sealed by someone who is not the partner: acknowledged, then dropped.
    test::PairFixture stranger;
    // This channel has the right pair and b's keys but a stranger's identity. Its post is
    // therefore addressed to b and carries a fitting id, yet does not open as coming from a.
    Channel other{PairRecord{fixture.pair, Wire::Role::a, fixture.b.sk(), fixture.b.dk()}, stranger.a};
    other.received(ready(false, 4), ephemeralA);
    const auto forged = other.post(letter("x"), ephemeralA).value();
    const auto out = b.received(item(forged.first), ephemeralB);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Channel::Output{Channel::Send{*b.got(forged.second)}});
    EXPECT_EQ(out[1], Channel::Output{Channel::Event{Channel::Dropped{"item_open"}}});
}

TEST_F(Linked, PostedAndGot) {
    const std::string posted = R"({"t":"posted","id":")" + std::string(32, 'b') + "\"}";
    EXPECT_EQ(a.received(posted, ephemeralA), dropped("posted"));
    a.received(ready(false), ephemeralA);
    EXPECT_EQ(a.received(posted, ephemeralA),
              (Channel::Outputs{Channel::Event{Channel::Posted{std::string(32, 'b')}}}));
    // The channel is admitted by now, so these are refused for the id alone: got takes exactly 32
    // hex digits, not 31, not 33, and no "g".
    EXPECT_FALSE(a.got(std::string(31, 'a')));
    EXPECT_FALSE(a.got(std::string(33, 'a')));
    EXPECT_FALSE(a.got(std::string(32, 'g')));
}

TEST_F(Linked, UnpairingIsSignedAndVerified) {
    EXPECT_FALSE(a.unpair(100));
    a.received(ready(false), ephemeralA);
    // The bound is 2^53 - 1, the largest value up to which each whole number survives in a JSON
    // reader that uses doubles. One more is refused.
    EXPECT_FALSE(a.unpair(9007199254740992u));
    EXPECT_TRUE(a.unpair(9007199254740991u));
    const auto unpair = RelayMessage::decode(*a.unpair(1700000000), RelayCatalog::Sender::client,
                                             RelayCatalog::Channel::pair);
    ASSERT_TRUE(unpair);
    const auto forward = [&](std::int64_t at, const Bytes& pair, const Bytes& sig) {
        return RelayMessage::make("unpaired", {{"pair", pair}, {"at", at}, {"sig", sig}})->text();
    };
    const Bytes sig = *unpair->bytes("sig");
    // Verified with or without admission.
    EXPECT_EQ(b.received(forward(1700000000, fixture.pair, sig), ephemeralB),
              (Channel::Outputs{Channel::Send{R"({"t":"seen"})"}, Channel::Event{Channel::PartnerUnpaired{1700000000}}}));
    // The signature covers both the time and the pair, so changing either one, even by a second,
    // makes the notice invalid.
    EXPECT_EQ(b.received(forward(1700000001, fixture.pair, sig), ephemeralB), dropped("unpaired"));
    EXPECT_EQ(b.received(forward(1700000000, test::filled(16, 1), sig), ephemeralB), dropped("unpaired"));
    // Our own signature is not the partner's.
    EXPECT_EQ(a.received(forward(1700000000, fixture.pair, sig), ephemeralA), dropped("unpaired"));
}

} // namespace
} // namespace pelorix
