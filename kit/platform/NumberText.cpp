/*
 * Writes numbers as the scripts do and checks number texts before they are converted. The layout
 * is decided here from shortest digits and a point position, while shortestDigits, fixedDecimals
 * and readCheckedDecimal do the floating-point conversion itself. The functions that return a
 * string wrap the appending ones, so both forms give the same text.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>

namespace pelorix::NumberText {

void appendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    if (value < 0) {
        out += '-';
        value = -value;
    }
    const ShortestDigits sd = shortestDigits(value);
    const int k = static_cast<int>(sd.digits.size());
    const int n = sd.point;
    // Whole numbers below 1e21, padded with zeros: 1200 has digits "12" and point 4, so two zeros
    // follow.
    if (k <= n && n <= 21) {
        out += sd.digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 12.5 is "125" with point 2.
        out.append(sd.digits, 0, static_cast<std::size_t>(n));
        out += '.';
        out.append(sd.digits, static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions keep plain form down to 1e-6: 0.00012 is "12" with point -3, so three
        // zeros come first.
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += sd.digits;
    } else {
        // Exponent form puts one digit before the point, so the exponent is one less than the
        // point position: 1.5e-7 is "15" with point -6.
        out += sd.digits[0];
        if (k > 1) {
            out += '.';
            out.append(sd.digits, 1);
        }
        out += 'e';
        const int e = n - 1;
        out += e < 0 ? '-' : '+';
        out += std::to_string(e < 0 ? -e : e);
    }
}

std::string formatNumber(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

void appendScriptNumber(std::string& out, double value) {
    const double magnitude = std::fabs(value);
    // For 2^60 this gives 1152921504606846976, where the shortest form ends in 7000. Zero and NaN
    // fail the lower bound and infinities the upper, so appendNumber handles them.
    if (magnitude >= 1e-6 && magnitude < 1e21 && std::trunc(value) == value) {
        out += fixedDecimals(value, 0);
        return;
    }
    // Below 1e21 every other number has fewer significant digits than its point position allows,
    // so the shortest form is already the plain or exponent layout wanted here.
    appendNumber(out, value);
}

std::string scriptNumber(double value) {
    std::string out;
    appendScriptNumber(out, value);
    return out;
}

namespace {

template <class Int> void appendDigits(std::string& out, Int value) {
    // The longest results take 20 characters, either the largest unsigned value or a minus and 19
    // digits, so to_chars cannot run out of room and its error code is not read.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

} // namespace

void appendInteger(std::string& out, std::int64_t value) {
    appendDigits(out, value);
}

void appendUnsigned(std::string& out, std::uint64_t value) {
    appendDigits(out, value);
}

std::string integerText(std::int64_t value) {
    std::string out;
    appendInteger(out, value);
    return out;
}

std::optional<double> parseNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto digit = [&](std::size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    if (i < n && text[i] == '-') ++i;
    if (!digit(i)) return std::nullopt;
    // A leading zero stands alone: for "01" the scan stops at the 1 and the end check refuses the
    // text.
    if (text[i] == '0') {
        ++i;
    } else {
        while (digit(i)) ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (!digit(i)) return std::nullopt;
        while (digit(i)) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return std::nullopt;
        while (digit(i)) ++i;
    }
    if (i != n) return std::nullopt;
    return readCheckedDecimal(text);
}

} // namespace pelorix::NumberText
