// The two-player game room: invitations and how they end, the choice game's committed moves and the
// ball game's rally, each played by two rooms that hand each other their messages, and the partner's
// stray, replayed or forged game messages.
#include "Messages.h"
#include "pairing/WireBytes.h"
#include "together/GameRoom.h"

#include <gtest/gtest.h>
#include <limits>
#include <sodium.h>

namespace pelorix::game_room_test {
namespace {

using test::acted;
using test::num;
using test::re;
using R = GameRoom;
using Outputs = R::Outputs;
using Kind = R::End::Kind;

// Builds the expected message for one that carries only "re", the number of the invitation the
// game began with.
R::Send gameSend(std::string t, const std::string& n) {
    return {std::move(t), {{"re", JSONText::Value{n}}}};
}
R::Output over(Kind kind) {
    return R::Over{R::End::of(kind)};
}
R::Output overRally(int reached) {
    return R::Over{R::End::rallied(reached)};
}
// Fixed bytes keep commitments repeatable. Sixteen is the size pick accepts; the parameter lets a
// test try another.
std::vector<std::uint8_t> salt(std::uint8_t fill, std::size_t size = 16) {
    return std::vector<std::uint8_t>(size, fill);
}

// Two rooms on a wire without delay: every message one sends reaches the other at once, made
// through the partner catalogue, and what each side shows is kept.
struct Duo {
    // Side 0 numbers its messages with 'a' and, having invited, plays as lead; side 1 uses 'b' and
    // plays as follow.
    R rooms[2];
    int sent[2] = {0, 0};
    Outputs shown[2];
    std::string last[2]; // the number of each side's last message

    // Delivery is recursive: the other room's whole reaction to a message is performed before this
    // side's next output. A reply can thus arrive while later outputs of the same call are still
    // waiting.
    void perform(int side, Outputs outputs, std::int64_t at) {
        for (auto& output : outputs) {
            if (const auto* send = std::get_if<R::Send>(&output)) {
                last[side] = num(side == 0 ? 'a' : 'b', ++sent[side]);
                auto fields = send->fields;
                // The room leaves the number and time to its caller, so they are added here before
                // the message is made.
                fields["n"] = JSONText::Value{last[side]};
                fields["at"] = JSONText::Value{at};
                const auto message = PartnerMessage::make(send->t, std::move(fields));
                ASSERT_TRUE(message) << send->t;
                perform(1 - side, rooms[1 - side].received(*message, at), at);
            } else {
                // What is not a message is meant for the player and is kept in order.
                shown[side].push_back(output);
            }
        }
    }
    // Side 0 invites, side 1 accepts.
    void start(R::Game game, std::int64_t at) {
        const auto ask = rooms[0].ask(game, true);
        ASSERT_TRUE(ask);
        // The invitation takes its number from the same counter as other messages, so a second
        // game on this Duo gets a new number and old messages cannot match it.
        last[0] = num('a', ++sent[0]);
        // The room is told its invitation's number before the answer comes back, because it
        // recognizes the answer by that number. This is why the invitation does not go through
        // perform.
        rooms[0].sent(*ask, last[0], at);
        perform(1, rooms[1].received(test::onWire(*ask, last[0]), at), at);
        perform(1, rooms[1].answer(true, at), at);
        // The two Started outputs are dropped so that tests see only what the game itself shows.
        shown[0].clear();
        shown[1].clear();
    }
    void pick(int side, const char* move, std::int64_t at) {
        perform(side, rooms[side].pick(move, salt(static_cast<std::uint8_t>(0x10 + side)), at), at);
    }
};

TEST(GameRoom, AnInvitationAcceptedStartsTheGameOnBothSides) {
    R lead;
    R follow;
    EXPECT_EQ(lead.ask(R::Game::ball, false), std::nullopt);
    const auto ask = lead.ask(R::Game::ball, true);
    ASSERT_EQ(ask, (R::Send{"game.ask", {{"game", JSONText::Value{std::string("ball")}}}}));
    EXPECT_EQ(lead.phase(), (R::Phase{R::Off{}})) << "asking alone changes nothing";
    lead.sent(*ask, num('a', 1), 1000);
    // The invitation runs for 30 seconds from sending: 1000 + 30000 = 31000.
    EXPECT_EQ(lead.phase(), (R::Phase{R::Asking{num('a', 1), R::Game::ball, 31000}}));
    EXPECT_EQ(lead.ask(R::Game::choice, true), std::nullopt);

    EXPECT_EQ(follow.received(test::onWire(*ask, num('a', 1)), 1100), Outputs{});
    // The invited side counts its own 30 seconds from arrival at 1100, so its deadline lies
    // slightly after the inviter's.
    EXPECT_EQ(follow.nextWake(), 31100);
    EXPECT_EQ(follow.answer(true, 2000),
              (Outputs{gameSend("game.ok", num('a', 1)), R::Started{R::Game::ball, R::Side::follow}}));
    EXPECT_TRUE(follow.playing());
    // The inviter starts only when the acceptance names its invitation, 100 ms after the other
    // side here.
    EXPECT_EQ(lead.received(acted("game.ok", num('b', 1), re(num('a', 1))), 2100),
              (Outputs{R::Started{R::Game::ball, R::Side::lead}}));
    const auto* ball = std::get_if<R::BallPlay>(&lead.phase());
    ASSERT_TRUE(ball);
    // The lead holds the ball first and serves 1500 ms after its own start: 2100 + 1500 = 3600.
    EXPECT_EQ(ball->ball, (R::Ball{R::Ball::Here{}, 3600, 0}));
}

TEST(GameRoom, InvitationsEndByRefusalDeadlineWithdrawalOrCut) {
    const std::string n = num('a', 1);
    // Two starting points for the cases below, each a fresh room at time 0 with a deadline at
    // 30000: one has invited, the other has been invited.
    const auto asking = [&] {
        R room;
        room.sent(*room.ask(R::Game::choice, true), n, 0);
        return room;
    };
    const auto asked = [&] {
        R room;
        room.received(acted("game.ask", num('b', 1), R"("game":"choice")"), 0);
        return room;
    };
    R room = asking();
    // A refusal that names another invitation is ignored, and the room goes on waiting for the
    // right one.
    EXPECT_EQ(room.received(acted("game.no", num('b', 1), re(num('a', 7))), 10), Outputs{});
    EXPECT_EQ(room.received(acted("game.no", num('b', 2), re(n)), 10), (Outputs{over(Kind::declined)}));

    room = asking();
    // The deadline itself is already too late. The late acceptance shows nothing; the tick is what
    // ends the invitation and reports it.
    EXPECT_EQ(room.received(acted("game.ok", num('b', 1), re(n)), 30000), Outputs{}) << "late";
    EXPECT_EQ(room.tick(29999), Outputs{});
    EXPECT_EQ(room.tick(30000), (Outputs{over(Kind::noAnswer)}));

    room = asking();
    EXPECT_EQ(room.end(), (Outputs{gameSend("game.end", n), over(Kind::quit)}));
    room = asking();
    EXPECT_EQ(room.received(acted("game.end", num('b', 1), re(n)), 5), (Outputs{over(Kind::partnerQuit)}));
    room = asking();
    // With the connection cut there is no message to send, only an end to show.
    EXPECT_EQ(room.cut(), (Outputs{over(Kind::cut)}));

    room = asked();
    // Accepting at the deadline does not start a game and sends nothing; the player just learns
    // that the time has run out.
    EXPECT_EQ(room.answer(true, 30000), (Outputs{over(Kind::noAnswer)}));
    EXPECT_FALSE(room.playing());
    room = asked();
    // Whoever refuses needs no notice of an end, so the message is the only output. Calling end()
    // on an open invitation does the same.
    EXPECT_EQ(room.answer(false, 100), (Outputs{gameSend("game.no", num('b', 1))}));
    room = asked();
    EXPECT_EQ(room.end(), (Outputs{gameSend("game.no", num('b', 1))}));
    room = asked();
    EXPECT_EQ(room.cut(), Outputs{});
    EXPECT_EQ(room.phase(), (R::Phase{R::Off{}}));
    room = asked();
    // The partner takes back its invitation by ending the number it was sent under. No game had
    // begun, so nothing is shown.
    EXPECT_EQ(room.received(acted("game.end", num('b', 2), re(num('b', 1))), 5), Outputs{});
    EXPECT_EQ(room.phase(), (R::Phase{R::Off{}}));
    room = asked();
    // An invitation left unanswered lapses silently here, while the inviter gets noAnswer.
    EXPECT_EQ(room.tick(30000), Outputs{});
    EXPECT_EQ(room.phase(), (R::Phase{R::Off{}}));
}

TEST(GameRoom, CrossingInvitationsPlayTheOneWhoseNumberSortsFirst) {
    Duo duo;
    // Both rooms invite before either has heard from the other. Each must pick the same winner
    // without a further message, so the numbers are compared, and "a" sorts before "b".
    const auto askA = *duo.rooms[0].ask(R::Game::choice, true);
    const auto askB = *duo.rooms[1].ask(R::Game::ball, true);
    duo.rooms[0].sent(askA, num('a', 1), 0);
    duo.rooms[1].sent(askB, num('b', 1), 0);
    // b's invitation arrives at a: a's own number sorts first, so it is ignored.
    EXPECT_EQ(duo.rooms[0].received(test::onWire(askB, num('b', 1)), 10), Outputs{});
    // a's arrives at b, which accepts it and drops its own.
    const Outputs atB = duo.rooms[1].received(test::onWire(askA, num('a', 1)), 10);
    // Having invited too, b accepts without asking its player. It joins a's game, choice, and not
    // the ball game it proposed.
    EXPECT_EQ(atB, (Outputs{gameSend("game.ok", num('a', 1)), R::Started{R::Game::choice, R::Side::follow}}));
    EXPECT_EQ(duo.rooms[0].received(acted("game.ok", num('b', 2), re(num('a', 1))), 20),
              (Outputs{R::Started{R::Game::choice, R::Side::lead}}));
    // A replay of the same invitation changes nothing now.
    EXPECT_EQ(duo.rooms[1].received(test::onWire(askA, num('a', 1)), 30), Outputs{});
}

TEST(GameRoom, AnUnknownGameIsRefusedAsAnUpdateOnlyWhileIdle) {
    R room;
    // An unknown name points to a partner with more games, so the invitation is refused and the
    // player is told about an update. During a game the same message gets no answer at all.
    EXPECT_EQ(room.received(acted("game.ask", num('b', 1), R"("game":"chess")"), 0),
              (Outputs{gameSend("game.no", num('b', 1)), over(Kind::update)}));
    EXPECT_EQ(room.phase(), (R::Phase{R::Off{}}));
    Duo duo;
    duo.start(R::Game::choice, 0);
    EXPECT_EQ(duo.rooms[1].received(acted("game.ask", num('a', 9), R"("game":"chess")"), 10), Outputs{});
    EXPECT_TRUE(duo.rooms[1].playing());
}

TEST(GameRoom, AGameWithoutActivityIsBrokenOffAfterAMinute) {
    Duo duo;
    duo.start(R::Game::choice, 1000);
    // A minute counts from the last activity, here the start: 1000 + 60000 = 61000.
    EXPECT_EQ(duo.rooms[0].nextWake(), 61000);
    EXPECT_EQ(duo.rooms[0].tick(60999), Outputs{});
    const Outputs cut = duo.rooms[0].tick(61000);
    EXPECT_EQ(cut, (Outputs{gameSend("game.end", num('a', 1)), over(Kind::cut)}));
    // A tick is not activity. If it moved this time on, regular ticks would keep an abandoned game
    // open.
    EXPECT_EQ(duo.rooms[0].lastMs(), 1000);
    duo.perform(0, cut, 61000);
    EXPECT_EQ(duo.shown[1].back(), over(Kind::partnerQuit));
    // The partner's end of an older game is ignored.
    duo.start(R::Game::choice, 70000);
    // The second game runs under a3, as a1 was the first invitation and a2 the message that ended
    // it. An end naming a1 must not touch it.
    EXPECT_EQ(duo.rooms[0].received(acted("game.end", num('b', 5), re(num('a', 1))), 70010), Outputs{});
    EXPECT_TRUE(duo.rooms[0].playing());
}

TEST(ChoiceGame, TheCommitmentDigestsTheLabelledFieldsAndTheSalt) {
    const auto s = salt(0xAB);
    const std::string n = num('c', 12);
    // Each field is closed by a zero byte, so no two different sets of fields can run together
    // into the same bytes. The zeros are appended as characters because a string literal would be
    // read only up to its first zero. The raw salt comes last.
    std::string bytes = std::string("pelorix/v1/choice") + '\0' + n + '\0' + "3" + '\0' + "follow" + '\0' + "swat" + '\0';
    bytes.append(s.begin(), s.end());
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const std::string commitment = R::commitment(n, 3, R::Side::follow, "swat", s);
    // Only the first 16 bytes of the SHA-256 digest are used, written as 32 hex digits.
    EXPECT_EQ(commitment, WireBytes::hex(std::span<const std::uint8_t>(digest, 16)));
    // Side and turn are part of the digest, so the same move and salt give a value that does not
    // fit the other side or another turn.
    EXPECT_NE(commitment, R::commitment(n, 3, R::Side::lead, "swat", s));
    EXPECT_NE(commitment, R::commitment(n, 4, R::Side::follow, "swat", s));
}

TEST(ChoiceGame, MovesBeatOneAnotherInACircle) {
    struct Row {
        const char* mine;
        const char* theirs;
        R::Outcome outcome;
    };
    // Pounce beats swat, swat beats dodge, dodge beats pounce. A move outside the circle, such as
    // kick, loses.
    for (const Row& row : {Row{"pounce", "swat", R::Outcome::win}, Row{"swat", "dodge", R::Outcome::win},
                           Row{"dodge", "pounce", R::Outcome::win}, Row{"swat", "pounce", R::Outcome::loss},
                           Row{"dodge", "swat", R::Outcome::loss}, Row{"pounce", "dodge", R::Outcome::loss},
                           Row{"dodge", "dodge", R::Outcome::tie}, Row{"kick", "dodge", R::Outcome::loss}})
        EXPECT_EQ(R::outcome(row.mine, row.theirs), row.outcome) << row.mine << " " << row.theirs;
}

TEST(ChoiceGame, BothSidesScoreTheSameGameToItsEnd) {
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, const char*>> turns; // (lead's move, follow's move)
        Kind lead;
        Kind follow;
    };
    // The game ends after nine turns if nobody has won twice, so nine ties are the longest game
    // without a winner.
    const std::vector<std::pair<const char*, const char*>> ties(9, {"dodge", "dodge"});
    auto oneWin = ties;
    // The index counts from 0: this changes the fifth turn, and the later one the seventh. A
    // single win decides a game of nine turns, while one win and one loss cancel out.
    oneWin[4] = {"pounce", "swat"};
    auto winLoss = oneWin;
    winLoss[6] = {"pounce", "dodge"};
    const std::vector<Row> rows = {
        {"two wins", {{"pounce", "swat"}, {"swat", "dodge"}}, Kind::won, Kind::lost},
        {"two losses after a tie", {{"dodge", "dodge"}, {"swat", "pounce"}, {"pounce", "dodge"}}, Kind::lost, Kind::won},
        {"nine ties", ties, Kind::tie, Kind::tie},
        {"one win and eight ties", oneWin, Kind::won, Kind::lost},
        {"a win, a loss and seven ties", winLoss, Kind::tie, Kind::tie},
    };
    for (const Row& row : rows) {
        Duo duo;
        duo.start(R::Game::choice, 0);
        std::int64_t at = 0;
        for (const auto& [leadMove, followMove] : row.turns) {
            // Alternate who picks first; the reveals follow the second commitment either way.
            if (at % 2000 == 0) {
                duo.pick(0, leadMove, at += 1000);
                duo.pick(1, followMove, at += 1000);
            } else {
                duo.pick(1, followMove, at += 1000);
                duo.pick(0, leadMove, at += 1000);
            }
        }
        EXPECT_FALSE(duo.rooms[0].playing() || duo.rooms[1].playing()) << row.what;
        ASSERT_FALSE(duo.shown[0].empty() || duo.shown[1].empty()) << row.what;
        EXPECT_EQ(duo.shown[0].back(), over(row.lead)) << row.what;
        EXPECT_EQ(duo.shown[1].back(), over(row.follow)) << row.what;
        // Each side shows one round per turn and then the end. An extra or missing round would
        // leave the last output right but change this count.
        EXPECT_EQ(duo.shown[0].size(), row.turns.size() + 1) << row.what;
        // The follow sees the turn from its own side, so its move is "mine" and the lead's is
        // "theirs".
        const auto& firstRound = std::get<R::Round>(duo.shown[1].front());
        EXPECT_EQ(firstRound.mine, row.turns[0].second) << row.what;
        EXPECT_EQ(firstRound.theirs, row.turns[0].first) << row.what;
    }
}

TEST(ChoiceGame, PicksThatCannotCountAreRefusedWithoutOutput) {
    Duo duo;
    duo.start(R::Game::choice, 0);
    R& room = duo.rooms[0];
    // A salt of 15 bytes and an unknown move are both refused before anything changes, so the
    // proper pick after them still counts as the first.
    EXPECT_EQ(room.pick("pounce", salt(1, 15), 10), Outputs{});
    EXPECT_EQ(room.pick("kick", salt(1), 10), Outputs{});
    const Outputs first = room.pick("pounce", salt(1), 10);
    ASSERT_EQ(first.size(), 1u) << "no reveal before the partner's commitment";
    EXPECT_EQ(std::get<R::Send>(first[0]).t, "choice.pick");
    // The first pick is already committed to the partner. Changing it now would leave a reveal
    // that no longer fits.
    EXPECT_EQ(room.pick("swat", salt(2), 20), Outputs{});
    EXPECT_EQ(std::get<R::ChoicePlay>(room.phase()).choice.picked, "pounce");
}

// A partner's stray, replayed or forged choice messages: each is ignored, and the turn then plays
// out normally.
TEST(ChoiceGame, StrayAndForgedMessagesAreIgnored) {
    // Both strings have the 32 hex digits of a real value, so the messages are ignored for their
    // timing or game and not for their form.
    const std::string hash(32, 'a');
    const std::string saltHex(32, '1');
    struct Row {
        const char* what;
        std::string t;
        std::string members;
    };
    const std::vector<Row> rows = {
        {"pick of another game", "choice.pick", R"("re":")" + num('e', 1) + R"(","turn":1,"hash":")" + hash + "\""},
        {"pick of a later turn", "choice.pick", R"("turn":2,"hash":")" + hash + "\""},
        {"reveal before both commitments", "choice.show", R"("turn":1,"move":"dodge","salt":")" + saltHex + "\""},
        {"ball throw in a choice game", "ball.throw", R"("rally":0,"speed":"slow","height":"low")"},
        {"miss in a choice game", "ball.miss", R"("rally":0)"},
    };
    for (const Row& row : rows) {
        Duo duo;
        duo.start(R::Game::choice, 0);
        // Comparing with a full copy catches a silent change of state that an empty output would
        // hide.
        const R before = duo.rooms[0];
        // Rows without a "re" of their own get the number of the running game; the first row
        // brings a different one on purpose.
        const std::string members =
            row.members.find("\"re\"") == std::string::npos ? re(num('a', 1)) + "," + row.members : row.members;
        EXPECT_EQ(duo.rooms[0].received(acted(row.t, num('b', 40), members), 5), Outputs{}) << row.what;
        EXPECT_EQ(duo.rooms[0], before) << row.what;
        duo.pick(0, "pounce", 10);
        duo.pick(1, "swat", 20);
        ASSERT_EQ(duo.shown[0].size(), 1u) << row.what;
        EXPECT_EQ(std::get<R::Round>(duo.shown[0][0]).outcome, R::Outcome::win) << row.what;
    }
    // A repeated commitment in the same turn is ignored too.
    Duo duo;
    duo.start(R::Game::choice, 0);
    const auto pick = acted("choice.pick", num('b', 40), re(num('a', 1)) + R"(,"turn":1,"hash":")" + hash + "\"");
    // The first commitment does count and changes the room, so the copy is taken after it and the
    // repeat is measured against that.
    duo.rooms[0].received(pick, 1);
    const R once = duo.rooms[0];
    EXPECT_EQ(duo.rooms[0].received(pick, 2), Outputs{});
    EXPECT_EQ(duo.rooms[0], once);
}

TEST(ChoiceGame, ARevealThatBreaksItsCommitmentEndsTheGame) {
    Duo duo;
    duo.start(R::Game::choice, 0);
    R& lead = duo.rooms[0];
    const std::string n = num('a', 1);
    const auto follow = salt(0x22);
    // The follow commits to swat, then reveals dodge with the same salt, then a changed salt.
    lead.received(acted("choice.pick", num('b', 2),
                        re(n) + R"(,"turn":1,"hash":")" + R::commitment(n, 1, R::Side::follow, "swat", follow) + "\""),
                  10);
    // The partner has already committed, so the pick and its reveal go out together.
    const Outputs picked = lead.pick("pounce", salt(0x11), 20);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(std::get<R::Send>(picked[1]).t, "choice.show");
    // Each reveal is tried on its own copy, since a bad one ends the game and the next needs the
    // same starting point.
    R forged = lead;
    EXPECT_EQ(forged.received(acted("choice.show", num('b', 3),
                                    re(n) + R"(,"turn":1,"move":"dodge","salt":")" + WireBytes::hex(follow) + "\""),
                              30),
              (Outputs{gameSend("game.end", n), over(Kind::badMove)}));
    R salted = lead;
    EXPECT_EQ(salted.received(acted("choice.show", num('b', 3),
                                    re(n) + R"(,"turn":1,"move":"swat","salt":")" + std::string(32, '0') + "\""),
                              30),
              (Outputs{gameSend("game.end", n), over(Kind::badMove)}));
    // An unknown move is reported as an update and not as a bad move, like an unknown game.
    R newer = lead;
    EXPECT_EQ(newer.received(acted("choice.show", num('b', 3),
                                   re(n) + R"(,"turn":1,"move":"roar","salt":")" + WireBytes::hex(follow) + "\""),
                             30),
              (Outputs{gameSend("game.end", n), over(Kind::update)}));
    // The honest reveal runs on the room itself and shows that the commitment was good all along.
    EXPECT_EQ(lead.received(acted("choice.show", num('b', 3),
                                  re(n) + R"(,"turn":1,"move":"swat","salt":")" + WireBytes::hex(follow) + "\""),
                            30),
              (Outputs{R::Round{1, "pounce", "swat", R::Outcome::win}}));
}

TEST(BallGame, AutomaticThrowsSpeedUpAndCycleHeights) {
    struct Row {
        int r;
        const char* speed;
        const char* height;
    };
    // The speed rises with the rally: slow at 0 to 2, mid at 3 and 7, fast from 8. The height
    // follows the remainder by three, so 7 gives 1, mid, and 8 gives 2, high.
    for (const Row& row : {Row{0, "slow", "low"}, Row{1, "slow", "mid"}, Row{2, "slow", "high"}, Row{3, "mid", "low"},
                           Row{7, "mid", "mid"}, Row{8, "fast", "high"}, Row{9, "fast", "low"}})
        EXPECT_EQ(R::autoThrow(row.r), std::make_pair(std::string(row.speed), std::string(row.height))) << row.r;
    EXPECT_EQ(R::flightMs("fast"), 1100);
    EXPECT_EQ(R::flightMs("mid"), 1600);
    EXPECT_EQ(R::flightMs("slow"), 2200);
    // An unknown speed flies as long as a slow ball.
    EXPECT_EQ(R::flightMs("warp"), 2200);
}

TEST(BallGame, TheServeFliesAndIsCaughtUntilHalfASecondAfterItArrives) {
    // The offsets are counted from the ball's arrival: at once, the last moment that still counts,
    // and the first that is too late.
    for (const std::int64_t click : {std::int64_t{0}, std::int64_t{500}, std::int64_t{501}}) {
        Duo duo;
        duo.start(R::Game::ball, 0);
        EXPECT_EQ(duo.rooms[0].nextWake(), 1500);
        duo.perform(0, duo.rooms[0].tick(1499), 1499);
        EXPECT_TRUE(duo.shown[1].empty());
        duo.perform(0, duo.rooms[0].tick(1500), 1500);
        ASSERT_EQ(duo.shown[1], (Outputs{R::BallIn{"slow", "low"}}));
        // Thrown at 1500, a slow ball arrives at 3700. The timer is set to 4201, one past the last
        // good click at 4200, so that it cannot take away a catch at the limit.
        EXPECT_EQ(duo.rooms[1].nextWake(), 1500 + 2200 + 501);
        const std::int64_t arrival = 3700;
        duo.perform(1, duo.rooms[1].caught(arrival + click), arrival + click);
        if (click <= 500) {
            EXPECT_EQ(duo.shown[1].back(), R::Output{R::Caught{}});
            // A caught ball is held for 900 ms and then thrown back by the timer, as rally 1: slow
            // and mid.
            EXPECT_EQ(duo.rooms[1].nextWake(), arrival + click + 900);
            duo.perform(1, duo.rooms[1].tick(arrival + click + 900), arrival + click + 900);
            EXPECT_EQ(duo.shown[0].back(), R::Output{(R::BallIn{"slow", "mid"})});
        } else {
            // The serve is rally 0, so missing it ends both sides with 0 reached.
            EXPECT_EQ(duo.shown[1].back(), overRally(0));
            EXPECT_EQ(duo.shown[0].back(), overRally(0));
        }
    }
    // A ball nobody clicks is missed by the timer; a return missed ends both at 1.
    Duo duo;
    duo.start(R::Game::ball, 0);
    duo.perform(0, duo.rooms[0].tick(1500), 1500);
    // The click comes before the arrival at 3700 and still catches the ball. The hold counts from
    // the click, so the return leaves at 3900, arrives at 6100 and is missed from 6601.
    duo.perform(1, duo.rooms[1].caught(3000), 3000);
    duo.perform(1, duo.rooms[1].tick(3900), 3900);
    duo.perform(0, duo.rooms[0].tick(3900 + 2200 + 500), 6600);
    EXPECT_TRUE(duo.rooms[0].playing());
    duo.perform(0, duo.rooms[0].tick(6601), 6601);
    EXPECT_EQ(duo.shown[0].back(), overRally(1));
    EXPECT_EQ(duo.shown[1].back(), overRally(1));
}

TEST(BallGame, StrayThrowsMissesAndClicksAreIgnored) {
    Duo duo;
    duo.start(R::Game::ball, 0);
    const std::string n = num('a', 1);
    R& follow = duo.rooms[1];
    const R waiting = follow;
    EXPECT_EQ(follow.caught(10), Outputs{}) << "a click while the ball is there";
    // The follow waits for rally 0, so a throw numbered 1 does not fit. The miss after it has
    // nothing to refer to, as the follow has thrown no ball.
    EXPECT_EQ(follow.received(acted("ball.throw", num('a', 5), re(n) + R"(,"rally":1,"speed":"fast","height":"low")"), 20),
              Outputs{});
    EXPECT_EQ(follow.received(acted("ball.miss", num('a', 6), re(n) + R"(,"rally":0)"), 20), Outputs{});
    EXPECT_EQ(follow, waiting);
    // Speed and height are taken from the message: this serve is fast, though the automatic one
    // would be slow.
    EXPECT_EQ(follow.received(acted("ball.throw", num('a', 7), re(n) + R"(,"rally":0,"speed":"fast","height":"low")"), 30),
              (Outputs{R::BallIn{"fast", "low"}}));
    follow.caught(40);
    // The catch has changed the room, so a new copy is needed to show that neither a second click
    // nor a throw alters it while it holds the ball.
    const R holding = follow;
    EXPECT_EQ(follow.caught(50), Outputs{}) << "a click while the ball is here";
    EXPECT_EQ(follow.received(acted("ball.throw", num('a', 8), re(n) + R"(,"rally":1,"speed":"fast","height":"low")"), 60),
              Outputs{});
    EXPECT_EQ(follow, holding);
}

TEST(BallGame, ALongRallyEndsAtTheLimitOnTheSideHoldingTheBall) {
    Duo duo;
    duo.start(R::Game::ball, 0);
    std::int64_t at = 0;
    // The limit on events keeps a rally that fails to end from hanging the test.
    for (int events = 0; duo.rooms[0].playing() && events < 100000; ++events) {
        // On to the next moment anything is due: a room's timer or a ball's arrival.
        at = std::numeric_limits<std::int64_t>::max();
        for (const R& room : duo.rooms) {
            if (const auto wake = room.nextWake()) at = std::min(at, *wake);
            const auto* play = std::get_if<R::BallPlay>(&room.phase());
            // For a ball in flight nextWake gives the moment it is missed, 501 ms after arrival.
            // Without the arrival as a further candidate, the loop would step past it and lose the
            // ball.
            if (play && std::holds_alternative<R::Ball::Coming>(play->ball.place)) at = std::min(at, play->ball.dueMs);
        }
        for (int side = 0; side < 2; ++side) {
            // The phase is read anew for each side, because what side 0 just did may have thrown a
            // ball to side 1 or ended the game.
            auto* play = std::get_if<R::BallPlay>(&duo.rooms[side].phase());
            if (play && std::holds_alternative<R::Ball::Coming>(play->ball.place) && at >= play->ball.dueMs)
                duo.perform(side, duo.rooms[side].caught(at), at);
            duo.perform(side, duo.rooms[side].tick(at), at);
        }
    }
    // Throws 0 to 9999 were made; the lead caught the last and cannot throw rally 10000.
    EXPECT_EQ(duo.shown[0].back(), overRally(9999));
    EXPECT_EQ(duo.shown[1].back(), over(Kind::partnerQuit));
}

} // namespace
} // namespace pelorix::game_room_test
