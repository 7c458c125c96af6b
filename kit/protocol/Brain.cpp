/*
 * Supplies the brain's random sources and the arithmetic that must match the scripts. A source is
 * a closure over state held by a shared pointer, so its copies continue one sequence. The system
 * source passes random words through fromBits, while the seeded and replayed sources produce their
 * doubles directly. Generators and tapes change only under the lock of their Box.
 */
#include "protocol/Brain.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace pelorix {

namespace Brain {

namespace {

// The standard library's 64-bit Mersenne Twister, seeded from systemBits() on the first draw and
// again in a child after a fork (so two children never draw alike): one system call per process
// instead of one per draw, which the effects, drawing some two thousand numbers a frame, cannot pay.
std::function<std::uint64_t()> seededFromSystem() {
    struct State {
        std::mt19937_64 engine;
        std::optional<std::uint64_t> seededAt; // forks() when seeded
    };
    auto box = std::make_shared<Box<State>>(State{});
    return [box] {
        return box->with([](State& state) {
            const std::uint64_t generation = forks();
            // The empty optional differs from every count, so the first draw seeds too.
            if (state.seededAt != generation) {
                // Four 64-bit draws give 256 bits of seed, each split into a low and a high half
                // because seed_seq keeps 32 bits per word.
                std::array<std::uint32_t, 8> words{};
                for (std::size_t i = 0; i < words.size(); i += 2) {
                    const std::uint64_t bits = systemBits();
                    words[i] = static_cast<std::uint32_t>(bits);
                    words[i + 1] = static_cast<std::uint32_t>(bits >> 32);
                }
                std::seed_seq seed(words.begin(), words.end());
                state.engine.seed(seed);
                state.seededAt = generation;
            }
            return static_cast<std::uint64_t>(state.engine());
        });
    };
}

} // namespace

Random system = fromBits(seededFromSystem());

Random fromBits(std::function<std::uint64_t()> randomBits) {
    auto source = std::make_shared<std::function<std::uint64_t()>>(std::move(randomBits));
    return [source]() -> double {
        // An empty supplier answers 0 instead of throwing std::bad_function_call.
        if (!*source) return 0.0;
        // The top 53 bits give every double of [0, 1) on the 2^-53 grid with equal chance.
        const std::uint64_t bits = (*source)() >> 11;
        return static_cast<double>(bits) * 0x1.0p-53;
    };
}

double Seeded::mix(std::uint32_t advanced) {
    std::uint32_t t = advanced;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return static_cast<double>(t ^ (t >> 14)) / 4294967296.0;
}

double Seeded::next() {
    a += step;
    return mix(a);
}

Random seeded(std::uint32_t seed) {
    auto box = std::make_shared<Box<Seeded>>(Seeded(seed));
    return [box]() -> double {
        // Only the step is taken under the lock; the mixing works on the returned copy, so each
        // caller has its own state to mix.
        const std::uint32_t advanced = box->with([](Seeded& s) {
            s.a += Seeded::step;
            return s.a;
        });
        return Seeded::mix(advanced);
    };
}

Random replay(std::vector<double> numbers) {
    struct Tape {
        std::vector<double> numbers;
        std::int64_t position = 0;
    };
    auto box = std::make_shared<Box<Tape>>(Tape{std::move(numbers), 0});
    return [box]() -> double {
        return box->with([](Tape& tape) {
            double v = 0;
            if (tape.position >= 0 && static_cast<std::uint64_t>(tape.position) < tape.numbers.size())
                v = tape.numbers[static_cast<std::size_t>(tape.position)];
            // Stops at the largest value, as signed overflow would be undefined.
            if (tape.position < std::numeric_limits<std::int64_t>::max()) ++tape.position;
            return v;
        });
    };
}

double jsRound(double x) {
    // Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3.
    return std::floor(x + 0.5);
}

double clamp(double v, double lo, double hi) {
    // NaN fails this comparison and so becomes lo. The upper bound is applied last and wins when
    // the bounds are crossed: clamp(5, 3, 1) is 1.
    const double r = lo <= v ? v : lo;
    return r < hi ? r : hi;
}

namespace Scenes {
Random seeded(std::uint32_t seed) {
    return Brain::seeded(seed);
}
} // namespace Scenes

namespace Episodes {
Random random(std::uint32_t seed) {
    return Brain::seeded(seed);
}
} // namespace Episodes

} // namespace Brain

double jsHypot(std::span<const double> values) {
    bool sawNaN = false;
    double m = 0;
    for (const double value : values) {
        const double v = std::fabs(value);
        // Returning at once lets an infinity win even after a NaN, which is why a NaN is only
        // noted below.
        if (std::isinf(v)) return std::numeric_limits<double>::infinity();
        if (std::isnan(v)) {
            sawNaN = true;
            continue;
        }
        if (v > m) m = v;
    }
    if (sawNaN) return std::numeric_limits<double>::quiet_NaN();
    if (values.empty() || m == 0) return 0;
    double sum = 0;
    double compensation = 0;
    for (const double value : values) {
        // Dividing by the largest value keeps the squares from overflowing: 3e200 and 4e200 become
        // 0.75 and 1, the root of 1.5625 is 1.25 and the length 5e200.
        const double scaled = std::fabs(value) / m;
        const double summand = scaled * scaled - compensation;
        const double next = sum + summand;
        // Kahan summation: the rounding error of this addition is taken off the next summand.
        compensation = (next - sum) - summand;
        sum = next;
    }
    return std::sqrt(sum) * m;
}

double jsHypot(std::initializer_list<double> values) {
    return jsHypot(std::span<const double>(values.begin(), values.size()));
}

} // namespace pelorix
