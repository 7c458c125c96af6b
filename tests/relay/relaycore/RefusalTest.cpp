// What the relay core refuses, and how: the errors and close codes of the relay catalogue for
// malformed, oversized, forged, replayed and flooding input on both socket kinds and the routes.
#include "CoreHarness.h"

#include "pairing/KeptSeal.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::CoreHarness;
using relay::Connection;
using relay::RelayCore;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

// The signature covers the pair and the nonce given here, while v and the key travel beside it, so
// a test can bend one of them and leave the rest right. The results of make and sign are
// dereferenced unchecked: the arguments must be ones the catalogue accepts.
std::string authText(const Identity& id, const Bytes& pair, const Bytes& nonce, std::int64_t v = 1) {
    return RelayMessage::make("auth", {{"v", v}, {"sk", id.sk()}, {"sig", *id.sign(Wire::authLayout(pair, nonce))}})->text();
}

// Takes the nonce out of the relay's challenge, read the way a member would read it. The text has
// to be that challenge, since both optionals are dereferenced unchecked.
Bytes nonceOf(const std::string& text) {
    return *RelayMessage::decode(text, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair)->bytes("nonce");
}

// A pair the relay already knows, member 0 of role a.
struct KnownPair : ::testing::Test {
    CoreHarness h;
    Identity ids[2] = {Identity::generate(), Identity::generate()};
    Bytes pair = Crypto::randomBytes(16);
    std::string path = RelayCatalog::pairPath(pair);

    // The pair is written straight into the harness's store, so these tests start without a
    // pairing room. ids[0] is member 0 and ids[1] member 1, in the order addPair takes their keys.
    void SetUp() override { h.store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk()); }

    // Opens a socket on the pair's path, takes the challenge and answers it with the member's key.
    // The relay's reply is left unread: a caller either checks it with kinds or drains it with
    // texts before looking at what comes next.
    Connection admit(int member) {
        const Connection c = h.open(path);
        const auto challenge = h.texts(c);
        EXPECT_EQ(challenge.size(), 1u);
        h.text(c, authText(ids[member], pair, nonceOf(challenge.at(0))));
        return c;
    }
};

TEST_F(KnownPair, AuthenticationRefusalsCloseWithTheirCodes) {
    const Identity stranger = Identity::generate();
    const Bytes otherPair = Crypto::randomBytes(16);
    struct Case {
        const char* name;
        // A function, because the nonce to sign is known only once the case's socket has been
        // opened.
        std::function<std::string(const Bytes& nonce)> auth;
        std::string path;
        std::string error;
        int close;
    };
    // Each case gets one thing wrong and keeps the rest right. The unknown pair, for one, is
    // properly signed for its own path, so its refusal comes from the store not having it; the
    // newer version carries a good signature with v raised to 2.
    const Case cases[] = {
        {"unknown pair", [&](const Bytes& n) { return authText(ids[0], otherPair, n); }, RelayCatalog::pairPath(otherPair),
         "error:pair_unknown", 4004},
        {"not a member", [&](const Bytes& n) { return authText(stranger, pair, n); }, path, "error:bad_signature", 4002},
        {"signed over another nonce", [&](const Bytes&) { return authText(ids[0], pair, Bytes(32, 7)); }, path,
         "error:bad_signature", 4002},
        {"signed for another pair", [&](const Bytes& n) { return authText(ids[0], otherPair, n); }, path,
         "error:bad_signature", 4002},
        {"newer version", [&](const Bytes& n) { return authText(ids[0], pair, n, 2); }, path,
         "error:version_unsupported", 4010},
    };
    for (const auto& c : cases) {
        const Connection conn = h.open(c.path);
        const auto challenge = h.texts(conn);
        ASSERT_EQ(challenge.size(), 1u) << c.name;
        h.text(conn, c.auth(nonceOf(challenge[0])));
        EXPECT_EQ(h.kinds(conn), Strings{c.error}) << c.name;
        EXPECT_EQ(h.closedWith[conn], c.close) << c.name;
    }
}

// The nonce is what stops a recorded answer from working twice: the signature is right for the
// first socket's nonce and wrong for the second's, though pair, key and text are the same.
TEST_F(KnownPair, AReplayedAuthenticationIsRefused) {
    const Connection first = h.open(path);
    const Bytes nonce = nonceOf(h.texts(first).at(0));
    const std::string answer = authText(ids[0], pair, nonce);
    h.text(first, answer);
    EXPECT_EQ(h.kinds(first), Strings{"ready"});
    // The same answer on a new socket meets a new nonce.
    const Connection second = h.open(path);
    // Drains the second challenge, so the check below sees only the refusal.
    h.texts(second);
    h.text(second, answer);
    EXPECT_EQ(h.kinds(second), Strings{"error:bad_signature"});
    EXPECT_EQ(h.closedWith[second], 4002);
    // The failed attempt must not push the admitted socket off the link, as a true reconnection of
    // the same member would.
    EXPECT_FALSE(h.closedWith.contains(first));
}

// Walks one pair through its states: one member alone, an unauthenticated socket on the same path,
// both members present, and a frame over the size limit. The lurker stays open, so the delivery to
// b can also be checked for not reaching it.
TEST_F(KnownPair, FramesGoOnlyBetweenTheTwoAdmittedMembers) {
    const Connection a = admit(0);
    EXPECT_EQ(h.kinds(a), Strings{"ready"});
    // Alone on the link: nowhere to go.
    h.frame(a, Bytes(50, 1));
    EXPECT_EQ(h.kinds(a), Strings{"error:peer_offline"});
    // A socket that has not authenticated neither sends nor receives.
    const Connection lurker = h.open(path);
    h.texts(lurker);
    h.frame(lurker, Bytes(50, 2));
    EXPECT_EQ(h.kinds(lurker), Strings{"error:bad_request"});

    const Connection b = admit(1);
    EXPECT_EQ(h.kinds(b), Strings{"ready"});
    EXPECT_EQ(h.kinds(a), Strings{"peer"});
    h.frame(a, Bytes(1024, 3));
    ASSERT_EQ(h.out[b].size(), 1u);
    // 1024 bytes is the largest frame let through, and it arrives byte for byte; the 1025 bytes
    // further down are one too many.
    EXPECT_EQ(std::get<test::Frame>(h.out[b].front()).frame, Bytes(1024, 3));
    // Emptied, so that the later check on b speaks of the oversized frame alone.
    h.out[b].clear();
    EXPECT_TRUE(h.out[lurker].empty());

    // Too large: refused, and the socket stays.
    h.frame(a, Bytes(1025, 4));
    EXPECT_EQ(h.kinds(a), Strings{"error:frame_too_large"});
    EXPECT_TRUE(h.out[b].empty());
    EXPECT_FALSE(h.closedWith.contains(a));
}

// A member has one place on the link. The second admission of member 0 takes it over, the first
// socket is closed with 1000, and b's frames then go to the new socket.
TEST_F(KnownPair, AMemberReconnectingReplacesItsOldSocket) {
    const Connection a = admit(0);
    const Connection b = admit(1);
    h.texts(a);
    h.texts(b);
    const Connection again = admit(0);
    EXPECT_EQ(h.closedWith[a], 1000);
    EXPECT_EQ(h.kinds(again), Strings{"ready"});
    // The partner learns that a new session has to be made.
    EXPECT_EQ(h.kinds(b), Strings{"peer"});
    h.frame(b, Bytes(60, 9));
    ASSERT_EQ(h.out[again].size(), 1u);
    // The old socket's late close does not take the member off the link.
    h.close(a);
    // The place belongs to the socket now holding it. Were the late close counted against the
    // member, b would hear another "peer" and the live pair would drop from the count.
    EXPECT_TRUE(h.texts(b).empty());
    EXPECT_EQ(h.core.livePairs(), 1u);
}

// Two ways to be closed with 4008: too many invalid texts, and too many messages in one second.
// The test does not move the clock, so the texts of each part fall at one moment.
TEST_F(KnownPair, UnreadableTextsAndFloodsEndInAFloodingClose) {
    const Connection c = admit(0);
    h.texts(c);
    // A post of 2304 bytes is the largest text; one byte more is too large whatever it holds.
    h.text(c, std::string(RelayCatalog::maxItemTextBytes + 1, ' '));
    EXPECT_EQ(h.kinds(c), Strings{"error:frame_too_large"});
    // The oversized text was the first fault, so this loop brings the count to exactly
    // invalidLimit: with a limit of 10 it would send 9. The socket outlives that many, and one
    // fault more, the "{}", closes it. Odd rounds send readable JSON of an unknown type, even ones
    // no JSON at all; both are answered alike.
    for (int i = 1; i < RelayCore::invalidLimit; ++i) h.text(c, i % 2 ? "{\"t\":\"nope\"}" : "not json");
    EXPECT_EQ(h.kinds(c), Strings(RelayCore::invalidLimit - 1, "error:bad_request"));
    EXPECT_FALSE(h.closedWith.contains(c));
    h.text(c, "{}");
    EXPECT_EQ(h.closedWith[c], 4008);

    // Too many messages in a second: refused for rate, then closed.
    const Connection d = admit(1);
    h.texts(d);
    // The bound of 1000 only keeps the loop from running forever if the socket is never closed.
    for (int i = 0; i < 1000 && !h.closedWith.contains(d); ++i) h.text(d, "{\"t\":\"seen\"}");
    const auto kinds = h.kinds(d);
    ASSERT_FALSE(kinds.empty());
    // The "seen" texts let through before the limit drew no answer, so the rate refusal is the
    // first text in the queue.
    EXPECT_EQ(kinds.front(), "error:rate");
    EXPECT_EQ(h.closedWith[d], 4008);
}

// The socket belongs to member 0, so a notice on it has to carry member 0's signature; one by the
// partner's key is as good as none. The sender is cut off, b hears only that its partner left
// ("peer", not "unpaired"), and the stored pair shows no end.
TEST_F(KnownPair, ForgedUnpairingIsRefusedAndTheLinkGoesOn) {
    const Connection a = admit(0);
    const Connection b = admit(1);
    h.texts(a);
    h.texts(b);
    // The harness clock runs in milliseconds, signed times in seconds.
    const std::int64_t at = h.now / 1000;
    // Signed by the partner's key, not the sender's.
    h.text(a, RelayMessage::make("unpair", {{"at", at}, {"sig", *ids[1].sign(Wire::unpairLayout(pair, at))}})->text());
    EXPECT_EQ(h.kinds(a), Strings{"error:bad_signature"});
    EXPECT_EQ(h.closedWith[a], 4002);
    EXPECT_EQ(h.kinds(b), Strings{"peer"});
    EXPECT_TRUE(h.store.pair(WireBytes::hex(pair)).found());
    EXPECT_FALSE(h.store.pair(WireBytes::hex(pair)).value.endedBy);
}

// Items for an absent partner pile up to 64, and the next post is refused without closing the
// socket. An acknowledgement by the partner frees one place.
TEST_F(KnownPair, ItemsWaitUpToTheLimit) {
    const Connection a = admit(0);
    h.texts(a);
    const auto post = [](const Bytes& item) { return RelayMessage::make("post", {{"item", item}})->text(); };
    // Random contents make 64 different items; the same item posted twice would take up one place
    // only.
    for (int i = 0; i < 64; ++i) h.text(a, post(Crypto::randomBytes(120)));
    EXPECT_EQ(h.kinds(a), Strings(64, "posted"));
    h.text(a, post(Crypto::randomBytes(120)));
    EXPECT_EQ(h.kinds(a), Strings{"error:rate_limited"});
    // The partner acknowledges one; there is room again.
    const Connection b = admit(1);
    const auto arrived = h.texts(b);
    // 65 is "ready" and the 64 items, which is why the first item stands at index 1.
    ASSERT_EQ(arrived.size(), 65u);
    const auto first = RelayMessage::decode(arrived[1], RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
    h.text(b, RelayMessage::make("got", {{"id", *first->bytes("id")}})->text());
    h.text(a, post(Crypto::randomBytes(120)));
    // "peer" is b's arrival, which a had not read yet.
    EXPECT_EQ(h.kinds(a), (Strings{"peer", "posted"}));
}

// Two deadlines are at work: admitMs for authenticating, and quietMs of silence, after which a
// ping is sent and answerMs is left to react. The last one is also tried a millisecond early, so a
// comparison off by one shows.
TEST_F(KnownPair, SilentSocketsAreGivenUp) {
    const Connection idle = h.open(path);
    const Connection a = admit(0);
    const Connection b = admit(1);
    h.texts(a);
    h.texts(b);
    h.now += RelayCore::admitMs;
    h.tick();
    // Opened and never authenticated: closed.
    EXPECT_EQ(h.closedWith[idle], 1008);
    EXPECT_FALSE(h.closedWith.contains(a));
    h.frame(b, Bytes(50, 1)); // b keeps talking, a goes quiet
    // Drops b's frame from a's queue. Receiving it does not count as a having spoken, for a is
    // pinged all the same.
    h.out[a].clear();
    // The clock now stands quietMs after a's last word but only quietMs - admitMs after b's frame,
    // so a alone is pinged.
    h.now += RelayCore::quietMs - RelayCore::admitMs;
    h.tick();
    EXPECT_EQ(h.pinged, std::vector<Connection>{a});
    h.now += RelayCore::answerMs - 1;
    h.tick();
    EXPECT_FALSE(h.closedWith.contains(a));
    h.now += 1;
    h.tick();
    EXPECT_EQ(h.closedWith[a], 1008);
    EXPECT_EQ(h.kinds(b), Strings{"peer"});
}

// ---- pairing rooms ----

struct Room : ::testing::Test {
    CoreHarness h;
    Identity ids[2] = {Identity::generate(), Identity::generate()};
    // The secret each side commits to first and reveals later.
    Bytes r[2] = {Crypto::randomBytes(32), Crypto::randomBytes(32)};
    Connection conns[2]{};

    // Brings a room to the point where both sides have joined: ids[0] invites, and each side opens
    // the room's path and says hello with its own token. The welcomes are read only after both
    // joins, so the check also shows that the second arrival brought the first side no further
    // text.
    void SetUp() override {
        const auto room = h.room(ids[0]);
        ASSERT_TRUE(room);
        for (int s = 0; s < 2; ++s) {
            conns[s] = h.open(RelayCatalog::roomPath(room->id));
            h.text(conns[s], RelayMessage::make("hello", {{"v", std::int64_t{1}}, {"token", room->tokens[s]}})->text());
        }
        for (int s = 0; s < 2; ++s) ASSERT_EQ(h.kinds(conns[s]), Strings{"welcome"});
    }
    // The commitment binds the role, both keys and the secret r[s], with side 0 as role a. Passing
    // another identity gives a commitment that is sound in itself but made with the wrong keys.
    std::string commit(int s, const Identity& as) {
        const Wire::Role role = s == 0 ? Wire::Role::a : Wire::Role::b;
        return RelayMessage::make("commit", {{"sk", as.sk()}, {"dk", as.dk()},
                                             {"c", Wire::commitment(role, as.sk(), as.dk(), r[s])}})
            ->text();
    }
    std::string commit(int s) { return commit(s, ids[s]); }
    static std::string reveal(const Bytes& secret) { return RelayMessage::make("reveal", {{"r", secret}})->text(); }
    // Leaves both queues empty, which expectClosed and the checks after a reveal rely on.
    void bothCommit() {
        h.text(conns[0], commit(0));
        h.text(conns[1], commit(1));
        EXPECT_EQ(h.kinds(conns[0]), Strings{"peer.commit"});
        EXPECT_EQ(h.kinds(conns[1]), Strings{"peer.commit"});
    }
    // Wants the closing text to be the only one unread on either side, so a test first drains what
    // earlier steps brought. Both sides must hear the same reason, the offender included, both are
    // closed with 1000, and the room is no longer counted.
    void expectClosed(const std::string& reason) {
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(h.kinds(conns[s]), Strings{"closed:" + reason}) << s;
            EXPECT_EQ(h.closedWith[conns[s]], 1000);
        }
        EXPECT_EQ(h.core.rooms(), 0u);
    }
};

TEST_F(Room, ARevealThatDoesNotMatchItsCommitmentEndsTheRoom) {
    bothCommit();
    Bytes wrong = r[0];
    // A single flipped bit keeps the length right, so it is the comparison with the commitment
    // that has to refuse it.
    wrong[5] ^= 1;
    h.text(conns[0], reveal(wrong));
    expectClosed("bad_reveal");
}

// Side 1 has not committed yet. If side 0's secret went out now, side 1 could choose its own after
// seeing it, which is what committing first is there to rule out.
TEST_F(Room, ARevealBeforeThePartnersCommitmentEndsTheRoom) {
    h.text(conns[0], commit(0));
    // Takes "peer.commit" off side 1's queue, as expectClosed wants.
    h.kinds(conns[1]);
    h.text(conns[0], reveal(r[0]));
    expectClosed("interrupted");
}

// The second reveal is the right secret once more; it ends the room because it comes out of turn,
// hence "interrupted" and not "bad_reveal".
TEST_F(Room, ARevealSentTwiceEndsTheRoom) {
    bothCommit();
    h.text(conns[0], reveal(r[0]));
    EXPECT_EQ(h.kinds(conns[1]), Strings{"peer.reveal"});
    h.text(conns[0], reveal(r[0]));
    expectClosed("interrupted");
}

// The commitment matches the keys sent with it; what fails is that they are not those of ids[0],
// who signed the invite.
TEST_F(Room, TheInviterCommitsTheKeyThatSignedTheInvite) {
    h.text(conns[0], commit(0, Identity::generate()));
    expectClosed("bad_signature");
}

TEST_F(Room, AConfirmationSignedOverAnotherTranscriptEndsTheRoom) {
    bothCommit();
    h.text(conns[0], reveal(r[0]));
    h.text(conns[1], reveal(r[1]));
    h.kinds(conns[0]);
    h.kinds(conns[1]);
    // The right key signs 32 bytes of ones in place of the transcript hash, so the signature is
    // well formed but speaks of another exchange.
    h.text(conns[0], RelayMessage::make("confirm", {{"sig", *ids[0].sign(Wire::confirmLayout(Bytes(32, 1)))}})->text());
    expectClosed("bad_signature");
}

// Side 1 declines before anybody has committed, so no stage has to be reached first.
TEST_F(Room, ADeclineClosesTheRoomForBoth) {
    h.text(conns[1], RelayMessage::make("decline", {})->text());
    expectClosed("declined");
}

TEST_F(Room, AMemberLeavingInterruptsThePartner) {
    h.close(conns[0]);
    // Only the partner is checked, since the other socket is gone.
    EXPECT_EQ(h.kinds(conns[1]), Strings{"closed:interrupted"});
    EXPECT_EQ(h.core.rooms(), 0u);
}

TEST_F(Room, AnUnfinishedRoomExpires) {
    // SetUp does not move the clock, so this is one millisecond short of the room's lifetime; the
    // next millisecond ends it.
    h.now += RelayCore::roomSeconds * 1000 - 1;
    h.tick();
    EXPECT_EQ(h.core.rooms(), 1u);
    h.now += 1;
    h.tick();
    expectClosed("expired");
}

// Both sides hear "paired" only once the pair is kept; a pair whose room ended while it was being
// written, or whose write failed, is left nowhere.
TEST_F(Room, APairIsToldOnlyOnceItIsKept) {
    bothCommit();
    for (int s = 0; s < 2; ++s) h.text(conns[s], reveal(r[s]));
    h.kinds(conns[0]);
    h.kinds(conns[1]);
    // Builds the transcript from the four parts each side sent to the relay: its two keys, the
    // secret and the commitment. The confirmations are signed over the transcript's hash and the
    // pair id comes from that hash, so the test knows the id before the relay has told anyone.
    Wire::Side sides[2];
    for (int s = 0; s < 2; ++s) {
        const Wire::Role role = s == 0 ? Wire::Role::a : Wire::Role::b;
        sides[s] = Wire::Side{ids[s].sk(), ids[s].dk(), r[s], Wire::commitment(role, ids[s].sk(), ids[s].dk(), r[s])};
    }
    const Bytes transcript = Wire::transcriptHash(sides[0], sides[1]);
    const std::string pair = WireBytes::hex(Wire::pairId(transcript));
    // From here a write waits in h.writes until finishWrites, which stands for a store still at
    // work.
    h.holdWrites = true;
    for (int s = 0; s < 2; ++s)
        h.text(conns[s], RelayMessage::make("confirm", {{"sig", *ids[s].sign(Wire::confirmLayout(transcript))}})->text());
    EXPECT_TRUE(h.kinds(conns[0]).empty());
    EXPECT_TRUE(h.kinds(conns[1]).empty());
    // Two confirmations make one write, of one pair. Until it is done neither side has heard a
    // thing, not even that the partner confirmed.
    ASSERT_EQ(h.writes.size(), 1u);
    h.holdWrites = false;
    h.finishWrites();
    for (int s = 0; s < 2; ++s) EXPECT_EQ(h.kinds(conns[s]), Strings{"paired"}) << s;
    EXPECT_TRUE(h.store.pair(pair).found());
    EXPECT_EQ(h.core.rooms(), 0u);
}

// Runs a whole pairing with the write of the pair held back, then lets something go wrong before
// the write is made. In both cases the side that stays hears "interrupted", and the pair cannot be
// found in the store afterwards.
TEST(RelayPairing, APairWhoseRoomEndedOrWhoseWriteFailedIsNotKept) {
    struct Case {
        const char* name;
        bool leave;   // a member leaves while the pair is written
        bool failing; // the write fails
        Strings stayer;
    };
    const Case cases[] = {
        {"a member left", true, false, {"closed:interrupted"}},
        {"the store failed", false, true, {"closed:interrupted"}},
    };
    for (const auto& c : cases) {
        CoreHarness h;
        const Identity ids[2] = {Identity::generate(), Identity::generate()};
        h.holdWrites = true;
        // With the write held back pairByCode comes to its end without a finished pairing, so its
        // records are empty and the pair's id has to be read from the waiting write.
        const auto ended = h.pairByCode(ids);
        ASSERT_EQ(h.writes.size(), 1u) << c.name;
        ASSERT_EQ(h.writes[0].kind, relay::Write::Kind::addPair) << c.name;
        const std::string pair = h.writes[0].pair;
        EXPECT_FALSE(ended.records[0] || ended.records[1]) << c.name;
        // Collects the room's two sockets as those with a queue that were not closed. sides[1] is
        // the one that stays in either case.
        std::vector<Connection> sides;
        for (const auto& [connection, queue] : h.out)
            if (!h.closedWith.contains(connection)) sides.push_back(connection);
        ASSERT_EQ(sides.size(), 2u) << c.name;
        if (c.leave) h.close(sides[0]);
        h.holdWrites = false;
        // The failure is on only while the waiting write is made, so the checks after it read a
        // working store.
        h.store.failing = c.failing;
        h.finishWrites();
        h.store.failing = false;
        EXPECT_EQ(h.kinds(sides[1]), c.stayer) << c.name;
        EXPECT_FALSE(h.store.pair(pair).found()) << c.name;
        EXPECT_EQ(h.core.rooms(), 0u) << c.name;
    }
}

// ---- routes ----

TEST(RelayRoutes, InviteAndRedeemRefusals) {
    CoreHarness h;
    const Identity id = Identity::generate();
    // Joins status and body into one string, so that a refusal can be compared whole and an
    // accepted invite by its first three characters.
    const auto status = [&](const std::string& route, const std::string& body) {
        const auto answer = h.post(route, body);
        return NumberText::integerText(answer.status) + " " + answer.body;
    };
    // Sent twice unchanged: the signature is good both times, so the second is refused only for
    // having been used.
    const std::string fresh = h.inviteBody(id);
    EXPECT_EQ(status("invite", fresh).substr(0, 3), "200");
    EXPECT_EQ(status("invite", fresh), "400 {\"error\":\"bad_request\"}") << "replayed";
    // 301 seconds is one more than the five minutes by which a signed time may be off, in either
    // direction.
    EXPECT_EQ(status("invite", h.inviteBody(id, h.now / 1000 - 301)), "400 {\"error\":\"bad_request\"}") << "stale";
    EXPECT_EQ(status("invite", h.inviteBody(id, h.now / 1000 + 301)), "400 {\"error\":\"bad_request\"}") << "ahead";
    std::string forged = h.inviteBody(id);
    // Swapping in a different letter makes sure the text changes whatever stood there: an 'A'
    // becomes 'B', anything else 'A'.
    forged[forged.size() - 5] = forged[forged.size() - 5] == 'A' ? 'B' : 'A';
    EXPECT_EQ(status("invite", forged).substr(0, 3), "400");
    EXPECT_EQ(status("invite", "[]"), "400 {\"error\":\"bad_request\"}");
    EXPECT_EQ(status("invite", "{\"v\":1}"), "400 {\"error\":\"bad_request\"}");

    // Guessing codes: ten wrong guesses from one address, then the address is blocked for the hour.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(status("redeem", CoreHarness::redeemBody("0000000" + NumberText::integerText(i))),
                  "404 {\"error\":\"invite_unavailable\"}");
    // The eleventh guess. It is as wrong as the ten before, yet the answer is 429 and not 404, so
    // a blocked address learns nothing more about codes.
    const auto blocked = h.post("redeem", CoreHarness::redeemBody("00000000"));
    EXPECT_EQ(blocked.status, 429);
    EXPECT_NE(blocked.body.find("\"limit\":\"blocked\""), std::string::npos);
    ASSERT_TRUE(blocked.retrySeconds);
    EXPECT_GT(*blocked.retrySeconds, 0);
    // Another address is not.
    EXPECT_EQ(h.post("redeem", CoreHarness::redeemBody("00000000"), "198.51.100.7").status, 404);
}

TEST(RelayRoutes, InvitesPerAddressAreCounted) {
    CoreHarness h;
    // Each invite comes from a new identity, so the count that refuses the twenty-first is the
    // address's and not an identity's.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(h.post("invite", h.inviteBody(Identity::generate())).status, 200);
    const auto refused = h.post("invite", h.inviteBody(Identity::generate()));
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("address_invites"), std::string::npos);

    // Settings with a fixed code and lenient limits: 30 invites, 10 past the count above, are let
    // through and each gets the configured code, which can then be redeemed.
    CoreHarness lenient(relay::Settings{std::string("7K3M9QXR"), relay::Limits::lenient()});
    for (int i = 0; i < 30; ++i) {
        const auto answer = lenient.post("invite", lenient.inviteBody(Identity::generate()));
        ASSERT_EQ(answer.status, 200);
        EXPECT_EQ(std::get<std::string>(RelayMessage::response("invite", answer.body)->at("code")), "7K3M9QXR");
    }
    EXPECT_EQ(lenient.post("redeem", CoreHarness::redeemBody("7K3M9QXR")).status, 200);
}

// Counts as the one store of several relay processes: each count adds and checks in one step.
struct CountsOfAllProcesses : relay::SharedCounts {
    // Counts stay until cleared: a new window does not start them afresh, so a test clears them
    // itself.
    std::map<std::string, std::int64_t> used;
    relay::Read<std::optional<std::int64_t>> count(const std::string& key, std::int64_t limit, std::int64_t window,
                                                   std::int64_t now, bool add) override {
        std::int64_t& n = used[key];
        // A count at its limit is refused before anything is added, and the refusal carries the
        // time left in the window: at now = 130 with window = 60 that is 120 + 60 - 130 = 50.
        // Passing is told by an empty value. Both are Outcome::done, since the store did answer.
        // With add false the count is only looked at.
        if (n >= limit) return {relay::Outcome::done, now / window * window + window - now};
        if (add) ++n;
        return {relay::Outcome::done, std::nullopt};
    }
};

// Over a shared store, invites and redemptions are answered once their work off the loop is done.
// Requests under way together still get no more than a limit lets through.
TEST(RelayRoutes, RequestsUnderWayTogetherKeepToTheLimits) {
    // Three requests are posted before the work of any is done, and each case sets one limit to 1
    // with the others lenient. The first request takes the one place; the other two must be
    // refused although none had been answered when they were asked.
    CountsOfAllProcesses counts;
    struct Case {
        const char* name;
        relay::Limits limits;
        const char* route;
        std::vector<std::string> expected; // the answers' statuses and errors, in the order asked
    };
    relay::Limits globalInvites = relay::Limits::lenient();
    globalInvites.globalInvitesPerMinute = 1;
    relay::Limits rooms = relay::Limits::lenient();
    rooms.maxRooms = 1;
    relay::Limits globalRedeems = relay::Limits::lenient();
    globalRedeems.globalRedeemsPerMinute = 1;
    // The first redemption fails with 404, for there is no such invite, and still uses up the
    // global count of one; hence 429 for the next two.
    const Case cases[] = {
        {"global invites", globalInvites, "invite", {"200", "429 global_invites", "429 global_invites"}},
        {"rooms", rooms, "invite", {"200", "503 busy", "503 busy"}},
        {"global redeems", globalRedeems, "redeem", {"404 invite_unavailable", "429 global_redeems", "429 global_redeems"}},
    };
    for (const Case& c : cases) {
        // counts outlives the cases, so what an earlier one used would otherwise be charged to
        // this one.
        counts.used.clear();
        relay::Settings settings;
        settings.limits = c.limits;
        settings.shared = &counts;
        settings.offLoop = true;
        CoreHarness h(settings);
        std::vector<std::uint64_t> tickets;
        for (int i = 0; i < 3; ++i) {
            const auto answer = h.post(c.route, std::string(c.route) == "invite"
                                                    ? h.inviteBody(Identity::generate())
                                                    : CoreHarness::redeemBody("0000000" + NumberText::integerText(i)));
            // later is a ticket: the answer follows under that number in h.answers once the work
            // is done.
            ASSERT_TRUE(answer.later) << c.name;
            tickets.push_back(*answer.later);
        }
        EXPECT_TRUE(h.answers.empty()) << c.name << ": answered before the store was asked";
        // Carries out the work asked for, with counts as the shared store; from here on each
        // ticket should have its answer.
        h.doAsked(counts);
        std::vector<std::string> got;
        for (const auto ticket : tickets) {
            const auto answer = h.answers.find(ticket);
            if (answer == h.answers.end()) {
                got.push_back("unanswered");
                continue;
            }
            std::string said = NumberText::integerText(answer->second.status);
            if (answer->second.status != 200) {
                // Both labels are 9 characters long, quotes and colon included, so + 9 lands on
                // the value's first character: in {"error":"busy"} the label starts at 1 and the
                // value runs from 10 to the next quote. A limit's name says more than the error
                // and is preferred where there is one.
                const std::size_t limit = answer->second.body.find("\"limit\":\"");
                const std::size_t error = answer->second.body.find("\"error\":\"") + 9;
                const std::size_t from = limit != std::string::npos ? limit + 9 : error;
                said += " " + answer->second.body.substr(from, answer->second.body.find('"', from) - from);
            }
            got.push_back(said);
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // The one accepted invite leaves one room, the refused ones none; the redemptions here
        // open none.
        EXPECT_EQ(h.core.rooms(), std::string(c.route) == "invite" ? 1u : 0u) << c.name;
    }
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

TEST(RelayDailyBytes, APairsFramesStopAtItsDailyBudgetUntilTheNextDay) {
    relay::Settings settings;
    // The budget belongs to the pair, not to a member: 1024 bytes from each side make 2048, which
    // just fits, and the single byte after that is refused.
    settings.limits.pairDailyBytes = 2048;
    CoreHarness h(settings);
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    h.store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
    relay::Connection conns[2];
    for (int m = 0; m < 2; ++m) {
        conns[m] = h.open(RelayCatalog::pairPath(pair));
        h.text(conns[m], authText(ids[m], pair, nonceOf(h.texts(conns[m]).at(0))));
    }
    h.texts(conns[0]);
    h.frame(conns[0], Bytes(1024, 1));
    h.frame(conns[1], Bytes(1024, 2));
    h.frame(conns[0], Bytes(1, 3));
    const auto refused = h.texts(conns[0]);
    ASSERT_EQ(refused.size(), 1u);
    const auto error = RelayMessage::decode(refused[0], RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
    EXPECT_EQ(error->string("code"), "daily_limit");
    EXPECT_EQ(error->string("limit"), "pair_daily_bytes");
    EXPECT_GT(error->integer("retry").value_or(0), 0);
    // Leaving and coming back does not reset the count.
    h.close(conns[1]);
    conns[1] = h.open(RelayCatalog::pairPath(pair));
    h.text(conns[1], authText(ids[1], pair, nonceOf(h.texts(conns[1]).at(0))));
    // Takes off what the partner's leaving and return told this side, so only the refusal is left
    // below.
    h.texts(conns[0]);
    h.frame(conns[0], Bytes(1, 3));
    EXPECT_EQ(h.kinds(conns[0]), std::vector<std::string>{"error:daily_limit"});
    // 86,400,000 ms is one day, so the clock lands in the next day whatever hour it was.
    h.now += 86'400'000;
    // Drops what the reconnection brought, leaving the one frame to count.
    h.out[conns[1]].clear();
    h.frame(conns[0], Bytes(1, 3));
    EXPECT_EQ(h.out[conns[1]].size(), 1u);
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

// The signed time of an invite may lie up to five minutes ahead; its signature must stay refused as
// a replay for as long as that time would still be taken.
TEST(RelayRoutes, AnInvitesSignatureStaysSpentWhileItsTimeIsStillTaken) {
    CoreHarness h;
    const Identity id = Identity::generate();
    // Spent signatures are forgotten on the minute: one falls exactly on the last second taken.
    h.now = 1'700'006'400'000;
    const std::int64_t start = h.now;
    // Signed 300 s ahead, the furthest still taken. That time is good until it is 300 s old, which
    // is 600 s after start, and the replay guard has to remember the signature that long.
    const std::string ahead = h.inviteBody(id, start / 1000 + RelayCore::clockSkewSeconds);
    ASSERT_EQ(h.post("invite", ahead).status, 200);
    struct Case {
        std::int64_t afterSeconds;
        int status;
    };
    // 600 s on, the signed time is exactly five minutes old: still taken, so only the replay guard refuses it.
    for (const Case c : {Case{1, 400}, Case{300, 400}, Case{599, 400}, Case{600, 400}, Case{601, 400}}) {
        h.now = start + c.afterSeconds * 1000;
        // The tick gives the relay its chance to forget spent signatures; without it, one dropped
        // too early would go unnoticed here. At 601 s the signed time itself is too old, so the
        // answer is 400 whether or not the signature is still remembered.
        h.tick();
        EXPECT_EQ(h.post("invite", ahead).status, c.status) << c.afterSeconds;
    }
    // A fresh signature of the same identity is a new invite.
    EXPECT_EQ(h.post("invite", h.inviteBody(id)).status, 200);
}

TEST(RelayRoutes, AddressesAreCountedPerSlash64ForIPv6) {
    CoreHarness h;
    // The hosts ::1 to ::20 share one /64 and send one invite each, so the limit of 20 is reached
    // only if they are counted as one address.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(h.post("invite", h.inviteBody(Identity::generate()), "2001:db8:1:2::" + NumberText::integerText(i + 1)).status,
                  200);
    // Another host of the same /64, even written in full: the same address for the limits.
    const auto refused = h.post("invite", h.inviteBody(Identity::generate()), "2001:0db8:0001:0002:ffff:0:0:9");
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("address_invites"), std::string::npos);
    // The neighbouring /64 and an IPv4 address have counts of their own.
    EXPECT_EQ(h.post("invite", h.inviteBody(Identity::generate()), "2001:db8:1:3::1").status, 200);
    EXPECT_EQ(h.post("invite", h.inviteBody(Identity::generate()), "192.0.2.9").status, 200);
}

TEST(RelayRoutes, AnUnpairNoticeMayBeDatedUpToFiveMinutesAhead) {
    struct Case {
        std::int64_t ahead;
        int status;
    };
    // A notice dated a day back is taken; ahead, 300 s are taken and 301 s refused. Each case has
    // its own harness, since an unpairing that went through would change the stored pair for the
    // next.
    for (const Case c : {Case{-86400, 200}, Case{RelayCore::clockSkewSeconds, 200}, Case{RelayCore::clockSkewSeconds + 1, 400}}) {
        CoreHarness h;
        const Identity ids[2] = {Identity::generate(), Identity::generate()};
        const Bytes pair = Crypto::randomBytes(16);
        h.store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
        const std::int64_t at = h.now / 1000 + c.ahead;
        const auto body = RelayMessage::request(
            "unpair", {{"v", std::int64_t{1}}, {"pair", pair}, {"sk", ids[0].sk()}, {"at", at},
                       {"sig", *ids[0].sign(Wire::unpairLayout(pair, static_cast<std::uint64_t>(at)))}});
        EXPECT_EQ(h.post("unpair", *body).status, c.status) << c.ahead;
        // endedBy must be set exactly when the answer was 200: a refused notice leaves no trace on
        // the pair.
        EXPECT_EQ(h.store.pair(WireBytes::hex(pair)).value.endedBy.has_value(), c.status == 200) << c.ahead;
    }
}

// The same two keys pair, one ends the pairing, and they pair again a year later: the first
// pairing's signed notice, however it is sent again, never ends the second one. The notice is
// signed over the pair id, and a new pairing has a new id (both sides' reveals are fresh).
TEST(RelayRoutes, AnOldUnpairNoticeCannotEndALaterPairOfTheSameKeys) {
    CoreHarness h;
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const auto first = h.pairByCode(ids);
    ASSERT_TRUE(first.records[0] && first.records[1]);
    const Bytes oldPair = first.records[0]->pair;
    const std::int64_t at = h.now / 1000;
    const Bytes sig = *ids[0].sign(Wire::unpairLayout(oldPair, static_cast<std::uint64_t>(at)));
    // Puts the given pair id in the request but keeps the signature made over the old one.
    const auto notice = [&](const Bytes& pair) {
        return *RelayMessage::request("unpair", {{"v", std::int64_t{1}}, {"pair", pair}, {"sk", ids[0].sk()},
                                                 {"at", at}, {"sig", sig}});
    };
    ASSERT_EQ(h.post("unpair", notice(oldPair)).status, 200);

    // LL keeps the product in 64 bits: 365 * 86400 * 1000 is 31,536,000,000, too big for a 32-bit
    // int.
    h.now += 365LL * 86400 * 1000;
    const auto second = h.pairByCode(ids);
    ASSERT_TRUE(second.records[0] && second.records[1]);
    const Bytes newPair = second.records[0]->pair;
    ASSERT_NE(newPair, oldPair);
    // Sent to the new pair, or to the old one again, over the route.
    EXPECT_EQ(h.post("unpair", notice(newPair)).status, 400);
    // What this answers is left open; what matters is the check at the end that the second pair
    // has not ended.
    h.post("unpair", notice(oldPair));
    // Sent on the new pair's link by its member.
    const Connection c = h.open(RelayCatalog::pairPath(newPair));
    // Member 0 authenticates properly on the new pair, so the signature over the old id is the one
    // thing wrong with the notice.
    h.text(c, authText(ids[0], newPair, nonceOf(h.texts(c).at(0))));
    h.texts(c);
    h.text(c, RelayMessage::make("unpair", {{"at", at}, {"sig", sig}})->text());
    EXPECT_EQ(h.kinds(c), Strings{"error:bad_signature"});
    const auto stored = h.store.pair(WireBytes::hex(newPair));
    ASSERT_TRUE(stored.found());
    EXPECT_FALSE(stored.value.endedBy.has_value());
}

// A count of the limits table: so many are let through in a window, the next is refused with its
// limit name, another key is not, and the next window starts afresh.
TEST(RelayLimits, SocketsPerAddressAndDailyItemsPerMemberAreCounted) {
    struct Case {
        const char* name;
        std::int64_t allowed;
        std::int64_t windowMs;
        std::string refusal;
        // Does the n-th attempt of key 0 or 1; answers the texts of the attempt's connection.
        std::function<Strings(CoreHarness&, int key)> attempt;
    };
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const Bytes pair = Crypto::randomBytes(16);
    // Filled anew for each case; the attempts hold it by reference and so use the sockets of the
    // harness in hand.
    relay::Connection members[2]{};
    // Key 0 is driven into its limit, and key 1 shows that the limit is kept per key.
    const Case cases[] = {
        {"address connects", 60, 60'000, "error:rate_limited",
         [&](CoreHarness& h, int key) {
             const Connection c = h.open(RelayCatalog::pairPath(pair), key == 0 ? "192.0.2.1" : "192.0.2.2");
             auto kinds = h.kinds(c);
             if (h.closedWith.contains(c)) kinds.push_back("closed:" + NumberText::integerText(h.closedWith[c]));
             // Closed again, so what is counted is connections made and not sockets open at once.
             h.close(c);
             return kinds;
         }},
        {"member items", 500, 86'400'000, "error:daily_limit",
         [&](CoreHarness& h, int key) {
             h.texts(members[key]); // what the partner's posts brought
             h.text(members[key], RelayMessage::make("post", {{"item", Crypto::randomBytes(120)}})->text());
             return h.kinds(members[key]);
         }},
    };
    for (const auto& c : cases) {
        // The posts come at one moment and none is acknowledged, so the limits on waiting items
        // and on messages per second would refuse them first. Raising both leaves the daily count
        // as the one to be met.
        relay::Settings settings;
        settings.limits.itemsWaiting = 1'000'000;
        settings.limits.memberMessagesPerSecond = 1'000'000;
        CoreHarness h(settings);
        // 1,700,006,400 s is 19,676 * 86,400, so the day's window starts here and a minute with
        // it. Only from such a start does adding windowMs - 1 below land in the window's last
        // millisecond.
        h.now = 1'700'006'400'000; // the start of a day and of a minute
        h.store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
        for (int m = 0; m < 2; ++m) {
            // A third address, so the members' own connections do not use up a place of either
            // address tested.
            members[m] = h.open(RelayCatalog::pairPath(pair), "198.51.100.1");
            h.text(members[m], authText(ids[m], pair, nonceOf(h.texts(members[m]).at(0))));
        }
        h.texts(members[0]);
        h.texts(members[1]);
        for (std::int64_t i = 0; i < c.allowed; ++i) {
            const auto got = c.attempt(h, 0);
            // rfind with position 0 tests for a prefix. No text at all passes too, and got.front()
            // is read only when the assertion fails, which an empty list cannot cause.
            ASSERT_TRUE(got.empty() || got.front().rfind("error", 0) != 0) << c.name << " " << i << " " << got.front();
        }
        const auto refused = c.attempt(h, 0);
        ASSERT_FALSE(refused.empty()) << c.name;
        EXPECT_EQ(refused.front(), c.refusal) << c.name;
        const auto other = c.attempt(h, 1);
        EXPECT_TRUE(other.empty() || other.front().rfind("error", 0) != 0) << c.name;
        // Still refused in the window's last millisecond, let through in the next window.
        h.now += c.windowMs - 1;
        const auto last = c.attempt(h, 0);
        ASSERT_FALSE(last.empty()) << c.name;
        EXPECT_EQ(last.front(), c.refusal) << c.name;
        h.now += 1;
        const auto later = c.attempt(h, 0);
        EXPECT_TRUE(later.empty() || later.front().rfind("error", 0) != 0) << c.name;
    }
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

// The kind of each text the member got, and after an error the retry it asks for.
Strings toldWithRetry(CoreHarness& h, Connection c) {
    Strings got;
    for (const auto& t : h.texts(c)) {
        const auto m = RelayMessage::decode(t, RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
        if (!m) {
            got.push_back("unreadable");
            continue;
        }
        if (m->t() != "error") {
            got.push_back(m->t());
            continue;
        }
        // An error gives two entries when it carries a retry, the code first: "error:unavailable",
        // then "retry:5". The test below reads the second by its index.
        got.push_back("error:" + *m->string("code"));
        if (const auto retry = m->integer("retry")) got.push_back("retry:" + NumberText::integerText(*retry));
    }
    return got;
}

// A store that cannot answer is not a pair that is gone: the member must hear "unavailable" (and
// keep its pair), never "pair_unknown", and the relay logs it.
TEST_F(KnownPair, AFailingStoreAnswersUnavailableAndIsLogged) {
    const std::int64_t at = h.now / 1000;
    const std::string unpairText =
        RelayMessage::make("unpair", {{"at", at}, {"sig", *ids[0].sign(Wire::unpairLayout(pair, at))}})->text();
    struct Case {
        const char* name;
        std::function<Strings()> attempt; // with the store failing; answers the texts the member got
        bool closes;
    };
    // Each attempt lets the store work up to the step under test and then makes it fail, so the
    // failure meets that step and not the admission before it. The attempts on a socket end their
    // list with the close code, 0 for a socket still open.
    const Case cases[] = {
        {"authentication",
         [&] {
             const Connection c = h.open(path);
             const Bytes nonce = nonceOf(h.texts(c).at(0));
             h.store.failing = true;
             h.text(c, authText(ids[0], pair, nonce));
             auto kinds = toldWithRetry(h, c);
             kinds.push_back(NumberText::integerText(h.closedWith.contains(c) ? h.closedWith[c] : 0));
             return kinds;
         },
         true},
        {"post",
         [&] {
             const Connection c = admit(0);
             h.texts(c);
             h.store.failing = true;
             h.text(c, RelayMessage::make("post", {{"item", Crypto::randomBytes(120)}})->text());
             auto kinds = toldWithRetry(h, c);
             kinds.push_back(NumberText::integerText(h.closedWith.contains(c) ? h.closedWith[c] : 0));
             return kinds;
         },
         false},
        {"unpair on the link",
         [&] {
             const Connection c = admit(0);
             h.texts(c);
             h.store.failing = true;
             h.text(c, unpairText);
             auto kinds = toldWithRetry(h, c);
             kinds.push_back(NumberText::integerText(h.closedWith.contains(c) ? h.closedWith[c] : 0));
             return kinds;
         },
         false},
        {"unpair route",
         [&] {
             h.store.failing = true;
             const auto answer = h.post(
                 "unpair", *RelayMessage::request("unpair", {{"v", std::int64_t{1}}, {"pair", pair}, {"sk", ids[0].sk()},
                                                             {"at", at}, {"sig", *ids[0].sign(Wire::unpairLayout(pair, at))}}));
             const auto error = RelayMessage::error(answer.body);
             // The route has no socket to close; its list ends with the HTTP status, which the
             // check against 1013 lets pass.
             return Strings{error ? "error:" + *error->string("code") : answer.body,
                            "retry:" + NumberText::integerText(answer.retrySeconds.value_or(0)),
                            NumberText::integerText(answer.status)};
         },
         false},
    };
    for (const auto& c : cases) {
        h.logged.clear();
        const Strings got = c.attempt();
        // Switched back before the checks, which read the pair from the same store.
        h.store.failing = false;
        ASSERT_FALSE(got.empty()) << c.name;
        EXPECT_EQ(got.front(), "error:unavailable") << c.name;
        // One retry for every failure of the store, as short as a client's own first delays.
        ASSERT_GE(got.size(), 2u) << c.name;
        EXPECT_EQ(got[1], "retry:5") << c.name;
        // 1013 is WebSocket's "try again later". It comes where admission itself failed; a member
        // already admitted keeps its socket.
        if (c.closes) EXPECT_EQ(got.back(), "1013") << c.name;
        else EXPECT_NE(got.back(), "1013") << c.name;
        ASSERT_FALSE(h.logged.empty()) << c.name;
        EXPECT_NE(h.logged.front().find("store failed"), std::string::npos) << h.logged.front();
        // Nothing was ended or forgotten.
        const auto stored = h.store.pair(WireBytes::hex(pair));
        ASSERT_TRUE(stored.found()) << c.name;
        EXPECT_FALSE(stored.value.endedBy) << c.name;
    }
}

// An unpairing, asked on the route or on the link, is answered and told to the partner only once its
// write is made; a write that fails is answered "unavailable", and the pair goes on.
TEST_F(KnownPair, AnUnpairingIsAnsweredOnlyOnceItsWriteIsMade) {
    const std::int64_t at = h.now / 1000;
    const Bytes sig = *ids[0].sign(Wire::unpairLayout(pair, at));
    // Four rounds: by route and on the link, each with the write first failing and then
    // succeeding. The failing round must leave the pair as it was, for the next one uses it
    // without adding it again.
    for (const bool onTheLink : {false, true}) {
        for (const bool failing : {true, false}) {
            const Connection a = admit(0);
            const Connection b = admit(1);
            h.texts(a);
            h.texts(b);
            h.holdWrites = true;
            std::optional<std::uint64_t> later;
            if (onTheLink) {
                h.text(a, RelayMessage::make("unpair", {{"at", at}, {"sig", sig}})->text());
            } else {
                const auto answer = h.post("unpair", *RelayMessage::request("unpair", {{"v", std::int64_t{1}}, {"pair", pair},
                                                                                       {"sk", ids[0].sk()}, {"at", at}, {"sig", sig}}));
                ASSERT_TRUE(answer.later);
                later = answer.later;
            }
            // While the write waits neither member hears anything, and a's socket is still open.
            // Telling b now would announce an end that a failing write then belies.
            EXPECT_TRUE(h.texts(a).empty());
            EXPECT_TRUE(h.texts(b).empty());
            EXPECT_FALSE(h.closedWith.contains(a));
            ASSERT_EQ(h.writes.size(), 1u);
            h.store.failing = failing;
            h.finishWrites();
            h.store.failing = false;
            h.holdWrites = false;
            const auto ended = h.store.pair(WireBytes::hex(pair));
            ASSERT_TRUE(ended.found());
            if (failing) {
                if (later) {
                    EXPECT_EQ(h.answers.at(*later).status, 503);
                } else {
                    EXPECT_EQ(h.kinds(a), Strings{"error:unavailable"});
                }
                EXPECT_TRUE(h.texts(b).empty());
                EXPECT_FALSE(h.closedWith.contains(a));
                EXPECT_FALSE(ended.value.endedBy);
                // Both leave, so the next round's admissions meet an empty link.
                h.close(a);
                h.close(b);
                continue;
            }
            if (later) {
                EXPECT_EQ(h.answers.at(*later).status, 200);
            }
            // With the write made, b is told and the one who ended the pairing is closed with
            // 1000, by route as well: a's socket goes even though a asked elsewhere.
            EXPECT_EQ(h.kinds(b), Strings{"unpaired"});
            EXPECT_EQ(h.closedWith[a], 1000);
            // The number of the member who ended it, 0 for ids[0].
            EXPECT_EQ(ended.value.endedBy, 0);
            // The next round starts from a pair nobody ended.
            h.close(b);
            h.store.deletePair(WireBytes::hex(pair));
            // The same id goes back in, so the signature made once at the top holds for each
            // round.
            h.store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
        }
    }
}

// A pair forgotten while its unpair was being written (both members ended it, and the other saw
// so) is answered as ended, and nobody is told a notice of a pair that is gone.
TEST_F(KnownPair, AnUnpairOfAPairForgottenMeanwhileTellsNobody) {
    const Connection a = admit(0);
    const Connection b = admit(1);
    h.texts(a);
    h.texts(b);
    h.holdWrites = true;
    const std::int64_t at = h.now / 1000;
    const auto answer = h.post("unpair", *RelayMessage::request("unpair", {{"v", std::int64_t{1}}, {"pair", pair},
                                                                           {"sk", ids[0].sk()}, {"at", at},
                                                                           {"sig", *ids[0].sign(Wire::unpairLayout(pair, at))}}));
    ASSERT_TRUE(answer.later);
    // Taken out of the store directly while the relay's write waits, so the write finds no pair to
    // end.
    h.store.deletePair(WireBytes::hex(pair));
    h.holdWrites = false;
    h.finishWrites();
    // What was asked for, the end of the pair, is the case already, hence 200 and not an error.
    // Member 0 is closed with 1000, as after an ordinary unpairing.
    EXPECT_EQ(h.answers.at(*answer.later).status, 200);
    EXPECT_TRUE(h.texts(b).empty());
    EXPECT_EQ(h.closedWith[a], 1000);
}

// A post is answered, and handed to the partner, only once its write is made; a write that fails
// is answered "unavailable".
TEST_F(KnownPair, APostIsAnsweredOnlyOnceItsWriteIsMade) {
    const Connection a = admit(0);
    const Connection b = admit(1);
    h.texts(a);
    h.texts(b);
    h.holdWrites = true;
    const auto post = [](const Bytes& item) { return RelayMessage::make("post", {{"item", item}})->text(); };
    const Bytes item = Crypto::randomBytes(120);
    h.text(a, post(item));
    h.text(a, post(item)); // sent again before the answer: one item
    EXPECT_TRUE(h.texts(a).empty());
    EXPECT_TRUE(h.texts(b).empty());
    // Neither post has reached the store yet, so both are waiting to be written; that they are the
    // same item shows when the writes are made. The sender gets an answer for each, the partner
    // one item.
    ASSERT_EQ(h.writes.size(), 2u);
    h.finishWrites();
    EXPECT_EQ(h.kinds(a), (Strings{"posted", "posted"}));
    EXPECT_EQ(h.kinds(b), Strings{"item"});
    EXPECT_EQ(h.store.itemCount(WireBytes::hex(pair), 1).value, 1);

    // The posts on their way count against the items waiting.
    relay::Settings settings;
    // With room for 2, three posts are sent while no write is made. The store holds none of them,
    // so the third can be refused only if posts on their way are counted. It is answered at once,
    // ahead of the two still waiting.
    settings.limits.itemsWaiting = 2;
    CoreHarness few(settings);
    few.store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
    const Connection c = few.open(path);
    few.text(c, authText(ids[0], pair, nonceOf(few.texts(c).at(0))));
    few.texts(c);
    few.holdWrites = true;
    for (int i = 0; i < 3; ++i) few.text(c, post(Crypto::randomBytes(120)));
    EXPECT_EQ(few.kinds(c), Strings{"error:rate_limited"});
    // Both waiting writes now fail, each post gets its own refusal, and nothing is kept.
    few.store.failing = true;
    few.finishWrites();
    EXPECT_EQ(few.kinds(c), (Strings{"error:unavailable", "error:unavailable"}));
    few.store.failing = false;
    EXPECT_EQ(few.store.itemCount(WireBytes::hex(pair), 1).value, 0);
}

TEST(RelayLog, BlocksAndRefusalsAreLoggedOnceAMinuteWithoutCodes) {
    CoreHarness h;
    std::vector<std::string> codes;
    for (int i = 0; i < 10; ++i) {
        codes.push_back("0000000" + NumberText::integerText(i));
        h.post("redeem", CoreHarness::redeemBody(codes.back()));
    }
    // Ten wrong guesses leave one line, the block; the single guesses are not logged.
    ASSERT_EQ(h.logged.size(), 1u);
    EXPECT_NE(h.logged[0].find("blocked redemptions from 192.0.2.1"), std::string::npos) << h.logged[0];
    // Five refusals within the minute add one line between them, and the first after another
    // 60,000 ms adds the next, so the log goes from 1 line to 2 and then 3.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h.post("redeem", CoreHarness::redeemBody("7K3M9QXR")).status, 429);
    ASSERT_EQ(h.logged.size(), 2u);
    EXPECT_NE(h.logged[1].find("refused a redemption from 192.0.2.1: blocked"), std::string::npos) << h.logged[1];
    h.now += 60'000;
    h.post("redeem", CoreHarness::redeemBody("7K3M9QXR"));
    EXPECT_EQ(h.logged.size(), 3u);

    const Identity id = Identity::generate();
    const std::string invite = h.inviteBody(id);
    const auto answer = h.post("invite", invite);
    ASSERT_EQ(answer.status, 200);
    h.post("invite", invite);
    // The accepted invite adds no line, the replay one.
    ASSERT_EQ(h.logged.size(), 4u);
    EXPECT_NE(h.logged[3].find("replayed invite"), std::string::npos) << h.logged[3];
    // The list now holds the guessed codes, the one just issued and the one tried while blocked.
    // Whatever became of a code, it must not show in a line, and neither may the inviter's key.
    codes.push_back(std::get<std::string>(RelayMessage::response("invite", answer.body)->at("code")));
    codes.push_back("7K3M9QXR");
    for (const auto& line : h.logged) {
        for (const auto& code : codes) EXPECT_EQ(line.find(code), std::string::npos) << line;
        EXPECT_EQ(line.find(WireBytes::hex(id.sk())), std::string::npos) << line;
    }
}

TEST(RelayAddress, KeysOfTheLimits) {
    // IPv4 addresses count one by one, also when written as mapped IPv6. IPv6 addresses count by
    // their first 64 bits, so hosts that differ only in the lower half share a key, and letter
    // case, leading zeros and a zone such as %eth0 make no difference. Text that is no address is
    // its own key.
    const std::pair<const char*, const char*> cases[] = {
        {"192.0.2.1", "192.0.2.1"},
        {"::ffff:192.0.2.1", "192.0.2.1"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:0DB8:0001:0002::ffff", "2001:db8:1:2::/64"},
        {"fe80::1%eth0", "fe80::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : cases) EXPECT_EQ(RelayCore::addressKey(address), key) << address;
}

} // namespace
} // namespace pelorix
