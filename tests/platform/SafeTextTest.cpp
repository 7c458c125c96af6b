/*
 * Checks SafeText::clean, which drops control and format characters from UTF-8 text and then cuts
 * what is left to a number of user-perceived characters. The cases follow that order: what goes,
 * what stays, how the cut counts, which limits give nothing, and how ill-formed bytes are
 * replaced. The four emoji constants are shared by the cut tests.
 */
#include "platform/SafeText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pelorix;

namespace {
const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // man ZWJ woman ZWJ girl
const std::string kMan = "\xF0\x9F\x91\xA8";
const std::string kWoman = "\xF0\x9F\x91\xA9";
const std::string kGirl = "\xF0\x9F\x91\xA7";
} // namespace

TEST(SafeText, DropsControlAndFormatCharacters) {
    struct Case {
        // std::string rather than a C string, so that the row with an embedded NUL keeps its three
        // bytes.
        std::string in;
        std::string out;
    };
    // A literal is split after an escape when the next letter is a hex digit: unsplit, "\x7Fb"
    // would read b as part of the escape.
    const std::vector<Case> cases = {
        {"two\nwords", "twowords"},
        {"a\r\n\tb", "ab"},
        {std::string("a\0b", 3), "ab"},
        {"a\x7F"
         "b",
         "ab"},
        {"a\xC2\x85"
         "b",
         "ab"}, // C1 next line
        {"a\xE2\x80\x8B"
         "b",
         "ab"}, // zero-width space
        {"a\xE2\x80\x8C\xE2\x80\x8D"
         "b",
         "ab"}, // zero-width non-joiner and joiner
        {"\xE2\x80\x8E"
         "x\xE2\x80\x8F",
         "x"}, // left-to-right and right-to-left marks
        {"evil\xE2\x80\xAE"
         "gpj.exe",
         "evilgpj.exe"}, // right-to-left override
        {"\xE2\x81\xA6"
         "iso\xE2\x81\xA9",
         "iso"}, // isolates
        {"soft\xC2\xAD"
         "hyphen",
         "softhyphen"},
        {"word\xE2\x81\xA0"
         "joiner",
         "wordjoiner"},
        {"\xEF\xBB\xBF"
         "bom",
         "bom"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeText::clean(c.in, 100), c.out) << c.in;
}

TEST(SafeText, KeepsSpacesSeparatorsMarksAndPrivateUse) {
    const std::string kept = "a b\xC2\xA0"
                             "c\xE2\x80\xA8"
                             "d\xE2\x80\xA9"
                             "e\xEE\x80\x80"
                             "f\xEF\xB8\x8F"
                             "e\xCC\x81";
    EXPECT_EQ(SafeText::clean(kept, 100), kept);
    EXPECT_EQ(SafeText::clean("  padded  ", 100), "  padded  "); // nothing trimmed
}

TEST(SafeText, CutsToUserPerceivedCharacters) {
    EXPECT_EQ(SafeText::clean("abcdef", 3), "abc");
    EXPECT_EQ(SafeText::clean("abc", 10), "abc"); // no ellipsis
    // The e and its combining accent are two code points but one character, so a limit of 1 keeps
    // both and cuts the x.
    EXPECT_EQ(SafeText::clean("e\xCC\x81"
                              "x",
                              1),
              "e\xCC\x81");
    // Two regional indicators make one flag and count once.
    EXPECT_EQ(SafeText::clean("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!", 1), "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    // The joiners go, so the family falls apart into its people, each one character.
    EXPECT_EQ(SafeText::clean(kFamily, 10), kMan + kWoman + kGirl);
    EXPECT_EQ(SafeText::clean(kFamily, 2), kMan + kWoman);
    // Cutting counts what is left after dropping.
    EXPECT_EQ(SafeText::clean("\n\n\nab", 1), "a");
}

TEST(SafeText, LimitBelowOneGivesEmpty) {
    EXPECT_EQ(SafeText::clean("abc", 0), "");
    EXPECT_EQ(SafeText::clean("abc", -5), "");
    EXPECT_EQ(SafeText::clean("", 5), "");
    // The largest limit must not overflow on the way to the cut.
    EXPECT_EQ(SafeText::clean("abc", INT64_MAX), "abc");
}

TEST(SafeText, IllFormedBytesBecomeReplacementCharacters) {
    const std::string out = SafeText::clean("a\xFF"
                                            "b\xED\xA0\x80",
                                            100);
    // 0xFF gives one U+FFFD. ED A0 80 would encode a surrogate, so its three bytes are replaced
    // one by one.
    EXPECT_EQ(out, "a\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}
