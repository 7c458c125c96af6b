/*
 * Checks how a catalogue of clothes is read and how outfits are put together from it.
 * Wardrobe::read is strict about items and lenient about packs: a malformed item empties the whole
 * catalogue, while a bad pack entry is only skipped. The later tests use the wardrobe from
 * sixPieces() to look things up, clean an outfit, change one slot, and hold back pieces that are
 * gifts of packs not yet opened.
 */
#include "packs/Outfits.h"

#include <gtest/gtest.h>

using namespace pelorix;

namespace {

// Items h1, h2 (head), t1 (top), f1 (feet), a1, a2 (accessory), then the given packs.
Wardrobe sixPieces(const std::string& packs = "[]") {
    return Wardrobe::read(R"({"outfits":[{"id":"h1","slot":"head"},{"id":"h2","slot":"head"},)"
                          R"({"id":"t1","slot":"top"},{"id":"f1","slot":"feet"},)"
                          R"({"id":"a1","slot":"accessory"},{"id":"a2","slot":"accessory"}],"packs":)" +
                          packs + "}");
}

// Every entry is a good pack with its own id, so only the limit on entries can make the result
// shorter.
std::string packsOf(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::string(R"({"id":"p)") + std::to_string(i) + R"(","items":["h1","t1"]})";
    return list + "]";
}

std::vector<std::string> packIds(const Wardrobe& wardrobe) {
    std::vector<std::string> ids;
    for (const auto& pack : wardrobe.packs)
        ids.push_back(pack.id);
    return ids;
}

} // namespace

TEST(Outfits, SlotsReadOnlyTheirExactTexts) {
    EXPECT_EQ(fromRaw<OutfitSlot>("accessory"), OutfitSlot::accessory);
    for (const char* text : {"Head", "", "hat", "head "})
        EXPECT_EQ(fromRaw<OutfitSlot>(text), std::nullopt) << text;
}

TEST(Outfits, OneBadItemEmptiesTheWholeCatalogue) {
    // Most rows hold a good cap, to show that it does not survive a bad neighbour. A packs value
    // that is not a list empties the catalogue as well, though leaving packs out is fine, as the
    // next test does.
    const std::vector<std::string> files{
        R"({"outfits":[{"id":"cap","slot":"head"},{"id":"tee","slot":"hat"}],"packs":[{"id":"p","items":["cap","tee"]}]})",
        R"({"outfits":[{"id":"cap","slot":"head"},{"id":"tee","slot":"Top"}]})",
        R"({"outfits":[{"id":"cap","slot":"head"},{"id":"tee"}]})",
        R"({"outfits":[{"id":"cap","slot":"head"},{"id":7,"slot":"top"}]})",
        R"({"outfits":[{"id":"cap","slot":"head"},"tee"]})",
        R"({"outfits":{"id":"cap","slot":"head"}})",
        R"({"outfits":[{"id":"cap","slot":"head"},{"id":"tee","slot":"top"}],"packs":{}})",
        R"([{"id":"cap","slot":"head"}])",
        "not json",
        ""};
    for (const auto& file : files)
        EXPECT_EQ(Wardrobe::read(file), Wardrobe{}) << file;
}

TEST(Outfits, ItemIdsMustBeIdentifiersAndTheFirstOfAnIdWins) {
    const std::string longest(32, 'a');
    // An id of the wrong form costs only its own entry, unlike a wrong slot or type. Ids start
    // with a lower-case letter, go on with lower-case letters, digits or underscores, and have at
    // most 32 characters. The second "cap" is dropped although its slot differs.
    const auto wardrobe = Wardrobe::read(R"({"outfits":[{"id":"cap","slot":"head"},{"id":"cap","slot":"top"},)"
                                         R"({"id":"Cap","slot":"top"},{"id":"1cap","slot":"top"},)"
                                         R"({"id":"c-p","slot":"top"},{"id":"caé","slot":"top"},)"
                                         R"({"id":")" + std::string(33, 'a') + R"(","slot":"top"},)"
                                         R"({"id":"c","slot":"feet"},{"id":")" + longest + R"(","slot":"feet"},)"
                                         R"({"id":"c_9","slot":"feet"}]})");
    const std::vector<Wardrobe::Item> expected{{"cap", OutfitSlot::head},
                                               {"c", OutfitSlot::feet},
                                               {longest, OutfitSlot::feet},
                                               {"c_9", OutfitSlot::feet}};
    EXPECT_EQ(wardrobe.items, expected);
}

TEST(Outfits, PacksKeepKnownDistinctPiecesAndSkipBadEntries) {
    // A pack needs an id that no item has, which rules out "f1", and at least two different known
    // pieces. "twice" passes because h1 counts once beside t1; "alone" fails because only h1 is
    // left; "mixed" keeps t1 and f1 and loses the rest.
    const auto wardrobe = sixPieces(R"([7,{"items":["h1","t1"]},{"id":"f1","items":["h1","t1"]},)"
                                    R"({"id":"twice","items":["h1","h1","t1"]},{"id":"alone","items":["h1","h1"]},)"
                                    R"({"id":"mixed","items":[1,"zz","t1",null,"f1"]},)"
                                    R"({"id":"dup","items":["h1"]},{"id":"dup","items":["h2","t1"]},)"
                                    R"({"id":"dup","items":["a1","a2"]},{"id":"Bad","items":["h1","t1"]}])");
    // An ASSERT, because the lines below index the packs by position.
    ASSERT_EQ(packIds(wardrobe), (std::vector<std::string>{"twice", "mixed", "dup"}));
    EXPECT_EQ(wardrobe.packs[0].items, (std::vector<std::string>{"h1", "t1"}));
    EXPECT_EQ(wardrobe.packs[1].items, (std::vector<std::string>{"t1", "f1"}));
    // A first "dup" with one piece does not block the next; the third loses to the second.
    EXPECT_EQ(wardrobe.packs[2].items, (std::vector<std::string>{"h2", "t1"}));
}

TEST(Outfits, OnlyTheFirstSixteenPackEntriesAreLookedAt) {
    EXPECT_EQ(sixPieces(packsOf(20)).packs.size(), Wardrobe::maxPacks);
    // Dropped entries count too: the good one at the seventeenth place is never seen.
    std::string list = "[";
    // Sixteen entries with one piece each: all are dropped, but they use up every place that is
    // looked at.
    for (int i = 0; i < 16; ++i)
        list += R"({"id":"x)" + std::to_string(i) + R"(","items":["h1"]},)";
    list += R"({"id":"late","items":["h1","t1"]}])";
    EXPECT_TRUE(sixPieces(list).packs.empty());
}

TEST(Outfits, BonusAndGiftAreBroughtIntoRange) {
    struct Case {
        std::string extra;
        int bonus;
        std::optional<std::string> gift;
    };
    // The set has five pieces. A bonus below 2 becomes 2, one above the number of pieces becomes
    // that number, and a missing one or one given as text becomes 5. A gift must be a piece of
    // this very pack, so "h2" is dropped although the item exists.
    const std::vector<Case> cases{{"", 5, std::nullopt},
                                  {R"(,"bonus":1)", 2, std::nullopt},
                                  {R"(,"bonus":3)", 3, std::nullopt},
                                  {R"(,"bonus":9)", 5, std::nullopt},
                                  {R"(,"bonus":"3")", 5, std::nullopt},
                                  {R"(,"gift":"f1")", 5, "f1"},
                                  {R"(,"gift":"h2")", 5, std::nullopt},
                                  {R"(,"gift":"zz")", 5, std::nullopt}};
    for (const auto& c : cases) {
        const auto wardrobe = sixPieces(R"([{"id":"set","items":["h1","t1","f1","a1","a2"])" + c.extra + "}]");
        ASSERT_EQ(wardrobe.packs.size(), 1u) << c.extra;
        EXPECT_EQ(wardrobe.packs[0].bonus, c.bonus) << c.extra;
        EXPECT_EQ(wardrobe.packs[0].gift, c.gift) << c.extra;
    }
    // With three pieces the same 9 comes down to 3, so the upper limit follows the size of the
    // pack.
    EXPECT_EQ(sixPieces(R"([{"id":"set","items":["h1","t1","f1"],"bonus":9}])").packs[0].bonus, 3);
}

TEST(Outfits, LooksUpPiecesPacksAndSlots) {
    const auto wardrobe = sixPieces(R"([{"id":"set","items":["t1","f1"]}])");
    ASSERT_NE(wardrobe.item("a2"), nullptr);
    EXPECT_EQ(wardrobe.item("a2")->slot, OutfitSlot::accessory);
    EXPECT_EQ(wardrobe.item("set"), nullptr);
    // Packs are looked up by a piece they contain, not by their own id; h1 is in no pack and finds
    // none.
    ASSERT_NE(wardrobe.pack("f1"), nullptr);
    EXPECT_EQ(wardrobe.pack("h1"), nullptr);
    EXPECT_EQ(wardrobe.itemsIn(OutfitSlot::head),
              (std::vector<Wardrobe::Item>{{"h1", OutfitSlot::head}, {"h2", OutfitSlot::head}}));
    EXPECT_TRUE(wardrobe.itemsIn(OutfitSlot::bottom).empty());
    EXPECT_FALSE(Wardrobe::read(R"({"outfits":[{"id":"cap","slot":"head"}]})").shown());
    EXPECT_TRUE(wardrobe.shown());
}

TEST(Outfits, CleaningKeepsTheFirstKnownPiecePerSlotInSlotOrder) {
    const auto wardrobe = sixPieces();
    // The result follows the order of the slots, not that of the input. h1 comes before h2 in the
    // list and so keeps the head, and f1 moves behind it.
    EXPECT_EQ(wardrobe.clean({"f1", "h1", "h2"}), (Outfit{"h1", "f1"}));
    EXPECT_EQ(wardrobe.clean({"a2", "zz", "t1", "t1", "h2"}), (Outfit{"h2", "t1", "a2"}));
}

TEST(Outfits, WearingReplacesOnlyTheSlotsPiece) {
    const auto wardrobe = sixPieces();
    struct Case {
        std::optional<std::string> id;
        OutfitSlot slot;
        Outfit over;
        Outfit expected;
    };
    // The slot is emptied first and filled only if the piece is known and belongs there. So f1
    // asked for on the head just takes h1 off, and the unknown "zz" takes t1 off. The last row
    // shows that the outfit underneath is cleaned and put in slot order too.
    const std::vector<Case> cases{
        {"a2", OutfitSlot::accessory, {"h1", "a1"}, {"h1", "a2"}},
        {std::nullopt, OutfitSlot::head, {"h1", "f1"}, {"f1"}},
        {"f1", OutfitSlot::head, {"h1"}, {}},
        {"zz", OutfitSlot::top, {"t1", "f1"}, {"f1"}},
        {"h2", OutfitSlot::head, {"f1", "zz", "h1"}, {"h2", "f1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wardrobe.wear(c.id, c.slot, c.over), c.expected) << c.id.value_or("none");
}

TEST(Outfits, AGiftStaysUnwornUntilEveryPackGivingItIsOpened) {
    const auto wardrobe =
        sixPieces(R"([{"id":"one","items":["h2","t1"],"gift":"h2"},{"id":"two","items":["h2","a1"],"gift":"h2"}])");
    // h2 is the gift of both packs, so opening "one" is not enough; the order of the opened ids
    // does not matter.
    EXPECT_FALSE(wardrobe.mayWear("h2", {}));
    EXPECT_FALSE(wardrobe.mayWear("h2", {"one"}));
    EXPECT_TRUE(wardrobe.mayWear("h2", {"two", "one"}));
    EXPECT_TRUE(wardrobe.mayWear("t1", {}));
    // mayWear only holds back gifts, so an id it does not know passes. Dropping unknown ids is
    // left to wearable, which leaves out "zz" as well as the locked h2 below.
    EXPECT_TRUE(wardrobe.mayWear("zz", {}));
    EXPECT_EQ(wardrobe.wearable({"a1", "h2", "zz"}, {}), (Outfit{"a1"}));
    EXPECT_EQ(wardrobe.wearable({"a1", "h2"}, {"one", "two"}), (Outfit{"h2", "a1"}));
}
