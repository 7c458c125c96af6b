#include "platform/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Emscripten's libc++ has no floating-point to_chars/from_chars. Its C library never switches
// locale, so printf and strtod are exact and locale-free here.
namespace pelorix::platform {

ShortestDigits shortestDigits(double positiveFinite) {
    char buffer[64];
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
    sd.point = std::atoi(buffer + e + 1) + 1;
    return sd;
}

std::string formatFixed(double finite, int decimals) {
    std::string buffer(330 + static_cast<std::size_t>(decimals), '\0');
    const int written = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, finite);
    if (written < 0 || static_cast<std::size_t>(written) >= buffer.size()) return formatNumber(finite);
    buffer.resize(static_cast<std::size_t>(written));
    return buffer;
}

std::optional<double> readCheckedDecimal(std::string_view text) {
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace pelorix::platform
