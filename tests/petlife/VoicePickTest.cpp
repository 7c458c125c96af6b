/*
 * Checks which texts count as voice clip ids and what is played for a request. An id has to have
 * the right shape before its clip is looked up; otherwise, or when the clip is not there, the
 * named chirp takes its place. A line that is already playing narrows that choice.
 */
#include "petlife/VoicePick.h"

#include "petlife/Chirp.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pelorix;

TEST(VoicePick, ClipIds) {
    // An id is voice, a language or x, one or more lower-case name parts and a number, in at most
    // 40 bytes. With x it is a clip but not a line. The longest accepted row is 9 + 29 + 2 = 40.
    const struct {
        std::string id;
        bool clip;
        bool line;
    } cases[] = {
        {"voice.en.hello.2", true, true},
        {"voice.x.giggle.1", true, false},
        {"voice.fr.hello.2", false, false},
        {"voice.en.Hello.2", false, false},
        {"voice.en.2", false, false},
        {"voice.en.hello.two", false, false},
        {"voice.en..2", false, false},
        {"voice.en.say.hi2.3", true, true},
        {"voice.en.2hi.3", false, false},
        {"voice.en.hello.", false, false},
        {"Voice.en.hello.2", false, false},
        {"voice.ja.a.b.c.0", true, true},
        {"voice.en.hello.2.", false, false},
        {"voice.en.h\xc3\xa9llo.2", false, false},
        {"", false, false},
        {"voice.de." + std::string(29, 'a') + ".1", true, true}, // 40 bytes
        {"voice.de." + std::string(30, 'a') + ".1", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VoicePick::isClipId(c.id), c.clip) << c.id;
        EXPECT_EQ(VoicePick::isLine(c.id), c.line) << c.id;
    }
}

TEST(VoicePick, Choice) {
    const std::vector<std::string> available{"voice.en.hello.2", "voice.x.giggle.1"};
    const std::function<bool(std::string_view)> has = [&](std::string_view id) {
        return std::find(available.begin(), available.end(), id) != available.end();
    };
    auto choose = [&](std::string_view id, std::string_view sound, bool playing) {
        return VoicePick::choose(id, sound, has, Chirp::names, playing);
    };
    EXPECT_EQ(choose("voice.en.missing.1", "happy", false), VoicePick::chirp("happy"));
    EXPECT_EQ(choose("voice.en.missing.1", "none", false), VoicePick::nothing());
    // A sound that is not in the list of chirps gives nothing, just as none does.
    EXPECT_EQ(choose("voice.en.missing.1", "meow", false), VoicePick::nothing());
    EXPECT_EQ(choose("voice.en.hello.2", "happy", false), VoicePick::clip("voice.en.hello.2"));
    EXPECT_EQ(choose("voice.x.giggle.1", "happy", false), VoicePick::clip("voice.x.giggle.1"));
    EXPECT_EQ(choose("not a clip", "hum", false), VoicePick::chirp("hum"));
    // While a line plays only another line with its clip at hand interrupts it.
    EXPECT_EQ(choose("voice.en.hello.2", "happy", true), VoicePick::clip("voice.en.hello.2"));
    EXPECT_EQ(choose("voice.x.giggle.1", "happy", true), VoicePick::nothing());
    EXPECT_EQ(choose("not a clip", "happy", true), VoicePick::nothing());
    // A well-formed line without its clip still falls back to its chirp while another plays,
    // unlike the text above that is no clip id.
    EXPECT_EQ(choose("voice.en.missing.1", "happy", true), VoicePick::chirp("happy"));
    const std::vector<std::string> own{"beep"};
    EXPECT_EQ(VoicePick::choose("x", "beep", has, own, false), VoicePick::chirp("beep"));
    // An empty lookup function counts as having no clips, so even a valid id ends in the chirp.
    EXPECT_EQ(VoicePick::choose("voice.en.hello.2", "beep", nullptr, own, false), VoicePick::chirp("beep"));
}
