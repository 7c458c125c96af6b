/*
 * Checks the random sources and number helpers that must match their JavaScript counterparts to
 * the last bit. A Brain::Random is a callable giving draws in [0, 1): seeded ones repeat, replayed
 * ones run out into zeros, and the system one must differ between processes. The last is tested by
 * forking, since separate state cannot be seen from inside one process. Brain::system can be
 * replaced, so a test that swaps it has to put it back.
 */
#include "protocol/Brain.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pelorix;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::nan("");
} // namespace

TEST(Brain, SeededFollowsMulberry32) {
    Brain::Seeded zero(0);
    // Compared exactly: a draw off by one bit would let a seeded run drift from the one it should
    // repeat.
    EXPECT_EQ(zero.next(), 0.26642920868471265);
    EXPECT_EQ(zero.next(), 0.0003297457005828619);
    EXPECT_EQ(zero.next(), 0.2232720274478197);
    EXPECT_EQ(Brain::Seeded(1).next(), 0.6270739405881613);

    auto a = Brain::seeded(0);
    auto b = Brain::seeded(0);
    EXPECT_EQ(a(), 0.26642920868471265);
    EXPECT_EQ(a(), 0.0003297457005828619);
    // The second source starts at its own beginning, untouched by the two draws from the first.
    EXPECT_EQ(b(), 0.26642920868471265);
    EXPECT_EQ(Brain::Scenes::seeded(1)(), 0.6270739405881613);
    EXPECT_EQ(Brain::Episodes::random(1)(), 0.6270739405881613);
}

TEST(Brain, SeededStateWrapsAround) {
    Brain::Seeded s(0xFFFFFFFFu);
    const double v = s.next();
    // mulberry32 adds 0x6D2B79F5 before mixing; from 0xFFFFFFFF the sum wraps to 0x6D2B79F4.
    EXPECT_EQ(s.a, 0x6D2B79F4u);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
    EXPECT_EQ(Brain::seeded(0xFFFFFFFFu)(), v);
}

TEST(Brain, CopiesOfASourceShareOneSequence) {
    auto a = Brain::seeded(5);
    auto copy = a;
    std::set<double> seen{a(), copy(), a(), copy()};
    // With separate state the copy would repeat the first two draws and the set would hold 2
    // values.
    EXPECT_EQ(seen.size(), 4u);
    Brain::Seeded reference(5);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(seen.count(reference.next()));
}

TEST(Brain, ReplayPlaysBackThenGivesZero) {
    auto r = Brain::replay({0.5, 0.25});
    EXPECT_EQ(r(), 0.5);
    EXPECT_EQ(r(), 0.25);
    EXPECT_EQ(r(), 0.0);
    EXPECT_EQ(r(), 0.0);
    auto empty = Brain::replay({});
    EXPECT_EQ(empty(), 0.0);
    EXPECT_EQ(empty(), 0.0);
}

TEST(Brain, SystemSourceTakesInjectedBits) {
    std::uint64_t word = 0;
    auto source = Brain::fromBits([&word] { return word; });
    EXPECT_EQ(source(), 0.0);
    // Dividing a word of all ones by 2^64 would round up to 1. The two bounds leave room for just
    // one double, 1 - 2^-53.
    word = ~std::uint64_t{0};
    const double top = source();
    EXPECT_LT(top, 1.0);
    EXPECT_GT(top, 0.9999999999999998);
    word = std::uint64_t{1} << 63;
    EXPECT_EQ(source(), 0.5);
    EXPECT_EQ(Brain::fromBits({})(), 0.0);

    // Saved and restored because later tests draw from the same variable. The checks between are
    // EXPECTs, which do not return early.
    const Brain::Random saved = Brain::system;
    const double first = Brain::system();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
    Brain::system = Brain::replay({0.75});
    EXPECT_EQ(Brain::system(), 0.75);
    Brain::system = saved;
}

TEST(Brain, JsRoundIsFloorOfXPlusHalf) {
    const struct {
        double x, rounded;
    } cases[] = {{2.5, 3}, {-2.5, -2}, {-2.6, -3}, {-0.5, 0}, {1.5, 2}, {0.49999999999999994, 1}, {-0.4, 0}};
    // Halves go up, so -2.5 gives -2. 0.49999999999999994 gives 1 because adding 0.5 already
    // rounds to 1 in double.
    for (const auto& c : cases)
        EXPECT_EQ(Brain::jsRound(c.x), c.rounded) << c.x;
    EXPECT_TRUE(std::isnan(Brain::jsRound(notANumber)));
}

TEST(Brain, ClampBoundsAsTheScriptsDo) {
    EXPECT_EQ(Brain::clamp(5, 0, 1), 1);
    EXPECT_EQ(Brain::clamp(-1, 0, 1), 0);
    EXPECT_EQ(Brain::clamp(0.5, 0, 1), 0.5);
    // With the bounds crossed the upper one wins. NaN takes the lower bound first, so clamping NaN
    // to 2 and 1 ends at 1.
    EXPECT_EQ(Brain::clamp(0.5, 1, 0), 0);
    EXPECT_EQ(Brain::clamp(notANumber, 0, 1), 0);
    EXPECT_EQ(Brain::clamp(notANumber, 2, 1), 1);
}

TEST(JsHypot, MeasuresAsMathHypot) {
    EXPECT_EQ(jsHypot({3, 0, 4}), 5);
    EXPECT_EQ(jsHypot({}), 0);
    EXPECT_EQ(jsHypot({0, -0.0}), 0);
    EXPECT_EQ(jsHypot({-3, 4}), 5);
    // An infinity of either sign outweighs a NaN, whatever their order.
    EXPECT_EQ(jsHypot({notANumber, inf}), inf);
    EXPECT_EQ(jsHypot({notANumber, -inf}), inf);
    EXPECT_TRUE(std::isnan(jsHypot({notANumber, 1})));
    // Scaling keeps huge and tiny values from overflowing or vanishing.
    EXPECT_EQ(jsHypot({3e300, 4e300}), 5e300);
    EXPECT_DOUBLE_EQ(jsHypot({3e-300, 4e-300}), 5e-300);
    const std::vector<double> list{1, 2, 2};
    EXPECT_EQ(jsHypot(list), 3);
}

namespace {
// The first draw of the system source in a fresh child process, as a new launch would make it.
double firstDrawInAChild() {
    int ends[2];
    // -1 lies outside the range of draws, so the callers' ASSERT_GE turns a failed child into a
    // failed test.
    if (::pipe(ends) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const double drawn = Brain::system();
        // The child leaves through _exit, so it neither runs the parent's exit handlers nor
        // flushes its copied output buffers a second time.
        const ssize_t written = ::write(ends[1], &drawn, sizeof drawn);
        ::_exit(written == sizeof drawn ? 0 : 1);
    }
    ::close(ends[1]);
    // The parent has closed its write end by now; otherwise read would wait forever for a child
    // that died without writing.
    double drawn = -1;
    if (::read(ends[0], &drawn, sizeof drawn) != sizeof drawn) drawn = -1;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return drawn;
}
} // namespace

TEST(Brain, SystemSourceDrawsDifferentlyInEveryLaunch) {
    const double a = firstDrawInAChild();
    const double b = firstDrawInAChild();
    ASSERT_GE(a, 0.0);
    ASSERT_GE(b, 0.0);
    EXPECT_NE(a, b);
    // These are whole 64-bit words, so an equal pair by chance is out of the question in practice.
    EXPECT_NE(Brain::systemBits(), Brain::systemBits());
}

TEST(Brain, ChildrenOfAProcessThatDrewDrawDifferently) {
    // The parent's generator is seeded by its first draw; a forked child must not repeat its sequence.
    const double before = Brain::system();
    // If the children inherited the parent's generator state, both would draw the very value the
    // parent draws next, and a, b and after would be equal.
    const double a = firstDrawInAChild();
    const double b = firstDrawInAChild();
    const double after = Brain::system();
    ASSERT_GE(a, 0.0);
    ASSERT_GE(b, 0.0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, after);
    EXPECT_NE(before, after);
}
