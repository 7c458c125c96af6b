/*
 * Checks the PackV2 rules one by one on small literals, with no pack built or signed. Most tests
 * run a table of inputs against one rule and print the input on failure, so a failing row names
 * itself. JSON inputs go through parsed, and model files are put together byte by byte with u32.
 * Many rows sit just either side of a limit, so a rule that shifts by one shows up here.
 */
#include "packs/JSONReader.h"
#include "packs/PackV2.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace pelorix;

namespace {

// Bad JSON in a test literal is reported here with its text, and the rule under test then sees an
// empty object.
nlohmann::json parsed(std::string_view text) {
    auto read = JSONReader::object(text);
    EXPECT_TRUE(read) << text;
    return read.value_or(nlohmann::json::object());
}

// Writes the lowest byte first whatever the machine's own order, because binary glTF stores its
// header numbers that way. 20 becomes the bytes 14 00 00 00 in hex.
std::string u32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

} // namespace

TEST(PackRules, HashTextsFollowThePublishedVectors) {
    EXPECT_EQ(PackV2::sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(PackV2::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(PackV2::hex(std::vector<std::uint8_t>{0x0A, 0xFF, 0x00}), "0aff00");
    // A hash text is 64 lowercase hex digits. Capitals are refused although they would denote the
    // same bytes, so a digest has just one accepted spelling.
    EXPECT_TRUE(PackV2::isHash(PackV2::sha256("x")));
    EXPECT_FALSE(PackV2::isHash(std::string(63, 'a')));
    EXPECT_FALSE(PackV2::isHash(std::string(64, 'A')));
}

// Slash forms such as "://" or a ".." followed by a slash or backslash count wherever they stand.
// Scheme names count in any letter case, but only where a word starts: in "metadata:x", "1file:",
// "+data:" and "x.blob:" the character before the name could belong to a longer scheme, so none of
// them match.
TEST(PackRules, LinksAreFoundAtWordStartsAndAnywhereForSlashes) {
    struct Case {
        const char* text;
        bool link;
    };
    for (const auto& c : std::vector<Case>{{"see https://x", true},
                                           {"../up", true},
                                           {"a..\\b", true},
                                           {"FILE:/etc", true},
                                           {"JavaScript:void", true},
                                           {"plain data:x", true},
                                           {"blob:", true},
                                           {"metadata:x", false},
                                           {"1file:", false},
                                           {"+data:", false},
                                           {"x.blob:", false},
                                           {":", false},
                                           {"mailto:a@b.c", false},
                                           {"file", false},
                                           {"..", false}})
        EXPECT_EQ(PackV2::linked(c.text), c.link) << c.text;
    // Member names are searched as well as values: the link here is the key "data:x", nested one
    // level down.
    EXPECT_TRUE(PackV2::holdsURL(parsed(R"({"a":{"data:x":1}})")));
    EXPECT_TRUE(PackV2::holdsURL(parsed(R"({"a":{"b":[1,"x://y"]}})")));
    EXPECT_FALSE(PackV2::holdsURL(parsed(R"({"a":[1,true,null,{"b":2.5}]})")));
    EXPECT_TRUE(PackV2::holdsKey(parsed(R"({"images":[{"uri":"a.png"}]})"), "uri"));
    // holdsKey looks at member names only, so "uri" as an array element or as a string value does
    // not count.
    EXPECT_FALSE(PackV2::holdsKey(parsed(R"({"images":["uri"],"name":"uri"})"), "uri"));
}

TEST(PackRules, NamesAreDisplayableAndCountedInUtf16) {
    EXPECT_FALSE(PackV2::isName("", 40));
    EXPECT_FALSE(PackV2::isName("\xE3\x80\x80", 40));      // U+3000 alone
    EXPECT_FALSE(PackV2::isName("a\tb", 40));
    // The leading letter keeps this name from being blank, so it is the control character that
    // refuses it.
    EXPECT_FALSE(PackV2::isName("a\xC2\x85", 40));         // U+0085, a C1 control
    EXPECT_TRUE(PackV2::isName("\xE2\x80\x8B", 40));       // U+200B is no space
    EXPECT_TRUE(PackV2::isName(std::string(40, 'a'), 40));
    EXPECT_FALSE(PackV2::isName(std::string(41, 'a'), 40));
    // This character takes four bytes in UTF-8 but two units in UTF-16. With 38 letters it makes
    // 40 and fits; with 39 it makes 41 and does not. Counting bytes would refuse the first, and
    // counting code points would accept the second.
    const std::string grin = "\xF0\x9F\x98\x80";
    EXPECT_TRUE(PackV2::isName(std::string(38, 'a') + grin, 40));
    EXPECT_FALSE(PackV2::isName(std::string(39, 'a') + grin, 40));
}

// Rights are stricter in a pack than in the manifest that PackCatalog reads: the object form and
// "pitch" are refused, and a credit that is too long fails instead of being cut.
TEST(PackRules, RightsAreOwnOrLicensedWithCreditAndEnd) {
    const std::string credit200(200, 'c');
    struct Case {
        std::string json;
        bool holds;
    };
    // The second row's credit has exactly 200 characters and passes. The third adds one more c,
    // making 201, and fails.
    for (const auto& c : std::vector<Case>{
             {R"({"rights":"own"})", true},
             {R"({"rights":"licensed","credit":")" + credit200 + R"(","end":"2030-01-31"})", true},
             {R"({"rights":"licensed","credit":")" + credit200 + R"(c","end":"2030-01-31"})", false},
             {R"({"rights":"licensed","credit":"A","end":"2030-1-31"})", false},
             {R"({"rights":"licensed","credit":"   ","end":"2030-01-31"})", false},
             {R"({"rights":"licensed","credit":"A"})", false},
             {R"({"rights":{"kind":"own"}})", false},
             {R"({"rights":"pitch"})", false},
             {R"({})", false}})
        EXPECT_EQ(PackV2::rightsHold(parsed(c.json)), c.holds) << c.json;
}

// The accepted forms are id/id.glb, id/zones.json, characters/id.json and widget/id/pose.png.
// "characters" and "widget" are folder names, so they cannot be ids themselves. Paths are matched
// as written, without normalising: a leading slash, a doubled slash or a ".." step leaves a path
// without an owner even where it would lead to a proper file.
TEST(PackRules, OnlyTheFourPathFormsHaveAnOwner) {
    struct Case {
        const char* path;
        std::optional<std::string> owner;
    };
    for (const auto& c : std::vector<Case>{{"cub/cub.glb", "cub"},
                                           {"cub/zones.json", "cub"},
                                           {"characters/cub.json", "cub"},
                                           {"widget/cub/happy.png", "cub"},
                                           {"characters/characters.json", std::nullopt},
                                           {"widget/widget/happy.png", std::nullopt},
                                           {"widget/cub.glb", std::nullopt},
                                           {"cub/pup.glb", std::nullopt},
                                           {"Cub/Cub.glb", std::nullopt},
                                           {"/cub/cub.glb", std::nullopt},
                                           {"cub//zones.json", std::nullopt},
                                           {"cub/../cub/cub.glb", std::nullopt},
                                           {"widget/cub/dance.png", std::nullopt},
                                           {"cub/zon\xC3\xA9s.json", std::nullopt},
                                           {"cub/cub.glb/", std::nullopt},
                                           {"pack.json", std::nullopt}})
        EXPECT_EQ(PackV2::owner(c.path), c.owner) << c.path;
}

TEST(PackRules, TheModelsJsonChunkIsTakenOnlyFromAWellFormedHeader) {
    const std::string json = R"({"asset":{}})";
    const std::string bin = u32(4) + u32(0x004E4942) + "abcd";
    // The 20 is the 12-byte file header plus the 8-byte header of the first chunk. With 12 bytes
    // of JSON and a 12-byte binary chunk the total is 44, and a delta of -1 makes the header claim
    // 43, which is refused because the claim must equal the real size.
    const auto model = [&](std::uint32_t version, std::int64_t lengthDelta, std::uint32_t type) {
        const auto total = static_cast<std::uint32_t>(20 + json.size() + bin.size() + lengthDelta);
        return "glTF" + u32(version) + u32(total) + u32(static_cast<std::uint32_t>(json.size())) + u32(type) + json + bin;
    };
    EXPECT_EQ(PackV2::modelJSON(model(2, 0, 0x4E4F534A)), std::optional<std::string_view>(json));
    EXPECT_FALSE(PackV2::modelJSON(model(1, 0, 0x4E4F534A)));
    EXPECT_FALSE(PackV2::modelJSON(model(2, -1, 0x4E4F534A)));
    EXPECT_FALSE(PackV2::modelJSON(model(2, 0, 0x004E4942)));
    // 19 bytes are one too few to hold both headers, so nothing may be read from the chunk header
    // here.
    EXPECT_FALSE(PackV2::modelJSON(model(2, 0, 0x4E4F534A).substr(0, 19)));
    // A chunk length that runs past the file's end.
    EXPECT_FALSE(PackV2::modelJSON("glTF" + u32(2) + u32(24) + u32(0xFFFFFFF0) + u32(0x4E4F534A) + "{}  "));
}

// The second argument lists the scenes a character declares and the third its effects; the
// definition may use no more than these. Declaring more than it uses is fine, as the last row
// shows with an empty definition.
TEST(PackRules, ADefinitionFitsTheScenesAndFireItsCharacterNeeds) {
    const std::vector<std::string> scenes{"den", "hunt"};
    const std::vector<std::string> fire{"fire"};
    EXPECT_FALSE(PackV2::fileWithin(parsed(R"({"scenes":["den"]})"), scenes, {}));
    EXPECT_FALSE(PackV2::fileWithin(parsed(R"({"scenes":{"bed":1}})"), scenes, {}));
    EXPECT_FALSE(PackV2::fileWithin(parsed(R"({"scenes":{"bed":"tv"}})"), scenes, fire));
    // The mere presence of `flame` calls for fire, even when its value is null.
    EXPECT_FALSE(PackV2::fileWithin(parsed(R"({"flame":null})"), scenes, {}));
    EXPECT_TRUE(PackV2::fileWithin(parsed(R"({"flame":null})"), scenes, fire));
    // "hunt" is among the declared scenes, yet this fails: a fridge scene calls for fire as well.
    EXPECT_FALSE(PackV2::fileWithin(parsed(R"({"scenes":{"fridge":"hunt"}})"), scenes, {}));
    EXPECT_TRUE(PackV2::fileWithin(parsed(R"({"scenes":{"fridge":"hunt"}})"), scenes, fire));
    EXPECT_TRUE(PackV2::fileWithin(parsed(R"({"scenes":{"bed":"den"}})"), scenes, {}));
    EXPECT_TRUE(PackV2::fileWithin(parsed(R"({})"), {}, fire));
}

TEST(PackRules, WholeNumbersAndIdListsAsThePackFilesWriteThem) {
    const auto whole = [](std::string_view text) {
        const auto document = parsed(std::string(R"({"n":)") + std::string(text) + "}");
        return PackV2::whole(&document["n"]);
    };
    EXPECT_EQ(whole("2"), 2);
    // Numbers are judged by value and not by spelling, so 2.0 and 2e0 are whole.
    EXPECT_EQ(whole("2.0"), 2);
    EXPECT_EQ(whole("2e0"), 2);
    EXPECT_EQ(whole("-7"), -7);
    // This is 2^53 - 1. From 2^53 on, a double can no longer tell neighbouring integers apart, so
    // larger values are refused.
    EXPECT_EQ(whole("9007199254740991"), 9007199254740991);
    EXPECT_FALSE(whole("9007199254740992"));
    EXPECT_FALSE(whole("2.5"));
    EXPECT_FALSE(whole("\"2\""));
    EXPECT_FALSE(whole("true"));
    EXPECT_FALSE(PackV2::whole(nullptr));
    const auto list = parsed(R"({"a":["den","tv"],"b":[],"c":["Den"],"d":"den","e":["den",1]})");
    EXPECT_EQ(PackV2::ids(&list["a"]), (std::vector<std::string>{"den", "tv"}));
    // An empty list is a valid result and differs from nullopt. A single bad element refuses the
    // whole list.
    EXPECT_EQ(PackV2::ids(&list["b"]), std::vector<std::string>{});
    EXPECT_FALSE(PackV2::ids(&list["c"]));
    EXPECT_FALSE(PackV2::ids(&list["d"]));
    EXPECT_FALSE(PackV2::ids(&list["e"]));
}

TEST(PackRules, RefusalsReadBackFromTheirTexts) {
    // Looping over allCases brings in new refusals by itself. Two refusals sharing one text would
    // fail, since the text can lead back to only one of them.
    for (const auto refusal : allCases<PackV2::Refusal>())
        EXPECT_EQ(fromRaw<PackV2::Refusal>(rawValue(refusal)), refusal);
    EXPECT_EQ(rawValue(PackV2::Refusal::needsMismatch), "needs.mismatch");
    // "catalog" is just the front part of texts such as "catalog.size"; only a whole text is
    // accepted.
    EXPECT_FALSE(fromRaw<PackV2::Refusal>("catalog"));
}
