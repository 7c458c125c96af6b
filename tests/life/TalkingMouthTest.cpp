#include "life/TalkingMouth.h"

#include <gtest/gtest.h>
#include <string>

using namespace pelorix::Brain::Talk;

namespace {

std::string levels(std::string_view text, std::string_view lang = "en") {
    auto clip = talkClip(text, lang);
    return clip ? clip->levels : "nothing";
}

// Syllable bumps of a text without pauses: each is 6 frames between the opening and closing 0.
std::size_t bumps(std::string_view text, std::string_view lang = "en") {
    return (levels(text, lang).size() - 2) / 6;
}

} // namespace

TEST(TalkingMouth, TracksOfKnownTexts) {
    auto hi = talkClip("hi", "en");
    ASSERT_TRUE(hi);
    EXPECT_EQ(hi->levels, "01477410");
    EXPECT_NEAR(hi->seconds, 8.0 / 30, 1e-12);
    EXPECT_EQ(hi->open, 0.6);
    EXPECT_EQ(hi->id, "");
    EXPECT_EQ(hi->lang, "");
    EXPECT_FALSE(hi->text || hi->sound);
    EXPECT_EQ(levels("Hi, you!"), "0036630000001477410");
}

TEST(TalkingMouth, SyllablesPausesAndScripts) {
    EXPECT_EQ(bumps("aa", "tr"), 2u);
    EXPECT_EQ(bumps("aa", "en"), 1u);
    EXPECT_EQ(levels("?! ..."), "nothing");
    EXPECT_EQ(levels("   "), "nothing");
    EXPECT_EQ(bumps("123"), 3u);
    EXPECT_EQ(bumps("hmm"), 1u);
    EXPECT_EQ(bumps("\xc3\xa9t\xc3\xa9"), 2u); // accents keep their base letters
    EXPECT_EQ(levels("\xe3\x81\x8d\xe3\x82\x83").size(), 1u + 4 + 1); // a small kana makes no bump of its own
    EXPECT_EQ(bumps("day"), 1u); // a final y after a vowel joins its syllable
    EXPECT_EQ(bumps("my"), 1u);
}

TEST(TalkingMouth, ALongLineIsCutClosed) {
    auto clip = talkClip(std::string(240, 'a'), "tr"); // 240 syllables
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->levels.size(), 120u);
    EXPECT_EQ(clip->levels.back(), '0');
    EXPECT_EQ(clip->seconds, 4);
}

TEST(TalkingMouth, Chirps) {
    auto laugh = chirpClip("laugh");
    ASSERT_TRUE(laugh);
    EXPECT_EQ(laugh->levels, talkClip("he he he", "")->levels);
    EXPECT_EQ(laugh->open, 0.9);
    auto happy = chirpClip("happy");
    ASSERT_TRUE(happy);
    EXPECT_EQ(happy->levels, talkClip("ha ha", "")->levels);
    EXPECT_EQ(happy->open, 0.6);
    EXPECT_EQ(chirpClip("sneeze"), std::nullopt);
}
