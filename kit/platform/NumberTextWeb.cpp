/*
 * Turns doubles into decimal digits and text, and reads decimal text back, through the C library's
 * printf and strtod.
 */
#include "platform/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Emscripten's libc++ has no floating-point to_chars/from_chars. Its C library never switches
// locale, so printf and strtod are exact and locale-free here.
namespace pelorix::NumberText {

ShortestDigits shortestDigits(double positiveFinite) {
    char buffer[64];
    // Rising precision finds the fewest digits that read back as the same double; 17 significant
    // digits are enough for any finite one.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, positiveFinite);
        if (std::strtod(buffer, nullptr) == positiveFinite) break;
    }
    ShortestDigits sd;
    const std::string_view text(buffer);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') sd.digits += text[i];
    while (sd.digits.size() > 1 && sd.digits.back() == '0') sd.digits.pop_back();
    // The exponent counts from the first digit, so the point lies one further: 125 prints as
    // 1.25e+02 and gives digits 125, point 3.
    sd.point = std::atoi(buffer + e + 1) + 1;
    return sd;
}

std::string fixedDecimals(double value, int decimals) {
    if (!std::isfinite(value)) return formatNumber(value);
    // The largest double has 309 integer digits, so sign, point and 40 decimals still fit.
    char buffer[400];
    const int precision = decimals < 0 ? 0 : decimals > 40 ? 40 : decimals;
    std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    return buffer;
}

std::optional<double> readCheckedDecimal(std::string_view text) {
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace pelorix::NumberText
