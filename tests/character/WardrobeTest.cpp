/*
 * Checks the outfit rules from reading JSON through to placing an item on a bone. Text or Json is
 * wrapped as Raw, readOutfits keeps the entries that obey the rules, and readPacks checks packs
 * against the items that were kept, so the items have to be read first. wornOn and setMade then
 * work on those results, and the matrix tests cover the arithmetic behind mounting. Bad entries
 * are mostly expected to vanish quietly while their neighbours stay, so the tests compare the ids
 * that remain.
 */
#include "character/Wardrobe.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Wardrobe {

using Json = nlohmann::json;

namespace {

std::optional<Raw> raw(const Json& value) {
    return Raw(value);
}

// Gives an entry that passes with its default slot and point, so a test can break one rule at a
// time. It has a fit for the fox alone.
Json item(const std::string& id, const std::string& slot = "head", const std::string& point = "head") {
    return {{"id", id},
            {"slot", slot},
            {"point", point},
            {"fits", {{"fox", {{"at", {0, 0.1, 0}}, {"size", 0.3}}}}}};
}

std::vector<std::string> ids(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.id);
    return out;
}

void expectNear(const Matrix& a, const Matrix& b) {
    // The sizes are settled first because the loop indexes b by the length of a. A failure here
    // leaves only this helper, not the test that called it.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-12) << "entry " << i;
}

} // namespace

TEST(Wardrobe, ReadsTheFixtureOutfits) {
    std::ifstream in(std::string(PELORIX_TEST_DIR) + "/fixtures/stage-good/data/outfits.json",
                     std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto file = Raw::parse(bytes);
    ASSERT_TRUE(file);
    auto items = readOutfits(file);
    EXPECT_EQ(ids(items), (std::vector<std::string>{"hat", "scarf", "boots", "cap"}));
    EXPECT_EQ(items[1].point, Point::neck);
    EXPECT_EQ(items[0].fits.at("fox").turn, (Vec3{0, 0, 10}));
    EXPECT_EQ(items[1].fits.at("fox").turn, (Vec3{0, 0, 0}));
    auto packs = readPacks(file, items);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0], (Pack{"winter", {"hat", "scarf", "boots"}, "scarf", 2}));
}

TEST(Wardrobe, RawTellsBooleansFromNumbers) {
    auto value = Raw::parse(R"({"a": true, "b": 1, "c": null})");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["a"]->kind(), Raw::Kind::boolean);
    EXPECT_EQ((*value)["b"]->kind(), Raw::Kind::number);
    EXPECT_EQ((*value)["c"]->kind(), Raw::Kind::null);
    EXPECT_FALSE((*value)["d"]);
    EXPECT_FALSE(Raw::parse("{"));
    EXPECT_FALSE(Raw::parse("[1e999]")); // no infinity can enter through a number literal
    EXPECT_TRUE(readOutfits(std::nullopt).empty());
    EXPECT_TRUE(readOutfits(Raw::parse("[1, 2]")).empty());
}

TEST(Wardrobe, ItemsThatBreakARuleAreSkipped) {
    Json noFits = item("plain");
    noFits.erase("fits");
    // Dropped are the capital in "Hat", the leading digit in "1hat", the 33 letters, the second
    // "hat", the unknown slot "cloak", the unknown point "wrist" and the bare 5. An entry without
    // fits stays, and 32 letters is still a valid length.
    Json list = Json::array({item("Hat"), item("1hat"), item(std::string(33, 'a')), item("hat"),
                             item("hat", "top"), item("cape", "cloak"), item("pin", "accessory", "wrist"), 5,
                             noFits, item(std::string(32, 'b')), item("Hat2"), item("hat2")});
    auto items = readOutfits(raw({{"outfits", list}}));
    EXPECT_EQ(ids(items), (std::vector<std::string>{"hat", "plain", std::string(32, 'b'), "hat2"}));
    EXPECT_EQ(items[0].slot, "head");
    EXPECT_TRUE(items[1].fits.empty());

    // An entry that was skipped takes no id.
    auto second = readOutfits(raw({{"outfits", {item("cap", "nose"), item("cap", "head")}}}));
    EXPECT_EQ(ids(second), (std::vector<std::string>{"cap"}));
}

TEST(Wardrobe, OnlyTheFirst64ItemsAreExamined) {
    Json list = Json::array();
    // All 65 entries are valid, so only the limit can drop one: item0 to item63 stay and item64
    // does not.
    for (int i = 0; i < 65; ++i)
        list.push_back(item("item" + std::to_string(i)));
    auto items = readOutfits(raw({{"outfits", list}}));
    ASSERT_EQ(items.size(), 64u);
    EXPECT_EQ(items.back().id, "item63");
}

TEST(Wardrobe, Fits) {
    auto fit = [](const char* text) { return readFit(Raw(Json::parse(text))); };
    // Takes in the accepted edges: coordinates of -1 and 1 and a size of exactly 1. The next
    // accepted fit does the same for turns of -180 and 180.
    auto ok = fit(R"({"at": [0, -1, 1], "size": 1})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->turn, (Vec3{0, 0, 0}));
    EXPECT_TRUE(fit(R"({"at": [0, 0, 0], "size": 0.5, "turn": [-180, 180, 0]})"));
    // Each text has one fault: a size of 0, above 1 or given as a string, a coordinate of 1.2, a
    // turn of 190, a boolean among the coordinates, only two coordinates, or an array in place of
    // an object.
    for (const char* bad :
         {R"({"at": [0, 0, 0], "size": 0})", R"({"at": [0, 0, 0], "size": 1.5})",
          R"({"at": [0, 0, 0], "size": "1"})", R"({"at": [0, 1.2, 0], "size": 0.5})",
          R"({"at": [0, 0, 0], "size": 0.5, "turn": [0, 190, 0]})", R"({"at": [0, 0, true], "size": 0.5})",
          R"({"at": [0, 0], "size": 0.5})", R"([1])"})
        EXPECT_FALSE(fit(bad)) << bad;
    EXPECT_FALSE(readFit(std::nullopt));

    Json hat = item("hat");
    // "Owl" is refused for its name, since its numbers are fine, and "cat" for its size of 3. A
    // bad fit costs only itself: the hat and its fox fit remain.
    hat["fits"]["Owl"] = {{"at", {0, 0, 0}}, {"size", 0.3}};
    hat["fits"]["cat"] = {{"at", {0, 0, 0}}, {"size", 3}};
    auto items = readOutfits(raw({{"outfits", {hat}}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].fits.size(), 1u);
    EXPECT_TRUE(items[0].fits.count("fox"));
}

TEST(Wardrobe, Packs) {
    Json outfits = Json::array({item("a"), item("b"), item("c"), item("d")});
    auto items = readOutfits(raw({{"outfits", outfits}}));
    auto packsOf = [&](Json packs) {
        return readPacks(raw({{"outfits", outfits}, {"packs", packs}}), items);
    };

    // Unknown names are left out before the count, so only "a" remains, and one item does not make
    // a pack.
    EXPECT_TRUE(packsOf(Json::array({{{"id", "p"}, {"items", {"a", "x", "y"}}}})).empty());
    // The second "a" and the number 3 are skipped, which leaves the two items a pack needs.
    auto repeated = packsOf(Json::array({{{"id", "p"}, {"items", {"a", "b", "a", 3}}}}));
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[0].items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(repeated[0].bonus, 2);
    EXPECT_EQ(repeated[0].gift, std::nullopt);

    // Null here means that the pack has no bonus key, not that the key holds null.
    auto bonusOf = [&](Json bonus) {
        Json pack = {{"id", "p"}, {"items", {"a", "b", "c"}}};
        if (!bonus.is_null()) pack["bonus"] = bonus;
        return packsOf(Json::array({pack})).at(0).bonus;
    };
    // With three items the bonus stays between 2 and 3, so 1 rises to 2 and 10 falls to 3. A
    // missing bonus or one given as a string yields 3, the number of items.
    EXPECT_EQ(bonusOf(1), 2);
    EXPECT_EQ(bonusOf(10), 3);
    EXPECT_EQ(bonusOf(2.5), 3);
    EXPECT_EQ(bonusOf("2"), 3);
    EXPECT_EQ(bonusOf(nullptr), 3);
    // These values lie far outside the range of int, where a plain cast from double would be
    // undefined, so the limits have to be applied first.
    EXPECT_EQ(bonusOf(-1e300), 2);
    EXPECT_EQ(bonusOf(1e300), 3);

    // A gift must be one of the pack's own items. "c" is a known item but not in "p", so that pack
    // stays and only loses its gift.
    auto gifts = packsOf(Json::array({{{"id", "p"}, {"items", {"a", "b"}}, {"gift", "c"}},
                                      {{"id", "q"}, {"items", {"c", "d"}}, {"gift", "d"}}}));
    ASSERT_EQ(gifts.size(), 2u);
    EXPECT_EQ(gifts[0].gift, std::nullopt);
    EXPECT_EQ(gifts[1].gift, "d");

    // The first pack takes the id of an item and the third repeats the id of the second, so only
    // the second is kept.
    auto clashes = packsOf(Json::array({{{"id", "a"}, {"items", {"a", "b"}}},
                                        {{"id", "p"}, {"items", {"a", "b"}}},
                                        {{"id", "p"}, {"items", {"c", "d"}}}}));
    ASSERT_EQ(clashes.size(), 1u);
    EXPECT_EQ(clashes[0].items, (std::vector<std::string>{"a", "b"}));

    Json many = Json::array();
    for (int i = 0; i < 17; ++i)
        many.push_back({{"id", std::string("p").append(std::to_string(i))}, {"items", {"a", "b"}}});
    EXPECT_EQ(packsOf(many).size(), 16u);
}

TEST(Wardrobe, WornOnFillsEachSlotOnce) {
    Json owlOnly = item("bow", "accessory");
    owlOnly["fits"] = {{"owl", {{"at", {0, 0, 0}}, {"size", 0.2}}}};
    auto items = readOutfits(
        raw({{"outfits", {item("hat"), item("cap"), item("scarf", "accessory", "neck"), owlOnly}}}));
    // The bow has no fit for the fox, so it does not use up the accessory slot and the scarf can
    // take it. The cap finds the head slot held by the hat, and "ghost" names no item. The result
    // puts the hat first although the scarf was asked for earlier.
    auto worn = wornOn(items, {"bow", "scarf", "hat", "cap", "ghost"}, "fox");
    ASSERT_EQ(worn.size(), 2u);
    EXPECT_EQ(worn[0].item.id, "hat");
    EXPECT_EQ(worn[1].item.id, "scarf");
    EXPECT_EQ(worn[0].fit, items[0].fits.at("fox"));
    EXPECT_TRUE(wornOn(items, {"hat"}, "owl").empty());
}

TEST(Wardrobe, SetMadeOnlyWhenAChangeCompletesIt) {
    // The bonus of 2 is the count to reach. Going from {"a"} to {"a", "b"} passes from 1 to 2 and
    // completes the set; going on to three does not, as the count was already there.
    std::vector<Pack> packs = {{"trio", {"a", "b", "c"}, std::nullopt, 2}};
    EXPECT_TRUE(setMade(packs, {"a"}, {"a", "b"}));
    EXPECT_FALSE(setMade(packs, {"a", "b"}, {"a", "b", "c"}));
    EXPECT_FALSE(setMade(packs, {"a", "b"}, {"b"}));
    EXPECT_FALSE(setMade(packs, {}, {"a", "x"}));
    // Only the pack's own items count, in whatever order: "x" gives 0 before, and "c" with "a"
    // gives 2 after.
    EXPECT_TRUE(setMade(packs, {"x"}, {"c", "a"}));
}

TEST(Wardrobe, Matrices) {
    // Matrices are stored column by column, so entries 0 to 2 are where the x axis goes and 12 to
    // 14 hold the translation. Turns are in degrees.
    auto turned = compose({0, 0, 90}, 1, {0, 0, 0});
    EXPECT_NEAR(turned[0], 0, 1e-15); // the x axis lands on the y axis
    EXPECT_NEAR(turned[1], 1, 1e-15);
    EXPECT_NEAR(turned[2], 0, 1e-15);

    Matrix m = compose({10, 20, 30}, 2, {1, 2, 3});
    auto inverse = invertAffine(m);
    ASSERT_TRUE(inverse);
    Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectNear(multiply(m, *inverse), identity);

    // The whole y column is zero, so the matrix flattens space and has no inverse. mountMatrix
    // needs that inverse and has to give up as well.
    Matrix zeroColumn = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_FALSE(invertAffine(zeroColumn));
    Fit fit{{0, 0.1, 0}, {0, 0, 0}, 0.5};
    EXPECT_FALSE(mountMatrix(zeroColumn, 140, fit));
    EXPECT_FALSE(invertAffine(Matrix{1, 0, 0}));

    // The mounted item sits where the placement says once the bone's rest matrix is applied.
    Matrix rest = compose({0, 45, 0}, 1, {5, 60, 2});
    auto mount = mountMatrix(rest, 140, fit);
    ASSERT_TRUE(mount);
    // The scale is 140 * 0.5 = 70, and the offset 0.1 * 140 = 14 raises the bone's 60 to 74. The
    // bone's 45 degree turn cancels out, so the item stands unturned.
    expectNear(multiply(rest, *mount), compose({0, 0, 0}, 70, {5, 74, 2}));

    // A matrix with too few numbers yields NaN entries instead of a read past its end.
    auto shortProduct = multiply(Matrix{1, 2}, identity);
    EXPECT_TRUE(std::isnan(shortProduct[5]));
}

TEST(Wardrobe, Identifiers) {
    EXPECT_TRUE(isIdentifier("a"));
    EXPECT_TRUE(isIdentifier("winter_2"));
    EXPECT_TRUE(isIdentifier(std::string(32, 'z')));
    // Only lower-case ASCII letters, digits and underscores pass, and the first character must be
    // a letter.
    for (const char* bad : {"", "Hat", "2hat", "_hat", "hat-2", "hät"})
        EXPECT_FALSE(isIdentifier(bad)) << bad;
    EXPECT_FALSE(isIdentifier(std::string(33, 'z')));
}

} // namespace pelorix::Brain::Wardrobe
