/*
 * Checks the catalogue of messages that pass between shell and stage, and the validator built on
 * it. toStage and toShell map a message name to its fields, each field names an entry in types,
 * and BridgeCatalog::valid checks a JSON value against such a name. The first tests guard the
 * tables themselves: sizes, order, names that resolve, replies and rates. The later ones walk the
 * edges of each kind of type: numbers, texts, reports, lists, objects, and values nested deep
 * enough to exhaust a recursive check.
 */
#include "protocol/BridgeCatalog.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

using pelorix::BridgeCatalog;
using pelorix::BridgeMessage;
using pelorix::BridgeType;
using json = nlohmann::json;

namespace {

json parse(const std::string& text) {
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value and the
    // next line reports the text.
    json value = json::parse(text, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << text;
    return value;
}

json stringOf(std::size_t units, char fill = 'a') {
    return json(std::string(units, fill));
}

// Every type name a table mentions, so a misspelt one shows up.
std::set<std::string> referencedTypes() {
    // A set, because the same type serves many fields and one report per name is enough.
    std::set<std::string> names;
    for (const auto& table : {&BridgeCatalog::toStage(), &BridgeCatalog::toShell()})
        for (const auto& [message, entry] : *table)
            for (const auto& [field, type] : entry.fields)
                names.insert(type);
    for (const auto& [name, type] : BridgeCatalog::types()) {
        // as gives a null pointer for another kind, so one entry adds names from at most one of
        // these branches. Objects name a type per field, lists and reports a single one for their
        // contents.
        if (const auto* o = type.as<BridgeType::Object>())
            for (const auto& [field, fieldType] : o->fields)
                names.insert(fieldType);
        if (const auto* l = type.as<BridgeType::List>()) names.insert(l->of);
        if (const auto* r = type.as<BridgeType::Report>()) names.insert(r->of);
    }
    return names;
}

} // namespace

TEST(BridgeCatalog, TablesHaveTheirSizesAndOrder) {
    // Adding or removing an entry means changing its count here, which keeps a table from changing
    // unnoticed.
    EXPECT_EQ(BridgeCatalog::types().size(), 70u);
    EXPECT_EQ(BridgeCatalog::toStage().size(), 50u);
    EXPECT_EQ(BridgeCatalog::toShell().size(), 18u);
    EXPECT_EQ(BridgeCatalog::zones.size(), 10u);
    EXPECT_EQ(BridgeCatalog::gestures.size(), 13u);
    EXPECT_EQ(BridgeCatalog::motions.size(), 41u);
    EXPECT_EQ(BridgeCatalog::sounds.size(), 14u);
    // The tables keep the order they were written in; the first and last entries stand for the
    // rest.
    EXPECT_EQ(BridgeCatalog::toStage().entries().front().first, "init");
    EXPECT_EQ(BridgeCatalog::toStage().entries().back().first, "duo");
    EXPECT_EQ(BridgeCatalog::toShell().entries().front().first, "hello");
    EXPECT_EQ(BridgeCatalog::toShell().entries().back().first, "touch");
    EXPECT_EQ(BridgeCatalog::types().entries().front().first, "activity");
    EXPECT_EQ(BridgeCatalog::types().entries().back().first, "duoOutcome");
    EXPECT_EQ(BridgeCatalog::bounds.maxH, 3000);
    EXPECT_EQ(BridgeCatalog::version, 1);
    EXPECT_EQ(BridgeCatalog::maxBytes, 8192u);
}

TEST(BridgeCatalog, EveryMentionedTypeIsKnown) {
    // number and text may be named without an entry in types.
    for (const auto& name : referencedTypes())
        EXPECT_TRUE(name == "number" || name == "text" || BridgeCatalog::types().contains(name)) << name;
}

TEST(BridgeCatalog, ShellToStageEntriesCarryRepliesAndOneRate) {
    int debug = 0;
    std::set<std::string> replies;
    for (const auto& [name, entry] : BridgeCatalog::toStage()) {
        // ASSERT rather than EXPECT, since the next line dereferences the reply.
        ASSERT_TRUE(entry.reply.has_value()) << name;
        replies.insert(*entry.reply);
        if (entry.debug) ++debug;
        // Tests both directions at once: cursor must have a rate and the other messages must have
        // none.
        EXPECT_EQ(entry.ratePerSecond.has_value(), name == "cursor") << name;
        // "none" is spelled out for a message without an answer. Other replies must be messages
        // the stage can really send.
        if (*entry.reply != "none") {
            EXPECT_TRUE(BridgeCatalog::toShell().contains(*entry.reply)) << name;
        }
    }
    EXPECT_EQ(debug, 16);
    EXPECT_EQ(BridgeCatalog::toStage().find("cursor")->ratePerSecond, 120);
    EXPECT_EQ(BridgeCatalog::toStage().find("cursor")->reply, "hit");
    EXPECT_EQ(BridgeCatalog::toStage().find("walls")->reply, "report");
    EXPECT_TRUE(BridgeCatalog::toStage().find("tune")->debug);
    EXPECT_FALSE(BridgeCatalog::toStage().find("kept")->debug);
    // An unknown name gives a null pointer, so callers check before reading the entry.
    EXPECT_EQ(BridgeCatalog::toStage().find("nope"), nullptr);
}

TEST(BridgeCatalog, StageToShellEntriesAreRatedAndNeverDebug) {
    // The reverse of the other table: a rate on each entry, and neither a reply nor a debug mark.
    for (const auto& [name, entry] : BridgeCatalog::toShell()) {
        EXPECT_TRUE(entry.ratePerSecond.has_value()) << name;
        EXPECT_FALSE(entry.debug) << name;
        EXPECT_FALSE(entry.reply.has_value()) << name;
    }
    EXPECT_EQ(BridgeCatalog::toShell().find("hit")->ratePerSecond, 120);
    EXPECT_EQ(BridgeCatalog::toShell().find("sound")->ratePerSecond, 4);
    const BridgeMessage& want = *BridgeCatalog::toShell().find("want");
    EXPECT_EQ(want.fields.size(), 7u);
    // The left word is the field and the right one the type it refers to; here they are the same.
    EXPECT_EQ(want.fields.at("facing"), "facing");
}

TEST(BridgeCatalog, TypesCompareByValue) {
    EXPECT_EQ(*BridgeCatalog::types().find("facing"), BridgeType::integer(-1, 1));
    // The kind is part of the comparison: an integer and a number with equal bounds are different
    // types, since just one of them refuses 0.5.
    EXPECT_NE(*BridgeCatalog::types().find("facing"), BridgeType::number(-1, 1));
    EXPECT_EQ(*BridgeCatalog::types().find("notes"), BridgeType::report("text", 200));
    EXPECT_EQ(*BridgeCatalog::types().find("items"), BridgeType::list("item", 0, 5));
    EXPECT_EQ(*BridgeCatalog::types().find("point"), BridgeType::object({{"x", "coord"}, {"y", "coord"}}));
}

TEST(BridgeCatalog, IsNameTakesOnlyShortAsciiNames) {
    EXPECT_TRUE(BridgeCatalog::isName("fox"));
    EXPECT_TRUE(BridgeCatalog::isName("A_b.9"));
    EXPECT_TRUE(BridgeCatalog::isName(std::string(40, 'z')));
    // 40 characters are the most a name may have, one more is refused.
    EXPECT_FALSE(BridgeCatalog::isName(std::string(41, 'z')));
    EXPECT_FALSE(BridgeCatalog::isName(""));
    EXPECT_FALSE(BridgeCatalog::isName("a b"));
    EXPECT_FALSE(BridgeCatalog::isName("a-b"));
    // The accented letter arrives as two bytes above 127, which are not ASCII letters in any
    // locale.
    EXPECT_FALSE(BridgeCatalog::isName("caf\xC3\xA9"));
    // The explicit length keeps the NUL inside the name; without it the test would just check "a".
    EXPECT_FALSE(BridgeCatalog::isName(std::string("a\0b", 3)));
}

TEST(BridgeCatalog, ValidChecksNumbersIntegersAndFlags) {
    // Values are JSON text, so that 1, 1.0 and true stay apart. An integer type takes 1.0, as its
    // value is whole, but no number type takes a boolean, and a flag takes neither 1 nor null.
    const struct {
        const char* type;
        const char* value;
        bool valid;
    } cases[] = {
        {"facing", "-1", true},
        {"facing", "0", true},
        {"facing", "1", true},
        {"facing", "1.0", true},
        {"facing", "0.5", false},
        {"facing", "2", false},
        {"facing", "true", false},
        {"seq", "9007199254740991", true},
        {"seq", "9007199254740992", false},
        {"seq", "-1", false},
        {"seq", "0", true},
        {"score", "99", true},
        {"score", "100", false},
        {"displayId", "4294967295", true},
        {"displayId", "4294967296", false},
        {"scale", "0.5", true},
        {"scale", "4", true},
        {"scale", "0.49", false},
        {"petHeight", "39.9", false},
        {"petHeight", "600.1", false},
        {"petHeight", "600", true},
        {"coord", "-100000", true},
        {"coord", "100000.5", false},
        {"coord", "\"5\"", false},
        {"coord", "null", false},
        {"alpha", "false", false},
        {"flag", "true", true},
        {"flag", "false", true},
        {"flag", "1", false},
        {"flag", "null", false},
        {"number", "1e300", true},
        {"number", "true", false},
        {"mode", "\"show\"", true},
        {"mode", "\"Show\"", false},
        {"mode", "1", false},
        {"zoneOrNone", "\"none\"", true},
        {"zone", "\"none\"", false},
        {"soundOrNone", "\"none\"", true},
        {"voiceId", "\"hi.1\"", true},
        {"voiceId", "\"\"", false},
        {"clock", "1000000000", true},
        {"nothing", "1", false},
        {"nothing", "\"x\"", false},
    };
    // The bounds are inclusive: seq ends at 2^53 - 1, the last integer before doubles begin to
    // skip, and displayId at 2^32 - 1. Words match by case, so "Show" fails where "show" passes. A
    // type name of "nothing" refuses whatever it is given.
    for (const auto& c : cases)
        EXPECT_EQ(BridgeCatalog::valid(c.type, parse(c.value)), c.valid) << c.type << " " << c.value;
}

TEST(BridgeCatalog, TextsAreMeasuredInUtf16AndRefuseControls) {
    EXPECT_TRUE(BridgeCatalog::valid("speech", stringOf(240)));
    EXPECT_FALSE(BridgeCatalog::valid("speech", stringOf(241)));
    // An empty text is allowed here, unlike the empty voiceId above.
    EXPECT_TRUE(BridgeCatalog::valid("speech", json("")));
    // An emoji counts two code units: 238 letters and one emoji fill 240.
    EXPECT_TRUE(BridgeCatalog::valid("speech", json(std::string(238, 'a') + "\xF0\x9F\x98\x80")));
    // 239 letters and the emoji's two units make 241, one too many, although it is 240 characters.
    EXPECT_FALSE(BridgeCatalog::valid("speech", json(std::string(239, 'a') + "\xF0\x9F\x98\x80")));
    // Three bytes, one code unit each: 40 euro signs fit a 40-unit text.
    std::string euros;
    for (int i = 0; i < 40; ++i)
        euros += "\xE2\x82\xAC";
    // 120 bytes but 40 units: counting bytes would refuse this text.
    EXPECT_TRUE(BridgeCatalog::valid("where", json(euros)));
    EXPECT_FALSE(BridgeCatalog::valid("where", json(euros + "\xE2\x82\xAC")));
    EXPECT_FALSE(BridgeCatalog::valid("speech", json("a\nb")));
    EXPECT_FALSE(BridgeCatalog::valid("speech", json("a\tb")));
    EXPECT_FALSE(BridgeCatalog::valid("speech", json("a\x7F")));
    // The NUL sits in the middle, so a check that stops at the first NUL would miss it.
    EXPECT_FALSE(BridgeCatalog::valid("speech", json(std::string("a\0b", 3))));
    EXPECT_TRUE(BridgeCatalog::valid("speech", json("a\xC2\x85z"))); // U+0085 passes
    EXPECT_FALSE(BridgeCatalog::valid("message", json(1)));
}

TEST(BridgeCatalog, ReportsBoundTheirEntriesAndKeys) {
    json numbers = json::object();
    // k0 to k63 fill a report to its 64 entries; k64 is the one too many.
    for (int i = 0; i < 64; ++i)
        numbers[std::string("k").append(std::to_string(i))] = i;
    EXPECT_TRUE(BridgeCatalog::valid("numbers", numbers));
    numbers["k64"] = 1;
    EXPECT_FALSE(BridgeCatalog::valid("numbers", numbers));

    // 38 letters, an underscore and a dot make a key of 40, the longest allowed. Keys follow the
    // same limits as names.
    EXPECT_TRUE(BridgeCatalog::valid("numbers", json{{std::string(38, 'a') + "_.", 1}}));
    EXPECT_FALSE(BridgeCatalog::valid("numbers", json{{std::string(41, 'a'), 1}}));
    EXPECT_FALSE(BridgeCatalog::valid("numbers", json{{"", 1}}));
    EXPECT_FALSE(BridgeCatalog::valid("numbers", json{{"a-b", 1}}));
    EXPECT_FALSE(BridgeCatalog::valid("numbers", json{{"a", true}}));
    // An empty array is still no report, while an empty object is one.
    EXPECT_FALSE(BridgeCatalog::valid("numbers", json::array()));
    EXPECT_TRUE(BridgeCatalog::valid("numbers", json::object()));
    EXPECT_TRUE(BridgeCatalog::valid("checks", json{{"gl", true}}));
    // The entries are checked as strictly as single values, so 1 does not stand for true.
    EXPECT_FALSE(BridgeCatalog::valid("checks", json{{"gl", 1}}));

    // Notes are only measured.
    EXPECT_TRUE(BridgeCatalog::valid("notes", json{{"a", "line\nfeed"}}));
    EXPECT_TRUE(BridgeCatalog::valid("notes", json{{"a", std::string(200, 'x')}}));
    // The limit of 200 applies to each note, and a number is not turned into text.
    EXPECT_FALSE(BridgeCatalog::valid("notes", json{{"a", std::string(201, 'x')}}));
    EXPECT_FALSE(BridgeCatalog::valid("notes", json{{"a", 3}}));
}

TEST(BridgeCatalog, ListsAndObjectsAreExact) {
    const json aim = {{"id", "head"}, {"x", 1}, {"y", 2}, {"r", 3}};
    // A character without touch zones reports no aims, and must still become ready.
    EXPECT_TRUE(BridgeCatalog::valid("aims", json::array()));
    EXPECT_TRUE(BridgeCatalog::valid("aims", json(std::vector<json>(32, aim))));
    EXPECT_FALSE(BridgeCatalog::valid("aims", json(std::vector<json>(33, aim))));
    // One wrong element is enough to refuse the whole list.
    EXPECT_FALSE(BridgeCatalog::valid("aims", json::array({aim, 1})));
    EXPECT_TRUE(BridgeCatalog::valid("items", json::array()));
    EXPECT_TRUE(BridgeCatalog::valid("items", json::array({"a", "b", "c", "d", "e"})));
    EXPECT_FALSE(BridgeCatalog::valid("items", json::array({"a", "b", "c", "d", "e", "f"})));
    // Items are checked as names, so a space is refused although the list has room.
    EXPECT_FALSE(BridgeCatalog::valid("items", json::array({"a b"})));

    const json display = {{"id", 1}, {"x", 0},  {"y", 0},  {"w", 100},   {"h", 100},       {"vx", 0},
                          {"vy", 0}, {"vw", 1}, {"vh", 1}, {"scale", 2}, {"clock", "left"}};
    EXPECT_TRUE(BridgeCatalog::valid("displays", json(std::vector<json>(16, display))));
    EXPECT_FALSE(BridgeCatalog::valid("displays", json(std::vector<json>(17, display))));
    // At least one display is required, unlike aims and items, which may be empty.
    EXPECT_FALSE(BridgeCatalog::valid("displays", json::array()));
    json badClock = display;
    // The field called clock takes a word such as left, whereas the type called clock takes a
    // number, as in the table above.
    badClock["clock"] = "top";
    EXPECT_FALSE(BridgeCatalog::valid("display", badClock));

    EXPECT_TRUE(BridgeCatalog::valid("point", json{{"x", 1}, {"y", 2}}));
    // An object must have exactly its fields: one more, one fewer, or the right number with a
    // wrong name is refused.
    EXPECT_FALSE(BridgeCatalog::valid("point", json{{"x", 1}, {"y", 2}, {"z", 3}}));
    EXPECT_FALSE(BridgeCatalog::valid("point", json{{"x", 1}}));
    EXPECT_FALSE(BridgeCatalog::valid("point", json{{"x", 1}, {"z", 2}}));
    // An array of two numbers does not pass for a point, even with the values in order.
    EXPECT_FALSE(BridgeCatalog::valid("point", json::array({1, 2})));
}

TEST(BridgeCatalog, DeeplyNestedValuesAreRefusedWithoutHarm) {
    // 100,000 arrays inside one another. A check that went down a level per call could run out of
    // stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    json value = json::parse(deep, nullptr, false);
    // Without this a failed parse would be refused by each type below and the test would prove
    // nothing.
    ASSERT_FALSE(value.is_discarded());
    // For the list types the outer array is the right kind and holds one element, so they must
    // look at that element and refuse it by its kind, without following it down.
    for (const char* type : {"aims", "items", "displays", "numbers", "point", "coord", "speech"})
        EXPECT_FALSE(BridgeCatalog::valid(type, value)) << type;
    // Moved, not copied: copying a value this deep would recurse once per level.
    json object = json::object();
    object["x"] = std::move(value);
    object["y"] = 1;
    // The field names are exactly those of a point, so the refusal has to come from the nested
    // value in x and not from the shape of the object.
    EXPECT_FALSE(BridgeCatalog::valid("point", object));
    // x and y are valid report keys too, which again leaves the nested value as the reason.
    EXPECT_FALSE(BridgeCatalog::valid("numbers", object));
}
