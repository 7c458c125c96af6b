// Two computers pair by code through the relay in memory, open the paired link, run the handshake,
// talk, leave a letter for an absent partner, and unpair.
#include "MemoryRelay.h"
#include "pairing/Crypto.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::MemoryRelay;
using Events = RelayClient::Events;

template <class E> const E* find(const Events& events) {
    for (const auto& event : events)
        if (const auto* found = std::get_if<E>(&event)) return found;
    return nullptr;
}

TEST(EndToEnd, PairTalkKeepAndUnpair) {
    MemoryRelay relay;
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const auto paired = test::pairByCode(relay, ids, 1000, Crypto::randomBytes(32), Crypto::randomBytes(32));
    ASSERT_TRUE(paired);
    EXPECT_EQ(paired->codes[0], paired->codes[1]);
    EXPECT_EQ(paired->records[0].pair, paired->records[1].pair);
    EXPECT_EQ(paired->records[0].partnerDk, ids[1].dk());
    EXPECT_EQ(paired->records[1].partnerDk, ids[0].dk());

    test::MemoryTransport transports[2] = {{relay, 0}, {relay, 1}};
    ActedFilter filters[2] = {ActedFilter(0), ActedFilter(0)};
    const auto random = [] { return 0.5; };
    const auto bytes = [](std::size_t n) { return Crypto::randomBytes(n); };
    RelayClient first(transports[0], PairChannel(paired->records[0], ids[0]), filters[0], random, bytes);
    RelayClient second(transports[1], PairChannel(paired->records[1], ids[1]), filters[1], random, bytes);

    // Both on the link: admitted, the handshake run, the clocks measured.
    Events events[2];
    first.start(2000);
    second.start(2000);
    test::pump(relay, first, second, 2000, &events[0], &events[1]);
    ASSERT_TRUE(first.isSecure() && second.isSecure());
    EXPECT_TRUE(find<PairChannel::Secure>(events[0]) && find<PairChannel::Secure>(events[1]));
    EXPECT_EQ(first.clock().roundTripMs(), 0);
    EXPECT_EQ(second.clock().roundTripMs(), 0);
    EXPECT_TRUE(first.keepsItems());

    // Partner messages, acted and plain, both ways.
    events[0].clear();
    events[1].clear();
    const auto number = first.sendActed("emote", {{"emote", JSONText::Value{std::string("wave")}}}, 3000);
    ASSERT_TRUE(number && !number->empty());
    EXPECT_TRUE(second.send("status", {{"s", JSONText::Value{std::string("here")}}}, 3000));
    test::pump(relay, first, second, 3010, &events[0], &events[1]);
    const auto* emote = find<PairChannel::Message>(events[1]);
    ASSERT_TRUE(emote);
    EXPECT_EQ(emote->message.string("n"), *number);
    const auto* status = find<PairChannel::Message>(events[0]);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->message.string("s"), "here");

    // The partner leaves; a letter is kept for it by the relay.
    second.stop();
    events[0].clear();
    test::pump(relay, first, second, 4000, &events[0]);
    EXPECT_EQ(events[0], Events{PairChannel::PartnerHere{false}});
    EXPECT_FALSE(first.isSecure());
    const auto sealed = first.seal("letter", {{"note", JSONText::Value{std::string("back soon?")}},
                                              {"sent", JSONText::Value{std::int64_t{1700000000}}}});
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(first.post(sealed->first));
    events[0].clear();
    test::pump(relay, first, second, 4100, &events[0]);
    EXPECT_EQ(events[0], Events{PairChannel::Posted{sealed->second}});
    EXPECT_EQ(relay.keptFor(1), 1u);

    // It returns: the letter is delivered, kept by the owner, then acknowledged.
    events[1].clear();
    second.start(5000);
    test::pump(relay, first, second, 5000, &events[0], &events[1]);
    const auto* kept = find<PairChannel::Kept>(events[1]);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->id, sealed->second);
    EXPECT_EQ(kept->message.string("note"), "back soon?");
    EXPECT_EQ(relay.keptFor(1), 1u); // not acknowledged before the owner kept it
    second.got(kept->id);
    EXPECT_EQ(relay.keptFor(1), 0u);
    EXPECT_TRUE(second.isSecure() && first.isSecure());

    // Unpairing on the link reaches the other side, which confirms it has seen it.
    events[1].clear();
    ASSERT_TRUE(first.unpair(1700000100));
    test::pump(relay, first, second, 6000, &events[0], &events[1]);
    EXPECT_EQ(first.state().kind, RelayClient::State::Kind::ended);
    EXPECT_EQ(second.state().kind, RelayClient::State::Kind::ended);
    const auto* unpaired = find<PairChannel::PartnerUnpaired>(events[1]);
    ASSERT_TRUE(unpaired);
    EXPECT_EQ(unpaired->at, 1700000100u);
}

TEST(EndToEnd, AFrameChangedOnTheWayIsDroppedAndTheLinkGoesOn) {
    MemoryRelay relay;
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const auto paired = test::pairByCode(relay, ids, 0, Crypto::randomBytes(32), Crypto::randomBytes(32));
    ASSERT_TRUE(paired);
    test::MemoryTransport transports[2] = {{relay, 0}, {relay, 1}};
    ActedFilter filters[2] = {ActedFilter(0), ActedFilter(0)};
    const auto bytes = [](std::size_t n) { return Crypto::randomBytes(n); };
    RelayClient first(transports[0], PairChannel(paired->records[0], ids[0]), filters[0], [] { return 0.0; }, bytes);
    RelayClient second(transports[1], PairChannel(paired->records[1], ids[1]), filters[1], [] { return 0.0; }, bytes);
    first.start(0);
    second.start(0);
    test::pump(relay, first, second, 0);
    ASSERT_TRUE(first.isSecure() && second.isSecure());
    // A relay that replays each data frame and flips a bit in a copy.
    relay.frameHook = [&](int to, std::vector<std::uint8_t> frame) -> std::optional<std::vector<std::uint8_t>> {
        auto changed = frame;
        changed.back() ^= 1;
        relay.out[to].push_back(MemoryRelay::Frame{changed});
        relay.out[to].push_back(MemoryRelay::Frame{frame});
        return frame;
    };
    Events got;
    first.sendActed("emote", {{"emote", JSONText::Value{std::string("heart")}}}, 100);
    test::pump(relay, first, second, 100, nullptr, &got);
    int messages = 0;
    int dropped = 0;
    for (const auto& event : got) {
        messages += std::holds_alternative<PairChannel::Message>(event);
        dropped += std::holds_alternative<PairChannel::Dropped>(event);
    }
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(dropped, 2); // the changed copy (auth) and the replay
    EXPECT_TRUE(second.isSecure());
    EXPECT_EQ(second.invalidCount(), 2);
}

} // namespace
} // namespace pelorix
