#include "platform/SafeText.h"

#include "platform/Unicode.h"
#include "platform/Utf.h"

namespace pelorix::SafeText {

std::string clean(std::string_view text, std::int64_t limit) {
    if (limit < 1) return {};
    std::string kept;
    kept.reserve(text.size());
    Utf::forEachScalar(text, [&](char32_t scalar, std::size_t at, std::size_t length) {
        // Plain ASCII printable bytes are by far the most common: copy them without a lookup.
        if (scalar >= 0x20 && scalar < 0x7F) {
            kept += static_cast<char>(scalar);
            return;
        }
        const auto category = Unicode::generalCategory(scalar);
        if (category == Unicode::GeneralCategory::Cc || category == Unicode::GeneralCategory::Cf) return;
        if (scalar == 0xFFFD && length == 1) {
            Utf::appendUtf8(kept, scalar); // an ill-formed byte, written as a well-formed replacement
            return;
        }
        kept.append(text.substr(at, length));
    });
    // A cluster holds at least one byte, so a limit beyond the byte count keeps everything (and never
    // narrows badly where size_t is 32 bits wide).
    if (static_cast<std::uint64_t>(limit) >= kept.size()) return kept;
    return Unicode::firstGraphemes(kept, static_cast<std::size_t>(limit));
}

} // namespace pelorix::SafeText
