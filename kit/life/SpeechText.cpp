/*
 * Trims, measures and checks UTF-8 text scalar by scalar, so multi-byte characters are never
 * split. The trim and the dash rule each have their own set of white space: U+0085 belongs to the
 * trim's set alone.
 */
#include "life/SpeechText.h"

#include "platform/Unicode.h"
#include "platform/Utf.h"


namespace pelorix::Brain::Speech {

namespace {

bool trimmedAway(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xFEFF || c == 0x20) return true;
    // The rest of ASCII is settled here without a category lookup.
    if (c < 0x80) return false;
    const auto category = Unicode::generalCategory(c);
    return category == Unicode::GeneralCategory::Zs || category == Unicode::GeneralCategory::Zl ||
           category == Unicode::GeneralCategory::Zp;
}

// The scripts' white space for the dash rule.
bool scriptSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

} // namespace

std::string jsTrimmed(std::string_view text) {
    // These starting values mean that nothing was kept yet, so a blank text ends with begin >=
    // end. For " a b " the scan leaves begin 1 and end 4, which gives "a b".
    std::size_t begin = text.size();
    std::size_t end = 0;
    Utf::forEachScalar(text, [&](char32_t c, std::size_t at, std::size_t length) {
        if (trimmedAway(c)) return;
        if (begin == text.size()) begin = at;
        end = at + length;
    });
    if (begin >= end) return {};
    return std::string(text.substr(begin, end - begin));
}

bool hasDash(std::string_view text) {
    const std::u32string scalars = Utf::toScalars(text);
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        if (c >= 0x2012 && c <= 0x2015) return true;
        if (c != U'-') continue;
        // Must come before the next test, which reads both neighbours.
        if (i == 0 || i + 1 == scalars.size()) return true;
        if (scriptSpace(scalars[i - 1]) || scriptSpace(scalars[i + 1])) return true;
    }
    return false;
}

std::size_t scalarCount(std::string_view text) {
    std::size_t count = 0;
    Utf::forEachScalar(text, [&](char32_t, std::size_t, std::size_t) { ++count; });
    return count;
}

} // namespace pelorix::Brain::Speech
