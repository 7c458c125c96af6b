/*
 * Checks how a speech file becomes a table, and the helpers around it. `readSpeech` takes either
 * JSON text or an already decoded file and yields a table or a problem with one sentence, which
 * the tests compare word for word. The first tests start from a file that passes and break one
 * thing at a time, so that each sentence belongs to one rule. The rest cover finding a moment by
 * its dotted name, choosing a language and family, and the text functions for trimming, dashes and
 * length.
 */
#include "life/SpeechLines.h"
#include "life/SpeechTable.h"
#include "life/SpeechText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pelorix::Brain::Speech {

namespace {

// Five different lines are the fewest a moment may have in a language, so removing or repeating
// one is enough to break a rule.
std::vector<std::string> five(const std::string& stem) {
    return {stem + " one", stem + " two", stem + " three", stem + " four", stem + " five"};
}

// `who` and `chance` are left alone; they come out of reading as "both" and 1.
MomentFile moment() {
    MomentFile m;
    for (auto language : languages)
        m.lines[std::string(language)] = five("Hello");
    return m;
}

File fileOf(std::map<std::string, MomentFile, std::less<>> moments) {
    File file;
    file.moments = std::move(moments);
    return file;
}

// An empty result means the file was accepted.
std::string refusal(const File& file) {
    auto read = readSpeech(file);
    return read ? "" : read.problem().description;
}

} // namespace

TEST(SpeechTable, RefusesTheFirstFault) {
    struct Case {
        const char* name;
        File file;
        const char* sentence;
    };
    // Each case spoils its own fresh moment, so faults do not pile up from one case to the next.
    auto spoiled = [](auto spoil) {
        MomentFile m = moment();
        spoil(m);
        return fileOf({{"a", m}});
    };
    // `File{}` has no moments set at all, which is refused, unlike a file whose moments are set
    // but empty. The length case has 39 letters and two accented ones: 41 scalars in 43 bytes, and
    // the limit of 40 applies to scalars.
    std::vector<Case> cases{
        {"no moments", File{}, "speech: no moments"},
        {"four lines", spoiled([](MomentFile& m) { m.lines["en"].pop_back(); }), "speech: a: fewer than 5 lines in en"},
        {"no Turkish", spoiled([](MomentFile& m) { m.lines.erase("tr"); }), "speech: a: fewer than 5 lines in tr"},
        {"chance 0", spoiled([](MomentFile& m) { m.chance = 0; }), "speech: a: chance 0"},
        {"chance 1.5", spoiled([](MomentFile& m) { m.chance = 1.5; }), "speech: a: chance 1.5"},
        {"who", spoiled([](MomentFile& m) { m.who = "cat"; }), "speech: a: who is cat"},
        {"twice", spoiled([](MomentFile& m) { m.lines["de"][4] = m.lines["de"][0]; }), "speech: a: a line twice in de"},
        {"empty", spoiled([](MomentFile& m) { m.lines["ja"][2] = "  "; }), "speech: a: an empty line in ja"},
        {"41 scalars", spoiled([](MomentFile& m) { m.lines["es"][1] = std::string(39, 'a') + "\xc3\xa9\xc3\xa9"; }),
         "speech: a: \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xc3\xa9\xc3\xa9\" is longer than 40"},
        {"dash", spoiled([](MomentFile& m) { m.lines["en"][3] = "wait - what"; }), "speech: a: \"wait - what\" has a dash"},
    };
    // Both broken: the first name in order is told.
    MomentFile broken = moment();
    broken.lines["en"].pop_back();
    // The moments sit in a sorted map, so a is reported although b is written first.
    cases.push_back({"order", fileOf({{"b", broken}, {"a", broken}}), "speech: a: fewer than 5 lines in en"});
    File aliasOnly = fileOf({});
    // The moments are set but empty here, so reading gets as far as the alias and finds its target
    // absent.
    aliasOnly.aliases = {{{"a", "b"}}};
    cases.push_back({"alias", aliasOnly, "speech: alias a points at b, no moment"});
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.file), c.sentence) << c.name;
}

TEST(SpeechTable, AcceptsTheEdgesOfTheRules) {
    MomentFile m = moment();
    // 42 bytes, but exactly 40 scalars, so it is still allowed.
    m.lines["en"][0] = std::string(38, 'a') + "\xc3\xa9\xc3\xa9"; // 40 scalars
    m.lines["en"][1] = "well-known";
    m.lines["en"][2] = "Hello one ";                           // differs from "Hello one" by a space
    m.lines["en"][3] = "\xe3\x81\x82 - ";                      // a hyphen beside a space is a dash...
    EXPECT_EQ(refusal(fileOf({{"a", m}})), "speech: a: \"\xe3\x81\x82 - \" has a dash");
    // The dash has to go before the same moment can be used for the accepted file below.
    m.lines["en"][3] = "fine";
    File file = fileOf({{"a", m}});
    file.aliases = {{{"hello", "a"}}};
    auto read = readSpeech(file);
    ASSERT_TRUE(read) << read.problem().description;
    EXPECT_EQ(read->moments.at("a").who, "both");
    EXPECT_EQ(read->moments.at("a").chance, 1);
    EXPECT_EQ(read->moments.at("a").lines.at("en")[2], "Hello one "); // stored untrimmed
    // An empty set of moments is fine; it is a missing one that is refused.
    EXPECT_TRUE(readSpeech(fileOf({})));
}

TEST(SpeechTable, DecodesTheFileOrRefusesItWhole) {
    // The unknown key `note` is ignored even though its value is not a text.
    auto good = readSpeech(std::string_view(
        R"({"moments":{"wake":{"who":"fox","chance":0.5,"en":["a","b","c","d","e"],"tr":["a","b","c","d","e"],)"
        R"("ja":["a","b","c","d","e"],"de":["a","b","c","d","e"],"es":["a","b","c","d","e"],"note":1}},)"
        R"("aliases":{"woke":"wake"}})"));
    ASSERT_TRUE(good) << good.problem().description;
    EXPECT_EQ(good->moments.at("wake").who, "fox");
    EXPECT_EQ(good->aliases.at("woke"), "wake");
    // Faults of type are told before the rules on content: the file with the broken alias has no
    // moments either, yet the alias is what gets reported.
    const struct {
        const char* json;
        const char* sentence;
    } bad[] = {
        {"{", "speech: not JSON"},
        {"[]", "speech: not a JSON object"},
        {R"({"moments":{"a":{"en":["x",1]}}})", "speech: the moment a has an en line that is not a text"},
        {R"({"moments":{"a":{"chance":"1"}}})", "speech: the moment a has a chance that is not a number"},
        {R"({"moments":[]})", "speech: the moments are not an object"},
        {R"({"aliases":{"a":1}})", "speech: the alias a is not a text"},
        {R"({})", "speech: no moments"},
    };
    for (const auto& c : bad) {
        auto read = readSpeech(std::string_view(c.json));
        // Stops at an accepted file, because the next line needs a problem to read.
        ASSERT_FALSE(read) << c.json;
        EXPECT_EQ(read.problem().description, c.sentence);
    }
}

TEST(SpeechTable, MomentLookupFallsBackAlongTheDots) {
    Table table;
    // Only the keys matter in this test, so the moments can stay empty.
    table.moments["ladder"] = {};
    table.moments["game.fetch"] = {};
    table.moments["b"] = {};
    table.aliases["game.hide"] = "b";
    table.aliases["game.fetch"] = "b";
    // Parts are cut from the end until a name is known: `ladder.reach.top`, then `ladder.reach`,
    // then `ladder`.
    EXPECT_EQ(momentFor(table, "ladder.reach.top"), "ladder");
    EXPECT_EQ(momentFor(table, "game.fetch.tired"), "game.fetch"); // a moment wins over an alias
    EXPECT_EQ(momentFor(table, "game.hide.found"), "b");
    // Neither `game.bored` nor `game` is a moment or an alias; sharing the first part with
    // `game.fetch` is not enough.
    EXPECT_EQ(momentFor(table, "game.bored"), std::nullopt);
    EXPECT_EQ(momentFor(table, "sulk"), std::nullopt);
}

TEST(SpeechLines, LanguageAndFamily) {
    EXPECT_EQ(speechLanguage({"de-CH", "en-US"}), "de");
    // Case does not matter, both `-` and `_` end the language part, and an unsupported entry is
    // passed over for the next one.
    EXPECT_EQ(speechLanguage({"PT_br", "TR"}), "tr");
    EXPECT_EQ(speechLanguage({}), "en");
    EXPECT_EQ(speechLanguage({std::nullopt}), "en");
    // Nothing stands before the hyphen, so the entry names no language and English is used.
    EXPECT_EQ(speechLanguage({"-es"}), "en");
    EXPECT_EQ(speechLanguage({"ja_JP", "de"}), "ja");
    EXPECT_EQ(speechFamily("dragon_young"), "dragon");
    EXPECT_EQ(speechFamily("fox"), "fox");
    // A name that only begins like a known family does not count and falls back to fox.
    EXPECT_EQ(speechFamily("drago"), "fox");
    EXPECT_EQ(LINES::ladder.at("held"), "ladder.unshaken");
    EXPECT_EQ(LINES::game.at("copycatAgain"), "game.copycat.again");
}

TEST(SpeechText, TrimDashAndCount) {
    // Besides the tab and plain space, this strips a byte order mark in front and a line separator
    // and no-break space behind. The space inside the text stays.
    EXPECT_EQ(jsTrimmed("\xef\xbb\xbf\t hi there\xe2\x80\xa8\xc2\xa0"), "hi there");
    EXPECT_EQ(jsTrimmed(" \xc2\x85 "), "");
    EXPECT_EQ(jsTrimmed(""), "");
    // A hyphen is harmless only between two characters that are not spaces. At either end of the
    // line or beside a space, even the wide U+3000, it counts as a dash, and a long dash counts
    // anywhere.
    const struct {
        const char* line;
        bool dash;
    } cases[] = {{"well-known", false}, {"-start", true},       {"end-", true},   {"a -b", true},
                 {"a- b", true},        {"a\xe2\x80\x94" "b", true}, {"a\xe3\x80\x80-b", true}, {"no dash", false}};
    for (const auto& c : cases)
        EXPECT_EQ(hasDash(c.line), c.dash) << c.line;
    // Seven bytes: one for the h, two for the accented letter and four for the emoji.
    EXPECT_EQ(scalarCount("h\xc3\xa9\xf0\x9f\x98\x80"), 3u);
}

} // namespace pelorix::Brain::Speech
