#pragma once
// Numbers as text, the way the web stage's scripts write and read them, whatever the process locale:
// Qt sets the C locale from the user's environment, so printf, strtod and iostreams cannot be used.
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::platform {

// Shortest text that reads back to the same double, in the script language's Number-to-text form:
// "1", "0.5", "-2.25", "1e+21", "1.5e-7", "NaN", "Infinity"; negative zero gives "0".
std::string formatNumber(double value);
void appendNumber(std::string& out, double value);

// A finite number with a fixed count of decimals, correctly rounded from the double's exact value
// (ties to even), as printf's "%.*f" writes it in the "C" locale: 0.125 gives "0.12" at 2.
std::string formatFixed(double finite, int decimals);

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
// Reads a text that already matched the grammar above; absent when out of range.
std::optional<double> readCheckedDecimal(std::string_view text);

} // namespace pelorix::platform
