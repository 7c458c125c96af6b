#include "pet/PetMark.h"
#include "pet/PetUpkeep.h"
#include "pet/PetWords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pelorix {
namespace {

// A lookup as the app's entry hands over, over a small Japanese table.
std::string japanese(const char* english) {
    static const std::map<std::string, std::string> table{
        {"%1 poked me", "%1につつかれた"},
        {"%1 %2", "%1%2"},
        {"%1 days without you! Welcome back.", "%1日もいなかったね！おかえり。"},
        {"I got hungry.", "おなかがすいちゃった。"}};
    const auto found = table.find(english);
    return found == table.end() ? std::string(english) : found->second;
}

class PetWordsTest : public testing::Test {
  protected:
    void TearDown() override { PetWords::use(nullptr); }
};

// The pet's bubbles and captions come through the lookup; the friend's nickname is put in as it
// stands, never read as a pattern; sentences join as the language writes them.
TEST_F(PetWordsTest, BubblesAndCaptionsSpeakTheUsersLanguage) {
    PetWords::use(japanese);
    EXPECT_EQ(PetMark::caption("Ana", "poke"), "Anaにつつかれた");
    EXPECT_EQ(PetMark::caption("%2 %1", "poke"), "%2 %1につつかれた");
    AwayStory story;
    story.gone = {AwayStory::Gone::Kind::days, 3};
    story.feel = Need::hunger;
    EXPECT_EQ(PetUpkeep::words(story), "3日もいなかったね！おかえり。おなかがすいちゃった。");
    // A text without a translation stays English.
    EXPECT_EQ(PetMark::caption("Ana", "kick"), "Ana kicked me");
}

} // namespace
} // namespace pelorix
