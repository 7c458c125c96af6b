#pragma once
// The root of the brain's namespace: its random sources and the script-style arithmetic
// that every part of the brain shares, so that the native brain behaves like the web stage's scripts and
// seeded sequences agree on every machine.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace pelorix {

namespace Brain {

// A random source: each call answers a double in [0, 1). Copies share one state.
using Random = std::function<double()>;

// A value shared by a random source and whoever made it, behind its own lock, held only while the
// state changes. Released with the last copy of the source.
template <class T> class Box {
  public:
    explicit Box(T initial) : state_(std::move(initial)) {}

    template <class Fn> auto with(Fn&& fn) {
        std::lock_guard<std::mutex> hold(lock_);
        return fn(state_);
    }

  private:
    std::mutex lock_;
    T state_;
};

// A source of uniform doubles in [0, 1) from a supplier of random 64-bit words.
Random fromBits(std::function<std::uint64_t()> randomBits);

// 64 bits from the system's generator: the operating system's (getrandom) natively, the browser's
// crypto.getRandomValues in the web build. A system call each: for seeds, not for every draw.
std::uint64_t systemBits();

// How many times this process has come out of a fork as the child (always 0 in the web build): a
// generator seeded before a fork seeds itself again after it.
std::uint64_t forks();

// The system random source: a fast user-space generator seeded once from systemBits, so no two
// launches draw alike. Replaceable, for a test that needs a known sequence.
extern Random system;

// The mulberry32 generator, all arithmetic on unsigned 32-bit integers with wrap-around.
struct Seeded {
    std::uint32_t a = 0;

    Seeded() = default;
    explicit Seeded(std::uint32_t seed) : a(seed) {}

    double next();
    // The number that follows a state that has already been advanced.
    static double mix(std::uint32_t advanced);
    static constexpr std::uint32_t step = 0x6D2B79F5u;

    friend bool operator==(const Seeded&, const Seeded&) = default;
};

// A source giving the mulberry32 sequence of the seed; concurrent calls each get their own number.
Random seeded(std::uint32_t seed);
// A source answering the numbers in order, then 0 for ever.
Random replay(std::vector<double> numbers);

// The scripts' rounding: floor(x + 0.5), for every sign.
double jsRound(double x);
// v bounded to lo … hi as the scripts bound it: NaN gives lo (hi when lo >= hi); lo > hi gives hi.
double clamp(double v, double lo, double hi);

namespace Scenes {
// The shared two-pet scene sequence of a seed: exactly Brain::seeded.
Random seeded(std::uint32_t seed);
} // namespace Scenes

namespace Episodes {
// The picture sequence of a TV episode's seed: exactly Brain::seeded.
Random random(std::uint32_t seed);
} // namespace Episodes

} // namespace Brain

// The Euclidean length of a list of numbers as the scripts' Math.hypot computes it: an infinity wins
// over NaN, NaN over everything else, and the sum of squares is scaled and compensated.
double jsHypot(std::span<const double> values);
double jsHypot(std::initializer_list<double> values);

} // namespace pelorix
