#include "platform/Unicode.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>
#include <string>

using namespace pelorix;

TEST(Utf, MeasuresUtf16AndRejectsIllFormedBytes) {
    EXPECT_EQ(utf::utf16Length(""), 0u);
    EXPECT_EQ(utf::utf16Length("abc"), 3u);
    EXPECT_EQ(utf::utf16Length("\xC3\xA9"), 1u);         // é
    EXPECT_EQ(utf::utf16Length("\xF0\x9F\x98\x80"), 2u); // 😀
    EXPECT_TRUE(utf::isValidUtf8("a\xC3\xA9\xF0\x9F\x98\x80"));
    for (std::string bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"})
        EXPECT_FALSE(utf::isValidUtf8(bad)) << bad;
    EXPECT_EQ(utf::toScalars("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
}

TEST(Unicode, GeneralCategories) {
    EXPECT_EQ(unicode::generalCategory(U'A'), unicode::GeneralCategory::Lu);
    EXPECT_EQ(unicode::generalCategory(U'\n'), unicode::GeneralCategory::Cc);
    EXPECT_EQ(unicode::generalCategory(0x85), unicode::GeneralCategory::Cc);
    EXPECT_EQ(unicode::generalCategory(0x200B), unicode::GeneralCategory::Cf); // zero-width space
    EXPECT_EQ(unicode::generalCategory(0x202E), unicode::GeneralCategory::Cf); // right-to-left override
    EXPECT_EQ(unicode::generalCategory(0x1F600), unicode::GeneralCategory::So);
    EXPECT_EQ(unicode::generalCategory(0x0378), unicode::GeneralCategory::Cn);
}

TEST(Unicode, ExtendedGraphemeClusters) {
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // 👨‍👩‍👧
    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";                    // 🇩🇪
    const std::string eAcute = "e\xCC\x81";
    EXPECT_EQ(unicode::graphemeCount(""), 0u);
    EXPECT_EQ(unicode::graphemeCount("abc"), 3u);
    EXPECT_EQ(unicode::graphemeCount(family + flag + eAcute), 3u);
    EXPECT_EQ(unicode::graphemeCount("\r\n"), 1u);
    EXPECT_EQ(unicode::firstGraphemes(family + flag + eAcute, 2), family + flag);
    EXPECT_EQ(unicode::firstGraphemes("ab", 5), "ab");
    EXPECT_EQ(unicode::graphemeCount(std::string("a\0b", 3)), 3u);
}

TEST(Unicode, CompatibilityDecomposition) {
    EXPECT_EQ(unicode::nfkd("\xEF\xAC\x81"), "fi"); // ligature ﬁ
    EXPECT_EQ(unicode::nfkd("\xC3\xA9"), "e\xCC\x81");
}

TEST(Unicode, CanonicalEquivalence) {
    EXPECT_TRUE(unicode::canonicallyEqual("caf\xC3\xA9", "cafe\xCC\x81"));
    EXPECT_TRUE(unicode::canonicallyEqual("", ""));
    EXPECT_FALSE(unicode::canonicallyEqual("cafe", "caf\xC3\xA9"));
    EXPECT_FALSE(unicode::canonicallyEqual("\xEF\xAC\x81", "fi")); // compatibility only, not canonical
}
