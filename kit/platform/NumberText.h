#pragma once
// Numbers as text, the way the web stage's scripts write and read them, whatever the process locale:
// Qt sets the C locale from the user's environment, so printf, strtod and iostreams cannot be used.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::NumberText {

// Shortest text that reads back to the same double, in the script language's Number-to-text form:
// "1", "0.5", "-2.25", "1e+21", "1.5e-7", "NaN", "Infinity"; negative zero gives "0".
std::string formatNumber(double value);
void appendNumber(std::string& out, double value);

// A number as the scripts print it, except that a whole number of magnitude 1e-6 to below 1e21 shows
// every digit of the double's exact value, as C's "%.0f" writes it (2^60 gives all nineteen digits).
std::string scriptNumber(double value);
void appendScriptNumber(std::string& out, double value);

// An integer's decimal digits, with a leading "-" when negative.
std::string integerText(std::int64_t value);
void appendInteger(std::string& out, std::int64_t value);
void appendUnsigned(std::string& out, std::uint64_t value);

// A decimal number in the JSON number grammar (optional minus, digits, optional fraction and
// exponent; no spaces, no plus sign, no hex). Absent when the text is not one or is out of range.
std::optional<double> parseNumber(std::string_view text);

// The shortest round-trip digits and decimal exponent of a finite, positive double: value =
// 0.d1d2...dk × 10^point. Each build gives it from its own library.
struct ShortestDigits {
    std::string digits;
    int point = 0;
};
ShortestDigits shortestDigits(double positiveFinite);
// A finite double with exactly `decimals` digits after the point (0 to 40), the exact binary value
// rounded to nearest, as C's "%.Nf" writes it in the C locale: "-0.500000", "3.141593". A value that
// is not finite gives formatNumber's text.
std::string fixedDecimals(double value, int decimals);
// Reads a text that already matched the grammar above; absent when out of range.
std::optional<double> readCheckedDecimal(std::string_view text);

} // namespace pelorix::NumberText
