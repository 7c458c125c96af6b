/*
 * Converts between doubles and decimal text with the standard library's to_chars and from_chars,
 * which ignore the locale. The layout and grammar code relies on these functions for digits and
 * rounding.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace pelorix::NumberText {

ShortestDigits shortestDigits(double positiveFinite) {
    char buffer[64];
    // Without a precision, to_chars gives the fewest digits that read back to the same double.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, positiveFinite, std::chars_format::scientific);
    ShortestDigits sd;
    if (ec != std::errc{}) return {"0", 1};
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') sd.digits += text[i];
    while (sd.digits.size() > 1 && sd.digits.back() == '0') sd.digits.pop_back();
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // Moves the point from after the first digit to before it: 1.5e-07 becomes "15" with point -6.
    sd.point = exponent + 1;
    return sd;
}

std::string fixedDecimals(double value, int decimals) {
    if (!std::isfinite(value)) return formatNumber(value);
    // The largest double needs 309 integer digits; with sign, point and 40 decimals that is 351
    // characters.
    char buffer[400];
    const int precision = decimals < 0 ? 0 : decimals > 40 ? 40 : decimals;
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (ec != std::errc{}) return formatNumber(value);
    return std::string(buffer, end);
}

std::optional<double> readCheckedDecimal(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow and underflow share this code, so the exponent's sign tells them apart: "1e-400"
    // gives zero, "1e400" none.
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero in the scripts; overflow is no number we accept.
        const std::size_t e = text.find_first_of("eE");
        if (e != std::string_view::npos && text.substr(e + 1).starts_with('-'))
            return text.starts_with('-') ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace pelorix::NumberText
