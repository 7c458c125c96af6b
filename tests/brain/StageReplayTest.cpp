/*
 * Plays scripts of JSON lines through StageReplay on in-memory stage files and checks the lines it
 * writes back. Each expected line is compared as text, wholly or in part, so key order and number
 * format count as much as the values. The count that play returns is the number of script lines it
 * could not use.
 */
#include "StageSupport.h"

#include "brain/StageReplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pelorix::Brain {
namespace {

// Reads a script from the source tree. A file that cannot be opened gives an empty string here, so
// the failure shows up later as missing output lines.
std::string script(const std::string& name) {
    std::ifstream in(std::string(PELORIX_SOURCE_DIR) + "/tools/stagereplay/scripts/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string startScript() { return script("start.jsonl"); }

std::vector<std::string> replay(const std::string& script, StageReplay::Options options, int* faults = nullptr) {
    std::vector<std::string> lines;
    // Lines arrive as views, so each is copied into a string that lasts beyond the callback.
    StageReplay r(StageFolder::inMemory(testing::goodFiles()), options,
                  [&](std::string_view line) { lines.emplace_back(line); });
    const int n = r.play(script);
    if (faults) *faults = n;
    return lines;
}

TEST(StageReplay, EarlyTextsWaitForInitAndAnswerInOrder) {
    // Starts at -1 so that the zero checked below can come only from play.
    int faults = -1;
    const auto lines = replay(startScript(), {}, &faults);
    EXPECT_EQ(faults, 0);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"at":0,"stage":{"on":false,"seq":1,"t":"hit","zone":"none"}})");
    EXPECT_EQ(lines[1], R"({"at":0,"stage":{"ax":120,"ay":184,"facing":-1,"h":200,"t":"want","w":240,"x":800,"y":840}})");
}

TEST(StageReplay, AnEmoteBurstsItsParticlesInOneFrame) {
    StageReplay::Options options;
    options.frames = true;
    const auto lines = replay(startScript(), options);
    // Counts frames, not particles: a burst repeated in the following frame would make this 2.
    int withHearts = 0;
    for (const auto& line : lines)
        if (line.find("\"frame\"") != std::string::npos && line.find("\"hearts\"") != std::string::npos) ++withHearts;
    EXPECT_EQ(withHearts, 1);
}

TEST(StageReplay, ASaidTextIsVoicedAndItsFirstFrameTellsTheRenderer) {
    StageReplay::Options options;
    options.frames = true;
    const auto lines = replay(script("say.jsonl"), options);
    std::vector<std::size_t> bubbles;
    std::optional<std::size_t> voice;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A later match overwrites an earlier one, so it is the last voice message that has to
        // come before the first bubble.
        if (lines[i].find(R"("t":"voice")") != std::string::npos) voice = i;
        if (lines[i].find(R"("bubble":{"text":"Hi one")") != std::string::npos) bubbles.push_back(i);
    }
    ASSERT_TRUE(voice);
    EXPECT_NE(lines[*voice].find(R"("id":"voice.en.wake.1","sound":"none")"), std::string::npos);
    ASSERT_GE(bubbles.size(), 2u);
    EXPECT_LT(*voice, bubbles[0]);
    EXPECT_NE(lines[bubbles[0]].find(R"("again":true)"), std::string::npos);
    EXPECT_NE(lines[bubbles[1]].find(R"("again":false)"), std::string::npos);
    // The window the shell placed: the anchor at (120, 184), the head 140 above it, the visible top
    // 25 points down the display, 656 above the window's top.
    EXPECT_NE(lines[bubbles[0]].find(R"("x":120,"top":44,"ceiling":-631,"beside":25.2,"away":0)"),
              std::string::npos)
        << lines[bubbles[0]];
}

TEST(StageReplay, ReplaysAreRepeatable) {
    StageReplay::Options options;
    options.frames = true;
    // Two separate replays must agree line for line, frames included, so nothing written may
    // depend on the real clock or on an unseeded random draw.
    EXPECT_EQ(replay(startScript(), options), replay(startScript(), options));
}

TEST(StageReplay, BadLinesAreToldAndSkipped) {
    int faults = 0;
    // The first line is valid JSON around an unknown message, the second is no JSON at all, and
    // the blank one is passed over: two faults and two lines told.
    const auto lines = replay("{\"at\": 0, \"text\": \"{\\\"t\\\":\\\"nope\\\"}\"}\nnot json\n\n", {}, &faults);
    EXPECT_EQ(faults, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"refused\""), std::string::npos);
}

TEST(StageReplay, AnUnknownCharacterEndsInTheStartError) {
    // The text itself is well formed; it is the character "wolf" that the files do not have, so
    // the start fails and not the reading of the message.
    const auto lines = replay(
        R"({"at":0,"text":{"t":"init","v":1,"mode":"show","debug":false,"petHeight":140,"character":"wolf","x":0,"y":0,"facing":1}})",
        {});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], R"({"at":0,"stage":{"message":"the stage's files","t":"error","where":"start"}})");
}

} // namespace
} // namespace pelorix::Brain
