/*
 * Checks how a voice file becomes a table, how a speaker looks up clips in it, and how a playing
 * clip moves the mouth. `readVoice` refuses a whole file at its first fault; otherwise it sorts
 * the clips into spoken lines, found by language and text, and sounds, found by name. A speaker
 * answers from that table only when the family matches its own. While a clip plays, its levels are
 * read as frames at 30 per second to get the opening at a given time.
 */
#include "life/VoiceClip.h"
#include "life/VoiceSpeaker.h"
#include "life/VoiceTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pelorix::Brain::Voice {

namespace {

// A clip that passes the rules as long as the id and language fit, so a test changes only what it
// is about.
ClipFile line(std::string id, std::string lang, std::string text) {
    ClipFile c;
    c.id = std::move(id);
    c.lang = std::move(lang);
    c.text = std::move(text);
    c.seconds = 1;
    c.open = 0.8;
    c.levels = "0357";
    return c;
}

// Sounds use `x` in place of a language. The text is cleared completely, because an empty text is
// still a text.
ClipFile sound(std::string id, std::string name) {
    ClipFile c = line(std::move(id), "x", "");
    c.text.reset();
    c.sound = std::move(name);
    return c;
}

// Version 1 at 30 frames per second are the only values accepted.
File fileOf(std::vector<ClipFile> clips) {
    return File{1, 30, std::string("fox"), std::move(clips)};
}

std::string refusal(const File& file) {
    auto read = readVoice(file);
    return read ? "" : read.problem().description;
}

} // namespace

TEST(VoiceTable, RefusesTheFirstFault) {
    struct Case {
        const char* name;
        File file;
        const char* sentence;
    };
    // Starts from a valid spoken clip each time, so the sentence can only come from the one change
    // made.
    auto spoiled = [](auto spoil) {
        ClipFile c = line("voice.en.hi.1", "en", "Hi!");
        spoil(c);
        return fileOf({c});
    };
    // Both this file and the one without a clip list are refused with the version sentence, before
    // a clip is looked at.
    File slow = fileOf({});
    slow.fps = 29.97;
    File noClips = fileOf({});
    noClips.clips.reset();
    // Where a field is missing, the sentence says "undefined" in its place. Length and opening
    // just outside their range are refused here; the next test uses the largest allowed values, 9
    // and 1.
    const std::vector<Case> cases{
        {"fps", slow, "voice: not version 1 at 30 fps"},
        {"no clips", noClips, "voice: not version 1 at 30 fps"},
        {"no id", spoiled([](ClipFile& c) { c.id.reset(); }), "voice: id undefined"},
        {"bad id", spoiled([](ClipFile& c) { c.id = "voice.en.a..1"; }), "voice: id voice.en.a..1"},
        {"twice", fileOf({line("voice.en.hi.1", "en", "Hi!"), line("voice.en.hi.1", "en", "Ho!")}),
         "voice: voice.en.hi.1 twice"},
        {"too long", spoiled([](ClipFile& c) { c.seconds = 9.01; }), "voice: voice.en.hi.1 length"},
        {"no length", spoiled([](ClipFile& c) { c.seconds.reset(); }), "voice: voice.en.hi.1 length"},
        {"shut", spoiled([](ClipFile& c) { c.open = 0; }), "voice: voice.en.hi.1 open"},
        {"letters", spoiled([](ClipFile& c) { c.levels = "03a5"; }), "voice: voice.en.hi.1 levels"},
        {"no levels", spoiled([](ClipFile& c) { c.levels = ""; }), "voice: voice.en.hi.1 levels"},
        {"no language", spoiled([](ClipFile& c) { c.lang.reset(); }), "voice: voice.en.hi.1 language undefined"},
        {"French", spoiled([](ClipFile& c) { c.lang = "fr"; }), "voice: voice.en.hi.1 language fr"},
        {"no words", spoiled([](ClipFile& c) { c.text = ""; }), "voice: voice.en.hi.1 has no words"},
        {"no sound", fileOf({sound("voice.x.sneeze.1", "")}), "voice: voice.x.sneeze.1 names no sound"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.file), c.sentence) << c.name;
}

TEST(VoiceTable, KeepsLinesAndSoundsApart) {
    ClipFile spoken = line("voice.en.hi.1", "en", "Hi!");
    // The language decides what a clip is: this one is spoken, so its sound name is dropped, and
    // the sneeze below loses its text.
    spoken.sound = "happy";
    spoken.seconds = 9;
    spoken.open = 1;
    ClipFile sneeze = sound("voice.x.sneeze.12", "sneeze");
    sneeze.text = "atchoo";
    ClipFile again = line("voice.en.hi.2", "en", "Hi!");
    auto read = readVoice(fileOf({spoken, sneeze, again}));
    ASSERT_TRUE(read) << read.problem().description;
    EXPECT_EQ(read->clips.at("voice.en.hi.1").sound, std::nullopt);
    EXPECT_EQ(read->clips.at("voice.x.sneeze.12").text, std::nullopt);
    EXPECT_EQ(read->lines.at(LineKey{"en", "Hi!"}).id, "voice.en.hi.2"); // the later clip serves the line
    EXPECT_EQ(read->sounds.at("sneeze").size(), 1u);
    File unnamed = fileOf({});
    unnamed.family.reset();
    // A file without a family is accepted, and the missing name is stored as this word.
    EXPECT_EQ(readVoice(unnamed)->family, "undefined");
}

TEST(VoiceTable, DecodesTheFileOrRefusesItWhole) {
    auto good = readVoice(std::string_view(
        R"({"version":1,"fps":30,"family":"fox","clips":[{"id":"voice.x.hum.1","lang":"x","sound":"hum",)"
        R"("seconds":0.5,"open":0.7,"levels":"0123"}]})"));
    ASSERT_TRUE(good) << good.problem().description;
    EXPECT_EQ(good->sounds.at("hum").front().levels, "0123");
    // A wrong type is told apart from a wrong value: version 1.5 is not a whole number, while
    // version 2 is decoded and then refused by the rules. Clips are counted from 1 in the
    // sentences.
    const struct {
        const char* json;
        const char* sentence;
    } bad[] = {
        {"nope", "voice: not JSON"},
        {R"({"version":1.5,"fps":30,"clips":[]})", "voice: the version is not a whole number"},
        {R"({"version":1,"fps":30,"clips":{}})", "voice: the clips are no list"},
        {R"({"version":1,"fps":30,"clips":[{"id":7}]})", "voice: clip 1: its id is not a text"},
        {R"({"version":1,"fps":30,"clips":[{"seconds":"1"}]})", "voice: clip 1: its seconds is not a number"},
        {R"({"version":2,"fps":30,"clips":[]})", "voice: not version 1 at 30 fps"},
    };
    for (const auto& c : bad) {
        auto read = readVoice(std::string_view(c.json));
        ASSERT_FALSE(read) << c.json;
        EXPECT_EQ(read.problem().description, c.sentence);
    }
}

TEST(VoiceSpeaker, FindsLinesAndNeverRepeatsASoundClip) {
    // Two sneezes and one hum: enough to see that a repeat is avoided where there is a choice and
    // allowed where there is none.
    auto table = *readVoice(fileOf({line("voice.en.hi.1", "en", "Hi!"), sound("voice.x.sneeze.1", "sneeze"),
                                    sound("voice.x.sneeze.2", "sneeze"), sound("voice.x.hum.1", "hum")}));
    std::vector<double> draws{0.9, 0.9, 0.0, 0.5, 0.7, 0.2};
    std::size_t next = 0;
    // The source holds references to `draws` and `next`, so both have to live as long as the
    // speaker. The modulo lets it be called more often than there are numbers.
    Speaker own(table, "en", "fox", [&] { return draws[next++ % draws.size()]; });
    ASSERT_TRUE(own.line("Hi!"));
    EXPECT_TRUE(own.voiced("Hi!"));
    // The text has to match exactly; even the missing exclamation mark makes it another line.
    EXPECT_FALSE(own.voiced("Hi"));
    EXPECT_FALSE(Speaker(table, "de", "fox", {}).voiced("Hi!"));
    std::string before;
    for (int i = 0; i < 6; ++i) {
        auto clip = own.sound("sneeze");
        ASSERT_TRUE(clip);
        // With two clips, avoiding the last one leaves a single choice, so they alternate whatever
        // is drawn. The first round passes because `before` is still empty.
        EXPECT_NE(clip->id, before);
        before = clip->id;
    }
    // The only clip of its name may be repeated, or the sound would fall silent after one use.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(own.sound("hum")->id, "voice.x.hum.1");
    EXPECT_EQ(own.sound("yawn"), std::nullopt);

    // The table belongs to a fox, so a dragon gets neither lines nor sounds from it, even for a
    // name that exists.
    Speaker other(table, "en", "dragon", {});
    EXPECT_FALSE(other.own);
    EXPECT_FALSE(other.voiced("Hi!"));
    EXPECT_EQ(other.sound("hum"), std::nullopt);
}

TEST(VoiceClip, OpeningFollowsTheLevels) {
    // Two frames long, with the mouth shut in the first and fully open, at 0.6, in the second.
    Clip clip{"", "", std::nullopt, std::nullopt, 2.0 / 30, 0.6, "09"};
    EXPECT_EQ(openingAt(clip, 0), 0);
    // Half a frame in, the level is halfway between 0 and 9: 4.5 of 9 times 0.6 is 0.3.
    EXPECT_NEAR(*openingAt(clip, 1.0 / 60), 0.3, 1e-12);
    EXPECT_NEAR(*openingAt(clip, 1.5 / 30), 0.6, 1e-12); // past the end the last level holds
    // The end itself no longer belongs to the clip.
    EXPECT_EQ(openingAt(clip, 2.0 / 30), std::nullopt);
    EXPECT_EQ(openingAt(clip, -0.01), std::nullopt);
    EXPECT_EQ(openingAt(clip, std::nan("")), std::nullopt);
    clip.text = "Hi!";
    // Started at 10, the clip lasts about 0.067, so 10.01 is inside it and 11 is not.
    EXPECT_TRUE(lineSpeaking(Playing{clip, 10}, 10.01));
    EXPECT_FALSE(lineSpeaking(Playing{clip, 10}, 11));
    EXPECT_FALSE(lineSpeaking(std::nullopt, 10));
    // Without a text the clip is only a sound, and playing it does not count as speaking a line.
    clip.text.reset();
    EXPECT_FALSE(lineSpeaking(Playing{clip, 10}, 10.01));
}

} // namespace pelorix::Brain::Voice
