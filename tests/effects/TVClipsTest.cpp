/*
 * Checks how a clip list in JSON is read, which cell of a sheet belongs to a moment, and the order
 * in which clips are dealt. Unfit entries are dropped one by one, and a list of the wrong shape
 * gives no clips. Bag takes its random source from outside, so its order can be repeated.
 */
#include "effects/TVClips.h"

#include "platform/JSONText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

using namespace pelorix;
using namespace pelorix::Brain;
using namespace pelorix::Brain::TVClips;

namespace {
// Text that does not parse reaches readClips as a null pointer. The pointer leads into json, which
// must therefore live until the call returns.
std::vector<Clip> read(const std::string& text) {
    const auto json = JSONText::parseJson(text);
    return readClips(json ? &*json : nullptr);
}
// Frames and fps go into the text unquoted, so a test can pass true or a quoted "3" to try a wrong
// JSON type.
std::string entry(const std::string& file, const std::string& frames = "12", const std::string& fps = "8") {
    return R"({"clips":[{"file":")" + file + R"(","frames":)" + frames + R"(,"fps":)" + fps + "}]}";
}
} // namespace

TEST(TVClips, FileNamesRefusedAndTaken) {
    // 64 characters before the extension is the longest name taken; the same stem with one more is
    // refused below.
    const std::string stem64(64, 'a');
    for (const std::string& name : {std::string("intro-1.png"), std::string("9lives.webp"), stem64 + ".jpg"})
        EXPECT_EQ(read(entry(name)).size(), 1u) << name;
    for (const std::string& name :
         {std::string("Intro-1.png"), std::string("intro.PNG"), std::string(".png"), std::string("intro.gif"),
          std::string("intro_1.png"), std::string("a.b.jpg"), stem64 + "a.png", std::string("-a.png"),
          std::string("../up.png"), std::string("a/b.png"), std::string("intro")})
        EXPECT_TRUE(read(entry(name)).empty()) << name;
}

TEST(TVClips, FramesAndRates) {
    EXPECT_EQ(read(entry("a.png", "48")).size(), 1u);
    EXPECT_EQ(read(entry("a.png", "48.0")).size(), 1u);
    // 48 is the most, and 48.0 counts as whole. Fractions, zero, booleans and quoted numbers are
    // refused, not converted.
    for (const char* frames : {"49", "2.5", "0", "true", "\"3\""}) EXPECT_TRUE(read(entry("a.png", frames)).empty()) << frames;
    EXPECT_EQ(read(entry("a.png", "1", "12")).at(0), (Clip{"a.png", 1, 12}));
    for (const char* fps : {"true", "12.5", "0.5"}) EXPECT_TRUE(read(entry("a.png", "1", fps)).empty()) << fps;
}

TEST(TVClips, ListShapes) {
    EXPECT_TRUE(read("[]").empty());
    EXPECT_TRUE(read(R"({"clips":{}})").empty());
    EXPECT_TRUE(readClips(nullptr).empty());
    // The stray 5 is skipped and the clip after it is still read.
    const auto clips = read(R"({"clips":[{"file":"b.png","frames":2,"fps":1},5,{"file":"c.jpg","frames":3,"fps":2}]})");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1].file, "c.jpg");
    std::string many = R"({"clips":[)";
    for (int i = 0; i < 1005; ++i) many += std::string(i ? "," : "") + R"({"file":"a.png","frames":1,"fps":1})";
    // Reading stops at 1000 clips, so the last five of the 1005 are lost.
    EXPECT_EQ(read(many + "]}").size(), 1000u);
}

TEST(TVClips, CellsLoop) {
    const Clip clip{"a.png", 12, 8};
    // 1.5 s at 8 frames a second is frame 12, which wraps to 0 in a clip of 12.
    EXPECT_EQ(frameAt(clip, 1.5), (Cell{0, 0, 0, 224, 148}));
    // 1.2 * 8 = 9.6 gives frame 9. With eight cells to a row, that is the second cell of the
    // second row, at (224, 148).
    EXPECT_EQ(frameAt(clip, 1.2), (Cell{9, 224, 148, 224, 148}));
    EXPECT_EQ(frameAt(clip, -3).n, 0);
    EXPECT_EQ(frameAt(clip, NAN).n, 0);
    EXPECT_EQ(frameAt(clip, INFINITY).n, 0);
}

TEST(TVClips, BagDealsEachOnceAndNeverTwiceInARow) {
    Bag one(1, Brain::seeded(1));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(one.next(), 0);
    Bag none(0, Brain::seeded(1));
    EXPECT_EQ(none.next(), -1);
    Bag two(2, Brain::seeded(2));
    int last = two.next();
    for (int i = 0; i < 40; ++i) {
        const int next = two.next();
        EXPECT_NE(next, last);
        last = next;
    }
    Bag five(5, Brain::seeded(3));
    int previous = -1;
    for (int round = 0; round < 10; ++round) {
        std::set<int> dealt;
        for (int i = 0; i < 5; ++i) {
            const int n = five.next();
            // previous is carried from round to round, so the last clip of one round may not open
            // the next.
            EXPECT_NE(n, previous);
            previous = n;
            dealt.insert(n);
        }
        EXPECT_EQ(dealt.size(), 5u);
    }
    // A random source that answers NaN must still lead to a valid index.
    Bag odd(3, [] { return NAN; });
    EXPECT_EQ(odd.next(), 2);
}
