/*
 * Reads a catalog and a reactions file together and checks what comes out: typed rows, or an error
 * with one message and a list of single problems. The catalog is judged first, then the outer
 * shape of the reactions, then each row in turn. A wrong outer shape ends the reading at once, but
 * within the rows all problems are gathered. Most tests write just the rows and let helpers put
 * the rest around them.
 */
#include "LifeCatalog.h"

#include "life/Reactions.h"
#include "platform/Result.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pelorix::Brain::Reactions {

namespace {

using Problems = std::vector<std::string>;

std::string reactions(std::string_view rows) {
    return "{\"version\":1,\"rows\":[" + std::string(rows) + "]}";
}

// Without slots the played clips are not checked, so most rows here need no character.
pelorix::Result<Tables, ReadError> readRows(std::string_view rows, const std::optional<Slots>& slots = std::nullopt) {
    return readJson(lifetest::smallCatalog, reactions(rows), slots);
}

// A row that passes on its own. Used twice, it makes the repeated id the only fault of the second
// copy.
constexpr std::string_view hello = R"({"id":"hello","event":"pet","priority":0,"cooldown":0,"plan":[{"do":"wait","seconds":1}]})";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// text here, so the failure shows up later, in the reader.
std::string fixture(const char* name) {
    std::ifstream in(std::string(PELORIX_TEST_DIR) + "/fixtures/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ReactionsReader, RefusesAWrongCatalogBeforeLookingAtTheRows) {
    for (const char* catalog : {R"({"version":2,"actions":{"a":1},"limits":{"steps":1}})",
                                R"({"version":1,"actions":{"a":1}})", R"({"version":"1","actions":{"a":1},"limits":1})",
                                R"({"version":1,"actions":0,"limits":1})", "[1]"}) {
        // The second text is no valid reactions file either. That the error speaks of the actions
        // proves the order of the two checks. A missing part, a version given as text and a plain
        // list all get the same sentence.
        auto result = readJson(catalog, "[]", std::nullopt);
        ASSERT_FALSE(result) << catalog;
        EXPECT_EQ(result.problem(), (ReadError{"actions: not version 1", {"actions: not version 1"}}));
    }
}

TEST(ReactionsReader, RefusesReactionsOfAnotherShape) {
    // rows has to be a list and the version has to be there; the JSON text null parses well but is
    // still of the wrong shape.
    for (const char* file : {R"({"version":1,"rows":{}})", R"({"version":2,"rows":[]})", R"({"rows":[]})", "null"}) {
        auto result = readJson(lifetest::smallCatalog, file, std::nullopt);
        ASSERT_FALSE(result) << file;
        EXPECT_EQ(result.problem().message, "reactions: not version 1");
        EXPECT_EQ(result.problem().problems, Problems{"reactions: not version 1"});
    }
}

TEST(ReactionsReader, TellsAFileThatIsNotJson) {
    // Broken JSON has a sentence of its own, apart from a wrong version or shape, and names which
    // of the two texts is at fault.
    EXPECT_EQ(readJson("{", reactions(""), std::nullopt).problem().message, "actions: not JSON");
    EXPECT_EQ(readJson(lifetest::smallCatalog, "[", std::nullopt).problem().message, "reactions: not JSON");
}

TEST(ReactionsReader, AcceptsNoRows) {
    auto result = readRows("");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->rows.empty());
    // The keys come out in name order, although the catalog writes steps before seconds.
    EXPECT_EQ(result->catalog.limits().json(), R"({"seconds":6,"steps":8})");
    EXPECT_EQ(result->catalog.reduced()["amount"]->number(), 0.5);
    EXPECT_EQ(result->catalog.actions().size(), 12u);
}

TEST(ReactionsReader, CollectsEveryProblemInRowAndCheckOrder) {
    // Four rows: a good one, its repeat, one without an id and one with many bad conditions. A row
    // without an id is called undefined in its messages. Its missing plan counts as an empty one,
    // while the plan [1] has a step and is told as an unknown action. For min and max just the
    // mood names are checked, so the text x under energy raises nothing.
    const std::string rows = std::string(hello) + "," + std::string(hello) + "," +
                             R"({"event":3,"priority":"x","cooldown":0},)"
                             R"({"id":"n","event":"pet","priority":1,"cooldown":-1,"plan":[1],)"
                             R"("when":{"hunger":1,"away":"years","hour":"noon","week":"holiday","season":"fall",)"
                             R"("bed":1,"occasion":"party","chance":1,"fun":2,"min":{"hunger":1,"energy":"x"},"max":{"zest":1}}})";
    auto result = readRows(rows);
    ASSERT_FALSE(result);
    const Problems expected{
        "hello: no id or a repeated one",
        "undefined: no id or a repeated one",
        "undefined: 3 is not an event",
        "undefined: no priority or cooldown",
        "undefined: an empty plan",
        "n: no priority or cooldown",
        "n: undefined: not an action of the catalog",
        "n: when.hunger is not a condition",
        "n: when.away is not an absence",
        "n: when.hour is not a part of the day",
        "n: when.week is not a kind of day",
        "n: when.season is not a season",
        "n: when.bed is not true or false",
        "n: when.occasion is not an occasion",
        "n: when.chance is not between 0 and 1",
        "n: when.fun is not between 0 and 1",
        "n: when.min.hunger is no mood",
        "n: when.max.zest is no mood",
    };
    EXPECT_EQ(result.problem().problems, expected);
    std::string message = "reactions: ";
    // The message is the same list joined with semicolons, so both forms must hold the same
    // problems in the same order.
    for (std::size_t i = 0; i < expected.size(); ++i) message += (i ? "; " : "") + expected[i];
    EXPECT_EQ(result.problem().message, message);
}

TEST(ReactionsReader, ReadsRowsAsWritten) {
    // Numbers written as texts, such as the priority 2 and the chance 0.25, are accepted and
    // stored as numbers. sulking is kept as the value written, even a text, because it is compared
    // later and not converted here.
    auto result = readRows(
        R"({"id":"a","event":"pet","priority":"2","cooldown":1.5,"when":{"chance":"0.25","fun":1,"occasion":"stage","min":{"affection":"0.5"},"sulking":"yes"},"plan":[{"do":"wait","seconds":1}]},)"
        R"({"id":"b","event":"kick","priority":0,"cooldown":0,"when":true,"plan":[{"do":"wait","seconds":0}]},)"
        R"({"id":"c","event":"land","priority":0,"cooldown":0,"when":false,"plan":[{"do":"wait","seconds":0}]},)"
        R"({"id":"d","event":"land","priority":0,"cooldown":0,"when":{},"plan":[{"do":"wait","seconds":0}]})");
    ASSERT_TRUE(result) << result.problem().message;
    const auto& rows = result->rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].id, "a");
    EXPECT_EQ(rows[0].priority, 2);
    EXPECT_EQ(rows[0].cooldown, 1.5);
    ASSERT_TRUE(rows[0].when);
    EXPECT_EQ(rows[0].when->chance, 0.25);
    EXPECT_EQ(rows[0].when->fun, 1);
    EXPECT_EQ(rows[0].when->min.at("affection"), 0.5);
    EXPECT_EQ(rows[0].when->sulking, Value("yes"));
    EXPECT_EQ(rows[0].plan, std::vector{Step("wait", {{"seconds", Value(1)}})});
    ASSERT_TRUE(rows[1].when);
    // true works like an empty set of conditions, and so does {}, whereas false leaves the row
    // with no conditions at all. The reader keeps the two apart.
    EXPECT_EQ(*rows[1].when, When());
    EXPECT_FALSE(rows[2].when);
    EXPECT_EQ(rows[3].when, When());
}

TEST(ReactionsReader, ChecksPlayedSlotsAgainstTheCharacter) {
    const std::string row = R"({"id":"j","event":"pet","priority":0,"cooldown":0,"plan":[{"do":"play","slot":"jump"}]})";
    // The same row passes without slots and fails once the character's slots are known and lack
    // jump.
    EXPECT_TRUE(readRows(row));
    const Slots slots = slotsOf(lifetest::value(R"({"slots":{"idle":"idle","happy":"happy"}})"));
    EXPECT_EQ(readRows(row, slots).problem().message, "reactions: j: play.slot: jump holds no clip");
    // Input of another shape gives empty slots, which the step checks treat like none given.
    EXPECT_TRUE(slotsOf(lifetest::value("[1]")).empty());
    EXPECT_TRUE(slotsOf(lifetest::value(R"({"slots":[1]})")).empty());
}

TEST(ReactionsReader, ReadsTheRealisticFixture) {
    // Runs larger files through the same path. The number of rows is pinned, so adding or removing
    // a row in the fixture means changing it here.
    auto result = readJson(fixture("actions.json"), fixture("reactions.json"), std::nullopt);
    ASSERT_TRUE(result) << result.problem().message;
    EXPECT_EQ(result->rows.size(), 108u);
}

} // namespace

} // namespace pelorix::Brain::Reactions
