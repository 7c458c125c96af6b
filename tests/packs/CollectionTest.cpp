/*
 * Checks the rules by which the one collectable pet, the dragon, is earned, claimed, named and
 * carried over from earlier growth. Claims holds at most one entry for the dragon's line; take and
 * carryOver can create it, name can only change it, and standing reads it together with the
 * seconds spent with the fox. The tests on PetID cover the ids that both ways of claiming depend
 * on.
 */
#include "packs/Collection.h"

#include "petlife/Growth.h"

#include <gtest/gtest.h>
#include <random>

using namespace pelorix;

namespace {

using Kind = PetCollection::Standing::Kind;

// The second value is the number of seconds with the fox that makes the item ready: 24 * 3600 =
// 86400.
const CollectionItem dragonItem{"dragon", 86400};
constexpr std::string_view goodId = "7K3M-ZX09";

// The subscript creates the progress entry, so caredFor("dragon", 0) is a dragon line that exists
// but was never cared for.
Growth caredFor(std::string_view line, std::int64_t care) {
    Growth growth;
    growth.progress[std::string(line)].care = care;
    return growth;
}

} // namespace

TEST(Collection, TheDragonIsTheOneItemAndEveryStageFindsIt) {
    ASSERT_EQ(PetCollection::items(), (std::vector<CollectionItem>{dragonItem}));
    // A stage name leads to the item of its line, so callers can pass whichever character is on
    // screen.
    for (const char* stage : {"dragon", "dragon_hatchling", "dragon_young", "dragon_adult", "dragon_elder"})
        EXPECT_EQ(PetCollection::item(stage), dragonItem) << stage;
    EXPECT_EQ(PetCollection::item("fox"), std::nullopt);
    EXPECT_EQ(PetCollection::item("sheep"), std::nullopt);
    EXPECT_EQ(PetCollection::upcoming().size(), 3u);
}

TEST(Collection, StandingFollowsTheSecondsWithTheFox) {
    const Claims none;
    struct Case {
        std::int64_t withFox;
        PetCollection::Standing expected;
    };
    // The second number is the seconds still missing: 86400 - 86399 = 1. It never goes below 0
    // once ready, and a negative time counts as none, so -5 leaves 86400 and not 86405.
    const std::vector<Case> cases{{86399, {Kind::waiting, 1}},
                                  {86400, {Kind::ready, 0}},
                                  {200000, {Kind::ready, 0}},
                                  {0, {Kind::waiting, 86400}},
                                  {-5, {Kind::waiting, 86400}}};
    for (const auto& c : cases)
        EXPECT_EQ(PetCollection::standing(dragonItem, none, c.withFox), c.expected) << c.withFox;
    Claims claims;
    ASSERT_TRUE(claims.take(dragonItem, "", 86400, "2026-01-01", goodId));
    // A claim outranks the clock: the item stays taken even with no seconds at all.
    EXPECT_EQ(PetCollection::standing(dragonItem, claims, 0), (PetCollection::Standing{Kind::taken, 0}));
}

TEST(Collection, TakingCleansTheNameAndHappensOnce) {
    struct Case {
        std::string typed;
        std::optional<std::string> stored;
    };
    // A typed name loses invisible and control characters and the spaces around it, and is cut to
    // 24 characters; if nothing is left there is no name. In the last row the cut drops the b and
    // leaves a space at the end, which has to go as well.
    const std::vector<Case> cases{{"  Ember  ", "Ember"},
                                  {std::string(30, 'a'), std::string(24, 'a')},
                                  {"   ", std::nullopt},
                                  {"", std::nullopt},
                                  {"Em\u200bber\a", "Ember"},
                                  {"aaaaaaaaaaaaaaaaaaaaaaa b", "aaaaaaaaaaaaaaaaaaaaaaa"}};
    for (const auto& c : cases) {
        Claims claims;
        ASSERT_TRUE(claims.take(dragonItem, c.typed, 86400, "2026-01-02", goodId)) << c.typed;
        EXPECT_EQ(claims.taken.at("dragon"), (Claim{"dragon", std::string(goodId), c.stored, "2026-01-02"}));
        // There is time enough here, so only the existing claim refuses this call, and the first
        // id must survive it.
        EXPECT_FALSE(claims.take(dragonItem, "Other", 90000, "2026-01-03", "AAAA-BBBB"));
        EXPECT_EQ(claims.taken.at("dragon").id, goodId);
    }
}

TEST(Collection, TakingRefusesAnItemNotReadyOrAMalformedId) {
    Claims claims;
    EXPECT_FALSE(claims.take(dragonItem, "Ember", 86399, "2026-01-02", goodId));
    for (const char* id : {"7k3m-zx09", "7K3MZX09", "7K3-MZX09", "7K3M-ZX0O", "IK3M-ZX09", "7K3M-ZXU9", "7K3M-ZX09 ", ""})
        EXPECT_FALSE(claims.take(dragonItem, "Ember", 86400, "2026-01-02", id)) << id;
    EXPECT_TRUE(claims.taken.empty());
    EXPECT_TRUE(claims.take(dragonItem, "Ember", 86400, "2026-01-02", "0000-ZZZZ"));
}

TEST(Collection, NamingAClaimRenamesOrUnnamesIt) {
    Claims claims;
    // Naming a line without a claim does nothing; above all it must not create an entry.
    claims.name("dragon", "Ember");
    EXPECT_TRUE(claims.taken.empty());
    ASSERT_TRUE(claims.take(dragonItem, "", 86400, "2026-01-02", goodId));
    claims.name("dragon", " Ember ");
    // Claims are stored under the line, but any of its stages finds them. The check is an ASSERT
    // because the next line follows the pointer.
    ASSERT_NE(claims.claim("dragon_elder"), nullptr);
    EXPECT_EQ(claims.claim("dragon_elder")->name, "Ember");
    claims.name("dragon", " ");
    EXPECT_EQ(claims.claim("dragon_young")->name, std::nullopt);
    EXPECT_EQ(claims.claim("fox"), nullptr);
}

TEST(Collection, CarriesOverADragonGrownBefore) {
    int asked = 0;
    // Counts its calls, so the test can show that an id is asked for only when a claim is really
    // made.
    const auto maker = [&] {
        ++asked;
        return std::string(goodId);
    };
    struct Case {
        std::string character;
        Growth growth;
        bool carried;
    };
    // Either reason is enough: the character shown is a dragon stage, or the dragon line has care
    // above 0. Care given to the fox does not count.
    const std::vector<Case> cases{{"dragon_adult", Growth{}, true},
                                  {"fox", caredFor("dragon", 3), true},
                                  {"fox", caredFor("dragon", 0), false},
                                  {"fox", caredFor("fox", 50), false},
                                  {"sheep", Growth{}, false}};
    for (const auto& c : cases) {
        Claims claims;
        asked = 0;
        EXPECT_EQ(claims.carryOver(c.character, c.growth, "2026-01-04", maker), c.carried) << c.character;
        EXPECT_EQ(asked, c.carried ? 1 : 0);
        if (c.carried) {
            EXPECT_EQ(claims.taken.at("dragon"), (Claim{"dragon", std::string(goodId), std::nullopt, "2026-01-04"}));
        }
    }
    Claims claimed;
    ASSERT_TRUE(claimed.take(dragonItem, "Ember", 86400, "2026-01-01", "AAAA-BBBB"));
    const Claims before = claimed;
    // Both reasons hold here, yet an existing claim is left exactly as it was.
    EXPECT_FALSE(claimed.carryOver("dragon_elder", caredFor("dragon", 9), "2026-01-04", maker));
    EXPECT_EQ(claimed, before);
    Claims badId;
    // An id from the maker goes through the same check as any other; a bad one means no claim, not
    // a claim with a bad id.
    EXPECT_FALSE(badId.carryOver("dragon_young", Growth{}, "2026-01-04", [] { return std::string("nope"); }));
    EXPECT_TRUE(badId.taken.empty());
}

TEST(Collection, PetIdsUseTheAlphabetAndPassTheirCheck) {
    for (int i = 0; i < 200; ++i) {
        const auto id = PetID::make();
        ASSERT_TRUE(PetID::isValid(id)) << id;
        EXPECT_EQ(id.find_first_of("ILOU"), std::string::npos);
    }
    // The same seed must give the same id, so make takes its randomness only from the source it is
    // given.
    std::mt19937 engine(7);
    const auto a = PetID::make([&] { return static_cast<std::uint32_t>(engine()); });
    engine.seed(7);
    EXPECT_EQ(PetID::make([&] { return static_cast<std::uint32_t>(engine()); }), a);
    std::uint32_t next = 0;
    // Each number picks one symbol and the hyphen uses none, so 0 to 7 give 0123-4567. Ten digits
    // and the 22 letters without I, L, O and U make 32 symbols, which is why 31 gives Z.
    EXPECT_EQ(PetID::make([&] { return next++; }), "0123-4567");
    next = 31;
    EXPECT_EQ(PetID::make([&] { return next; }), "ZZZZ-ZZZZ");
    // Nine symbols of the alphabet are no id without the hyphen in the middle, nor with it elsewhere.
    for (const char* id : {"0123X4567", "012-34567", "0123-456", "0123-4567Z", "0123-456I"})
        EXPECT_FALSE(PetID::isValid(id)) << id;
}

TEST(Collection, CharacterFactsComeFromTheGrowthLines) {
    EXPECT_EQ(CharacterFacts::levels("fox"), 1);
    // The number belongs to the whole line and not to the stage asked about.
    EXPECT_EQ(CharacterFacts::levels("dragon_young"), 4);
    EXPECT_TRUE(CharacterFacts::hasSound("fox"));
    for (const char* stage : {"dragon_hatchling", "dragon_young", "dragon_adult", "dragon_elder", "sheep"})
        EXPECT_FALSE(CharacterFacts::hasSound(stage)) << stage;
}
