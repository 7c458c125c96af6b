// The live session seals and opens a frame for every partner message, and makes a KK handshake every
// time the link comes back.
#include "pairing/AgreementKey.h"
#include "pairing/Crypto.h"
#include "pairing/FrameSession.h"
#include "pairing/NoiseHandshake.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace pelorix;

const std::vector<std::uint8_t> plaintext(512, 'x');

// One session seals for the whole run, so making its keys and the session stays outside the
// timing, and each iteration measures one more seal of the same 512 bytes.
void SealFrame512(benchmark::State& state) {
    const std::array<std::uint8_t, 32> hash{};
    FrameSession session(Crypto::randomKey(), Crypto::randomKey(), hash);
    for (auto _ : state) {
        auto frame = session.seal(plaintext);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(SealFrame512);

void OpenFrame512(benchmark::State& state) {
    const std::array<std::uint8_t, 32> hash{};
    const SecretKey one = Crypto::randomKey(), two = Crypto::randomKey();
    FrameSession sender(one, two, hash);
    std::vector<std::vector<std::uint8_t>> frames;
    // Sealing is done before the timed loop, so that the loop measures opening alone. The frames
    // are kept in the order they were sealed, and the receiver must open them in that order.
    for (int i = 0; i < 4096; ++i)
        frames.push_back(sender.seal(plaintext).value());
    // Starting at the end makes the first iteration enter the branch below, which sets up a new
    // receiver and begins at frame 0. With 4096 frames, iteration 4097 does the same again.
    std::size_t next = frames.size();
    // The two keys are swapped against the sender's, so the key one end seals with is the one the
    // other end opens with.
    FrameSession receiver(two, one, hash);
    for (auto _ : state) {
        if (next == frames.size()) {
            // Counters must rise, so every pass over the frames starts a new session.
            state.PauseTiming();
            receiver = FrameSession(two, one, hash);
            next = 0;
            state.ResumeTiming();
        }
        auto opened = receiver.open(frames[next++]);
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK(OpenFrame512);

void KKHandshakeBothSides(benchmark::State& state) {
    // Keys, prologue and the other random inputs are drawn once, so every iteration repeats the
    // same handshake from the same inputs.
    const AgreementKey a = AgreementKey::generate(), b = AgreementKey::generate();
    const auto prologue = Crypto::randomBytes(35);
    const auto ae = Crypto::randomBytes(32), be = Crypto::randomBytes(32);
    for (auto _ : state) {
        auto initiator = NoiseHandshake::make(true, a.raw().bytes(), b.publicKey(), ae, prologue).value();
        auto responder = NoiseHandshake::make(false, b.raw().bytes(), a.publicKey(), be, prologue).value();
        // The order matters: the responder has to read the initiator's message before it writes
        // its own, and && stops the exchange if that first read fails. Both sides split only after
        // these two messages.
        const bool done = responder.readMessage(initiator.write().value()) &&
                          initiator.readMessage(responder.write().value());
        auto keys = initiator.split();
        auto other = responder.split();
        benchmark::DoNotOptimize(done);
        benchmark::DoNotOptimize(keys);
        benchmark::DoNotOptimize(other);
    }
}
BENCHMARK(KKHandshakeBothSides);

} // namespace
