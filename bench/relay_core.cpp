// The relay core's own share of forwarding: one frame from an admitted member to its partner among
// a thousand live pairs, and one kept post written to the store and answered. The sockets, TLS and
// the event loop come on top (see pelorix-relay-load for the whole).
#include "RelayCore.h"

#include "pairing/Crypto.h"
#include "pairing/Identity.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pelorix;
using Bytes = std::vector<std::uint8_t>;

// A core with `pairs` pairs, both members admitted; member 0 of pair p is connection 2p + 1.
struct LivePairs {
    relay::MemoryStore store;
    relay::RelayCore core;
    std::int64_t now = 1'700'000'000'000;
    std::vector<std::string> pairIds;

    // Every socket comes from one address here, so the per-address counts are lifted.
    explicit LivePairs(int pairs, relay::Settings settings = {std::nullopt, relay::Limits::lenient()})
        : core(store, std::move(settings), [](std::size_t n) { return Crypto::randomBytes(n); }) {
        const Identity ids[2] = {Identity::generate(), Identity::generate()};
        for (int p = 0; p < pairs; ++p) {
            const Bytes pair = Crypto::randomBytes(16);
            store.addPair(WireBytes::hex(pair), ids[0].sk(), ids[1].sk());
            pairIds.push_back(WireBytes::hex(pair));
            for (int m = 0; m < 2; ++m) {
                const relay::Connection c = static_cast<relay::Connection>(2 * p + m + 1);
                const auto opened = core.opened(c, RelayCatalog::pairPath(pair), "192.0.2.1", now);
                const auto challenge = RelayMessage::decode(std::get<relay::SendText>(opened.at(0)).text,
                                                            RelayCatalog::Sender::relay, RelayCatalog::Channel::pair);
                core.text(c,
                          RelayMessage::make("auth", {{"v", std::int64_t{1}}, {"sk", ids[m].sk()},
                                                      {"sig", *ids[m].sign(Wire::authLayout(pair, *challenge->bytes("nonce")))}})
                              ->text(),
                          now);
            }
        }
    }
};

void ForwardFrameAmongAThousandPairs(benchmark::State& state) {
    LivePairs live(1000);
    const Bytes frame(64, 0x42);
    relay::Connection from = 1;
    for (auto _ : state) {
        // Spread over the pairs, and slow enough in the core's clock that no rate limit is met.
        live.now += 1;
        auto effects = live.core.frame(from, frame, live.now);
        benchmark::DoNotOptimize(effects);
        from = from + 2 > 2000 ? 1 : from + 2;
    }
    if (live.core.livePairs() != 1000) state.SkipWithError("pairs were dropped");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ForwardFrameAmongAThousandPairs);

void PostKeptItem(benchmark::State& state) {
    relay::Settings settings{std::nullopt, relay::Limits::lenient()};
    settings.limits.memberItemsPerDay = 1'000'000'000;
    LivePairs live(1, settings);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string post = RelayMessage::make("post", {{"item", Crypto::randomBytes(160)}})->text();
        // The partner acknowledges what it got, so the items waiting never reach their limit.
        for (const auto& item : live.store.items(live.pairIds[0], 1)) live.store.removeItem(live.pairIds[0], 1, item.id);
        live.now += 1000;
        state.ResumeTiming();
        auto effects = live.core.text(1, post, live.now);
        benchmark::DoNotOptimize(effects);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostKeptItem);

} // namespace
