// A whole pairing by code (hello, commit, reveal, the pictures, confirm, paired) between two
// pairing windows, and a paired link's life: admission, the KK handshake and the clock probe, then
// 1,000 acted partner messages sealed, forwarded, opened and filtered, all through the relay in
// memory that the tests use.
#include "../tests/pairing/MemoryRelay.h"
#include "pairing/Crypto.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pelorix;

// The identities and both random values are made once and reused, while the relay is new in each
// iteration, so no pairing meets state left by the one before.
void PairingByCode(benchmark::State& state) {
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    const auto r0 = Crypto::randomBytes(32);
    const auto r1 = Crypto::randomBytes(32);
    for (auto _ : state) {
        test::MemoryRelay relay;
        auto paired = test::pairByCode(relay, ids, 1000, r0, r1);
        if (!paired) state.SkipWithError("the pairing did not finish");
        benchmark::DoNotOptimize(paired);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PairingByCode)->Unit(benchmark::kMicrosecond);

void LinkHandshakeAnd1000Messages(benchmark::State& state) {
    constexpr int messages = 1000;
    const Identity ids[2] = {Identity::generate(), Identity::generate()};
    test::MemoryRelay pairing;
    // The pairing is made once, outside the timing; each iteration below starts a new link from
    // its records.
    const auto paired = test::pairByCode(pairing, ids, 0, Crypto::randomBytes(32), Crypto::randomBytes(32));
    if (!paired) {
        state.SkipWithError("the pairing did not finish");
        return;
    }
    const auto bytes = [](std::size_t n) { return Crypto::randomBytes(n); };
    std::int64_t delivered = 0;
    for (auto _ : state) {
        test::MemoryRelay relay;
        // The new relay takes over the pair from the relay that did the pairing, along with both
        // identities' keys, so the clients can connect without pairing again.
        relay.pair = pairing.pair;
        relay.sk[0] = ids[0].sk();
        relay.sk[1] = ids[1].sk();
        test::MemoryTransport transports[2] = {{relay, 0}, {relay, 1}};
        ActedFilter filters[2] = {ActedFilter(0), ActedFilter(0)};
        // Each client gets the record, identity, transport and filter of its own index. The
        // constant 0.5 keeps whatever the client derives from that callback the same in every run.
        RelayClient first(transports[0], PairChannel(paired->records[0], ids[0]), filters[0], [] { return 0.5; }, bytes);
        RelayClient second(transports[1], PairChannel(paired->records[1], ids[1]), filters[1], [] { return 0.5; }, bytes);
        first.start(0);
        second.start(0);
        // Both clients have been started by now, and this pump carries their traffic at time 0;
        // the link can be secure only after it.
        test::pump(relay, first, second, 0);
        if (!first.isSecure() || !second.isSecure()) {
            state.SkipWithError("the link did not become secure");
            break;
        }
        RelayClient::Events events;
        // The index also serves as the time, running from 1 to 1000 after the start at 0. Pumping
        // after each send takes every message through the relay before the next is sent.
        for (int i = 1; i <= messages; ++i) {
            first.sendActed("emote", {{"emote", JSONText::Value{std::string("wave")}}}, i);
            test::pump(relay, first, second, i, nullptr, &events);
        }
        // Only the pumps of the message loop fill the events, so the count should be exactly 1000
        // per iteration; three iterations add up to 3000.
        delivered += static_cast<std::int64_t>(events.size());
        if (events.size() != messages) state.SkipWithError("a message was lost");
    }
    state.SetItemsProcessed(delivered);
    // Rate and invert together give seconds per message: 3000 delivered in 0.6 measured seconds
    // shows as 200 microseconds. The handshake is timed too, so its cost is spread over the
    // messages.
    state.counters["per_message"] = benchmark::Counter(static_cast<double>(delivered),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LinkHandshakeAnd1000Messages)->Unit(benchmark::kMillisecond);

} // namespace
