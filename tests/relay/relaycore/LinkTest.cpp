// Two computers of the kit pair by code through the relay core, talk over the paired link, leave
// a letter for an absent partner and unpair: the flows the in-memory stand-in plays in the kit's
// own tests, against the relay's real rules.
#include "CoreHarness.h"
#include "../PostgresServer.h"
#include "relaycore/PostgresStore.h"
#include "relaycore/SqliteStore.h"

#include "pairing/ActedFilter.h"
#include "pairing/PairChannel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::CoreHarness;
using test::CoreTransport;
using Events = RelayClient::Events;

template <class E> const E* find(const Events& events) {
    for (const auto& event : events)
        if (const auto* found = std::get_if<E>(&event)) return found;
    return nullptr;
}

struct Paired {
    explicit Paired(relay::RelayStore* store = nullptr) : h(store) { pairUp(); }
    CoreHarness h;
    Identity ids[2] = {Identity::generate(), Identity::generate()};
    PairRecord records[2];
    CoreTransport transports[2] = {CoreTransport(h), CoreTransport(h)};
    ActedFilter filters[2] = {ActedFilter(0), ActedFilter(0)};
    std::optional<RelayClient> clients[2];

    void pairUp() {
        const auto ended = h.pairByCode(ids);
        EXPECT_TRUE(ended.records[0] && ended.records[1]);
        if (!ended.records[0] || !ended.records[1]) return;
        for (int s = 0; s < 2; ++s) {
            records[s] = *ended.records[s];
            clients[s].emplace(transports[s], PairChannel(records[s], ids[s]), filters[s], [] { return 0.5; },
                               [](std::size_t n) { return Crypto::randomBytes(n); });
        }
    }
    void pump(Events* e0 = nullptr, Events* e1 = nullptr) {
        test::pump(transports[0], *clients[0], transports[1], *clients[1], e0, e1);
    }
};

// The same flows on each store the relay can keep its pairs in.
enum class LinkStore { memory, sqlite, postgres };

std::string linkStoreName(const ::testing::TestParamInfo<LinkStore>& info) {
    return info.param == LinkStore::memory ? "Memory" : info.param == LinkStore::sqlite ? "Sqlite" : "Postgres";
}

struct RelayLink : ::testing::TestWithParam<LinkStore> {
    QTemporaryDir dir;
    std::unique_ptr<relay::RelayStore> store;
    std::unique_ptr<Paired> paired;
    void SetUp() override {
        std::string error;
        if (GetParam() == LinkStore::sqlite) {
            store = relay::SqliteStore::open(dir.filePath("relay.sqlite").toStdString(), error);
            ASSERT_TRUE(store) << error;
        } else if (GetParam() == LinkStore::postgres) {
            auto database = test::PostgresDatabase::make();
            ASSERT_TRUE(database);
            store = relay::PostgresStore::open(database->conninfo, error);
            ASSERT_TRUE(store) << error;
        }
        paired = std::make_unique<Paired>(store.get());
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, RelayLink,
                         ::testing::Values(LinkStore::memory, LinkStore::sqlite, LinkStore::postgres), linkStoreName);

TEST_P(RelayLink, PairTalkKeepAndUnpair) {
    Paired& p = *paired;
    ASSERT_TRUE(p.clients[0] && p.clients[1]);
    EXPECT_EQ(p.records[0].pair, p.records[1].pair);
    EXPECT_EQ(p.records[0].role, Wire::Role::a);
    EXPECT_EQ(p.records[1].partnerSk, p.ids[0].sk());
    ASSERT_TRUE(p.h.core.store().pair(WireBytes::hex(p.records[0].pair)).found());

    Events events[2];
    p.clients[0]->start(1000);
    p.clients[1]->start(1000);
    p.pump(&events[0], &events[1]);
    ASSERT_TRUE(p.clients[0]->isSecure() && p.clients[1]->isSecure());
    EXPECT_TRUE(p.clients[0]->keepsItems());
    EXPECT_EQ(p.h.core.livePairs(), 1u);

    events[1].clear();
    EXPECT_TRUE(p.clients[0]->send("status", {{"s", JSONText::Value{std::string("here")}}}, 2000));
    p.pump(&events[0], &events[1]);
    const auto* status = find<PairChannel::Message>(events[1]);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->message.string("s"), "here");

    // The partner leaves; a letter waits for it at the relay.
    p.clients[1]->stop();
    events[0].clear();
    p.pump(&events[0]);
    EXPECT_EQ(events[0], Events{PairChannel::PartnerHere{false}});
    const auto sealed = p.clients[0]->seal("letter", {{"note", JSONText::Value{std::string("back soon?")}},
                                                      {"sent", JSONText::Value{std::int64_t{1700000000}}}});
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(p.clients[0]->post(sealed->first));
    // Posted again (the outbox resends after a lost answer): still one item.
    ASSERT_TRUE(p.clients[0]->post(sealed->first));
    events[0].clear();
    p.pump(&events[0]);
    EXPECT_EQ(events[0], (Events{PairChannel::Posted{sealed->second}, PairChannel::Posted{sealed->second}}));
    const std::string pair = WireBytes::hex(p.records[0].pair);
    EXPECT_EQ(p.h.core.store().itemCount(pair, 1).value, 1);

    // It returns: the letter arrives, is kept by the owner and acknowledged.
    events[1].clear();
    p.clients[1]->start(3000);
    p.pump(&events[0], &events[1]);
    const auto* kept = find<PairChannel::Kept>(events[1]);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->id, sealed->second);
    EXPECT_EQ(p.h.core.store().itemCount(pair, 1).value, 1);
    p.clients[1]->got(kept->id);
    p.pump();
    EXPECT_EQ(p.h.core.store().itemCount(pair, 1).value, 0);
    ASSERT_TRUE(p.clients[1]->isSecure());

    // The first ends the pairing on the link: the partner is told, answers "seen", and the relay
    // forgets the pair.
    events[1].clear();
    ASSERT_TRUE(p.clients[0]->unpair(1'700'000'000));
    p.pump(&events[0], &events[1]);
    EXPECT_TRUE(find<PairChannel::PartnerUnpaired>(events[1]));
    EXPECT_FALSE(p.h.core.store().pair(pair).found());
}

TEST_P(RelayLink, UnpairNoticeWaitsForAnAbsentPartnerUntilSeen) {
    Paired& p = *paired;
    ASSERT_TRUE(p.clients[0] && p.clients[1]);
    const std::string pair = WireBytes::hex(p.records[0].pair);
    const std::int64_t at = p.h.now / 1000 - 3600;
    const auto body = RelayMessage::request(
        "unpair", {{"v", std::int64_t{1}}, {"pair", p.records[0].pair}, {"sk", p.ids[0].sk()}, {"at", at},
                   {"sig", *p.ids[0].sign(Wire::unpairLayout(p.records[0].pair, static_cast<std::uint64_t>(at)))}});
    EXPECT_EQ(p.h.post("unpair", *body).status, 200);
    // Sent again after a lost answer: still fine.
    EXPECT_EQ(p.h.post("unpair", *body).status, 200);

    // The one that ended it is no longer admitted.
    Events events[2];
    p.clients[0]->start(1000);
    p.pump(&events[0]);
    EXPECT_TRUE(find<PairChannel::CannotReach>(events[0]));

    p.clients[1]->start(1000);
    p.pump(nullptr, &events[1]);
    const auto* unpaired = find<PairChannel::PartnerUnpaired>(events[1]);
    ASSERT_TRUE(unpaired);
    EXPECT_EQ(unpaired->at, static_cast<std::uint64_t>(at));
    EXPECT_FALSE(p.h.core.store().pair(pair).found());
    EXPECT_EQ(p.h.post("unpair", *body).status, 404);
}

} // namespace
} // namespace pelorix
