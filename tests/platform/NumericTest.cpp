/*
 * Runs clamp01, finiteOr and isDigit against tables of inputs and expected results. The rows hold
 * NaN of both signs, both infinities and 1e308, and the input is streamed on failure so that a
 * broken row names itself.
 */
#include "platform/Numeric.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double nanValue = std::numeric_limits<double>::quiet_NaN();
constexpr double infValue = std::numeric_limits<double>::infinity();

TEST(Numeric, ClampsToTheUnitWithNoNumberReadAsZero) {
    const struct {
        double in;
        double out;
    } cases[] = {
        {0.25, 0.25}, {0, 0},          {1, 1},          {-0.5, 0},        {1.5, 1},
        {nanValue, 0}, {-nanValue, 0}, {infValue, 1}, {-infValue, 0}, {1e308, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(pelorix::clamp01(c.in), c.out) << c.in;
}

TEST(Numeric, FallsBackForEveryValueThatIsNoFiniteNumber) {
    const struct {
        double in;
        double out;
    } cases[] = {
        {2.5, 2.5}, {-3, -3}, {0, 0}, {1e308, 1e308}, {nanValue, 7}, {infValue, 7}, {-infValue, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(pelorix::finiteOr(c.in, 7), c.out) << c.in;
}

TEST(Numeric, KnowsOnlyTheAsciiDigits) {
    // The counter is an int so that it can reach 128 and end the loop, which a signed char could
    // not.
    for (int c = -128; c < 128; ++c)
        EXPECT_EQ(pelorix::isDigit(char(c)), c >= '0' && c <= '9') << c;
    static_assert(pelorix::isDigit('7') && !pelorix::isDigit('a'));
}

} // namespace
