/*
 * Tests the conversion between numbers and text, which must not depend on the process locale.
 * formatNumber and scriptNumber write doubles, parseNumber reads them back under the JSON grammar,
 * and integerText and appendUnsigned write integers. The two double writers agree on most cases in
 * the tables but differ for large whole numbers.
 */
#include "platform/NumberText.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using pelorix::NumberText::formatNumber;
using pelorix::NumberText::parseNumber;
using pelorix::NumberText::scriptNumber;

namespace {
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST(NumberText, FormatsAsTheScriptsDo) {
    // Plain digits are used from 0.000001 up to below 1e21, and an exponent outside that range.
    // Past the shortest digits that identify the double, zeros fill up: 123456789012345680000.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1.0, "1"},
        {10.0, "10"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {0.000001, "0.000001"},
        {0.0000001, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {9007199254740991.0, "9007199254740991"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.text;
}

TEST(NumberText, ParsesTheJsonGrammarOnly) {
    EXPECT_EQ(parseNumber("0"), 0.0);
    EXPECT_EQ(parseNumber("-12.5"), -12.5);
    EXPECT_EQ(parseNumber("1e3"), 1000.0);
    EXPECT_EQ(parseNumber("2.5E-1"), 0.25);
    // Too small a number becomes 0, while 1e400 below is refused, since no finite double stands
    // for it.
    EXPECT_EQ(parseNumber("1e-400"), 0.0);
    for (const char* bad : {"", "-", "+1", " 1", "1 ", "01", "1.", ".5", "1e", "0x10", "NaN", "Infinity", "1,5",
                            "1e400", "--1"})
        EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
}

TEST(NumberText, IgnoresTheProcessLocale) {
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!german) GTEST_SKIP() << "no German locale on this machine";
    // These checks are EXPECT and not ASSERT, so a failure still reaches the setlocale that sets
    // "C" again.
    EXPECT_EQ(formatNumber(1.5), "1.5");
    EXPECT_EQ(parseNumber("1.5"), 1.5);
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberText, RoundTripsEveryDouble) {
    // Shortest text must read back exactly, across magnitudes.
    double value = 1.0 / 3.0;
    for (int i = 0; i < 600; ++i) {
        // The exponent runs from -30 to 29 and the sign alternates: i = 31 gives -(value * 10).
        // The step of 0.7071 changes the digits each time.
        const double v = value * std::pow(10.0, i % 60 - 30) * (i % 2 ? -1 : 1);
        EXPECT_EQ(parseNumber(formatNumber(v)), v) << formatNumber(v);
        value += 0.7071;
    }
}

TEST(ScriptNumberText, WritesNumbersAsTheScriptsPrintThem) {
    // Whole numbers below 1e21 are written with their exact digits: 1.2345678901234568e20 gives
    // 123456789012345683968, where formatNumber fills up with zeros. Minus zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},
        {1.5, "1.5"},
        {-2.5, "-2.5"},
        {100, "100"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1000000000000000.5, "1000000000000000.5"},
        {0.000001, "0.000001"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {-0.000015, "-0.000015"},
        {1e-7, "1e-7"},
        {-1e-7, "-1e-7"},
        {5e-324, "5e-324"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.23e22, "1.23e+22"},
        {1.5e300, "1.5e+300"},
        {-0.0, "0"},
        {1152921504606846976.0, "1152921504606846976"},
        {1.2345678901234568e20, "123456789012345683968"},
        {-1.2345678901234568e20, "-123456789012345683968"},
        {18446744073709551616.0, "18446744073709551616"},
        {notANumber, "NaN"},
        {infinity, "Infinity"},
        {-infinity, "-Infinity"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(scriptNumber(number), text) << text;
}

TEST(NumberText, IntegersAreTheirDecimalDigits) {
    using pelorix::NumberText::integerText;
    EXPECT_EQ(integerText(0), "0");
    EXPECT_EQ(integerText(-42), "-42");
    // The smallest value has no positive counterpart in 64 signed bits, so negating it first would
    // overflow.
    EXPECT_EQ(integerText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    std::string out = "n=";
    // appendUnsigned adds to the text already in out and covers the unsigned range up to 2^64 - 1.
    pelorix::NumberText::appendUnsigned(out, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(out, "n=18446744073709551615");
}
