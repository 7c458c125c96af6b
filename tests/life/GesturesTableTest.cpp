/*
 * Checks the gestures table in its text and in-memory forms: what reading refuses and with which
 * message, that writing loses nothing, and how scaling changes the numbers. The refusal tests
 * start from the shared fixture table and spoil a fresh copy for each case, so a message comes
 * from that case's change alone. Reading text first checks its shape and then applies the same
 * rules as reading a table.
 */
#include "GestureFixture.h"
#include "life/GesturesTable.h"

#include <gtest/gtest.h>
#include <limits>

using namespace pelorix::Brain::Gestures;
using lifetest::zoneIds;

namespace {

Table valid() {
    return lifetest::gesturesTable();
}

// Turns a read into a plain comparison: the problem's message, or an empty string when the table
// is accepted.
std::string refusal(const Table& table) {
    // The full name is needed because the local variable is also called read and already hides the
    // function inside its own initializer.
    auto read = pelorix::Brain::Gestures::read(table, zoneIds());
    return read ? "" : read.problem().message;
}

} // namespace

// Goes from table to text and back. Comparing whole tables at the end catches a field that write
// drops or the reader changes, which the two spot checks above it would miss.
TEST(GesturesTable, TheFixtureIsValidAndWritesBackToTheSameTable) {
    const Table table = valid();
    ASSERT_EQ(table.version, 1);
    ASSERT_EQ(table.thresholds.size(), 13u);
    auto text = write(table);
    ASSERT_TRUE(text);
    auto again = pelorix::Brain::Gestures::read(*text, zoneIds());
    ASSERT_TRUE(again) << again.problem().message;
    EXPECT_EQ(*again, table);
}

TEST(GesturesTable, RefusesTheFirstFaultInOrder) {
    struct Case {
        const char* name;
        void (*spoil)(Table&);
        const char* message;
    };
    // The messages depend on the order of the checks, so a case may hold several faults and name
    // just the one found first. Thresholds are checked even for keys such as colour that no
    // gesture needs, and a list that is absent counts as a fault like one with a foreign zone id.
    const Case cases[] = {
        {"version 2 before everything else",
         [](Table& t) {
             // Three faults at once: the version has to win over the zero height and the empty
             // thresholds.
             t.version = 2;
             t.referenceHeight = 0;
             t.thresholds.clear();
         },
         "gestures: not version 1"},
        {"no reference height", [](Table& t) { t.referenceHeight = 0; }, "gestures: no reference height"},
        {"gestures in the order of all",
         [](Table& t) {
             // pet comes first and tease last in the list of all gestures, so the bad number of
             // pet is told before the missing entry of tease.
             t.thresholds.erase("tease");
             t.thresholds["pet"]["minStroke"] = -1;
         },
         "gestures: pet has a bad number"},
        {"missing thresholds", [](Table& t) { t.thresholds.erase("tease"); }, "gestures: no thresholds for tease"},
        {"an unread key is still checked", [](Table& t) { t.thresholds["drop"]["colour"] = -2; },
         "gestures: drop has a bad number"},
        {"not finite", [](Table& t) { t.thresholds["kick"]["minSpeed"] = std::numeric_limits<double>::infinity(); },
         "gestures: kick has a bad number"},
        {"an empty entry", [](Table& t) { t.thresholds["drop"].clear(); }, "gestures: drop has no cooldown"},
        {"an unknown zone", [](Table& t) { t.zones["tickle"].push_back("wing"); },
         "gestures: the zones of tickle are not zone ids"},
        {"a missing list", [](Table& t) { t.zones.erase("nearFace"); },
         "gestures: the zones of nearFace are not zone ids"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next.
        Table table = valid();
        c.spoil(table);
        EXPECT_EQ(refusal(table), c.message) << c.name;
    }
}

// The counterpart of the refusals: these changes look odd but must pass, so a stricter check would
// break tables that are accepted now.
TEST(GesturesTable, AllowsWhatTheRecognizerDoesNotRead) {
    Table table = valid();
    // A cooldown alone is enough for drop, and zero is a valid value, whereas an entry without the
    // key is refused.
    table.thresholds["drop"] = {{"cooldown", 0}};
    // wave is not among the checked gestures, so even its negative number passes; the same number
    // under pet would be refused.
    table.thresholds["wave"] = {{"speed", -1}};
    table.zones["wings"] = {"wing"};
    // An empty zone list is fine; it is a list missing altogether that is refused.
    table.zones["kickThrough"].clear();
    EXPECT_EQ(refusal(table), "");
}

// The cases move inwards, from text that does not parse to a wrong value deep in the thresholds.
// The last one has the right shape throughout and fails in the table rules, which shows that they
// run on parsed text too, with thresholds looked at before the equally empty zones.
TEST(GesturesTable, RefusesFilesOfTheWrongShapeNamingTheKey) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"", "gestures: not JSON"},
        {"[1]", "gestures: not a JSON object"},
        {R"({"referenceHeight":140,"scaled":[],"zones":{},"thresholds":{}})", "gestures: the key version is missing"},
        {R"({"version":"1","referenceHeight":140,"scaled":[],"zones":{},"thresholds":{}})",
         "gestures: the version is not a number"},
        {R"({"version":1,"referenceHeight":140,"scaled":[1],"zones":{},"thresholds":{}})",
         "gestures: the scaled keys are not a list of texts"},
        {R"({"version":1,"referenceHeight":140,"scaled":[],"zones":{"pet":"head"},"thresholds":{}})",
         "gestures: the zones of pet are not a list of texts"},
        {R"({"version":1,"referenceHeight":140,"scaled":[],"zones":{},"thresholds":{"pet":{"cooldown":null}}})",
         "gestures: the threshold cooldown of pet is not a number"},
        {R"({"version":1,"referenceHeight":140,"scaled":[],"zones":{},"thresholds":{}})",
         "gestures: no thresholds for pet"},
    };
    for (const auto& c : cases) {
        auto read = pelorix::Brain::Gestures::read(std::string_view(c.json), zoneIds());
        ASSERT_FALSE(read) << c.json;
        EXPECT_EQ(read.problem().message, c.message) << c.json;
    }
}

TEST(GesturesTable, ScalesOnlyTheListedKeys) {
    const Table table = valid();
    // The factor is 224 / 140 = 1.6, so a stroke of 8 becomes 12.8 and a speed of 900 becomes
    // 1440, while times keep their values.
    const Table big = scale(table, 224);
    EXPECT_DOUBLE_EQ(big.thresholds.at("pet").at("minStroke"), 8 * 1.6);
    EXPECT_DOUBLE_EQ(big.thresholds.at("kick").at("minSpeed"), 900 * 1.6);
    EXPECT_EQ(big.thresholds.at("pet").at("cooldown"), 2);
    EXPECT_EQ(big.thresholds.at("pet").at("minSeconds"), 0.6);
    EXPECT_EQ(big.zones, table.zones);
    EXPECT_EQ(big.referenceHeight, 140);
    // At the reference height the factor is 1, and the result has to equal the input in all
    // fields.
    EXPECT_EQ(scale(table, 140), table);
}

// Pins positions, not just contents: the order of all decides which gesture's fault is reported
// first, so reordering it changes messages.
TEST(GesturesTable, FixedLists) {
    EXPECT_EQ(all.front(), "pet");
    EXPECT_EQ(all.back(), "tease");
    EXPECT_EQ(partner[4], "kick");
    EXPECT_EQ(zoneLists[9], "nearFace");
    EXPECT_EQ(pelorix::Brain::Motion::attendZones[2], "mouth");
}
