// The relay core's own share of forwarding: one frame from an admitted member to its partner among
// a thousand live pairs, one kept post written to the store and answered, and a group of posts
// committed to a SQLite file by the store's writer in one transaction. The sockets, TLS and the
// event loop come on top (see pelorix-relay-load for the whole).
#include "relaycore/RelayCore.h"
#include "relaycore/SqliteStore.h"
#include "relaycore/StoreWriter.h"

#include "pairing/Crypto.h"
#include "pairing/Identity.h"
#include "pairing/RelayMessage.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <unistd.h>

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
        for (const auto& item : live.store.items(live.pairIds[0], 1).value) live.store.removeItem(live.pairIds[0], 1, item.id);
        live.now += 1000;
        state.ResumeTiming();
        // The post, its write (made at once here: the relay makes it on its writer thread) and its answer.
        auto effects = live.core.text(1, post, live.now);
        for (const auto& effect : effects)
            if (const auto* write = std::get_if<relay::Write>(&effect))
                benchmark::DoNotOptimize(live.core.written(write->ticket, relay::perform(live.store, *write), live.now));
        benchmark::DoNotOptimize(effects);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostKeptItem);

// Posts that arrive together, made durable by the writer in one transaction on a SQLite file with
// full synchronisation: the time until the last of them is reported, per group.
void CommitPostsTogether(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / ("bench-relay-" + std::to_string(::getpid()) + ".sqlite");
    std::string error;
    auto store = relay::SqliteStore::open(path.string(), error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::mutex mutex;
    std::condition_variable wake;
    std::size_t reported = 0;
    relay::StoreWriter writer(*store, [&](std::vector<relay::Written> outcomes) {
        std::lock_guard lock(mutex);
        reported += outcomes.size();
        wake.notify_all();
    });
    const auto group = static_cast<std::size_t>(state.range(0));
    std::size_t submitted = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < group; ++i) {
            ++submitted;
            writer.submit(relay::Write{relay::Write::Kind::addItem, submitted, "pair", 1,
                                       {std::to_string(submitted), Bytes(400, 7)}, 0, {}, {}});
        }
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return reported == submitted; });
    }
    state.counters["transactions"] = static_cast<double>(writer.transactions());
    state.SetItemsProcessed(static_cast<std::int64_t>(submitted));
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
}
BENCHMARK(CommitPostsTogether)->Arg(1)->Arg(16)->Arg(128)->UseRealTime();

} // namespace
