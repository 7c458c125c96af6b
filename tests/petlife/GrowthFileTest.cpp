/*
 * Pins the JSON text form of a Growth: what encode writes, which input decode refuses outright and
 * which parts it skips while keeping the rest. Growths built through the real operations or by
 * hand go out through encode, and hand-written JSON goes in through decode, with an empty optional
 * standing for refusal. Broken structure or impossible numbers refuse the whole text, while
 * unknown names and unusable pending shows are dropped quietly.
 */
#include "petlife/GrowthFile.h"

#include <gtest/gtest.h>

using namespace pelorix;

namespace {

// Wraps one body as the "dragon" entry of a schema 2 file, so that a refusal in a test comes from
// the body and not from its surroundings.
std::string line(const std::string& body) {
    return R"({"schema":2,"lines":{"dragon":)" + body + "}}";
}

} // namespace

TEST(GrowthFile, EmptyGrowth) {
    EXPECT_EQ(GrowthFile::encode(Growth{}), R"({"lines":{},"schema":2})");
    EXPECT_EQ(GrowthFile::decode(R"({"schema":2,"lines":{}})"), Growth{});
    // An unset seen and a seen of 0 are different states: the key is left out for the first and
    // written for the second, so a count that really is 0 survives a reload.
    Growth seenZero;
    seenZero.seen = 0;
    EXPECT_EQ(GrowthFile::encode(seenZero), R"({"lines":{},"schema":2,"seen":0})");
}

// Keys and found ids come out in sorted order whatever the order of the calls, which keeps the
// bytes comparable as text. The two discoveries made as "dragon_young" land under the line key
// "dragon" with one point each, hence care 2 and today 2.
TEST(GrowthFile, WritesEverythingSorted) {
    Growth growth;
    growth.discover("scene.tag", "dragon_young", "2026-01-05");
    growth.discover("game.fetch", "dragon_young", "2026-01-05");
    growth.add(CareSource::play, 2, "fox", "2026-01-04");
    growth.seen = 7;
    growth.shown["dragon"] = 1;
    EXPECT_EQ(
        GrowthFile::encode(growth),
        R"({"found":["game.fetch","scene.tag"],"lines":{"dragon":{"by":{"discovery":2},"care":2,"day":"2026-01-05","today":2},)"
        R"("fox":{"by":{"play":2},"care":2,"day":"2026-01-04","today":2}},"schema":2,"seen":7,"shown":{"dragon":1}})");
}

TEST(GrowthFile, RoundTripOfWhatTheOperationsMake) {
    Growth growth;
    growth.start(3);
    const char* days[] = {"2026-01-01", "2026-01-02", "2026-01-03"};
    // The loop pushes against the limits: affection 9 exceeds its daily cap of 5, and dragon, fox
    // and twenty cat names compete for 16 keys. The day text pads by hand, so d % 28 = 8 gives
    // "09" and 9 gives "10".
    for (int d = 0; d < 60; ++d) {
        const std::string day = "2026-02-" + std::string(d % 28 < 9 ? "0" : "") + std::to_string(d % 28 + 1);
        growth.add(CareSource::needs, 2, "dragon_hatchling", days[d % 3]);
        growth.add(CareSource::affection, 9, "dragon", day);
        growth.note(3 + d * 2, "fox", day);
        growth.add(CareSource::together, 1, "cat_" + std::to_string(d % 20), day);
    }
    for (const auto id : Care::discoveries)
        growth.discover(id, "dragon_adult", "2026-03-01");
    // Without a pending show the round trip would say nothing about the shown map, so the test
    // stops here if the loop failed to produce one.
    ASSERT_FALSE(growth.shown.empty());
    const auto bytes = GrowthFile::encode(growth);
    ASSERT_TRUE(bytes);
    EXPECT_LE(bytes->size(), GrowthFile::maxBytes);
    EXPECT_EQ(GrowthFile::decode(*bytes), growth);
}

// Schema 1 has no counts by source, so today's 7 points are read as affection and cut to its cap
// of 5, while care 120 and today 7 stay as written. The fox is on no growth line and is dropped,
// although schema 2 keeps such entries.
TEST(GrowthFile, SchemaOneLinesCarryAffectionOnly) {
    const auto growth = GrowthFile::decode(
        R"({"schema":1,"lines":{"dragon":{"care":120,"day":"2025-12-30","today":7},"fox":{"care":1,"day":"","today":0}}})");
    ASSERT_TRUE(growth);
    ASSERT_EQ(growth->progress.size(), 1u);
    EXPECT_EQ(growth->progress.at("dragon"),
              (Growth::Progress{120, "2025-12-30", 7, {{CareSource::affection, 5}}}));
    const auto quiet = GrowthFile::decode(R"({"schema":1,"lines":{"dragon":{"care":3,"day":"","today":0}}})");
    ASSERT_TRUE(quiet);
    // A day without points gives an empty map, not an affection entry of 0.
    EXPECT_TRUE(quiet->progress.at("dragon").by.empty());
}

// Schema 2 requires "by". Inside it the unknown "petting" and the zero for needs are left out, and
// play 4 is cut to its cap of 3. Play 7 is more than the 6 points of the whole day, so that file
// is refused, as are negative counts and counts given as text.
TEST(GrowthFile, PerSourceCounts) {
    EXPECT_EQ(GrowthFile::decode(line(R"({"care":9,"day":"2026-01-05","today":6})")), std::nullopt);
    const auto skipped = GrowthFile::decode(
        line(R"({"care":9,"day":"2026-01-05","today":6,"by":{"petting":2,"play":4,"needs":0}})"));
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->progress.at("dragon").by, (std::map<CareSource, int>{{CareSource::play, 3}}));
    EXPECT_EQ(GrowthFile::decode(line(R"({"care":9,"day":"2026-01-05","today":6,"by":{"play":7}})")),
              std::nullopt);
    EXPECT_EQ(GrowthFile::decode(line(R"({"care":9,"day":"2026-01-05","today":6,"by":{"play":-1}})")),
              std::nullopt);
    EXPECT_EQ(GrowthFile::decode(line(R"({"care":9,"day":"2026-01-05","today":6,"by":{"play":"2"}})")),
              std::nullopt);
}

// One impossible entry refuses the whole file. The first three bodies break limits between
// numbers: care above 100000, more than 10 points in a day, and a day's 5 points exceeding the
// total care of 3.
TEST(GrowthFile, StrictLines) {
    for (const char* body : {
             R"({"care":100001,"day":"","today":0,"by":{}})",
             R"({"care":20,"day":"","today":11,"by":{}})",
             R"({"care":3,"day":"","today":5,"by":{}})",
             R"({"care":-1,"day":"","today":0,"by":{}})",
             R"({"care":30,"day":"2025-1-30","today":0,"by":{}})",
             R"({"care":30,"day":2025,"today":0,"by":{}})",
             R"({"care":30.5,"day":"","today":0,"by":{}})",
             R"({"care":"30","day":"","today":0,"by":{}})",
             R"({"day":"","today":0,"by":{}})",
             R"({"care":1e300,"day":"","today":0,"by":{}})",
             R"([1])",
         })
        EXPECT_EQ(GrowthFile::decode(line(body)), std::nullopt) << body;
    // A whole number written with a fraction of zero still counts as an integer, unlike 30.5
    // above.
    EXPECT_TRUE(GrowthFile::decode(line(R"({"care":30.0,"day":"","today":0,"by":{}})")));
}

// An entry whose key is malformed, by a capital letter or by 41 characters, is skipped before its
// body is judged. That is why the broken care under "Dragon" does not refuse the file.
TEST(GrowthFile, TolerantLineKeys) {
    const auto growth =
        GrowthFile::decode(R"({"schema":2,"lines":{"Dragon":{"care":"broken"},")" + std::string(41, 'a') +
                           R"(":{},"fox":{"care":1,"day":"","today":0,"by":{}}}})");
    ASSERT_TRUE(growth);
    EXPECT_EQ(growth->progress.size(), 1u);
    EXPECT_EQ(growth->progress.count("fox"), 1u);

    std::string many = R"({"schema":2,"lines":{)";
    for (int i = 0; i < 20; ++i) {
        if (i) many += ',';
        many += "\"pet" + std::to_string(10 + i) + R"(":{"care":1,"day":"","today":0,"by":{}})";
    }
    many += "}}";
    // Entries beyond the sixteenth are dropped without refusing the file, the same limit that
    // Growth::add keeps.
    const auto sixteen = GrowthFile::decode(many);
    ASSERT_TRUE(sixteen);
    EXPECT_EQ(sixteen->progress.size(), 16u);
}

TEST(GrowthFile, TopLevelRules) {
    for (const char* text :
         {R"({"schema":3,"lines":{}})", R"({"schema":0,"lines":{}})", R"({"schema":2})",
          R"({"schema":2,"lines":[]})", R"({"schema":"2","lines":{}})",
          R"({"schema":2,"lines":{},"seen":-1})", R"({"schema":2,"lines":{},"seen":1.5})",
          R"({"schema":2,"lines":{},"found":"game.fetch"})", R"({"schema":2,"lines":{},"found":[1]})",
          R"({"schema":2,"lines":{},"shown":[]})", R"({"schema":2,"lines":{})", "null"})
        EXPECT_EQ(GrowthFile::decode(text), std::nullopt) << text;

    // The limit applies to the length of the array, not to distinct ids: 65 copies of one id would
    // collapse to a single set entry, yet the file is refused.
    std::string found = R"({"schema":2,"lines":{},"found":[)";
    for (int i = 0; i < 65; ++i)
        found += std::string(i ? "," : "") + R"("game.fetch")";
    EXPECT_EQ(GrowthFile::decode(found + "]}"), std::nullopt);
    const auto some = GrowthFile::decode(R"({"schema":2,"lines":{},"found":["game.bug","game.tennis"]})");
    ASSERT_TRUE(some);
    EXPECT_EQ(some->found, (std::set<std::string>{"game.bug"}));
}

// A bad pending show costs only itself, in contrast to "shown" not being an object, which refuses
// the file. Stage indexes for the dragon run from 0 to 3, so 3 is kept and 4 is dropped; "fox" has
// no stages at all.
TEST(GrowthFile, PendingShows) {
    for (const char* shown :
         {R"({"dragon":4})", R"({"dragon":1.5})", R"({"fox":0})", R"({"dragon":-1})", R"({"dragon":"1"})"}) {
        const auto growth =
            GrowthFile::decode(R"({"schema":2,"lines":{},"shown":)" + std::string(shown) + "}");
        ASSERT_TRUE(growth) << shown;
        EXPECT_TRUE(growth->shown.empty()) << shown;
    }
    const auto growth = GrowthFile::decode(R"({"schema":2,"lines":{},"shown":{"dragon":3}})");
    ASSERT_TRUE(growth);
    EXPECT_EQ(growth->shown, (std::map<std::string, int>{{"dragon", 3}}));
}

TEST(GrowthFile, SizeCap) {
    std::string text = R"({"schema":2,"lines":{}})";
    // Spaces go in before the closing brace, so the text stays valid JSON and its length alone
    // decides. Exactly maxBytes is accepted and one byte more is refused.
    text.insert(text.size() - 1, GrowthFile::maxBytes - text.size(), ' ');
    EXPECT_TRUE(GrowthFile::decode(text));
    text.insert(text.end() - 1, ' ');
    EXPECT_EQ(GrowthFile::decode(text), std::nullopt);
}

// The byte 0xff can't occur in UTF-8, so the day has no JSON form. The caller gets an empty
// optional to handle and not an exception.
TEST(GrowthFile, AValueThatCannotBeWrittenGivesNoBytes) {
    Growth growth;
    growth.progress["fox"] = {1, "2026-01-0\xff", 1, {}};
    EXPECT_EQ(GrowthFile::encode(growth), std::nullopt);
}
