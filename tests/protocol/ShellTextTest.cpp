/*
 * Checks the JSON texts that ShellText writes for the stage, both character by character and
 * against the message catalogue. The tests compare outputs with the exact text expected and pass
 * many of them to acceptable(), which parses a text and holds it against the BridgeCatalog entry
 * that its "t" names. acceptable() also records the name of each text it passes in the set behind
 * checkedNames(). The last test empties that set, feeds the writers odd numbers and enum values,
 * and then requires every catalogue name to be in the set. A message added to the catalogue
 * therefore needs a writer call in that last test.
 */
#include "protocol/ShellText.h"

#include "platform/Utf.h"
#include "protocol/BridgeCatalog.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

using namespace pelorix;
using nlohmann::json;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every name of a message some test here has checked against the catalogue.
std::set<std::string>& checkedNames() {
    // Built on first use and then shared by the tests of one run, so names stay in it from test to
    // test until it is cleared.
    static std::set<std::string> names;
    return names;
}

// Whether the text is one message the stage accepts: a JSON object whose "t" names a shell-to-stage
// message, holding exactly its fields, each valid for its type, within the size limit.
::testing::AssertionResult acceptable(const std::string& text) {
    // The length is counted in UTF-16 code units, not in the bytes of the string: an emoji of four
    // UTF-8 bytes counts as two.
    if (Utf::utf16Length(text) > BridgeCatalog::maxBytes)
        return ::testing::AssertionFailure() << "too long: " << text;
    // The last argument turns exceptions off, so broken JSON gives a discarded value and ends as a
    // readable failure instead of a throw.
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return ::testing::AssertionFailure() << "not an object: " << text;
    const auto t = value.find("t");
    if (t == value.end() || !t->is_string()) return ::testing::AssertionFailure() << "no name: " << text;
    const std::string name = t->get<std::string>();
    const BridgeMessage* entry = BridgeCatalog::toStage().find(name);
    if (!entry) return ::testing::AssertionFailure() << "unknown message: " << text;
    // The extra one is "t" itself: a message with two fields must have three members. Together
    // with the lookups below, which require each field of the catalogue to be there, the equal
    // count leaves no room for an unknown member.
    if (value.size() != entry->fields.size() + 1)
        return ::testing::AssertionFailure() << "wrong member count: " << text;
    for (const auto& [field, type] : entry->fields) {
        const auto member = value.find(field);
        if (member == value.end())
            return ::testing::AssertionFailure() << "missing " << field << ": " << text;
        if (!BridgeCatalog::valid(type, *member))
            return ::testing::AssertionFailure() << "invalid " << field << " (" << type << "): " << text;
    }
    // Reached only after every check has passed, so a refused text does not count as covering its
    // message.
    checkedNames().insert(name);
    return ::testing::AssertionSuccess();
}

WorldDisplay display(std::uint32_t id, WorldRect frame, WorldRect visible, double scale = 2,
                     DisplayClock clock = DisplayClock::right) {
    return WorldDisplay{id, frame, visible, scale, clock};
}

// The visible part starts 25 below the top of the frame and reaches its bottom edge: 25 + 875 =
// 900.
const WorldDisplay kMain = display(1, {0, 0, 1440, 900}, {0, 25, 1440, 875});

} // namespace

TEST(ShellText, ConstantTexts) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {ShellText::render, R"({"t":"render"})"},         {ShellText::selftest, R"({"t":"selftest"})"},
        {ShellText::stats, R"({"t":"stats"})"},           {ShellText::named, R"({"t":"named"})"},
        {ShellText::hitches, R"({"t":"hitches"})"},       {ShellText::timers, R"({"t":"timers"})"},
        {ShellText::recognizer, R"({"t":"recognizer"})"}, {ShellText::loseContext, R"({"t":"loseContext"})"},
        {ShellText::ladder, R"({"t":"ladder"})"},         {ShellText::flyNow, R"({"t":"flyNow"})"},
        {ShellText::sceneStop, R"({"t":"sceneStop"})"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(text, expected);
        EXPECT_TRUE(acceptable(text));
    }
}

// Numbers are rounded to two decimals, with halves going away from zero: 2.125 gives 2.13, where
// rounding to even would give 2.12. Trailing zeros are dropped, so 7.999 becomes 8, and results
// that round to zero lose their minus sign. Values are held to -100000 to 100000, and NaN and both
// infinities are written as 0.
TEST(ShellText, NumberForm) {
    const std::vector<std::pair<double, std::string>> cases = {
        {12, "12"},     {2.125, "2.13"},      {-2.125, "-2.13"},     {1.0 / 3, "0.33"}, {123456, "100000"},
        {-0.0, "0"},    {100000.4, "100000"}, {-123456, "-100000"},  {0.005, "0.01"},   {7.999, "8"},
        {10.5, "10.5"}, {0.07, "0.07"},       {-1.25, "-1.25"},      {kInf, "0"},       {-kInf, "0"},
        {kNaN, "0"},    {-0.004, "0"},        {99999.995, "100000"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ShellText::number(value), expected) << value;
}

TEST(ShellText, InitialTexts) {
    using Mode = RunMode;
    // Comparing whole texts also pins the order of the members and the form of the numbers inside
    // a message.
    EXPECT_EQ(
        ShellText::initial(Mode::show, false, 224, 1224, 900, -1, "fox"),
        R"({"t":"init","v":1,"mode":"show","debug":false,"petHeight":224,"character":"fox","x":1224,"y":900,"facing":-1})");
    EXPECT_EQ(
        ShellText::initial(Mode::measure, true, 140.5, -3.333, 0.125, 0, "cat_2.b"),
        R"({"t":"init","v":1,"mode":"measure","debug":true,"petHeight":140.5,"character":"cat_2.b","x":-3.33,"y":0.13,"facing":0})");

    // Only the sign of the facing counts: 7 becomes 1, -2 becomes -1 and 0 stays 0. INT64_MIN is
    // tried because it has no positive counterpart in 64 bits, so code that negated it would
    // overflow.
    const auto facing = [](std::int64_t f) {
        return json::parse(ShellText::initial(Mode::show, false, 224, 0, 0, f, "fox"))["facing"].get<int>();
    };
    EXPECT_EQ(facing(7), 1);
    EXPECT_EQ(facing(1), 1);
    EXPECT_EQ(facing(-2), -1);
    EXPECT_EQ(facing(INT64_MIN), -1);

    // An unusable name is replaced by "fox" rather than refused, so there is still an opening
    // message. Empty names, 41 characters, a space and a quote are all unusable; 40 characters
    // pass, as do the digit, underscore and dot of "cat_2.b" above.
    const auto character = [](std::string_view c) {
        return json::parse(ShellText::initial(Mode::hidden, false, 224, 0, 0, 0, c))["character"]
            .get<std::string>();
    };
    const std::string forty(40, 'a');
    EXPECT_EQ(character("a b"), "fox");
    EXPECT_EQ(character(""), "fox");
    EXPECT_EQ(character(std::string(41, 'a')), "fox");
    EXPECT_EQ(character("f\"ox"), "fox");
    EXPECT_EQ(character(forty), forty);

    // The stage refuses a pet height outside 40..600, so the opening message keeps it within.
    const auto height = [](double h) {
        return json::parse(ShellText::initial(Mode::show, false, h, 0, 0, 0, "fox"))["petHeight"]
            .get<double>();
    };
    EXPECT_EQ(height(1000), 600);
    EXPECT_EQ(height(10), 40);
    // NaN is on neither side of the range and takes the lower limit; infinity goes to the upper
    // limit like any other large height.
    EXPECT_EQ(height(kNaN), 40);
    EXPECT_EQ(height(kInf), 600);
}

TEST(ShellText, WorldTexts) {
    // The id needs the full unsigned 32 bits: 0xFFFFFFFE must come out as 4294967294, where a
    // signed number would show -2.
    const WorldDisplay side =
        display(0xFFFFFFFE, {1440, -200.5, 1920, 1080}, {1440, -200.5, 1920, 1080}, 1, DisplayClock::none);
    EXPECT_EQ(
        ShellText::world(std::vector{kMain, side}),
        R"({"t":"world","displays":[)"
        R"({"id":1,"x":0,"y":0,"w":1440,"h":900,"vx":0,"vy":25,"vw":1440,"vh":875,"scale":2,"clock":"right"},)"
        R"({"id":4294967294,"x":1440,"y":-200.5,"w":1920,"h":1080,"vx":1440,"vy":-200.5,"vw":1920,"vh":1080,"scale":1,"clock":"none"}]})");

    std::vector<WorldDisplay> many;
    for (std::uint32_t i = 0; i < 17; ++i)
        many.push_back(display(i, {i * 100.0, 0, 100, 100}, {i * 100.0, 0, 100, 100}));
    const auto seventeen = ShellText::world(many);
    // Ends the test if there is no text, because the lines below dereference the optional.
    ASSERT_TRUE(seventeen);
    EXPECT_EQ(json::parse(*seventeen)["displays"].size(), 16u);
    // The ids run from 0 to 16, so id 15 in the last place shows that the first 16 displays are
    // kept in order and the seventeenth is left out.
    EXPECT_EQ(json::parse(*seventeen)["displays"][15]["id"], 15);
    EXPECT_TRUE(acceptable(*seventeen));

    // The stage needs at least one display.
    EXPECT_FALSE(ShellText::world({}));
}

TEST(ShellText, WorldKeepsTheUsableDisplaysOfAnOddList) {
    // One NaN or infinite number is enough to drop a whole display, whether it sits in the frame,
    // in the visible part or in the scale. The three bad displays here cover one place each.
    WorldDisplay nanFrame = kMain;
    nanFrame.id = 7;
    nanFrame.frame.w = kNaN;
    WorldDisplay infVisible = kMain;
    infVisible.id = 8;
    infVisible.visible.y = -kInf;
    WorldDisplay nanScale = kMain;
    nanScale.id = 9;
    nanScale.scale = kNaN;
    // These numbers are finite but out of range, so the display is repaired and kept: the sizes 0,
    // 0.2 and -5 rise to 1, -1e9 and 1e9 stop at -100000 and 100000, and the scale of 12 comes
    // down to 4.
    WorldDisplay odd = display(3, {0, 0, 0, 0.2}, {-1e9, 1e9, -5, 1e9}, 12);
    WorldDisplay lowScale = display(4, {0, 0, 100, 100}, {0, 0, 100, 100}, 0.1);

    const auto text = ShellText::world(std::vector{nanFrame, kMain, infVisible, odd, nanScale, lowScale});
    ASSERT_TRUE(text);
    EXPECT_TRUE(acceptable(*text));
    const json displays = json::parse(*text)["displays"];
    // Of the six displays, ids 1, 3 and 4 remain in the order they were given. Index 2 is
    // therefore lowScale, whose scale rose from 0.1 to 0.5.
    ASSERT_EQ(displays.size(), 3u);
    EXPECT_EQ(displays[0]["id"], 1);
    EXPECT_EQ(displays[1]["id"], 3);
    EXPECT_EQ(displays[1]["w"], 1);
    EXPECT_EQ(displays[1]["h"], 1);
    EXPECT_EQ(displays[1]["vx"], -100000);
    EXPECT_EQ(displays[1]["vw"], 1);
    EXPECT_EQ(displays[1]["vh"], 100000);
    EXPECT_EQ(displays[1]["scale"], 4);
    EXPECT_EQ(displays[2]["scale"], 0.5);

    // Dropped displays do not count toward the 16.
    std::vector<WorldDisplay> list(5, nanFrame);
    // Five unusable displays come first and 16 good ones follow. If the limit were applied before
    // the dropping, only 11 would be left.
    for (std::uint32_t i = 0; i < 16; ++i)
        list.push_back(display(100 + i, {0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_EQ(json::parse(*ShellText::world(list))["displays"].size(), 16u);

    // A list with nothing usable in it ends like an empty list, with no text at all.
    EXPECT_FALSE(ShellText::world(std::vector{nanFrame, infVisible, nanScale}));
}

TEST(ShellText, PlacedAndPage) {
    // The three numbers between the rectangle and the scale, here 1224, 900 and -1, are not part
    // of the text.
    EXPECT_EQ(ShellText::placed(WorldPlacement{{1032, 580, 384, 320}, 1224, 900, -1, 2}),
              R"({"t":"placed","x":1032,"y":580,"w":384,"h":320,"scale":2})");
    EXPECT_EQ(ShellText::page(WorldRect{-10.555, 20, 800, 600.25}),
              R"({"t":"page","x":-10.56,"y":20,"w":800,"h":600.25})");
    // A placement on a display with an odd scale, or an empty rectangle, still gives a text the
    // stage takes.
    EXPECT_EQ(ShellText::placed(WorldPlacement{{0, 0, 0, kNaN}, 0, 0, 0, 8}),
              R"({"t":"placed","x":0,"y":0,"w":1,"h":1,"scale":4})");
    // The scale is held to 0.5 to 4 from both sides: 8 became 4 above, and 0 becomes 0.5 here.
    EXPECT_EQ(ShellText::placed(WorldPlacement{{0, 0, 64, 64}, 0, 0, 0, 0}),
              R"({"t":"placed","x":0,"y":0,"w":64,"h":64,"scale":0.5})");
    // Sizes are held to 1 to 100000. A bad size does not cost the message here, unlike a NaN in a
    // display: the NaN height above was written as 1.
    EXPECT_EQ(ShellText::page(WorldRect{0, 0, -3, 1e9}), R"({"t":"page","x":0,"y":0,"w":1,"h":100000})");
}

TEST(ShellText, CursorTexts) {
    EXPECT_EQ(ShellText::cursor(10.5, -3, 7, 12.34567),
              R"({"t":"cursor","x":10.5,"y":-3,"seq":7,"at":12.3457})");
    // Cuts the raw digits out of the text, since 12 and 12.0 would compare equal once parsed. This
    // relies on "at" being the last member: 5 skips its quoted name and the colon, and 6 is those
    // five characters plus the closing brace.
    const auto at = [](double value) {
        const std::string text = ShellText::cursor(0, 0, 0, value);
        return text.substr(text.find("\"at\":") + 5, text.size() - text.find("\"at\":") - 6);
    };
    // A finite time has one to four decimals, so 12 is written as 12.0 and 0.00005 rounds up to
    // 0.0001. It is held to 0 to 1000000000, while a NaN or infinite time becomes a bare 0.
    EXPECT_EQ(at(12), "12.0");
    EXPECT_EQ(at(-3), "0.0");
    EXPECT_EQ(at(0), "0.0");
    EXPECT_EQ(at(kNaN), "0");
    EXPECT_EQ(at(kInf), "0");
    EXPECT_EQ(at(0.00005), "0.0001");
    EXPECT_EQ(at(86400.25), "86400.25");
    EXPECT_EQ(at(5e9), "1000000000.0");
    EXPECT_EQ(ShellText::cursor(0, 0, 0, 1), R"({"t":"cursor","x":0,"y":0,"seq":0,"at":1.0})");
    // Beyond the stage's exact integers the number stops growing rather than being refused.
    EXPECT_EQ(json::parse(ShellText::cursor(0, 0, UINT64_MAX, 1))["seq"].get<std::uint64_t>(),
              9007199254740991ull);
    // With seq and at both far beyond their limits, the capped values must still pass the
    // catalogue. The cap on seq is 2^53 - 1; up to there a double holds each whole number exactly.
    EXPECT_TRUE(acceptable(ShellText::cursor(0, 0, UINT64_MAX, 5e9)));
}

// Numbers out of range move to the nearest limit instead of being refused: weather level 0 to 3,
// freeze 0 to 5000, port 1024 to 65535 and pet height 40 to 600. A NaN coordinate is written as 0,
// but a NaN height becomes 40, because 0 would lie outside the range of heights.
TEST(ShellText, SmallWriters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {ShellText::button(true, 1, 2), R"({"t":"button","kind":"down","x":1,"y":2})"},
        {ShellText::button(false, 1.234, kNaN), R"({"t":"button","kind":"up","x":1.23,"y":0})"},
        {ShellText::state(PetState::asleepPresent, true, false),
         R"({"t":"state","state":"asleepPresent","lowPower":true,"thermal":false})"},
        {ShellText::weather(WeatherKind::storm, 2), R"({"t":"weather","kind":"storm","level":2})"},
        {ShellText::weather(WeatherKind::fog, 9), R"({"t":"weather","kind":"fog","level":3})"},
        {ShellText::weather(WeatherKind::none, -1), R"({"t":"weather","kind":"none","level":0})"},
        {ShellText::wander(true), R"({"t":"wander","on":true})"},
        {ShellText::pace(false), R"({"t":"pace","fast":false})"},
        {ShellText::size(224), R"({"t":"size","petHeight":224})"},
        {ShellText::size(1000), R"({"t":"size","petHeight":600})"},
        {ShellText::size(10), R"({"t":"size","petHeight":40})"},
        {ShellText::size(kNaN), R"({"t":"size","petHeight":40})"},
        {ShellText::freeze(-5), R"({"t":"freeze","ms":0})"},
        {ShellText::freeze(99999), R"({"t":"freeze","ms":5000})"},
        {ShellText::freeze(250), R"({"t":"freeze","ms":250})"},
        {ShellText::mute(true), R"({"t":"mute","on":true})"},
        {ShellText::overlay(false), R"({"t":"overlay","on":false})"},
        {ShellText::room(true), R"({"t":"room","on":true})"},
        {ShellText::weatherScene(true), R"({"t":"weatherScene","on":true})"},
        {ShellText::gamePlayer(false), R"({"t":"gamePlayer","on":false})"},
        {ShellText::come(100, 200.5), R"({"t":"come","x":100,"y":200.5})"},
        {ShellText::walk(-50), R"({"t":"walk","x":-50})"},
        {ShellText::walls(8080), R"({"t":"walls","port":8080})"},
        {ShellText::walls(80), R"({"t":"walls","port":1024})"},
        {ShellText::walls(70000), R"({"t":"walls","port":65535})"},
        {ShellText::activity(NeedActivity::fridge), R"({"t":"activity","kind":"fridge"})"},
        {ShellText::game(SoloGame::hide), R"({"t":"game","name":"hide"})"},
        {ShellText::away(Absence::overnight), R"({"t":"away","since":"overnight"})"},
        {ShellText::daytime(HourBucket::evening, DayKind::weekend, Season::autumn, true),
         R"({"t":"daytime","hour":"evening","week":"weekend","season":"autumn","bed":true})"},
        {ShellText::celebrate(OccasionKind::birthday), R"({"t":"celebrate","occasion":"birthday"})"},
        {ShellText::celebrate(OccasionKind::milestone), R"({"t":"celebrate","occasion":"milestone"})"},
        {ShellText::levelup(ShellText::LevelPhase::arrive), R"({"t":"levelup","phase":"arrive"})"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(text, expected);
        EXPECT_TRUE(acceptable(text));
    }
}

TEST(ShellText, OutfitKeepsTheFirstFiveNames) {
    // "bad-item" is dropped for its hyphen and takes no place, so the five kept names reach as far
    // as "bow_1". "belt" would be the sixth and is cut off.
    const std::vector<std::string> seven = {"hat", "bad-item", "scarf", "boots", "cape.red", "bow_1", "belt"};
    EXPECT_EQ(ShellText::outfit(seven),
              R"({"t":"outfit","items":["hat","scarf","boots","cape.red","bow_1"]})");
    EXPECT_EQ(ShellText::outfit({}), R"({"t":"outfit","items":[]})");
    // Each name fails for its own reason: empty, a space, a quote, and 41 characters. With all of
    // them gone, the outfit is still written, with an empty list.
    const std::vector<std::string> none = {"", "a b", "x\"y", std::string(41, 'x')};
    EXPECT_EQ(ShellText::outfit(none), R"({"t":"outfit","items":[]})");
    EXPECT_TRUE(acceptable(ShellText::outfit(seven)));
}

TEST(ShellText, ChoicesOutsideTheirSetsAreReplaced) {
    EXPECT_EQ(ShellText::carry("gift"), R"({"t":"carry","what":"gift"})");
    EXPECT_EQ(ShellText::carry("letter"), R"({"t":"carry","what":"letter"})");
    // The words are matched with their case, so "GIFT" is as unknown as an empty string and falls
    // back to "none".
    EXPECT_EQ(ShellText::carry("GIFT"), R"({"t":"carry","what":"none"})");
    EXPECT_EQ(ShellText::carry(""), R"({"t":"carry","what":"none"})");
    // "rose" is written under another word, "petals"; a word that is not known becomes "confetti".
    EXPECT_EQ(ShellText::shower("rose"), R"({"t":"shower","kind":"petals"})");
    EXPECT_EQ(ShellText::shower("Rose"), R"({"t":"shower","kind":"confetti"})");
    EXPECT_EQ(ShellText::shower(""), R"({"t":"shower","kind":"confetti"})");
    // The enumerator carries an underscore because throw is a C++ keyword; the text says "throw".
    EXPECT_EQ(ShellText::duo(ShellText::Duo::throw_, 1200, "high", "win"),
              R"({"t":"duo","what":"throw","ms":1200,"height":"high","outcome":"win"})");
    // Each argument is corrected by itself: 5000 comes down to the limit of 3000, the unknown
    // height becomes "mid" and the empty outcome "none". One bad argument does not disturb the
    // others.
    EXPECT_EQ(ShellText::duo(ShellText::Duo::ballIn, 5000, "HIGH", ""),
              R"({"t":"duo","what":"ballIn","ms":3000,"height":"mid","outcome":"none"})");
    EXPECT_EQ(ShellText::duo(ShellText::Duo::end, -1, "low", "tie"),
              R"({"t":"duo","what":"end","ms":0,"height":"low","outcome":"tie"})");
    EXPECT_EQ(ShellText::emote("heart"), R"({"t":"emote","name":"heart"})");
    EXPECT_EQ(ShellText::emote("wave"), R"({"t":"emote","name":"wave"})");
    EXPECT_EQ(ShellText::emote("mark"), R"({"t":"emote","name":"mark"})");
    EXPECT_EQ(ShellText::emote("kiss"), R"({"t":"emote","name":"mark"})");
    // A missing name is handled like an unknown one: both give "mark".
    EXPECT_EQ(ShellText::emote(std::nullopt), R"({"t":"emote","name":"mark"})");
    for (const auto what : allCases<ShellText::Duo>())
        EXPECT_TRUE(acceptable(ShellText::duo(what, 100, "x", "y")));
    for (const auto phase : allCases<ShellText::LevelPhase>())
        EXPECT_TRUE(acceptable(ShellText::levelup(phase)));
}

// The level is held to 0 to 1, so 2 gives 1 and -1 gives 0. NaN and both infinities give 1, even
// negative infinity, so they cannot simply go through the same limits as finite numbers: that
// would turn negative infinity into 0.
TEST(ShellText, FunLevel) {
    const std::vector<std::pair<double, std::string>> cases = {
        {2, "1"},     {-1, "0"},         {kNaN, "1"},     {kInf, "1"},  {-kInf, "1"},
        {0.5, "0.5"}, {1.0 / 3, "0.33"}, {0.125, "0.13"}, {0.999, "1"}, {0, "0"}};
    for (const auto& [level, expected] : cases) {
        const std::string text = ShellText::fun(level);
        EXPECT_EQ(text, R"({"t":"fun","level":)" + expected + "}") << level;
        EXPECT_TRUE(acceptable(text));
    }
}

TEST(ShellText, NumberReports) {
    EXPECT_EQ(ShellText::kept({}), R"({"t":"kept","numbers":{}})");
    // Reports keep three decimals where other texts keep two: 2.0625 becomes 2.063. The name with
    // a space is dropped together with its number, and the rest come out sorted by name.
    EXPECT_EQ(ShellText::kept({{"b", 2.0625}, {"a", 1}, {"a b", 5}}),
              R"({"t":"kept","numbers":{"a":1,"b":2.063}})");
    // Finite numbers are held to 1000000000 either way, while an infinite or NaN one is left out
    // along with its name instead of being written as 0.
    EXPECT_EQ(ShellText::tune(
                  {{"big", 1e10}, {"small", -1e10}, {"gone", kInf}, {"nan", kNaN}, {"x.y_Z9", -0.0005}}),
              R"({"t":"tune","numbers":{"big":1000000000,"small":-1000000000,"x.y_Z9":-0.001}})");
    // Character-code order: "." before digits, digits before capitals, capitals before "_", "_" before
    // small letters.
    EXPECT_EQ(ShellText::kept({{"a", 1}, {"_", 2}, {"Z", 3}, {"0", 4}, {".", 5}}),
              R"({"t":"kept","numbers":{".":5,"0":4,"Z":3,"_":2,"a":1}})");

    std::map<std::string, double> seventy;
    // Counting from 100 gives every name three digits, so the order of the texts matches the order
    // of the numbers. Starting at 0 would put "k10" before "k2".
    for (int i = 0; i < 70; ++i)
        seventy.emplace(std::string("k").append(std::to_string(100 + i)), i);
    seventy.emplace("bad key", 1); // sorts before every "k", yet is dropped without taking a place
    const std::string text = ShellText::kept(seventy);
    const json numbers = json::parse(text)["numbers"];
    // The limit is 64 names, taken in sorted order: k100 to k163 are 64 names, and k164 is the
    // first one cut off.
    EXPECT_EQ(numbers.size(), 64u);
    EXPECT_TRUE(numbers.contains("k100"));
    EXPECT_TRUE(numbers.contains("k163"));
    EXPECT_FALSE(numbers.contains("k164"));
    EXPECT_TRUE(acceptable(text));
    EXPECT_TRUE(acceptable(ShellText::tune(seventy)));
}

TEST(ShellText, SayCleansCutsAndEscapes) {
    // Returns the text as the stage would read it after parsing, or nothing if say refused to
    // write a message. The two are kept apart so that a refusal cannot pass for an empty text.
    const auto said = [](std::string_view text) -> std::optional<std::string> {
        const auto out = ShellText::say(text, ShellText::Tone::plain);
        if (!out) return std::nullopt;
        // EXPECT rather than ASSERT, because a fatal assertion may only be used in a function that
        // returns void.
        EXPECT_TRUE(acceptable(*out));
        return json::parse(*out)["text"].get<std::string>();
    };
    EXPECT_EQ(ShellText::say("Hi \"you\" \\o/", ShellText::Tone::shout),
              R"({"t":"say","text":"Hi \"you\" \\o/","tone":"shout"})");
    EXPECT_FALSE(said("   "));
    EXPECT_FALSE(said(""));
    // Control characters are taken out before the text is judged, so a text made only of them is
    // as empty as one made of spaces.
    EXPECT_FALSE(said("\n\t\r\x01"));
    EXPECT_FALSE(said(" \t \xC2\xA0\xE2\x80\x83 ")); // spaces of every kind
    // Control characters vanish without leaving a space, so the two words join up. Spaces at the
    // ends stay as they are: blanks decide whether there is anything to say, but they are not
    // trimmed.
    EXPECT_EQ(said("  two\tsides\n  "), "  twosides  ");
    EXPECT_EQ(said(std::string(300, 'a')), std::string(240, 'a'));

    const std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 code units
    // The limit is 240 UTF-16 code units, and a character is never split. After 239 letters the
    // emoji would reach 241, so it goes as a whole and 239 remain; after 238 it ends at exactly
    // 240 and stays.
    EXPECT_EQ(said(std::string(239, 'b') + emoji), std::string(239, 'b'));
    EXPECT_EQ(said(std::string(238, 'b') + emoji), std::string(238, 'b') + emoji);
    EXPECT_EQ(said(std::string(240, 'c') + "\xE2\x80\xAE"), std::string(240, 'c'));

    // The limit applies before escaping: 240 quotes become 480 characters of text and still pass.
    const auto quotes = ShellText::say(std::string(240, '"'), ShellText::Tone::plain);
    ASSERT_TRUE(quotes);
    EXPECT_EQ(json::parse(*quotes)["text"].get<std::string>(), std::string(240, '"'));
    EXPECT_TRUE(acceptable(*quotes));

    // Ill-formed bytes come out as replacement characters, never as broken JSON.
    EXPECT_EQ(said("ok\xFF"), "ok\xEF\xBF\xBD");
}

TEST(ShellText, SceneFeltPartnerClip) {
    // The seed may use the full unsigned 32 bits, and 4294967295 is the largest. "into" is held to
    // 0 to 2000, so 5000 is cut to 2000 and -7 raised to 0.
    EXPECT_EQ(ShellText::scene("picnic", 4294967295ll, "lead", 5000),
              R"({"t":"scene","name":"picnic","seed":4294967295,"role":"lead","into":2000})");
    EXPECT_EQ(ShellText::scene("tag", 0, "follow", -7),
              R"({"t":"scene","name":"tag","seed":0,"role":"follow","into":0})");
    // A seed out of range is refused, not moved to the nearest limit as "into" is. An unknown
    // scene or role, or a name in the wrong case, gives no text either.
    EXPECT_FALSE(ShellText::scene("tag", -1, "lead", 0));
    EXPECT_FALSE(ShellText::scene("tag", 4294967296ll, "lead", 0));
    EXPECT_FALSE(ShellText::scene("dance", 1, "lead", 0));
    EXPECT_FALSE(ShellText::scene("tag", 1, "boss", 0));
    EXPECT_FALSE(ShellText::scene("Tag", 1, "lead", 0));

    // The count is held to 1 to 5, so 0 becomes 1 and 9 becomes 5. An unknown gesture or zone
    // refuses the whole message.
    EXPECT_EQ(ShellText::felt("tickle", "belly", 0),
              R"({"t":"felt","gesture":"tickle","zone":"belly","count":1})");
    EXPECT_EQ(ShellText::felt("pet", "head", 9), R"({"t":"felt","gesture":"pet","zone":"head","count":5})");
    EXPECT_FALSE(ShellText::felt("slap", "head", 1));
    EXPECT_FALSE(ShellText::felt("pet", "none", 1));

    EXPECT_EQ(ShellText::partner(true, "owl", false),
              R"({"t":"partner","on":true,"character":"owl","known":false})");
    // A bad character name gives no text here, whereas the opening message replaces it with "fox".
    EXPECT_FALSE(ShellText::partner(true, "o wl", true));
    EXPECT_FALSE(ShellText::partner(true, "", true));
    EXPECT_EQ(ShellText::clip("wave.loop"), R"({"t":"clip","name":"wave.loop"})");
    // A letter outside ASCII makes the clip name unusable.
    EXPECT_FALSE(ShellText::clip("w\xC3\xA4ve"));

    // The results are dereferenced without a test, so the arguments used here must be ones the
    // writers do not refuse.
    for (const auto& text : {*ShellText::scene("greet", 1, "lead", 1), *ShellText::felt("kick", "tail", 3),
                             *ShellText::partner(false, "fox", true), *ShellText::clip("idle")})
        EXPECT_TRUE(acceptable(text));
}

// Whatever the writers are handed, the stage takes what they write.
TEST(ShellText, EveryWriterGivesTextsTheCatalogueAccepts) {
    checkedNames().clear(); // this test must reach every message on its own
    using Mode = RunMode;
    // Besides the non-finite and the huge values, the list has numbers that sit close to a limit
    // or a rounding step: 39.996 and 600.004 beside the pet heights 40 and 600, 0.495 beside the
    // lowest scale, and 1e5 + 0.004 beside the largest coordinate. Limits and rounding must agree
    // there.
    const std::vector<double> odd = {0,       -0.0, 1e-9,        0.004, 0.495, 0.5,      4.004, 39.996,
                                     600.004, -1,   1e5 + 0.004, -1e15, 1e300, kNaN,     kInf,  -kInf,
                                     12.5,    9e15, 1e9,         4e9,   -4e9,  0.0049999};
    // Several of these lie one step outside a range: 1023 and 65536 around the ports, 4294967296
    // after the largest seed, and -1 below the ranges that start at 0.
    const std::vector<std::int64_t> odds = {INT64_MIN, -70000, -1,           0,        1, 2, 5,
                                            1023,      65536,  4294967296ll, INT64_MAX};
    for (const double v : odd) {
        for (const Mode mode : allCases<Mode>())
            EXPECT_TRUE(
                acceptable(ShellText::initial(mode, true, v, v, v, static_cast<std::int64_t>(0), "fox")));
        const auto text =
            ShellText::world(std::vector{display(0, {v, v, v, v}, {v, v, v, v}, v, DisplayClock::left)});
        // A NaN or infinite value drops the only display, and then there is rightly no text to
        // check.
        if (text) {
            EXPECT_TRUE(acceptable(*text));
        }
        EXPECT_TRUE(acceptable(ShellText::placed(WorldPlacement{{v, v, v, v}, v, v, 1, v})));
        EXPECT_TRUE(acceptable(ShellText::page(WorldRect{v, v, v, v})));
        EXPECT_TRUE(acceptable(ShellText::cursor(v, v, 42, v)));
        // The comparison makes the list cover both kinds: values above 0 give "down", the rest
        // "up". NaN compares false and so gives "up".
        EXPECT_TRUE(acceptable(ShellText::button(v > 0, v, v)));
        EXPECT_TRUE(acceptable(ShellText::size(v)));
        EXPECT_TRUE(acceptable(ShellText::come(v, v)));
        EXPECT_TRUE(acceptable(ShellText::walk(v)));
        EXPECT_TRUE(acceptable(ShellText::fun(v)));
        // The negated value tries the other end of the range in the same call. When v is NaN or
        // infinite both names are dropped, and the empty report must be accepted as well.
        EXPECT_TRUE(acceptable(ShellText::kept({{"a", v}, {"b", -v}})));
        EXPECT_TRUE(acceptable(ShellText::tune({{"a", v}})));
    }
    for (const std::int64_t n : odds) {
        EXPECT_TRUE(acceptable(ShellText::initial(Mode::show, false, 224, 0, 0, n, "fox")));
        EXPECT_TRUE(acceptable(ShellText::weather(WeatherKind::rain, n)));
        EXPECT_TRUE(acceptable(ShellText::freeze(n)));
        EXPECT_TRUE(acceptable(ShellText::walls(n)));
        EXPECT_TRUE(acceptable(ShellText::duo(ShellText::Duo::hold, n, "low", "loss")));
        // Only numbers from 0 to 4294967295 make a seed. The others in the list, such as -1 and
        // 4294967296, give no text and are skipped.
        if (const auto text = ShellText::scene("spar", n, "follow", n)) {
            EXPECT_TRUE(acceptable(*text));
        }
        // Dereferenced directly because a count out of range is corrected, not refused; only the
        // gesture or the zone could make this empty.
        EXPECT_TRUE(acceptable(*ShellText::felt("poke", "paw", n)));
        // The cast wraps negative numbers around to very large ones, -1 becoming UINT64_MAX, so
        // this also tries the cap on seq.
        EXPECT_TRUE(acceptable(ShellText::cursor(0, 0, static_cast<std::uint64_t>(n), 1)));
    }
    // From here on the enum values are run through, as each one is written as a word that the
    // catalogue must know.
    for (const auto state : allCases<PetState>())
        EXPECT_TRUE(acceptable(ShellText::state(state, false, true)));
    for (const auto kind : allCases<WeatherKind>())
        EXPECT_TRUE(acceptable(ShellText::weather(kind, 1)));
    for (const auto kind : allCases<NeedActivity>())
        EXPECT_TRUE(acceptable(ShellText::activity(kind)));
    for (const auto name : allCases<SoloGame>())
        EXPECT_TRUE(acceptable(ShellText::game(name)));
    for (const auto since : allCases<Absence>())
        EXPECT_TRUE(acceptable(ShellText::away(since)));
    // Hours and seasons are tried in every pairing, with the kind of day fixed at weekday.
    for (const auto hour : allCases<HourBucket>())
        for (const auto season : allCases<Season>())
            EXPECT_TRUE(acceptable(ShellText::daytime(hour, DayKind::weekday, season, false)));
    for (const auto tone : allCases<ShellText::Tone>())
        EXPECT_TRUE(acceptable(*ShellText::say("hello", tone)));
    for (const auto occasion : allCases<OccasionKind>())
        EXPECT_TRUE(acceptable(ShellText::celebrate(occasion)));
    // The remaining writers are called once each, with plain arguments. These calls also put their
    // names into the set, without which the final loop would fail.
    EXPECT_TRUE(acceptable(ShellText::wander(false)));
    EXPECT_TRUE(acceptable(ShellText::pace(true)));
    EXPECT_TRUE(acceptable(ShellText::mute(false)));
    EXPECT_TRUE(acceptable(ShellText::overlay(true)));
    EXPECT_TRUE(acceptable(ShellText::room(false)));
    EXPECT_TRUE(acceptable(ShellText::weatherScene(false)));
    EXPECT_TRUE(acceptable(ShellText::gamePlayer(true)));
    EXPECT_TRUE(acceptable(ShellText::carry("letter")));
    EXPECT_TRUE(acceptable(ShellText::shower("rose")));
    EXPECT_TRUE(acceptable(ShellText::emote("wave")));
    // "bad item" is dropped for its space, so the catalogue sees a list with just "hat".
    EXPECT_TRUE(acceptable(ShellText::outfit(std::vector<std::string>{"hat", "bad item"})));
    EXPECT_TRUE(acceptable(ShellText::levelup(ShellText::LevelPhase::glow)));
    // These texts take no arguments, so one check of each is enough.
    for (const char* constant :
         {ShellText::render, ShellText::selftest, ShellText::stats, ShellText::named, ShellText::hitches,
          ShellText::timers, ShellText::recognizer, ShellText::loseContext, ShellText::ladder,
          ShellText::flyNow, ShellText::sceneStop})
        EXPECT_TRUE(acceptable(constant));
    EXPECT_TRUE(acceptable(*ShellText::clip("x")));
    EXPECT_TRUE(acceptable(*ShellText::partner(true, "x", true)));

    // Every message of the catalogue has a writer here, and each was checked.
    for (const auto& [name, entry] : BridgeCatalog::toStage())
        EXPECT_TRUE(checkedNames().count(name)) << name;
}
