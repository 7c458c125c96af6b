/*
 * Converts between UTF-8 bytes and scalars. Reading goes through decodeAt, which forEachScalar
 * calls step by step; writing goes through appendUtf8. Ill-formed input becomes U+FFFD in both
 * directions instead of stopping the work.
 */
#include "platform/Utf.h"

namespace pelorix::Utf {

// The position must lie inside the text. The length stays 1 until a sequence has passed all
// checks, so after a bad one reading resumes at the very next byte. For C3 A9, 3 shifted by six
// bits and joined with 0x29 gives 0xE9.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(at);
    length = 1;
    if (b0 < 0x80) return b0;
    std::size_t need = 0;
    char32_t scalar = 0;
    char32_t minimum = 0;
    // C0 and C1 could only begin overlong forms, and lead bytes above F4 would exceed U+10FFFF, so
    // they fall to the last branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, scalar = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, scalar = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, scalar = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0xFFFD;
    }
    // The sum is the index of the sequence's last byte; a text cut short fails here before that
    // byte is read.
    if (at + need >= text.size()) return 0xFFFD;
    for (std::size_t i = 1; i <= need; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        scalar = (scalar << 6) | (b & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) return 0xFFFD;
    length = need + 1;
    return scalar;
}

bool isValidUtf8(std::string_view text) {
    bool valid = true;
    forEachScalar(text, [&](char32_t scalar, std::size_t at, std::size_t length) {
        // A genuine U+FFFD takes three bytes, so a length of 1 marks an ill-formed byte.
        if (scalar == 0xFFFD && length == 1 && static_cast<unsigned char>(text[at]) >= 0x80) valid = false;
    });
    return valid;
}

std::u32string toScalars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    forEachScalar(text, [&](char32_t scalar, std::size_t, std::size_t) { out.push_back(scalar); });
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string fromScalars(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (char32_t c : scalars) appendUtf8(out, c);
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    forEachScalar(text, [&](char32_t scalar, std::size_t, std::size_t) { units += scalar > 0xFFFF ? 2 : 1; });
    return units;
}

} // namespace pelorix::Utf
