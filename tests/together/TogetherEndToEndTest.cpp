// Two computers paired through the relay in memory, each with its Together values fed the other's
// messages as the controller routes them: they go from asking to on, play a scene from one seed,
// trade emotes and touches within their budgets, play a choice game to its end and a ball rally,
// and a gift left while the partner is away arrives and is kept once.
#include "../pairing/MemoryRelay.h"
#include "../storage/TempFolder.h"
#include "pairing/Crypto.h"
#include "together/GameRoom.h"
#include "together/Keepsakes.h"
#include "together/Outbox.h"
#include "together/PartnerCard.h"
#include "together/TogetherMode.h"

#include <gtest/gtest.h>

namespace pelorix::together_end_to_end_test {
namespace {

using Events = RelayClient::Events;

// One computer: its link to the relay and the Together values its controller would own.
struct Computer {
    Computer(test::MemoryRelay& relay, int side, const PairRecord& record, const Identity& identity)
        : transport(relay, side),
          client(transport, PairChannel(record, identity), filter, [] { return 0.5; },
                 [](std::size_t n) { return Crypto::randomBytes(n); }) {}

    // Members are built in the order they are declared, so transport and filter have to stand
    // above client, whose constructor receives both.
    test::MemoryTransport transport;
    ActedFilter filter{0};
    RelayClient client;
    TogetherMode mode;
    GameRoom room;
    TouchLimiter touches;
    KeepsakeBox box;
    Outbox outbox;
    std::optional<PartnerCard> card;
    // What the mode gives out besides messages to send gathers here until a test clears it; played
    // does the same for the game room.
    TogetherMode::Outputs shown;
    GameRoom::Outputs played;
    std::vector<KeepsakeBox::Outcome> arrivals;
    std::vector<Outbox::Answer> answers;

    // Splits the mode's outputs: sends go to the partner, the rest is recorded for the checks. A
    // failed ASSERT_TRUE leaves this function alone, so the remaining outputs are skipped while
    // the calling test goes on.
    void act(const TogetherMode::Outputs& outputs, std::int64_t at) {
        for (const auto& output : outputs) {
            if (const auto* send = std::get_if<TogetherMode::Send>(&output))
                ASSERT_TRUE(client.sendActed(send->t, send->fields, at));
            else
                shown.push_back(output);
        }
    }
    void play(const GameRoom::Outputs& outputs, std::int64_t at) {
        for (const auto& output : outputs) {
            if (const auto* send = std::get_if<GameRoom::Send>(&output))
                ASSERT_TRUE(client.sendActed(send->t, send->fields, at));
            else
                played.push_back(output);
        }
    }
    // Routes what the channel reports: partner messages to the room, the card or the mode, stored
    // items to the box, and the relay's confirmations to the outbox. Replies are sent from inside
    // this call and wait on the wire for the next round of settle().
    void handle(const Events& events, std::int64_t at) {
        for (const auto& event : events) {
            if (const auto* got = std::get_if<PairChannel::Message>(&event)) {
                const PartnerMessage& message = got->message;
                const std::string& t = message.t();
                // Game traffic is told by its prefix and taken out first; what is neither a game
                // message nor a card falls through to the mode.
                if (t.starts_with("game.") || t.starts_with("choice.") || t.starts_with("ball.")) {
                    play(room.received(message, at), at);
                } else if (t == "card") {
                    card = PartnerCard::read(message);
                } else {
                    // The "at" in the message is on the sender's clock, so it is converted to this
                    // computer's before the mode plans a scene by it. A message without one counts
                    // as sent on arrival.
                    const auto sentAt = message.integer("at");
                    act(mode.received(message, sentAt ? client.clock().local(*sentAt) : at, at), at);
                }
            } else if (const auto* kept = std::get_if<PairChannel::Kept>(&event)) {
                // The box gets a fixed time of its own, since the test's "at" is a small counter
                // of milliseconds and not a calendar time.
                arrivals.push_back(box.receive(kept->id, kept->message, kept->ephemeral, 1700000000));
            } else if (const auto* posted = std::get_if<PairChannel::Posted>(&event)) {
                answers.push_back(outbox.posted(posted->id));
            }
        }
    }
    void tick(std::int64_t at) {
        act(mode.tick(at), at);
        play(room.tick(at), at);
    }
};

struct Pair {
    test::MemoryRelay relay;
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    // This initializer uses relay and ids, so both must be declared above it.
    std::optional<test::PairedBoth> paired =
        test::pairByCode(relay, ids, 1000, Crypto::randomBytes(32), Crypto::randomBytes(32));
    // Computer has no default constructor, so the two are created in the constructor's body once
    // the pairing records exist.
    std::unique_ptr<Computer> sides[2];

    Pair() {
        for (int s = 0; s < 2; ++s)
            sides[s] = std::make_unique<Computer>(relay, s, paired->records[s], ids[s]);
    }
    Computer& a() { return *sides[0]; }
    Computer& b() { return *sides[1]; }
    // Delivers everything on the wire, and what the answers send, until all is quiet.
    void settle(std::int64_t at) {
        // Handling events may send replies, so one pump is not enough. The loop ends on the first
        // round that brings neither side an event; two sides that kept answering each other would
        // never let it return.
        while (true) {
            Events events[2];
            test::pump(relay, a().client, b().client, at, &events[0], &events[1]);
            if (events[0].empty() && events[1].empty()) return;
            a().handle(events[0], at);
            b().handle(events[1], at);
        }
    }
    // Both sides tick before anything is delivered, so neither sees the other's messages for this
    // instant before acting on its own timers.
    void tick(std::int64_t at) {
        a().tick(at);
        b().tick(at);
        settle(at);
    }
};

// The caller names T and the container type is deduced, so one helper serves the outputs of the
// mode and of the room.
template <class T, class Outputs> int count(const Outputs& outputs) {
    return static_cast<int>(
        std::count_if(outputs.begin(), outputs.end(), [](const auto& o) { return std::holds_alternative<T>(o); }));
}

TEST(TogetherEndToEnd, TwoPairedComputersAreTogetherPlayAndKeepAGift) {
    Pair pair;
    ASSERT_TRUE(pair.paired);
    Computer& a = pair.a();
    Computer& b = pair.b();
    a.client.start(2000);
    b.client.start(2000);
    pair.settle(2000);
    // The steps below need both ends secured, so the test stops here instead of failing in many
    // places later.
    ASSERT_TRUE(a.client.isSecure() && b.client.isSecure());

    // Cards on meeting.
    ASSERT_TRUE(a.client.sendActed("card", PartnerCard::fields("Ana", "Pip", "fox", Accent::ocean, "1.4.0"), 2000));
    // Sending only puts the card on the wire; b.card is filled when settle() hands the message to
    // b.handle().
    pair.settle(2000);
    ASSERT_TRUE(b.card);
    EXPECT_EQ(b.card->petName, "Pip");
    EXPECT_EQ(b.card->accent, Accent::ocean);

    // Asking to on.
    std::int64_t at = 3000;
    // A request takes three steps: ask() builds it, sendActed() sends it and returns its number,
    // and sent() gives that number to the mode. The partner's answer names the number, so without
    // sent() the mode could not match it.
    const auto ask = a.mode.ask(true);
    ASSERT_TRUE(ask);
    const auto n = a.client.sendActed(ask->t, ask->fields, at);
    ASSERT_TRUE(n);
    a.mode.sent(ask->t, *n, at);
    pair.settle(at);
    EXPECT_EQ(b.shown, (TogetherMode::Outputs{TogetherMode::Note::asked}));
    at += 2000;
    // answer() returns both the "ok" to send and b's own Started, and act() parts them. a starts
    // when settle() delivers the "ok".
    b.act(b.mode.answer(true, at), at);
    pair.settle(at);
    ASSERT_TRUE(a.mode.isOn() && b.mode.isOn());
    EXPECT_EQ(count<TogetherMode::Started>(a.shown), 1);
    EXPECT_EQ(count<TogetherMode::Started>(b.shown), 1);

    // A scene from one seed, in both roles.
    at += 1000;
    // The seed is above 2147483647, the largest signed 32-bit value, so it would be damaged if a
    // step on the way stored it in a signed 32-bit integer.
    const auto scene = a.mode.askScene("greet", 3141592653);
    ASSERT_TRUE(scene);
    a.mode.sentScene(*scene, *a.client.sendActed(scene->t, scene->fields, at), at);
    pair.settle(at);
    // Cleared after the request has been delivered, so the exact comparisons below see just what
    // the tick gives.
    a.shown.clear();
    b.shown.clear();
    pair.tick(at + TogetherMode::sceneDelayMs);
    ASSERT_EQ(a.shown, (TogetherMode::Outputs{TogetherMode::Play{"greet", 3141592653, TogetherMode::Role::lead, 0}}));
    // The offset 0 shows that b, working from the sent time converted to its own clock, arrived at
    // the same start as a.
    ASSERT_EQ(b.shown, (TogetherMode::Outputs{TogetherMode::Play{"greet", 3141592653, TogetherMode::Role::follow, 0}}));
    // The scene ends sceneMs after its planned start. The outputs are counted here because shown
    // still holds the Play from before.
    pair.tick(at + TogetherMode::sceneDelayMs + TogetherMode::sceneMs);
    EXPECT_EQ(count<TogetherMode::StopScene>(a.shown), 1);
    EXPECT_EQ(count<TogetherMode::StopScene>(b.shown), 1);

    // Touches go out merged by the limiter; emotes flood past the partner's budget.
    at += 20000;
    b.shown.clear();
    // The first poke goes out at once with count 1. The three at 100, 200 and 300 ms are held back
    // and come out of the tick at 1000 ms as one touch with count 3.
    for (int i = 0; i < 4; ++i)
        if (const auto touch = a.touches.add("poke", "head", at + i * 100))
            a.client.sendActed("touch",
                               {{"zone", JSONText::Value{touch->zone}},
                                {"gesture", JSONText::Value{touch->gesture}},
                                {"count", JSONText::Value{std::int64_t{touch->count}}}},
                               at + i * 100);
    pair.settle(at + 300);
    const auto later = a.touches.tick(at + 1000);
    ASSERT_EQ(later, (TouchLimiter::Touch{"poke", "head", 3}));
    a.client.sendActed("touch",
                       {{"zone", JSONText::Value{later->zone}},
                        {"gesture", JSONText::Value{later->gesture}},
                        {"count", JSONText::Value{std::int64_t{later->count}}}},
                       at + 1000);
    // The emotes are sent straight through the client, past a's own mode, so the limit seen below
    // is the one b applies to what it receives.
    for (int i = 0; i < 8; ++i)
        a.client.sendActed("emote", {{"emote", JSONText::Value{std::string("heart")}}}, at + 1000);
    pair.settle(at + 1000);
    // The wire keeps the order, so the two touches come first and can be checked by index.
    EXPECT_EQ(b.shown[0], TogetherMode::Output{(TogetherMode::Felt{"poke", "head", 1})});
    EXPECT_EQ(b.shown[1], TogetherMode::Output{(TogetherMode::Felt{"poke", "head", 3})});
    EXPECT_EQ(count<TogetherMode::Emote>(b.shown), TogetherMode::emotesCapacity);

    // A choice game to its end.
    at += 5000;
    const auto invite = a.room.ask(GameRoom::Game::choice, a.mode.isOn());
    ASSERT_TRUE(invite);
    a.room.sent(*invite, *a.client.sendActed(invite->t, invite->fields, at), at);
    pair.settle(at);
    // The partner's answer starts the game on both sides: b's outputs are sent by play(), and a
    // enters the game when they are delivered.
    b.play(b.room.answer(true, at + 500), at + 500);
    pair.settle(at + 500);
    ASSERT_TRUE(a.room.playing() && b.room.playing());
    // Both pick before anything is delivered, so neither choice can depend on the other. "pounce"
    // beats "swat" in both turns, and the second win ends the game.
    for (int turn = 0; turn < 2; ++turn) {
        at += 1000;
        a.play(a.room.pick("pounce", Crypto::randomBytes(16), at), at);
        b.play(b.room.pick("swat", Crypto::randomBytes(16), at), at);
        pair.settle(at);
    }
    EXPECT_EQ(a.played.back(), GameRoom::Output{GameRoom::Over{GameRoom::End::of(GameRoom::End::Kind::won)}});
    EXPECT_EQ(b.played.back(), GameRoom::Output{GameRoom::Over{GameRoom::End::of(GameRoom::End::Kind::lost)}});

    // A ball rally: both catch until the seventh throw (rally number 6) drops.
    at += 5000;
    // This time b asks and a answers, which covers the roles the other way round. played is not
    // cleared: the checks look at the last entry alone.
    const auto ball = b.room.ask(GameRoom::Game::ball, true);
    b.room.sent(*ball, *b.client.sendActed(ball->t, ball->fields, at), at);
    pair.settle(at);
    a.play(a.room.answer(true, at), at);
    pair.settle(at);
    int catches = 0;
    // Time moves in steps of 50 ms and stops after 60 simulated seconds, so a rally that hangs
    // fails the checks instead of running forever.
    for (std::int64_t step = 0; step < 60000 && a.room.playing(); step += 50) {
        for (Computer* side : {&a, &b}) {
            // The phase is read again for each side on each step, because a catch or a delivery
            // can replace it.
            const auto* play = std::get_if<GameRoom::BallPlay>(&side->room.phase());
            const bool coming = play && std::holds_alternative<GameRoom::Ball::Coming>(play->ball.place);
            // A side catches at the first step that is not before dueMs. The ball with next equal
            // to 7 is left alone, so its time runs out in a later tick and ends the rally with six
            // catches.
            if (coming && at + step >= play->ball.dueMs && play->ball.next != 7) {
                side->play(side->room.caught(at + step), at + step);
                ++catches;
            }
        }
        pair.tick(at + step);
    }
    EXPECT_EQ(catches, 6);
    EXPECT_EQ(a.played.back(), GameRoom::Output{GameRoom::Over{GameRoom::End::rallied(6)}});
    EXPECT_EQ(b.played.back(), GameRoom::Output{GameRoom::Over{GameRoom::End::rallied(6)}});

    // b goes away; a's gift waits in the outbox until the relay stores it.
    at += 70000;
    b.client.stop();
    pair.settle(at);
    // seal() makes the text without sending it, so the outbox can hold the gift first. The pair
    // carries the text first and the id second; the same id comes back in Posted and is given to
    // got() at the end.
    const auto sealed = a.client.seal("gift", {{"item", JSONText::Value{std::string("rose")}},
                                               {"note", JSONText::Value{std::string("for Pip")}},
                                               {"sent", JSONText::Value{std::int64_t{1700000000}}}});
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(a.outbox.add(sealed->second, sealed->first, Keepsake::Kind::gift, 1700000000));
    fixture::TempFolder folders[2];
    // The folder is created before the outbox saves into it.
    std::filesystem::create_directory(folders[0] / "pairing");
    ASSERT_TRUE(a.outbox.save(folders[0].path()));
    // The saved copy is compared before posting, so a gift that is still waiting is known to
    // survive a restart.
    EXPECT_EQ(Outbox::load(folders[0].path())->entries(), a.outbox.entries());
    // Posting leaves the entry in the outbox. It goes when the relay's Posted event reaches
    // outbox.posted(), which answers Delivered.
    ASSERT_TRUE(a.client.post(a.outbox.next()->text));
    pair.settle(at);
    ASSERT_EQ(a.answers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Outbox::Delivered>(a.answers[0]));
    EXPECT_TRUE(a.outbox.entries().empty());

    // b returns: the gift arrives; b's first run ends before it acknowledges, so it comes again.
    b.client.start(at + 1000);
    pair.settle(at + 1000);
    ASSERT_EQ(b.arrivals.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<KeepsakeBox::Kept>(b.arrivals[0]));
    // The box is saved but got() is not called, so the relay still holds the gift when b stops.
    ASSERT_TRUE(b.box.save(folders[1].path()));
    b.client.stop();
    pair.settle(at + 2000);
    // The box from disk plays the part of a new run. It must know the id again, or the second
    // delivery would be kept as a second gift.
    b.box = *KeepsakeBox::load(folders[1].path());
    b.client.start(at + 3000);
    pair.settle(at + 3000);
    ASSERT_EQ(b.arrivals.size(), 2u);
    EXPECT_EQ(b.arrivals[1], KeepsakeBox::Outcome{KeepsakeBox::Repeated{}});
    // Now the gift is acknowledged, and the relay holds nothing more for side 1, which is b.
    b.client.got(sealed->second);
    EXPECT_EQ(pair.relay.keptFor(1), 0u);
    ASSERT_EQ(b.box.items().size(), 1u);
    EXPECT_EQ(b.box.carried()->item, "rose");
    EXPECT_EQ(b.box.carried()->note, "for Pip");
}

} // namespace
} // namespace pelorix::together_end_to_end_test
