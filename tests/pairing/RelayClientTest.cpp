#include "Hex.h"
#include "PairFixture.h"
#include "pairing/RelayClient.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ClientState = RelayClient::State::Kind;

struct FakeTransport : RelayTransport {
    std::vector<std::string> opened;
    std::vector<std::string> texts;
    std::vector<Bytes> frames;
    int pings = 0;
    int closes = 0;
    void open(const std::string& path) override { opened.push_back(path); }
    void send(const std::string& text) override { texts.push_back(text); }
    void send(const Bytes& frame) override { frames.push_back(frame); }
    void ping() override { ++pings; }
    void close() override { ++closes; }
};

PartnerMessage acted(const std::string& n, std::int64_t at) {
    return PartnerMessage::make("emote", {{"n", JSONText::Value{n}},
                                          {"at", JSONText::Value{at}},
                                          {"emote", JSONText::Value{std::string("heart")}}})
        .value();
}

PartnerMessage live(const std::string& t, std::int64_t id, std::int64_t at) {
    return PartnerMessage::make(t, {{"id", JSONText::Value{id}}, {"at", JSONText::Value{at}}}).value();
}

struct Client : ::testing::Test {
    test::PairFixture fixture;
    FakeTransport transport;
    ActedFilter filter{0};
    double draw = 0;
    RelayClient client{transport, PairChannel{fixture.recordOfA(), fixture.a}, filter, [this] { return draw; },
                       [](std::size_t n) { return Bytes(n, 0x42); }};
    // The partner's side of the link, driven by hand.
    PairChannel partner{fixture.recordOfB(), fixture.b};
    int lost = 0;

    void SetUp() override { client.socketLost = [this] { ++lost; }; }

    void open(std::int64_t at) {
        client.start(at);
        client.opened(at);
    }

    // Opens the link and runs the handshake with the partner; the client's probe is then out.
    void secure(std::int64_t at) {
        open(at);
        partner.received(R"({"t":"ready","here":true})", test::filled(32, 7));
        client.received(R"({"t":"ready","here":true,"keep":4})", at);
        ASSERT_EQ(transport.frames.size(), 1u);
        const auto answer = partner.receivedFrame(transport.frames.back(), test::filled(32, 7));
        ASSERT_EQ(answer.size(), 2u);
        transport.frames.clear();
        const auto events = client.receivedFrame(std::get<PairChannel::SendFrame>(answer[0]).frame, at);
        ASSERT_EQ(events, RelayClient::Events{PairChannel::Secure{}});
    }

    // What the partner reads from the frames the client sent since the last call.
    std::vector<PartnerMessage> partnerReads() {
        std::vector<PartnerMessage> out;
        for (const auto& frame : transport.frames)
            for (const auto& output : partner.receivedFrame(frame, test::filled(32, 7)))
                if (const auto* event = std::get_if<PairChannel::Event>(&output))
                    if (const auto* message = std::get_if<PairChannel::Message>(event)) out.push_back(message->message);
        transport.frames.clear();
        return out;
    }

    RelayClient::Events fromPartner(const PartnerMessage& message, std::int64_t at) {
        return client.receivedFrame(*partner.seal(message), at);
    }
};

TEST_F(Client, StartsOnceAndStopsQuietly) {
    client.start(0);
    client.start(1);
    EXPECT_EQ(transport.opened, std::vector<std::string>{"/v1/pair/" + WireBytes::hex(fixture.pair)});
    client.opened(0);
    client.closed(10);
    EXPECT_EQ(client.state().kind, ClientState::waiting);
    const auto waiting = client.state();
    client.closed(20); // a second close changes nothing
    EXPECT_EQ(client.state(), waiting);
    client.stop();
    EXPECT_EQ(client.state().kind, ClientState::stopped);
    EXPECT_EQ(transport.closes, 0);
    client.closed(30);
    EXPECT_EQ(client.state().kind, ClientState::stopped);
}

TEST_F(Client, ReconnectsWithAGrowingDelay) {
    std::vector<std::int64_t> delays;
    std::int64_t at = 0;
    client.start(at);
    for (int i = 0; i < 5; ++i) {
        client.opened(at);
        client.closed(at + 10);
        delays.push_back(client.state().due - (at + 10));
        at = client.state().due;
        client.tick(at);
        ASSERT_EQ(client.state().kind, ClientState::connecting);
    }
    EXPECT_EQ(delays, (std::vector<std::int64_t>{500, 1000, 2000, 4000, 8000}));
    client.opened(at);
    client.closed(at + 30000);
    EXPECT_EQ(client.state().due - (at + 30000), 500);
}

TEST_F(Client, ARefusalsRetryLengthensTheNextDelay) {
    open(0);
    client.received(R"({"t":"error","code":"rate_limited","retry":7200})", 1);
    client.closed(2);
    EXPECT_EQ(client.state().due, 2 + 3600000);
    client.wake(3); // a wake-up connects at once whatever the due time
    EXPECT_EQ(client.state().kind, ClientState::connecting);
    client.opened(4);
    client.received(R"({"t":"error","code":"rate_limited","retry":5})", 5);
    draw = 1;
    client.closed(6);
    EXPECT_EQ(client.state().due, 6 + 6250); // the second retry alone, spread over a quarter more
}

TEST_F(Client, IgnoresTextsBeforeTheSocketOpens) {
    client.start(0);
    EXPECT_TRUE(client.received(R"({"t":"ready","here":false})", 1).empty());
    EXPECT_FALSE(client.channel().admitted());
}

TEST_F(Client, TheThirtyThirdRefusedMessageDropsTheSocket) {
    open(0);
    for (int i = 0; i < 32; ++i)
        client.received("nope", 1);
    EXPECT_EQ(client.state().kind, ClientState::open);
    EXPECT_EQ(lost, 0);
    const auto events = client.received("nope", 2);
    EXPECT_EQ(events, RelayClient::Events{PairChannel::Dropped{"relay_message"}});
    EXPECT_EQ(client.state().kind, ClientState::waiting);
    EXPECT_EQ(transport.closes, 1);
    EXPECT_EQ(lost, 1);
}

TEST_F(Client, GivesUpASilentSocket) {
    open(0);
    EXPECT_EQ(client.nextWake(), 60000);
    client.tick(60000);
    EXPECT_EQ(transport.pings, 1);
    client.tick(62999);
    EXPECT_EQ(client.state().kind, ClientState::open);
    client.tick(63000);
    EXPECT_EQ(client.state().kind, ClientState::waiting);
    EXPECT_EQ(lost, 1);
}

TEST_F(Client, ResendsAndProbesTheClockOnceSecure) {
    open(0);
    const auto number = client.sendActed("emote", {{"emote", JSONText::Value{std::string("wave")}}}, 100);
    ASSERT_TRUE(number);
    EXPECT_EQ(*number, "4242424242424242.0");
    EXPECT_TRUE(transport.frames.empty());
    client.closed(200);
    client.wake(300);
    transport.frames.clear();
    secure(400);
    const auto read = partnerReads();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].t(), "emote");
    EXPECT_EQ(read[0].string("n"), "4242424242424242.0");
    EXPECT_EQ(read[1].t(), "ping");
    EXPECT_EQ(read[1].integer("id"), 1);
}

TEST_F(Client, TakesOnlyTheAwaitedPongAndRetriesSlowOnes) {
    secure(1000);
    partnerReads();
    EXPECT_TRUE(fromPartner(live("pong", 9, 50000), 1100).empty()); // another id
    EXPECT_FALSE(client.clock().roundTripMs());
    fromPartner(live("pong", 1, 50000), 3500); // 2500 ms: refused, a new probe goes out
    EXPECT_FALSE(client.clock().roundTripMs());
    const auto read = partnerReads();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].integer("id"), 2);
    fromPartner(live("pong", 2, 50000), 3600);
    EXPECT_EQ(client.clock().roundTripMs(), 100);
    EXPECT_EQ(client.clock().offsetMs(), 50000 - 3550);
}

TEST_F(Client, AnswersPingsWithItsOwnTime) {
    secure(1000);
    partnerReads();
    EXPECT_TRUE(fromPartner(live("ping", 77, 5), 1234).empty());
    const auto read = partnerReads();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], live("pong", 77, 1234));
}

// The partner's clock runs far from ours (another machine's uptime): its resend, arriving before
// the first probe returns, must wait for the offset instead of being judged by an offset of 0.
TEST_F(Client, HoldsTheFirstActedMessagesUntilTheClockIsKnown) {
    secure(50000);
    partnerReads();
    const std::int64_t partnerNow = 900000;
    EXPECT_TRUE(fromPartner(acted("0102030405060708.0", partnerNow - 100), 50010).empty());
    EXPECT_EQ(client.held(), 1u);
    const auto events = fromPartner(live("pong", 1, partnerNow), 50020);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], RelayClient::Event{PairChannel::Message{acted("0102030405060708.0", partnerNow - 100)}});
    EXPECT_EQ(client.held(), 0u);
    // Once the clock is known, acted messages go straight through the filter.
    EXPECT_EQ(fromPartner(acted("0102030405060708.1", partnerNow + 10), 50030).size(), 1u);
    EXPECT_EQ(fromPartner(acted("0102030405060708.1", partnerNow + 10), 50031).size(), 0u); // duplicate
    EXPECT_EQ(fromPartner(acted("0102030405060708.2", partnerNow - 30000), 50040),
              RelayClient::Events{PairChannel::Dropped{"acted_late"}});
}

TEST_F(Client, HeldMessagesGoOnWhenTheProbeIsNeverAnswered) {
    secure(5000);
    partnerReads();
    fromPartner(acted("0102030405060708.0", 6000), 5010);
    EXPECT_EQ(client.nextWake(), 5000 + 2001);
    EXPECT_TRUE(client.tick(7000).empty());
    EXPECT_EQ(client.tick(7001), RelayClient::Events{PairChannel::Message{acted("0102030405060708.0", 6000)}});
    EXPECT_EQ(client.held(), 0u);
}

TEST_F(Client, KeepsAtMostEightHeldMessages) {
    secure(5000);
    partnerReads();
    RelayClient::Events passed;
    for (int i = 0; i < 10; ++i)
        for (auto& event : fromPartner(acted("0102030405060708." + std::to_string(i), 5000), 5010))
            passed.push_back(event);
    EXPECT_EQ(client.held(), 8u);
    EXPECT_EQ(passed.size(), 2u); // the two oldest went on by the offset there was
}

TEST_F(Client, PartnerUnpairingEndsTheClient) {
    open(0);
    client.received(R"({"t":"ready","here":false})", 1);
    PairChannel partnerAdmitted{fixture.recordOfB(), fixture.b};
    partnerAdmitted.received(R"({"t":"ready","here":false})", test::filled(32, 1));
    const auto text = RelayMessage::decode(*partnerAdmitted.unpair(77), RelayCatalog::Sender::client,
                                           RelayCatalog::Channel::pair);
    const auto forwarded =
        RelayMessage::make("unpaired", {{"pair", fixture.pair}, {"at", std::int64_t{77}}, {"sig", *text->bytes("sig")}});
    const auto events = client.received(forwarded->text(), 2);
    EXPECT_EQ(events, RelayClient::Events{PairChannel::PartnerUnpaired{77}});
    EXPECT_EQ(transport.texts.back(), R"({"t":"seen"})");
    EXPECT_EQ(client.state().kind, ClientState::ended);
    EXPECT_EQ(lost, 1);
    client.start(3);
    client.stop();
    EXPECT_EQ(client.state().kind, ClientState::ended);
}

TEST_F(Client, UnpairsOnlyOnAnOpenLink) {
    EXPECT_FALSE(client.unpair(10));
    EXPECT_EQ(client.state().kind, ClientState::stopped);
    open(0);
    client.received(R"({"t":"ready","here":false})", 1);
    EXPECT_TRUE(client.unpair(10));
    EXPECT_EQ(client.state().kind, ClientState::ended);
    EXPECT_EQ(transport.closes, 0); // the socket is left open for the text to leave
}

TEST_F(Client, SealsKeptPostsOnlyWhenTheRelayKeepsItems) {
    const std::map<std::string, JSONText::Value> fields{{"note", JSONText::Value{std::string("hello")}},
                                                        {"sent", JSONText::Value{std::int64_t{1}}}};
    EXPECT_FALSE(client.seal("letter", fields));
    open(0);
    client.received(R"({"t":"ready","here":false})", 1);
    EXPECT_FALSE(client.keepsItems());
    EXPECT_FALSE(client.seal("letter", fields));
    EXPECT_FALSE(client.post("x"));
    client.closed(2);
    client.wake(3);
    client.opened(3);
    client.received(R"({"t":"ready","here":false,"keep":1})", 4);
    const auto sealed = client.seal("letter", fields);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(client.post(sealed->first));
    EXPECT_EQ(transport.texts.back(), sealed->first);
}

TEST_F(Client, VersionRefusalStopsForGood) {
    open(0);
    client.received(R"({"t":"error","code":"version_unsupported"})", 1);
    EXPECT_EQ(client.state().kind, ClientState::needsUpdate);
    EXPECT_EQ(lost, 1);
    client.wake(2);
    client.tick(100000000);
    EXPECT_EQ(transport.opened.size(), 1u);
}

} // namespace
} // namespace pelorix
