/*
 * Answers the Unicode questions of the desktop build through ICU: category, cluster bounds,
 * decomposition and case mapping. Cluster bounds are read straight from the UTF-8 bytes, while
 * decomposition and case mapping go through a UTF-16 UnicodeString and back. ICU reports failure
 * in a status code rather than by throwing, so the bounds and decomposition code falls back to a
 * plainer answer when that code is set.
 */
#include "platform/Unicode.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace pelorix::Unicode {

GeneralCategory generalCategory(char32_t scalar) {
    switch (u_charType(static_cast<UChar32>(scalar))) {
    case U_UPPERCASE_LETTER:
        return GeneralCategory::Lu;
    case U_LOWERCASE_LETTER:
        return GeneralCategory::Ll;
    case U_TITLECASE_LETTER:
        return GeneralCategory::Lt;
    case U_MODIFIER_LETTER:
        return GeneralCategory::Lm;
    case U_OTHER_LETTER:
        return GeneralCategory::Lo;
    case U_NON_SPACING_MARK:
        return GeneralCategory::Mn;
    case U_COMBINING_SPACING_MARK:
        return GeneralCategory::Mc;
    case U_ENCLOSING_MARK:
        return GeneralCategory::Me;
    case U_DECIMAL_DIGIT_NUMBER:
        return GeneralCategory::Nd;
    case U_LETTER_NUMBER:
        return GeneralCategory::Nl;
    case U_OTHER_NUMBER:
        return GeneralCategory::No;
    case U_CONNECTOR_PUNCTUATION:
        return GeneralCategory::Pc;
    case U_DASH_PUNCTUATION:
        return GeneralCategory::Pd;
    case U_START_PUNCTUATION:
        return GeneralCategory::Ps;
    case U_END_PUNCTUATION:
        return GeneralCategory::Pe;
    case U_INITIAL_PUNCTUATION:
        return GeneralCategory::Pi;
    case U_FINAL_PUNCTUATION:
        return GeneralCategory::Pf;
    case U_OTHER_PUNCTUATION:
        return GeneralCategory::Po;
    case U_MATH_SYMBOL:
        return GeneralCategory::Sm;
    case U_CURRENCY_SYMBOL:
        return GeneralCategory::Sc;
    case U_MODIFIER_SYMBOL:
        return GeneralCategory::Sk;
    case U_OTHER_SYMBOL:
        return GeneralCategory::So;
    case U_SPACE_SEPARATOR:
        return GeneralCategory::Zs;
    case U_LINE_SEPARATOR:
        return GeneralCategory::Zl;
    case U_PARAGRAPH_SEPARATOR:
        return GeneralCategory::Zp;
    case U_CONTROL_CHAR:
        return GeneralCategory::Cc;
    case U_FORMAT_CHAR:
        return GeneralCategory::Cf;
    case U_SURROGATE:
        return GeneralCategory::Cs;
    case U_PRIVATE_USE_CHAR:
        return GeneralCategory::Co;
    // ICU's remaining category is the unassigned one, so it lands here and reads as Cn.
    default:
        return GeneralCategory::Cn;
    }
}

namespace {
// Lets unique_ptr release the UText through ICU's own close call on every way out of
// appendGraphemeBounds.
struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};
} // namespace

void appendGraphemeBounds(std::string_view utf8, std::size_t base, std::vector<std::size_t>& bounds) {
    // The status is new on each call, but the iterator is created on a thread's first call alone.
    // A creation that failed therefore shows later only as a null iterator, which is why the test
    // below looks at both.
    UErrorCode status = U_ZERO_ERROR;
    // One iterator per thread: building one loads rules, and the framework asks often.
    thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // The UText refers to the caller's bytes without copying them, so they must stay in place
    // until the loop below is done.
    std::unique_ptr<UText, UTextCloser> text(
        utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    if (!iterator || U_FAILURE(status)) {
        // Without ICU data every scalar counts as a cluster: never more text than asked for.
        std::size_t at = 0;
        while (at < utf8.size()) {
            bounds.push_back(base + at);
            const unsigned char b = static_cast<unsigned char>(utf8[at]);
            // The lead byte gives the step: 0x41 moves one byte, 0xC3 two, 0xE2 three and 0xF0
            // four.
            at += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        }
        return;
    }
    // The iterator outlives this call while the text does not, so the text has to be set anew
    // before the iterator is moved.
    iterator->setText(text.get(), status);
    // Over a UTF-8 UText the boundaries are byte offsets. The last one equals the text's length
    // and is left out, because graphemeBounds adds the end itself: "ab" at base 3 gives 3 and 4,
    // and the caller adds 5.
    for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
        if (static_cast<std::size_t>(at) < utf8.size()) bounds.push_back(base + static_cast<std::size_t>(at));
}

namespace {
// Takes the status of the instance lookup by value and carries it on into the normalization; a
// failure in either gives the text back unchanged. The normalizer belongs to ICU and must not be
// deleted.
std::string normalized(const icu::Normalizer2* normalizer, UErrorCode status, std::string_view utf8) {
    // Has to come before the normalizer is used, since a failed lookup leaves no usable pointer.
    if (U_FAILURE(status)) return std::string(utf8);
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    const icu::UnicodeString result = normalizer->normalize(source, status);
    if (U_FAILURE(status)) return std::string(utf8);
    std::string out;
    result.toUTF8String(out);
    return out;
}
} // namespace

std::string nfkd(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKDInstance(status);
    return normalized(normalizer, status, utf8);
}

std::string nfd(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    return normalized(normalizer, status, utf8);
}

namespace {
// Full case mapping under the root locale, so no user's language changes a result.
std::string recased(std::string_view utf8, bool toUpper) {
    // The whole text is mapped at once because a result can depend on its neighbours and change
    // length: a capital sigma at the end of a word becomes the final form, and "ß" grows to two
    // letters.
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    if (toUpper)
        text.toUpper(icu::Locale::getRoot());
    else
        text.toLower(icu::Locale::getRoot());
    std::string out;
    text.toUTF8String(out);
    return out;
}
} // namespace

std::string upper(std::string_view utf8) { return recased(utf8, true); }
std::string lowercase(std::string_view utf8) { return recased(utf8, false); }

} // namespace pelorix::Unicode
