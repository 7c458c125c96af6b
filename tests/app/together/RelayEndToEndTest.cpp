// Two computers, each with its own relay link, pair by code through the relay program over TLS on
// this computer, open the paired link, talk, leave a letter for the absent partner, and unpair.
#include "Fixture.h"
#include "pairing/Crypto.h"
#include "pairing/PairingWindow.h"
#include "pairing/RelayCatalog.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "together/RelayHTTP.h"
#include "together/RelaySocket.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Events = RelayClient::Events;
using Bytes = std::vector<std::uint8_t>;

// The relay program on a free port of 127.0.0.1, with the throwaway certificate and a new store.
class RelayProgram {
  public:
    // Answers the port, or nothing after recording a failure that carries what the program
    // printed, so the caller need only check the value.
    std::optional<quint16> start() {
#ifdef PELORIX_RELAY_PROGRAM
        // The milliseconds in the store's name give each start its own file in the scratch
        // directory, so no pairing from an earlier start is found there.
        const auto port = process_.start(QStringLiteral(PELORIX_RELAY_PROGRAM),
                                         linktest::scratch() + "/relay-" +
                                             QString::number(QDateTime::currentMSecsSinceEpoch()) + ".sqlite");
        if (!port)
            ADD_FAILURE() << "the relay did not say where it listens: " << process_.said.toStdString()
                          << process_.errors().toStdString();
        return port;
#else
        // Keeps the class compiling when no relay program is configured; the test skips itself
        // before it would get here.
        return std::nullopt;
#endif
    }

  private:
    // Its destructor stops the program, so the relay runs for as long as this object lives.
    linktest::RelayProcess process_;
};

// One monotonic clock for both computers; `skip` moves it on where a person would wait (the pair
// buttons arm a second after the pictures show).
struct SharedClock {
    QElapsedTimer timer;
    std::int64_t skipped = 0;
    SharedClock() { timer.start(); }
    // Starts at 1000 and never goes back, as long as `skipped` is only added to: 250 ms after the
    // start, with 1000 skipped, it reads 2250.
    std::int64_t now() const { return 1000 + timer.elapsed() + skipped; }
};

// One computer: its identity, its relay link (posts, the pairing room's socket, the pair link's
// socket), the pairing screen's state machine and, once paired, the relay client.
struct Computer {
    // A reference, so that one skip moves the time for both computers alike.
    SharedClock& clock;
    Identity id = Identity::generate();
    RelayHTTP http;
    RelaySocket room;
    RelaySocket link;
    PairingWindow window;
    std::optional<PairRecord> record;
    ActedFilter filter;
    // Empty until startLink(), because the channel needs the record that pairing yields. Declared
    // after `link` and `filter`, which it is built with, and so destroyed before them.
    std::optional<RelayClient> client;
    Events events;
    bool roomLost = false;

    // Wires the sockets to the state machines: what happens in the room goes to the window, whose
    // effects apply() carries out, and what happens on the link goes to the client, whose events
    // take() collects. The handlers capture `this`, so a Computer must not be copied or moved once
    // built.
    Computer(SharedClock& shared, const RelayOrigin::Endpoint& endpoint)
        : clock(shared), http(endpoint), room(endpoint), link(endpoint), filter(shared.now()) {
        room.handler.opened = [this] { apply(window.roomOpened(clock.now())); };
        room.handler.text = [this](const std::string& text) { apply(window.roomText(text, clock.now())); };
        room.handler.closed = [this] {
            roomLost = true;
            apply(window.roomLost(clock.now()));
        };
        // The link's handlers use `client` without a check. They rely on the link being opened
        // only through the client, which startLink() creates first.
        link.handler.opened = [this] { client->opened(clock.now()); };
        link.handler.text = [this](const std::string& text) { take(client->received(text, clock.now())); };
        link.handler.frame = [this](const Bytes& frame) { take(client->receivedFrame(frame, clock.now())); };
        link.handler.pong = [this] { client->pong(clock.now()); };
        link.handler.closed = [this] { client->closed(clock.now()); };
    }

    // Events pile up in order of arrival until the test clears them; without that, find() would
    // return an old one of the same type.
    void take(Events got) {
        for (auto& event : got) events.push_back(std::move(event));
    }

    // Carries out what the window asks for, in the order given. Answers and socket events come
    // back to the window later and their effects pass through here again, which is what drives
    // pairing forward without further calls from the test.
    void apply(const PairingWindow::Effects& effects) {
        for (const auto& effect : effects) {
            if (const auto* invite = std::get_if<PairingWindow::PostInvite>(&effect)) {
                // Read once and used both as the field `t` and in the signed layout. Two readings
                // could fall in different seconds, and the signature would then cover another time
                // than the one sent. This is wall-clock time, not the shared clock, which counts
                // from 1000.
                const std::int64_t t = QDateTime::currentSecsSinceEpoch();
                const auto body = RelayMessage::request(
                    "invite", {{"v", std::int64_t{1}}, {"sk", id.sk()}, {"t", t},
                               {"sig", *id.sign(Wire::inviteLayout(id.sk(), static_cast<std::uint64_t>(t)))}});
                // A failed ASSERT leaves only apply(), so the remaining effects are dropped while
                // the test itself runs on to its next wait.
                ASSERT_TRUE(body);
                // The attempt is copied into the callback because `invite` points into the effects
                // list, which may be gone when the answer comes. The window gets it back with the
                // answer.
                http.post("invite", *body, [this, attempt = invite->attempt](RelayHTTP::Answer answer) {
                    const auto fields = RelayMessage::response("invite", answer.body);
                    // Null when the body could not be read or lacks the name. The matching
                    // optional then stays empty, and the window still learns the status.
                    const auto field = [&](const char* name) -> const RelayValue* {
                        return fields && fields->contains(name) ? &fields->at(name) : nullptr;
                    };
                    std::optional<std::string> code;
                    std::optional<Bytes> roomId, token;
                    if (field("code")) code = std::get<std::string>(*field("code"));
                    if (field("room")) roomId = std::get<Bytes>(*field("room"));
                    if (field("token")) token = std::get<Bytes>(*field("token"));
                    apply(window.inviteAnswered(attempt, answer.status, code, roomId, token, id, Crypto::randomBytes(32)));
                });
            } else if (const auto* redeem = std::get_if<PairingWindow::PostRedeem>(&effect)) {
                const auto body = RelayMessage::request("redeem", {{"v", std::int64_t{1}}, {"code", redeem->code}});
                ASSERT_TRUE(body);
                http.post("redeem", *body, [this, attempt = redeem->attempt](RelayHTTP::Answer answer) {
                    const auto fields = RelayMessage::response("redeem", answer.body);
                    std::optional<Bytes> roomId, token;
                    // With an unreadable body both stay empty and the window is told the status
                    // alone.
                    if (fields) {
                        roomId = std::get<Bytes>(fields->at("room"));
                        token = std::get<Bytes>(fields->at("token"));
                    }
                    apply(window.redeemAnswered(attempt, answer.status, roomId, token, id, Crypto::randomBytes(32)));
                });
            } else if (const auto* open = std::get_if<PairingWindow::OpenRoom>(&effect)) {
                room.openSocket(RelayCatalog::roomPath(open->room));
            } else if (const auto* send = std::get_if<PairingWindow::Send>(&effect)) {
                room.sendText(send->text);
            } else if (const auto* save = std::get_if<PairingWindow::Save>(&effect)) {
                // The record is kept in memory only, and the window hears at once that saving
                // worked. startLink() later builds the channel from this copy.
                record = save->record;
                window.saved(true);
            } else if (std::holds_alternative<PairingWindow::CloseRoom>(effect)) {
                room.closeAfterSending();
            }
        }
    }

    // Needs `record` on the first call. Later calls keep the same client and just start it again,
    // which is how the second computer returns after stop().
    void startLink() {
        if (!client)
            client.emplace(link, PairChannel(*record, id), filter, [] { return 0.5; },
                           [](std::size_t n) { return Crypto::randomBytes(n); });
        client->start(clock.now());
    }

    // The client's own timer step.
    void tick() {
        // Does nothing before startLink(), so the same wait helper also serves the pairing phase.
        if (client) take(client->tick(clock.now()));
    }

    // Returns the oldest event of that type, or null. The pointer leads into `events` and is void
    // once that vector grows or is cleared, so read it before waiting again.
    template <class E> const E* find() const {
        for (const auto& event : events)
            if (const auto* found = std::get_if<E>(&event)) return found;
        return nullptr;
    }
};

template <class State> bool windowIs(const Computer& computer) {
    return std::holds_alternative<State>(computer.window.state());
}

TEST(RelayEndToEnd, PairTalkKeepAndUnpairThroughTheRelayProgram) {
#ifndef PELORIX_RELAY_PROGRAM
    // Leaves the test here; what follows is still compiled, so it cannot fall out of step with the
    // code it uses.
    GTEST_SKIP() << "the relay program is not part of this build (relay/ missing): nothing to pair through";
#endif
    // Declared before the computers, so the program is stopped only after both of them are
    // destroyed.
    RelayProgram relay;
    const auto port = relay.start();
    ASSERT_TRUE(port) << "the relay program did not start";
    const RelayOrigin::Endpoint endpoint = linktest::endpointAt(*port);
    SharedClock clock;
    // Each element is built in place from its initializer, with no move, which keeps the `this`
    // captured by the handlers valid.
    Computer computers[2] = {Computer(clock, endpoint), Computer(clock, endpoint)};
    Computer& first = computers[0];
    Computer& second = computers[1];
    // Ticks both clients before each look at the condition, since nothing else here calls tick().
    // A wait that is not met within waitFor()'s 10 seconds answers false.
    const auto until = [&](const std::function<bool()>& condition) {
        return linktest::waitFor([&] {
            first.tick();
            second.tick();
            return condition();
        });
    };

    // The first invites; the second types the code it shows.
    first.apply(first.window.invite(false));
    // Waiting for Ended too makes a refused invite fail on the next line at once, rather than
    // after the full time limit.
    ASSERT_TRUE(until([&] { return windowIs<PairingWindow::Invite>(first) || windowIs<PairingWindow::Ended>(first); }));
    ASSERT_TRUE(windowIs<PairingWindow::Invite>(first));
    const std::string code = std::get<PairingWindow::Invite>(first.window.state()).code;
    second.apply(second.window.enter(code, false));
    ASSERT_TRUE(until([&] { return windowIs<PairingWindow::Comparing>(first) && windowIs<PairingWindow::Comparing>(second); }));
    EXPECT_EQ(std::get<PairingWindow::Comparing>(first.window.state()).code,
              std::get<PairingWindow::Comparing>(second.window.state()).code);

    // Both people see the same pictures and say yes once the buttons are armed.
    for (Computer& computer : computers) computer.apply(computer.window.window(true, clock.now()));
    // Must come after the windows were told the earlier time and before the consent, so that at
    // least delayMs lies between the two.
    clock.skipped += PairButtonArming::delayMs;
    for (Computer& computer : computers) computer.apply(computer.window.consent(true, clock.now()));
    ASSERT_TRUE(until([&] { return windowIs<PairingWindow::Paired>(first) && windowIs<PairingWindow::Paired>(second); }));
    ASSERT_TRUE(first.record && second.record);
    // Each side worked out its record by itself: the pair must be equal, and each partner key must
    // be the other's own.
    EXPECT_EQ(first.record->pair, second.record->pair);
    EXPECT_EQ(first.record->partnerSk, second.id.sk());
    EXPECT_EQ(second.record->partnerSk, first.id.sk());
    // `roomLost` is set only by the room's closed handler, so this shows that neither socket
    // reported a close up to here.
    EXPECT_FALSE(first.roomLost || second.roomLost) << "the room's closing was reported as a loss";

    // The paired link: admitted, handshake, a secure channel on both sides.
    first.startLink();
    second.startLink();
    ASSERT_TRUE(until([&] { return first.client->isSecure() && second.client->isSecure(); }));
    EXPECT_TRUE(first.find<PairChannel::Secure>() && second.find<PairChannel::Secure>());
    EXPECT_TRUE(first.client->keepsItems());

    // A partner message.
    second.events.clear();
    // The answer is the message's number, which the partner must find again under "n".
    const auto number = first.client->sendActed("emote", {{"emote", JSONText::Value{std::string("wave")}}}, clock.now());
    ASSERT_TRUE(number && !number->empty());
    ASSERT_TRUE(until([&] { return second.find<PairChannel::Message>() != nullptr; }));
    EXPECT_EQ(second.find<PairChannel::Message>()->message.string("emote"), "wave");
    EXPECT_EQ(second.find<PairChannel::Message>()->message.string("n"), *number);

    // The partner goes away; a letter is left with the relay.
    first.events.clear();
    second.client->stop();
    // The events were cleared before the stop, so the notice found is not the one from when the
    // partner arrived.
    ASSERT_TRUE(until([&] { return first.find<PairChannel::PartnerHere>() != nullptr; }));
    EXPECT_EQ(*first.find<PairChannel::PartnerHere>(), PairChannel::PartnerHere{false});
    // Sealing sends nothing. The first half of the result is what post() takes; the second is the
    // id that comes back in Posted here and in Kept on the other side.
    const auto sealed = first.client->seal("letter", {{"note", JSONText::Value{std::string("back soon?")}},
                                                      {"sent", JSONText::Value{std::int64_t{1700000000}}}});
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(first.client->post(sealed->first));
    ASSERT_TRUE(until([&] { return first.find<PairChannel::Posted>() != nullptr; }));
    EXPECT_EQ(first.find<PairChannel::Posted>()->id, sealed->second);

    // It comes back and finds the letter.
    second.events.clear();
    second.startLink();
    // The second computer was away when the letter was posted, so it can only have come from the
    // relay's keeping.
    ASSERT_TRUE(until([&] { return second.find<PairChannel::Kept>() != nullptr; }));
    const auto* kept = second.find<PairChannel::Kept>();
    EXPECT_EQ(kept->id, sealed->second);
    EXPECT_EQ(kept->message.string("note"), "back soon?");
    second.client->got(kept->id);
    // Both channels have to be secure again after the return before the pairing is ended, so that
    // the partner is there to hear of it.
    ASSERT_TRUE(until([&] { return first.client->isSecure() && second.client->isSecure(); }));

    // The first ends the pairing; the second hears of it and both links end.
    second.events.clear();
    ASSERT_TRUE(first.client->unpair(static_cast<std::uint64_t>(QDateTime::currentSecsSinceEpoch())));
    ASSERT_TRUE(until([&] { return second.find<PairChannel::PartnerUnpaired>() != nullptr; }));
    // One side ending is not enough: the wait goes on ticking both clients until each has reached
    // the ended state.
    ASSERT_TRUE(until([&] {
        return first.client->state().kind == RelayClient::State::Kind::ended &&
               second.client->state().kind == RelayClient::State::Kind::ended;
    }));
}

} // namespace
} // namespace pelorix
