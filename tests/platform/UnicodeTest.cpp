/*
 * Pins the UTF-8 helpers in Utf and the character data behind Unicode: general categories,
 * grapheme clusters, compatibility decomposition and canonical equality. Inputs are spelled as
 * escaped bytes, so that composed and decomposed forms stay distinct in the source.
 */
#include "platform/Unicode.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>
#include <string>

using namespace pelorix;

TEST(Utf, MeasuresUtf16AndRejectsIllFormedBytes) {
    EXPECT_EQ(Utf::utf16Length(""), 0u);
    EXPECT_EQ(Utf::utf16Length("abc"), 3u);
    EXPECT_EQ(Utf::utf16Length("\xC3\xA9"), 1u);         // é
    EXPECT_EQ(Utf::utf16Length("\xF0\x9F\x98\x80"), 2u); // 😀
    EXPECT_TRUE(Utf::isValidUtf8("a\xC3\xA9\xF0\x9F\x98\x80"));
    // In order: a lead byte alone, an overlong NUL, a surrogate, a value above U+10FFFF, a byte
    // UTF-8 never uses, and a stray continuation byte.
    for (std::string bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"})
        EXPECT_FALSE(Utf::isValidUtf8(bad)) << bad;
    // A euro sign cut short after two bytes gives two replacement characters, one per byte.
    EXPECT_EQ(Utf::toScalars("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
}

TEST(Unicode, GeneralCategories) {
    EXPECT_EQ(Unicode::generalCategory(U'A'), Unicode::GeneralCategory::Lu);
    EXPECT_EQ(Unicode::generalCategory(U'\n'), Unicode::GeneralCategory::Cc);
    EXPECT_EQ(Unicode::generalCategory(0x85), Unicode::GeneralCategory::Cc);
    EXPECT_EQ(Unicode::generalCategory(0x200B), Unicode::GeneralCategory::Cf); // zero-width space
    EXPECT_EQ(Unicode::generalCategory(0x202E), Unicode::GeneralCategory::Cf); // right-to-left override
    EXPECT_EQ(Unicode::generalCategory(0x1F600), Unicode::GeneralCategory::So);
    // U+0378 is unassigned, which must come back as Cn.
    EXPECT_EQ(Unicode::generalCategory(0x0378), Unicode::GeneralCategory::Cn);
}

TEST(Unicode, ExtendedGraphemeClusters) {
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // 👨‍👩‍👧
    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";                    // 🇩🇪
    const std::string eAcute = "e\xCC\x81";
    EXPECT_EQ(Unicode::graphemeCount(""), 0u);
    EXPECT_EQ(Unicode::graphemeCount("abc"), 3u);
    // Nine code points make three clusters: five for the joined family, two for the flag, two for
    // the accented e.
    EXPECT_EQ(Unicode::graphemeCount(family + flag + eAcute), 3u);
    EXPECT_EQ(Unicode::graphemeCount("\r\n"), 1u);
    EXPECT_EQ(Unicode::firstGraphemes(family + flag + eAcute, 2), family + flag);
    EXPECT_EQ(Unicode::firstGraphemes("ab", 5), "ab");
    // NUL counts as a character of its own and does not end the text.
    EXPECT_EQ(Unicode::graphemeCount(std::string("a\0b", 3)), 3u);
}

TEST(Unicode, CompatibilityDecomposition) {
    EXPECT_EQ(Unicode::nfkd("\xEF\xAC\x81"), "fi"); // ligature ﬁ
    EXPECT_EQ(Unicode::nfkd("\xC3\xA9"), "e\xCC\x81");
}

TEST(Unicode, CanonicalEquivalence) {
    EXPECT_TRUE(Unicode::canonicallyEqual("caf\xC3\xA9", "cafe\xCC\x81"));
    EXPECT_TRUE(Unicode::canonicallyEqual("", ""));
    EXPECT_FALSE(Unicode::canonicallyEqual("cafe", "caf\xC3\xA9"));
    EXPECT_FALSE(Unicode::canonicallyEqual("\xEF\xAC\x81", "fi")); // compatibility only, not canonical
}
