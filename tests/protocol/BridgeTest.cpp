/*
 * Checks both directions of the JSON bridge: texts from the shell are decoded into typed messages,
 * and typed stage messages are checked and encoded back into text. The table of sample texts
 * drives the check that decoding covers the whole catalogue, and some of its entries are reused by
 * later tests. The decoding tests then pin field values, refusals, the length limit and deep
 * nesting. The encoding tests pin key order, rounding to two decimals and the refusal of values
 * the catalogue does not accept. The tests share constants and no mutable state, so they can run
 * in any order.
 */
#include "protocol/Bridge.h"

#include "protocol/BridgeCatalog.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

using namespace pelorix;
namespace Bridge = pelorix::Brain::Bridge;
using Shell = Bridge::ShellMessage;
using Stage = Bridge::StageMessage;

namespace {

// Also used as the reference that a text with an extra member must decode equal to. 12.5 and
// 1234.25 are exact in binary, so whole messages can be compared with ==.
const char* const cursorText = R"({"t":"cursor","x":12.5,"y":-3,"seq":42,"at":1234.25})";
// The "v" member has to be 1: the same kind of text with "v":2 is among the refused ones below.
const char* const initText =
    R"({"t":"init","v":1,"mode":"show","debug":false,"petHeight":140,"character":"fox","x":900,"y":740,"facing":-1})";

// A valid text for every shell-to-stage message, so that each decodes to its own case.
const struct {
    // Must be accepted by decode as it stands; a new catalogue entry needs a row here, or the
    // count check fails.
    const char* text;
    // The name that kind() must return after decoding, which for these rows equals the "t" member.
    const char* kind;
} everyMessage[] = {
    {initText, "init"},
    {R"({"t":"world","displays":[{"id":3,"x":0,"y":0,"w":1920,"h":1080,"vx":0,"vy":25,"vw":1920,"vh":1000,"scale":2,"clock":"right"}]})",
     "world"},
    {R"({"t":"placed","x":1,"y":2,"w":300,"h":400,"scale":2})", "placed"},
    {R"({"t":"page","x":1,"y":2,"w":300,"h":400})", "page"},
    {cursorText, "cursor"},
    {R"({"t":"button","kind":"down","x":1,"y":2})", "button"},
    {R"({"t":"state","state":"idle","lowPower":true,"thermal":false})", "state"},
    {R"({"t":"weather","kind":"rain","level":2})", "weather"},
    {R"({"t":"say","text":"hello there","tone":"shout"})", "say"},
    {R"({"t":"outfit","items":["hat","scarf"]})", "outfit"},
    {R"({"t":"wander","on":true})", "wander"},
    {R"({"t":"size","petHeight":224})", "size"},
    {R"({"t":"pace","fast":false})", "pace"},
    {R"({"t":"named"})", "named"},
    {R"({"t":"render"})", "render"},
    {R"({"t":"selftest"})", "selftest"},
    {R"({"t":"stats"})", "stats"},
    {R"({"t":"freeze","ms":500})", "freeze"},
    {R"({"t":"mute","on":true})", "mute"},
    {R"({"t":"overlay","on":false})", "overlay"},
    {R"({"t":"loseContext"})", "loseContext"},
    {R"({"t":"room","on":true})", "room"},
    {R"({"t":"weatherScene","on":true})", "weatherScene"},
    {R"({"t":"gamePlayer","on":true})", "gamePlayer"},
    {R"({"t":"ladder"})", "ladder"},
    {R"({"t":"clip","name":"wave.1"})", "clip"},
    {R"({"t":"walk","x":300})", "walk"},
    {R"({"t":"flyNow"})", "flyNow"},
    {R"({"t":"come","x":3,"y":4})", "come"},
    {R"({"t":"kept","numbers":{"mood":0.5,"trust":2}})", "kept"},
    {R"({"t":"tune","numbers":{}})", "tune"},
    {R"({"t":"hitches"})", "hitches"},
    {R"({"t":"timers"})", "timers"},
    {R"({"t":"recognizer"})", "recognizer"},
    {R"({"t":"activity","kind":"fridge"})", "activity"},
    {R"({"t":"game","name":"fetch"})", "game"},
    {R"({"t":"walls","port":8080})", "walls"},
    {R"({"t":"partner","on":true,"character":"cat","known":false})", "partner"},
    {R"({"t":"scene","name":"picnic","seed":4294967295,"role":"lead","into":150})", "scene"},
    {R"({"t":"sceneStop"})", "sceneStop"},
    {R"({"t":"felt","gesture":"poke","zone":"belly","count":3})", "felt"},
    {R"({"t":"emote","name":"heart"})", "emote"},
    {R"({"t":"away","since":"overnight"})", "away"},
    {R"({"t":"daytime","hour":"night","week":"weekend","season":"winter","bed":true})", "daytime"},
    {R"({"t":"fun","level":0.25})", "fun"},
    {R"({"t":"celebrate","occasion":"birthday"})", "celebrate"},
    {R"({"t":"levelup","phase":"glow"})", "levelup"},
    {R"({"t":"shower","kind":"petals"})", "shower"},
    {R"({"t":"carry","what":"gift"})", "carry"},
    {R"({"t":"duo","what":"ballIn","ms":1200,"height":"high","outcome":"win"})", "duo"},
};

// A text of exactly n UTF-16 code units that is a valid "say" message padded by an unlisted member.
std::string sayOfUnits(std::size_t n) {
    // The head takes 45 units and the tail 2, and all of it is ASCII, so bytes and UTF-16 units
    // agree here. n must be at least 47, because the unsigned subtraction below would otherwise
    // wrap to a huge length. For n = 8192 the padding is 8145 characters.
    const std::string head = R"({"t":"say","text":"hi","tone":"plain","pad":")";
    const std::string tail = R"("})";
    return head + std::string(n - head.size() - tail.size(), 'x') + tail;
}

} // namespace

TEST(BridgeCodec, DecodesEveryCatalogueMessage) {
    // A set, so that two rows of the same kind count once and cannot hide a kind that has no row.
    std::set<std::string> kinds;
    for (const auto& m : everyMessage) {
        const auto decoded = Bridge::decode(m.text);
        // Stops at the first text that fails, since the next line dereferences the result; the
        // text is printed to identify the row.
        ASSERT_TRUE(decoded) << m.text;
        EXPECT_EQ(decoded->kind(), m.kind);
        kinds.insert(m.kind);
    }
    // Ties the table to the catalogue: adding a shell-to-stage message there without a sample here
    // makes the sizes differ.
    EXPECT_EQ(kinds.size(), BridgeCatalog::toStage().size());
}

TEST(BridgeCodec, DecodesCursorAndInitIntoTheirFields) {
    const auto cursor = Bridge::decode(cursorText);
    ASSERT_TRUE(cursor);
    // The message type compares by case and by value, so one comparison covers all four fields,
    // including the negative y.
    EXPECT_EQ(*cursor, Shell(Shell::Cursor{12.5, -3, 42, 1234.25}));
    const auto init = Bridge::decode(initText);
    ASSERT_TRUE(init);
    // The version does not appear in the decoded value: it is checked while decoding and then left
    // out.
    EXPECT_EQ(*init, Shell(Shell::Init{"show", false, 140, "fox", 900, 740, -1}));
    EXPECT_EQ(init->kind(), "init");
}

TEST(BridgeCodec, DecodesPayloads) {
    // Taken by position, so the world text has to stay the second row of the table.
    const auto world = Bridge::decode(everyMessage[1].text);
    ASSERT_TRUE(world);
    // as gives a pointer to the payload, null when the message holds another case, hence the check
    // before it is used.
    const auto* w = world->as<Shell::World>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->displays.size(), 1u);
    // The flat members of the text are gathered into two rectangles: x, y, w, h into the first,
    // and vx, vy, vw, vh into the second, which here starts 25 lower and is 80 shorter.
    EXPECT_EQ(w->displays[0],
              (WorldDisplay{3, {0, 0, 1920, 1080}, {0, 25, 1920, 1000}, 2, DisplayClock::right}));

    // The word in "kind" turns into a flag: "up" gives false.
    EXPECT_EQ(*Bridge::decode(R"({"t":"button","kind":"up","x":1,"y":2})"),
              Shell(Shell::Button{false, 1, 2}));
    // Debug switches share one case that carries the message name beside its flag, so kind() has
    // to come from the payload, as the next check shows.
    EXPECT_EQ(*Bridge::decode(R"({"t":"mute","on":true})"), Shell(Shell::DebugSwitch{"mute", true}));
    EXPECT_EQ(Bridge::decode(R"({"t":"mute","on":true})")->kind(), "mute");
    // Requests of this sort share the Ask case, which is told apart by the name it holds. The port
    // is absent from the expected value.
    EXPECT_EQ(*Bridge::decode(R"({"t":"walls","port":8080})"), Shell(Shell::Ask{"walls"}));
    EXPECT_EQ(*Bridge::decode(R"({"t":"kept","numbers":{"mood":0.5,"trust":2}})"),
              Shell(Shell::Kept{{{"mood", 0.5}, {"trust", 2}}}));
    // The seed is the largest unsigned 32-bit value, which a signed 32-bit field could not hold.
    EXPECT_EQ(*Bridge::decode(R"({"t":"scene","name":"picnic","seed":4294967295,"role":"lead","into":150})"),
              Shell(Shell::Scene{"picnic", 4294967295u, "lead", 150}));
    EXPECT_EQ(*Bridge::decode(R"({"t":"outfit","items":["hat","scarf"]})"),
              Shell(Shell::Outfit{{"hat", "scarf"}}));
    EXPECT_EQ(*Bridge::decode(R"({"t":"say","text":"caf\u00e9 \ud83d\ude00","tone":"plain"})"),
              Shell(Shell::Say{"caf\xC3\xA9 \xF0\x9F\x98\x80", "plain"}));
    EXPECT_EQ(*Bridge::decode(R"({"t":"duo","what":"end","ms":0,"height":"low","outcome":"tie"})"),
              Shell(Shell::Duo{"end", 0, "low", "tie"}));
}

TEST(BridgeCodec, DropsUnlistedMembersAndRefusesInvalidFields) {
    // The unlisted member may hold a nested value, even a null; the result still equals the
    // message without it.
    EXPECT_EQ(
        *Bridge::decode(R"({"t":"cursor","x":12.5,"y":-3,"seq":42,"at":1234.25,"extra":[1,{"a":null}]})"),
        *Bridge::decode(cursorText));
    // The rows go from fields to framing. First come wrong, missing or overflowing values: 1e999
    // does not fit a double, and the \n escape puts a line break into a spoken text. Then come
    // names that are unknown, in the wrong case or not strings, followed by roots that are not
    // objects. After those stand syntax a lenient parser might let through: a second value, a
    // trailing comma, a comment. The last rows are broken Unicode: lone surrogates as escapes or
    // as raw bytes, a stray FF, and half a character after the closing brace.
    const char* refused[] = {
        R"({"t":"cursor","x":12.5,"y":-3,"seq":1.5,"at":1})",
        R"({"t":"cursor","x":12.5,"y":-3,"seq":42})",
        R"({"t":"cursor","x":true,"y":-3,"seq":42,"at":1})",
        R"({"t":"cursor","x":null,"y":-3,"seq":42,"at":1})",
        R"({"t":"cursor","x":1e999,"y":-3,"seq":42,"at":1})",
        R"({"t":"cursor","x":"1","y":-3,"seq":42,"at":1})",
        R"({"t":"init","v":2,"mode":"show","debug":false,"petHeight":140,"character":"fox","x":0,"y":0,"facing":0})",
        R"({"t":"world","displays":[]})",
        R"({"t":"say","text":"a\nb","tone":"plain"})",
        R"({"t":"wander","on":1})",
        R"({"t":"hello","v":1,"three":"native"})",
        R"({"t":"Cursor"})",
        R"({"t":1})",
        R"({"x":1})",
        R"({})",
        R"([{"t":"named"}])",
        R"("named")",
        R"(null)",
        R"(42)",
        R"()",
        R"({"t":"named"} {"t":"named"})",
        R"({"t":"named",})",
        R"({"t":"named"/*c*/})",
        R"({"t":"say","text":"\ud800","tone":"plain"})",
        R"({"t":"say","text":"\udc00x","tone":"plain"})",
        "{\"t\":\"say\",\"text\":\"\xED\xA0\x80\",\"tone\":\"plain\"}",
        "{\"t\":\"say\",\"text\":\"\xFF\",\"tone\":\"plain\"}",
        "{\"t\":\"named\"}\xC3",
    };
    // The text is printed on failure, because the loop gives no other hint which row was accepted.
    for (const char* text : refused)
        EXPECT_FALSE(Bridge::decode(text)) << text;
    // The length is given explicitly because a plain literal would end at the zero byte. The
    // message itself takes 13 bytes, so the view includes the zero as a 14th, and that trailing
    // byte must lead to refusal.
    EXPECT_FALSE(Bridge::decode(std::string_view("{\"t\":\"named\"}\0", 14)));
}

TEST(BridgeCodec, LimitsTheTextToItsUtf16Length) {
    // The limit is inclusive: 8192 units pass and one more does not.
    EXPECT_TRUE(Bridge::decode(sayOfUnits(8192)));
    EXPECT_FALSE(Bridge::decode(sayOfUnits(8193)));
    // Three-byte characters count one unit each: 8192 units take more than 8192 bytes.
    std::string wide = R"({"t":"say","text":"hi","tone":"plain","pad":")";
    // Leaves two units for the closing quote and brace. The opening is 45 units, so 8145 wide
    // characters follow, which makes 24482 bytes for exactly 8192 units.
    const std::size_t room = 8192 - wide.size() - 2;
    for (std::size_t i = 0; i < room; ++i)
        wide += "\xE2\x82\xAC";
    wide += R"("})";
    ASSERT_GT(wide.size(), 8192u);
    EXPECT_TRUE(Bridge::decode(wide));
    // Takes off the two closing bytes, adds one more wide character and closes again, giving 8193
    // units.
    EXPECT_FALSE(Bridge::decode(wide.substr(0, wide.size() - 2) + "\xE2\x82\xAC\"}"));
    // Leading white space counts towards the length, although the message behind it is valid and
    // short.
    EXPECT_FALSE(Bridge::decode(std::string(100000, ' ') + R"({"t":"named"})"));
}

TEST(BridgeCodec, SurvivesDeepNesting) {
    // Within the size limit, nesting goes as deep as the text allows.
    const std::string deep = R"({"t":"named","x":)" + std::string(4000, '[') + std::string(4000, ']') + "}";
    EXPECT_TRUE(Bridge::decode(deep));
    // The same nesting in a listed member is refused, since numbers has to be an object. The text
    // is 8023 characters long, so its length is not the reason.
    const std::string deepField =
        R"({"t":"kept","numbers":)" + std::string(4000, '[') + std::string(4000, ']') + "}";
    EXPECT_FALSE(Bridge::decode(deepField));
    // Brackets that are never closed must end in an ordinary refusal; 8000 of them are still
    // within the limit.
    const std::string open(8000, '[');
    EXPECT_FALSE(Bridge::decode(open));
}

TEST(BridgeCodec, DebugOnlyFollowsTheCatalogue) {
    EXPECT_TRUE(Bridge::debugOnly("freeze"));
    EXPECT_TRUE(Bridge::debugOnly("walls"));
    EXPECT_FALSE(Bridge::debugOnly("cursor"));
    // A stage-to-shell name gives false here, and so does the made-up name on the next line.
    EXPECT_FALSE(Bridge::debugOnly("hit"));
    EXPECT_FALSE(Bridge::debugOnly("nothing"));
}

TEST(BridgeCodec, AcceptableChecksAgainstTheCatalogue) {
    EXPECT_TRUE(Bridge::acceptable(Stage::Hit{true, "belly", 7}));
    // "none" is a zone the catalogue lists, used here for a hit that is off.
    EXPECT_TRUE(Bridge::acceptable(Stage::Hit{false, "none", 7}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Hit{true, "elbow", 7}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Hit{true, "head", -1}));
    // The values are x, y, ax, ay, w, h and facing. The refusals below change one of them at a
    // time: a facing of 2, an x that is not a number, and a width of 0.5.
    EXPECT_TRUE(Bridge::acceptable(Stage::Want{1, 2, 3, 4, 100, 100, 1}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Want{1, 2, 3, 4, 100, 100, 2}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Want{std::nan(""), 2, 3, 4, 100, 100, 1}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Want{1, 2, 3, 4, 0.5, 100, 1}));
    // 99 is the highest score accepted, as the next line shows with 100.
    EXPECT_TRUE(Bridge::acceptable(Stage::Game{SoloGame::hide, ActivityPhase::done, 99}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Game{SoloGame::hide, ActivityPhase::done, 100}));
    EXPECT_TRUE(Bridge::acceptable(Stage::Gesture{"tailPull"}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Gesture{"hug"}));
    EXPECT_TRUE(Bridge::acceptable(Stage::Motion{"tumble"}));
    // An id may contain a dot but not a space, as the refusal below shows.
    EXPECT_TRUE(Bridge::acceptable(Stage::Voice{"hello.2", "none"}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Voice{"hello 2", "none"}));
    EXPECT_TRUE(Bridge::acceptable(Stage::Keep{{{"mood", 0.5}}}));
    EXPECT_FALSE(Bridge::acceptable(Stage::Keep{{{"bad key", 0.5}}}));
    // JSON has no way to write infinity, so it has to be caught before encoding.
    EXPECT_FALSE(Bridge::acceptable(Stage::Keep{{{"mood", std::numeric_limits<double>::infinity()}}}));
    EXPECT_TRUE(Bridge::acceptable(Stage::Speak{PetLine::busy}));
    // A line is typed, so a message can hold no other; the catalogue refuses any other all the same.
    EXPECT_FALSE(BridgeCatalog::valid("line", nlohmann::json("hello")));
    EXPECT_TRUE(Bridge::acceptable(Stage::Error{"start", "the character's slots"}));
    // 201 characters is too long for an error message.
    EXPECT_FALSE(Bridge::acceptable(Stage::Error{"start", std::string(201, 'x')}));
    EXPECT_TRUE(Bridge::acceptable(Stage::Activity{NeedActivity::bath, ActivityPhase::declined}));
    EXPECT_TRUE(Bridge::acceptable(Stage::Touch{"pet", "head"}));
    EXPECT_TRUE(Bridge::acceptable(Stage::Ball{true, 1, 2, 3, 0.5, false}));
    // Differs from the accepted ball in its fifth value alone, which may be 0.5 but not 1.5.
    EXPECT_FALSE(Bridge::acceptable(Stage::Ball{true, 1, 2, 3, 1.5, false}));
}

TEST(BridgeCodec, EncodesWithSortedKeysAndRoundedNumbers) {
    // Numbers are rounded as floor(v * 100 + 0.5) / 100, so halves go up: 0.125 gives 0.13 but
    // -0.125 gives -0.12. 1.005 gives 1, because its nearest double times 100 falls just short of
    // 100.5. Whole results are written without a decimal point, and "t" is sorted in among the
    // other keys.
    const struct {
        Stage message;
        const char* text;
    } cases[] = {
        {Stage::Hit{true, "belly", 42}, R"({"on":true,"seq":42,"t":"hit","zone":"belly"})"},
        {Stage::Want{10.456, 10, -0.125, 1.005, 300, 400.5, -1},
         R"({"ax":-0.12,"ay":1,"facing":-1,"h":400.5,"t":"want","w":300,"x":10.46,"y":10})"},
        {Stage::Touch{"pet", "head"}, R"({"name":"pet","t":"touch","zone":"head"})"},
        {Stage::Keep{{{"b", 0.125}, {"a", 2}}}, R"({"numbers":{"a":2,"b":0.13},"t":"keep"})"},
        {Stage::Keep{{}}, R"({"numbers":{},"t":"keep"})"},
        {Stage::Ball{false, 0, 0, 0, 0, true},
         R"({"a":0,"on":false,"r":0,"t":"ball","take":true,"x":0,"y":0})"},
        {Stage::Game{SoloGame::bug, ActivityPhase::started, 0},
         R"({"name":"bug","phase":"started","score":0,"t":"game"})"},
        {Stage::Error{"start", "say \"hi\" \\ \xC3\xA9"}, R"({"message":"say \"hi\" \\ )"
                                                          "\xC3\xA9"
                                                          R"(","t":"error","where":"start"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bridge::encode(c.message), c.text) << c.text;
}

TEST(BridgeCodec, EncodeRefusesWhatTheCatalogueRefuses) {
    // encode returns an empty result for these messages, not a shortened or corrected text.
    EXPECT_FALSE(Bridge::encode(Stage::Error{"start", std::string(201, 'x')}));
    EXPECT_FALSE(Bridge::encode(Stage::Want{1, 2, 3, 4, 100, 100, 2}));
    EXPECT_FALSE(Bridge::encode(Stage::Sound{"meow"}));
    // Ill-formed bytes are written as U+FFFD so the text stays readable.
    const auto text = Bridge::encode(Stage::Error{"x", "a\xFF"});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\"message\":\"a\xEF\xBF\xBD\",\"t\":\"error\",\"where\":\"x\"}");
}

TEST(BridgeCodec, EncodedTextsReadBackAsTheirValues) {
    // Chosen around rounding edges: x becomes -99999.99, y becomes 0.02, w drops from 1.004 to 1,
    // and h rises to 100000.
    const Stage message = Stage::Want{-99999.994, 0.015, 12.345, 7, 1.004, 99999.995, 0};
    const auto text = Bridge::encode(message);
    ASSERT_TRUE(text);
    // With exceptions switched off, a text that does not parse gives a discarded value, which the
    // is_object check then reports as a failure.
    const auto back = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_TRUE(back.is_object());
    // The expectation repeats the rounding formula so that both sides are the same double and can
    // be compared exactly.
    EXPECT_EQ(back["x"].get<double>(), std::floor(-99999.994 * 100 + 0.5) / 100);
    EXPECT_EQ(back["y"].get<double>(), std::floor(0.015 * 100 + 0.5) / 100);
    EXPECT_EQ(back["h"].get<double>(), 100000);
    EXPECT_EQ(back["facing"].get<int>(), 0);
    // Rounding must not push an accepted value out of its range: 1.004 is written as 1, which
    // still has to count as a size.
    EXPECT_TRUE(BridgeCatalog::valid("size", back["w"]));
}

TEST(BridgeCodec, KindsNameEveryStageCase) {
    EXPECT_EQ(Stage(Stage::Speak{PetLine::busy}).kind(), "speak");
    EXPECT_EQ(Stage(Stage::Keep{}).kind(), "keep");
    EXPECT_EQ(Stage(Stage::Voice{}).kind(), "voice");
    EXPECT_EQ(Stage(Stage::Error{}).kind(), "error");
    // An Ask has no fixed name; kind() returns the one it was built with.
    EXPECT_EQ(Shell(Shell::Ask{"selftest"}).kind(), "selftest");
    EXPECT_EQ(Shell(Shell::SceneStop{}).kind(), "sceneStop");
    const nlohmann::json fields = Stage(Stage::Voice{"a", "none"}).fields();
    // fields() gives the payload without "t". The list of pairs on the right is read by the JSON
    // library as an object, since each pair starts with a string.
    EXPECT_EQ(fields, (nlohmann::json{{"id", "a"}, {"sound", "none"}}));
}
